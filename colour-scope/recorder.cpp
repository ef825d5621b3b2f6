// The data recorder: timed recording of a number of values or without end, manual lines from the
// last frame, and triggered recording of the frames the sensor sends by itself; the record file
// with its header and one line per recorded frame.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "colour-scope/core/record_file.h"
#include "colour-scope/qvhuex.h"
#include "link/link.h"
#include "platform/rs232/rs232.h"
#include "platform/tcp/tcp.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

namespace colourscope {

namespace {

sensorlink::LinkState& L() {
    return sensorlink::g;
}

constexpr int kRunningColour = 0xFF0000;
constexpr int kIdleColour = 0xE0E0E0;
constexpr std::size_t kRecordPathMax = sensorlink::kPathMax - 1;  // characters of the record file's path

// The controls each record mode shows; the others of 3..16 and 22 are hidden.
constexpr int kModeControls[] = {RECP_INTERVAL, RECP_VALUES,   RECP_DAYS,     RECP_MINUTES,   RECP_HOURS,
                                 RECP_SECONDS,  RECP_RECORDED, RECP_FRAMES,   RECP_REMAINING, RECP_STARTTRIG,
                                 RECP_MANUAL,   RECP_START,    RECP_STOPTRIG, RECP_STOP,      RECP_TIMEFRAME};

bool ShownInMode(int control, int mode) {
    switch (control) {
        case RECP_INTERVAL:
        case RECP_START:
        case RECP_STOP:
            return mode == 0 || mode == 1;
        case RECP_VALUES:
        case RECP_DAYS:
        case RECP_MINUTES:
        case RECP_HOURS:
        case RECP_SECONDS:
        case RECP_REMAINING:
        case RECP_TIMEFRAME:
            return mode == 0;
        case RECP_RECORDED:
            return mode == 0 || mode == 2;
        case RECP_FRAMES:
            return mode == 1 || mode == 3;
        case RECP_MANUAL:
            return mode == 2;
        case RECP_STARTTRIG:
        case RECP_STOPTRIG:
            return mode == 3;
        default:
            return true;
    }
}

int RecordMode() {
    int mode = -1;
    plat::GetCtrlVal(S.recpanel, RECP_MODE, mode);
    return mode;
}

std::string OpenFileNotice(int blanks) {
    return " Make sure, that the file is not opened by any other program." + std::string(blanks, ' ') +
           "\n Otherwise it can not be saved.";
}

// The record file always is the path that the text box shows.
void TakePathFromTextBox() {
    std::string line;
    if (plat::GetTextBoxLine(S.recpanel, RECP_FILEPATH, 0, line) < 0) line.clear();
    S.file_name = line;
}

// A path the recorder can write to: chosen (not empty) and not longer than a path may be. Says why
// not.
bool UsablePath(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = "No file name was given.";
        return false;
    }
    if (path.size() > kRecordPathMax) {
        why = "The path of the record file is longer than " + std::to_string(kRecordPathMax) + " characters.";
        return false;
    }
    return true;
}

void ShowWriteFailure(const std::string& why) {
    TellOutcome("ATTENTION!", "The record file could not be written!\n" + why);
}

// A failed write ends the run (once) and says so.
void RecordFailed(const std::string& why) {
    S.poll = 0;
    if (!S.recordError.empty()) return;
    S.recordError = why;
    ShowWriteFailure(why);
}

// The start of a START or START TRIG run: the notice about the record file, the run's error
// cleared and the file's path checked. False, the run failed with the reason, when the path is not
// usable.
bool StartOfRun(int noticeBlanks) {
    plat::MessagePopup("ATTENTION!", OpenFileNotice(noticeBlanks));
    S.recordError.clear();
    std::string why;
    if (!UsablePath(S.file_name, why)) {
        RecordFailed(why);
        return false;
    }
    return true;
}

// The end of a START or START TRIG run: the success text only when every line was written.
void EndOfRun() {
    if (S.recordError.empty()) TellOutcome("INFO!", kFileSavedText);
}

// Appends one data line of the current frame; says why not.
bool WriteLine(std::string& why) {
    if (!UsablePath(S.file_name, why)) return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    const WriteResult w = colourscope::ToFile(S.file_name, local, S);
    if (!w.ok) why = w.error;
    return w.ok;
}

// One data line of a run; a failure ends the run.
bool ToFile() {
    if (!S.recordError.empty()) return false;
    std::string why;
    if (!WriteLine(why)) {
        RecordFailed(why);
        return false;
    }
    return true;
}

// What every recorded frame shows: graph panel, data panel, live graphs and the 3-sides view.
void ShowRecordedFrame() {
    static_cast<Measurement&>(S) = CopyDatatoVars(S.databuf);
    SetPanelGraphData();
    SetPanelData();
    ShowGraph();
    ShowGraph3SidesViewInCalcModes();
}

void SetFrameCount(double c) {
    plat::SetCtrlVal(S.recpanel, RECP_FRAMES, c);
}

// A whole frame the sensor sent by itself: recorded when it is a data frame.
void TakeAutoFrame(const std::string& bytes, double& count) {
    std::memcpy(L().szReadBuf, bytes.data(), SensorFrame::kBytes);
    GetRxBufData();
    if (!IsRecordableFrame(S.databuf)) return;
    ShowRecordedFrame();
    if (!ToFile()) return;
    count += 1.0;
    SetFrameCount(count);
}

// Serial line: exactly the bytes that complete the frame being gathered are taken once they are
// queued; the rest stays queued for the next frame.
void TriggeredSerial(AutoFrameStream& stream, double& count) {
    unsigned char piece[SensorFrame::kBytes];
    while (S.poll == 1) {
        L().dataSize = plat::GetInQLen(L().comport);
        const int need = stream.Missing();
        if (L().dataSize >= need) {
            const int got = plat::ComRd(L().comport, reinterpret_cast<char*>(piece), need);
            if (got > 0) stream.Put(piece, static_cast<std::size_t>(got));
            while (auto frame = stream.Take())
                TakeAutoFrame(*frame, count);
            continue;
        }
        if (L().dataSize == 0) {
            plat::WaitForSystemEvents(0.25);  // the sensor is silent: wake with its first byte
            continue;
        }
        // A frame is on its way. Sleep for the time the line needs to carry its missing bytes (10
        // bits each) and then take the events, rather than wake for every byte as it comes in; never
        // longer than 20 ms, so that STOP and the panels are still served at once.
        const double rest = double(need - L().dataSize) * 10.0 / double(sensorlink::LineBaud());
        plat::PauseWithoutEvents(std::min(rest, 0.02));
        plat::ProcessSystemEvents();
    }
}

// TCP: the link's callback fills the read buffer with what is awaited; what came in the same piece
// as the end of a frame stays in the socket and is read here, never dropped.
void TriggeredTcp(AutoFrameStream& stream, double& count) {
    auto await = [&stream] {
        L().dataSize = stream.Missing();
        L().bytesToRead = L().dataSize;
    };
    await();
    while (S.poll == 1) {
        if (L().tcpcon == 0) {
            S.poll = 0;  // the sensor closed the connection: nothing more can come
            break;
        }
        if (L().bytesToRead > 0) {
            const int offset = L().dataSize - L().bytesToRead;
            const int got =
                plat::ClientTCPRead(L().g_hconversation, L().szReadBuf + offset, L().bytesToRead, 0);
            if (got > 0) L().bytesToRead -= got;
        }
        if (L().bytesToRead == 0) {
            stream.Put(L().szReadBuf, static_cast<std::size_t>(L().dataSize));
            while (auto frame = stream.Take())
                TakeAutoFrame(*frame, count);
            await();
            continue;
        }
        plat::WaitForSystemEvents(0.25);
    }
    L().bytesToRead = 0;  // nothing awaited any more
}

}  // namespace

// ---- the panel ----

void InitRecordPanel() {
    const int mode = RecordMode();
    if (mode < 0 || mode > 3) return;
    for (int c : kModeControls)
        plat::SetCtrlAttribute(S.recpanel, c, plat::ATTR_VISIBLE, ShownInMode(c, mode) ? 1 : 0);
}

void PrepareRecordPanel() {
    InitRecordPanel();
    if (RecordMode() == 0) CalcRecTime();
}

void CalcRecTime() {
    plat::GetCtrlVal(S.recpanel, RECP_INTERVAL, S.zeitint);
    plat::GetCtrlVal(S.recpanel, RECP_VALUES, S.anzwerte);
    plat::SetCtrlVal(S.recpanel, RECP_RECORDED, 0);
    plat::SetCtrlVal(S.recpanel, RECP_REMAINING, static_cast<int>(S.anzwerte));
    const RecordTime t = colourscope::CalcRecTime(S.zeitint, S.anzwerte);
    plat::SetCtrlVal(S.recpanel, RECP_DAYS, static_cast<int>(t.days));
    plat::SetCtrlVal(S.recpanel, RECP_HOURS, static_cast<int>(t.hours));
    plat::SetCtrlVal(S.recpanel, RECP_MINUTES, static_cast<int>(t.minutes));
    plat::SetCtrlVal(S.recpanel, RECP_SECONDS, static_cast<int>(t.seconds));
}

// A chosen file starts afresh: replaced by the header alone (an existing file is never appended to).
// When the header cannot be written now (disk full), the path stays all the same: the first line
// recorded into a file that is still missing or empty brings the header along (ToFile).
static void StartRecordFile(const std::string& path) {
    std::string why;
    if (!UsablePath(path, why)) {
        ShowWriteFailure(why);
        return;
    }
    plat::ResetTextBox(S.recpanel, RECP_FILEPATH, path);
    const WriteResult w = SafeWriteFile(path, RecordFileHeader());
    if (!w.ok) ShowWriteFailure(w.error);
}

void SelRecFile() {
    std::string path;
    const int r = plat::FileSelectPopup(S.proj_dir, kRecordFileDefault, kRecordFileTypes, "FILENAME!", 0, 0,
                                        0, 1, 1, path);
    if (r < 1) {
        plat::MessagePopup("ATTENTION!", "No filename was choosen! \nRecording will not be done! ");
        return;
    }
    if (r == 1) {
        if (plat::ConfirmPopup("ATTENTION!", "File already exist! \nDo you want to select existing file?") !=
            1)
            return;
        plat::MessagePopup("ATTENTION!", OpenFileNotice(36));
    }
    S.file_name = path;
    StartRecordFile(path);
}

// ---- timed recording ----

void SlowDown() {
    while (S.poll != 0) {
        const double left = S.zeitint - (plat::Timer() - S.recstart);
        if (left <= 0) break;
        plat::WaitForSystemEvents(left);
    }
}

void RecordFrame() {
    StartLoop();
    S.otcrec = 0;
    CalcRecTime();
    double c = 0.0;
    while (S.poll == 1) {
        S.recstart = plat::Timer();
        L().order = ReadDataOrder;
        FillTxBuf(ReadDataOrder, 0, 0, 0);
        GetDataFrame();
        if (L().bytesToRead == 0) {
            GetRxBufData();
            if (!IsRecordableFrame(S.databuf)) {
                sensorlink::SetPopupTimeout();  // not a data frame: no line, and the run ends
            } else {
                ShowRecordedFrame();
                if (ToFile()) {
                    const int mode = RecordMode();
                    if (mode == 0) {
                        ++S.otcrec;
                        plat::SetCtrlVal(S.recpanel, RECP_RECORDED, static_cast<int>(S.otcrec));
                        plat::SetCtrlVal(S.recpanel, RECP_REMAINING, static_cast<int>(S.anzwerte - S.otcrec));
                        if (S.otcrec >= S.anzwerte) S.poll = 0;
                    } else if (mode == 1) {
                        c += 1.0;
                        SetFrameCount(c);
                    }
                }
            }
        } else {
            sensorlink::SetPopupTimeout();
        }
        SlowDown();
    }
}

void Record() {
    TakePathFromTextBox();
    if (plat::ConfirmPopup("ATTENTION!", "Are you sure, that you have selected the right file name?") != 1)
        return;
    if (!StartOfRun(34)) return;
    for (int c : {RECP_INTERVAL, RECP_VALUES})
        plat::SetCtrlAttribute(S.recpanel, c, plat::ATTR_CTRL_MODE, plat::VAL_INDICATOR);
    plat::SetCtrlAttribute(S.recpanel, RECP_START, plat::ATTR_CMD_BUTTON_COLOR, kRunningColour);
    plat::SetCtrlAttribute(S.recpanel, RECP_START, plat::ATTR_CTRL_MODE, plat::VAL_INDICATOR);
    RecordFrame();
    EndOfRun();
    for (int c : {RECP_INTERVAL, RECP_VALUES})
        plat::SetCtrlAttribute(S.recpanel, c, plat::ATTR_CTRL_MODE, plat::VAL_HOT);
    plat::SetCtrlAttribute(S.recpanel, RECP_START, plat::ATTR_CMD_BUTTON_COLOR, kIdleColour);
    plat::SetCtrlAttribute(S.recpanel, RECP_START, plat::ATTR_CTRL_MODE, plat::VAL_HOT);
}

// ---- triggered recording ----

void TriggeredRecord() {
    L().order = AutoSendOrder;
    FillTxBuf(AutoSendOrder, 1, 0, 0);
    StartLoop();
    if (S.poll == 0) return;  // the program is ending: the sensor is not told to send
    if (!sensorlink::WriteFrameNoReply() || L().nBytesW != SensorFrame::kBytes) {
        sensorlink::SetPopupTimeout();  // the sensor was not told to send: nothing will come
        return;
    }
    double c = 0.0;
    AutoFrameStream stream;
    if (L().comprotocol == 0)
        TriggeredSerial(stream, c);
    else if (L().comprotocol == 1)
        TriggeredTcp(stream, c);
    else
        sensorlink::SetPopupTimeout();
}

// ---- manual lines ----

void RecordManually() {
    TakePathFromTextBox();
    SetPanelGraphData();
    std::string why;
    if (!WriteLine(why)) {
        ShowWriteFailure(why);  // a running live loop goes on: only this line is lost, and said so
        return;
    }
    ++S.otcrec;
    plat::SetCtrlVal(S.recpanel, RECP_RECORDED, static_cast<int>(S.otcrec));
}

// ---- callbacks ----

int CBF_RECP(int, int event, void*, int, int) {
    if (event == plat::EVENT_CLOSE) StopAutoSend();
    return 0;
}

int CBF_ButtonSelRecFile(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, SelRecFile);
}

int CBF_ButtonStartRecord(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        RunTransfer([] {
            InitPanelGraph();
            Record();
        });
    });
}

int CBF_ButtonStopRecord(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { S.poll = 0; });
}

int CBF_ButtonStartTrigRec(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        const int sure =
            plat::ConfirmPopup("ATTENTION!", "Are you sure, that you have selected the right file name?");
        if (sure != 1) return;
        RunTransfer([] {
            TakePathFromTextBox();
            if (!StartOfRun(42)) return;
            plat::SetCtrlAttribute(S.recpanel, RECP_STARTTRIG, plat::ATTR_CMD_BUTTON_COLOR, kRunningColour);
            TriggeredRecord();
            StopAutoSend();
            EndOfRun();
            plat::SetCtrlAttribute(S.recpanel, RECP_STARTTRIG, plat::ATTR_CMD_BUTTON_COLOR, kIdleColour);
        });
    });
}

int CBF_ButtonStopTrigRec(int panel, int control, int event, void*, int, int) {
    return CBF_ButtonStopRecord(panel, control, event, nullptr, 0, 0);
}

int CBF_ButtonManualRecord(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        plat::SetCtrlAttribute(S.recpanel, RECP_MANUAL, plat::ATTR_DIMMED, 1);
        RecordManually();
        plat::SetCtrlAttribute(S.recpanel, RECP_MANUAL, plat::ATTR_DIMMED, 0);
    });
}

int CBF_EditSelectDataRec(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        S.poll = 0;
        const int mode = RecordMode();
        if (mode == 2) {
            plat::SetCtrlVal(S.recpanel, RECP_RECORDED, 0);
            S.otcrec = 0;
        }
        if (mode == 0) CalcRecTime();
        InitPanelGraph();
        InitRecordPanel();
    });
}

int CBF_EditInterval(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { CalcRecTime(); });
}

int CBF_EditRecVal(int panel, int control, int event, void*, int, int) {
    return CBF_EditInterval(panel, control, event, nullptr, 0, 0);
}

}  // namespace colourscope
