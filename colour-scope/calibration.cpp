// The white-light calibration: 100 raw frames of a white target averaged, the three calibration
// factors computed and checked, sent with order 30, and the cube-root table written to the
// sensor's words 0x1700..0x17FF (erase, then 19 write frames); GET CF reads the factors back.
//
// Nothing reaches the sensor after the technician said No or a check refused the values, and
// success is shown only once every frame of the factors and the table was echoed.
//
// A close of the program asked for while CALCULATE runs: during the averaging, which only reads,
// the averaging ends with the frame it awaits and nothing is computed or sent, so that the sensor
// keeps the calibration it had; once the factors are being sent, the factors and the whole table
// are still written. Either way no message opens afterwards (it could not stay open: the program
// is ending) and no live loop follows. SEND CF and GET CF end whole as well, without a message.
#include <algorithm>
#include <string>

#include "colour-scope/qvhuex.h"
#include "link/link.h"
#include "platform/rs232/rs232.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

namespace colourscope {

namespace {

sensorlink::LinkState& L() {
    return sensorlink::g;
}

inline constexpr double kCalibPause = 0.5;  // after the factors and after the table
inline constexpr double kErasePause = 0.2;  // the sensor erases the table's block
inline constexpr int kFlashColour = 0xFF0000;
inline constexpr int kButtonColour = 0xE0E0E0;

inline constexpr const char* kPowerTitle = "SEND POWER";
inline constexpr const char* kPowerText =
    " Make sure, that the sensor shines on a WHITE target! \n Select a proper POWER value that the RAW "
    "DATAS are within the dynamic range.  \n Repeat as long as the intensity for the RAW DATAS is NOT OK.";
inline constexpr const char* kConfirmTitle = "CONFIRM CALCULATION!";
inline constexpr const char* kConfirmText =
    " Are you sure, that you have selected \n the right calibration parameters? ";
inline constexpr const char* kRetryTitle = "INFO!";
inline constexpr const char* kRetryText =
    "Please insert the right values and press \n CALCULATE CALIBRATION FACTORS again.";

inline constexpr const char* kIncompleteTitle = "ATTENTION!";
inline constexpr const char* kIncompleteText =
    " The sensor did not confirm every frame of the calibration factors and the cube-root table. \n "
    "The calibration or the cube-root table of the sensor may now be incomplete. \n Check the connection "
    "and send them again with SEND CF. ";
inline constexpr const char* kGetCfFailedTitle = "ATTENTION!";
inline constexpr const char* kGetCfFailedText =
    " The sensor did not answer with its calibration factors. \n The factors shown were not changed. ";

std::string AveragingFailedText(int frame, bool missing) {
    return std::string(" Frame ") + std::to_string(frame) + " of " + std::to_string(kCalibFrames) +
           (missing ? " of the raw data did not arrive." : " of the raw data was not a data frame.") +
           " \n Calibration is not possible. \n Nothing was sent to the sensor. ";
}

void FlushQueues() {
    if (L().comprotocol == 0) {
        plat::FlushInQ(L().comport);
        plat::FlushOutQ(L().comport);
    }
}

std::uint16_t CtrlU16(int panel, int control) {
    int v = 0;
    plat::GetCtrlVal(panel, control, v);
    return static_cast<std::uint16_t>(std::clamp(v, 0, 65535));
}

void ShowFactors(const CalibrationFactors& f) {
    plat::SetCtrlVal(S.calibpanel, CALIBP_CFRED, static_cast<int>(f.cfrot));
    plat::SetCtrlVal(S.calibpanel, CALIBP_CFGREEN, static_cast<int>(f.cfgruen));
    plat::SetCtrlVal(S.calibpanel, CALIBP_CFBLUE, static_cast<int>(f.cfblau));
}

// A writing order: built, written, its echo compared over n words; true when it came back right.
// A failure has given the time-out report.
bool SendWithEcho(std::uint16_t order, std::uint16_t start, std::uint16_t address, std::uint16_t count) {
    L().order = order;
    if (!FillTxBuf(order, start, address, count) || !sensorlink::WriteFrame()) {
        sensorlink::SetPopupTimeout();
        return false;
    }
    sensorlink::CheckEcho(EchoWords(order, count));
    return L().comecho == 1;
}

}  // namespace

// ---- working functions ----

CalcOutcome CalcCF() {
    S.poll = 0;  // a running live loop ends
    FlushQueues();
    if (plat::QuitRequested()) return CalcOutcome::Abandoned;
    if (plat::ConfirmPopup(kConfirmTitle, kConfirmText) == 0) {
        plat::MessagePopup(kRetryTitle, kRetryText);
        return CalcOutcome::Refused;
    }
    CalibSums sums;
    int k = 0;
    auto abandoned = [] {
        if (!plat::QuitRequested()) return false;
        plat::SetCtrlAttribute(S.calibpanel, CALIBP_CALCULATE, plat::ATTR_CMD_BUTTON_COLOR, kButtonColour);
        return true;
    };
    for (int i = 0; i < kCalibFrames; ++i) {
        if (i % 5 == 0) {
            plat::SetCtrlAttribute(S.calibpanel, CALIBP_CALCULATE, plat::ATTR_CMD_BUTTON_COLOR,
                                   k % 2 == 0 ? kFlashColour : kButtonColour);
            ++k;
        }
        L().order = ReadDataOrder;
        FillTxBuf(ReadDataOrder, 0, 0, 0);
        GetDataFrame();
        if (abandoned()) return CalcOutcome::Abandoned;  // the frame awaited, whatever it brought
        const bool complete = L().bytesToRead == 0;
        if (complete) GetRxBufData();
        if (!complete || !IsShowableDataReply(S.databuf)) {
            // A missing or foreign frame would lower the means and lead to wrong factors: the
            // averaging ends here and nothing is computed.
            plat::SetCtrlAttribute(S.calibpanel, CALIBP_CALCULATE, plat::ATTR_CMD_BUTTON_COLOR,
                                   kButtonColour);
            sensorlink::SetPopupTimeout();
            plat::MessagePopup("ATTENTION!", AveragingFailedText(i + 1, !complete));
            return CalcOutcome::LinkFailed;
        }
        static_cast<Measurement&>(S) = CopyDatatoVars(S.databuf);
        SetPanelCalibData();
        S.deltaraw = DeltaRaw(S.dataRawR, S.dataRawG, S.dataRawB);
        sums.Add(S.dataRawR, S.dataRawG, S.dataRawB);
        plat::ProcessSystemEvents();
        plat::Sleep(kLivePauseMs);
        if (abandoned()) return CalcOutcome::Abandoned;
    }
    S.calibMeans = MeansOf(sums, kCalibFrames);
    return SetCF() ? CalcOutcome::Passed : CalcOutcome::Refused;
}

bool SetCF() {
    S.setvalue = CtrlU16(S.calibpanel, CALIBP_SETVALUE);
    S.maxdelta = CtrlU16(S.calibpanel, CALIBP_MAXDELTA);
    const CfResult r = colourscope::SetCF(S.calibMeans, S.setvalue, S.maxdelta);
    switch (r.status) {
        case CfStatus::DeltaTooHigh:
            plat::MessagePopup(kCfDeltaTitle, kCfDeltaText);
            return false;
        case CfStatus::FactorOutOfRange:
            S.calibMeans = r.means;
            plat::MessagePopup(kCfRangeTitle, kCfRangeText);
            return false;
        case CfStatus::Ok:
            break;
    }
    S.calibMeans = r.means;
    S.cf = r.factors;
    ShowFactors(S.cf);
    return true;
}

bool SendCF() {
    S.cf.cfrot = CtrlU16(S.calibpanel, CALIBP_CFRED);
    S.cf.cfgruen = CtrlU16(S.calibpanel, CALIBP_CFGREEN);
    S.cf.cfblau = CtrlU16(S.calibpanel, CALIBP_CFBLUE);
    FlushQueues();
    return SendWithEcho(SendCalibrationOrder, 0, 0, 0);
}

bool GetCF() {
    S.poll = 0;  // a running live loop ends
    FlushQueues();
    L().order = ReadCalibrationOrder;
    FillTxBuf(ReadCalibrationOrder, 0, 0, 0);
    GetDataFrame();
    if (L().bytesToRead != 0) {
        sensorlink::SetPopupTimeout();
        return false;
    }
    // The reply has a buffer of its own: the parameter words stay as they are.
    FrameWords reply{};
    colourscope::GetRxBufData(ConstFrameBytes(L().szReadBuf, SensorFrame::kBytes), reply);
    if (CheckReadReply(reply, ReadCalibrationOrder) != ReplyStatus::Ok) {
        sensorlink::SetPopupTimeout();
        TellOutcome(kGetCfFailedTitle, kGetCfFailedText);
        return false;
    }
    S.cf = CalibrationFactorsFromReply(reply);
    ShowFactors(S.cf);
    return true;
}

bool Send3rdRoot() {
    S.data3rdRoot = Calc3rdRoot();  // recomputed before every transfer
    FlushQueues();
    if (!SendWithEcho(EraseBlockOrder, 0, kCubeRootAddress, 0)) return false;
    plat::PauseWithoutEvents(kErasePause);
    for (const WriteWordsFrame& f : CubeRootWriteFrames())
        if (!SendWithEcho(WriteWordsOrder, f.start, f.address, f.count)) return false;
    return true;
}

void GetCalibData() {
    FlushQueues();
    GetData();
}

// ---- callbacks ----

int CBF_ButtonCalcCF(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        if (TransferRunning()) return;
        if (plat::ConfirmPopup(kPowerTitle, kPowerText) == 0) return;
        RunTransfer([] {
            // After a No, a refused calculation or a failed averaging nothing is sent.
            const CalcOutcome calc = CalcCF();
            if (calc == CalcOutcome::Passed) {
                bool sent = SendCF();
                plat::PauseWithoutEvents(kCalibPause);
                if (sent) sent = Send3rdRoot();
                plat::PauseWithoutEvents(kCalibPause);
                if (sent) {
                    TellOutcome(kCfPassedTitle, kCfPassedText);
                    GetCalibData();  // the live loop runs until it is stopped
                } else {
                    TellOutcome(kIncompleteTitle, kIncompleteText);
                }
            } else if (calc == CalcOutcome::Refused) {
                // The panel goes live again all the same, so that the technician sees the raw
                // values while setting up the target, the POWER value or the limits for the next
                // try.
                GetCalibData();
            }
        });
    });
}

int CBF_ButtonSendCF(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] {
        RunTransfer([] {
            const bool sent = SendCF() && Send3rdRoot();
            if (!sent) TellOutcome(kIncompleteTitle, kIncompleteText);
        });
    });
}

int CBF_ButtonGetCF(int panel, int control, int event, void*, int, int) {
    return OnCommit(panel, control, event, [] { RunTransfer(GetCF); });
}

}  // namespace colourscope
