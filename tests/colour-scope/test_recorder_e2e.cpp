// QvHuex3V63's data recorder, graph panel and 3-sides view end to end against the simulated colour
// sensor: the recorder panel in its four modes, the record file's choice and bytes, timed,
// continuous, manual and triggered recording over a pseudo-terminal and TCP, every STOP, write
// failures, the header before the first line, the graph panel's lines and the 3-sides view in the
// calculation modes 2 and 3.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "colour-scope/core/graph_geometry.h"
#include "colour-scope/core/record_file.h"
#include "platform/rs232/rs232.h"
#include "tests/colour-scope/colour_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/reply_frame.h"

using namespace colourtest;
using sim::Fault;

namespace {

using Block = std::array<std::uint16_t, 16>;

// A data block whose values all differ with `n`: R, G, B, X, Y, INT, C-No, raw R, G, B, temp, ...
Block NumberedBlock(int n) {
    // Adds n to each base, so consecutive frames differ in R, G, B, X, Y, INT, the raw words and
    // the temperature. The colour number is n % 16, which keeps it in 0..15. For n = 3 the frame
    // has R 1003, temperature 33 and colour 3.
    const auto v = [n](int base) { return static_cast<std::uint16_t>(base + n); };
    return {v(1000), v(2000), v(300), v(1400), v(1700), v(3000), static_cast<std::uint16_t>(n % 16),
            v(1100), v(2100), v(400), v(30),   0,       1,       0,
            0,       0};
}

// The record-file line values of a data block or frame: R, G, B, X, Y, INT, colour, temperature.
std::vector<std::uint16_t> LineValues(const Block& b) {
    // Picks indices 0 to 6 and 10 in the column order of the record file; the raw values at 7 to 9
    // are not recorded.
    return {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[10]};
}

// Splits the file into lines at each CR LF. A tail without CR LF is marked "<no CR LF>", so a
// cut-off line can never equal an expected one. Text that ends with CR LF yields no empty last
// entry, and empty text yields no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A data line's values after its date and time; the date and time checked for their form.
std::vector<std::uint16_t> ValuesOf(const std::string& line) {
    // Date, tab, time, then exactly eight tab-led numbers; the regex is static, so it is compiled
    // only once.
    static const std::regex form(R"(^\d\d-\d\d-\d{4}\t\d\d:\d\d:\d\d(\t\d+){8}$)");
    EXPECT_TRUE(std::regex_match(line, form)) << line;
    std::vector<std::uint16_t> v;
    // Skips "MM-DD-YYYY\tHH:MM:SS\t", that is 10 + 1 + 8 + 1 = 20 characters; the stream then
    // reads the tab-separated numbers.
    std::istringstream in(line.substr(20));
    unsigned x = 0;
    while (in >> x)
        v.push_back(static_cast<std::uint16_t>(x));
    return v;
}

// The header without its CR LF, as SplitLines returns it; comparisons with whole file contents add
// "\r\n".
const std::string kHeader = "DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tCOLOR\tTEMP\t";

class Recorder : public ColourTest {
  protected:
    int recp() const { return S.recpanel; }
    std::string recordFile = dir.file("record.dat");

    void OpenRecorder() { ASSERT_TRUE(Click(MAINP_RECORDER)); }
    // Commits the value as a user would, so the mode's callback runs and shows or hides the
    // controls.
    bool SetMode(int mode) { return plat::test::CommitValue(recp(), RECP_MODE, mode); }
    bool RecClick(int control) { return plat::test::Click(recp(), control); }
    double Frames() const {
        double v = -1;
        plat::GetCtrlVal(recp(), RECP_FRAMES, v);
        return v;
    }
    // Chooses the record file as a user does (a new file, or an existing one confirmed).
    void ChooseFile(const std::string& path) {
        popups.files = {path};
        ASSERT_TRUE(RecClick(RECP_SELFILE));
        popups.files.clear();
    }
    std::vector<std::string> FileLines() const { return SplitLines(testsupport::ReadFile(recordFile)); }
    // A run that ends normally shows this INFO message once; a failed write or single manual lines
    // must leave the count at 0.
    std::size_t Saved() const {
        std::size_t n = 0;
        for (const auto& p : popups.popups)
            if (p.title == "INFO!" && p.text == kFileSavedText) ++n;
        return n;
    }
    // Collects word 2 of every order-50 request, the value that switches automatic sending: {1, 0}
    // means on and then off. The wait lets the final order arrive first.
    std::vector<std::uint16_t> AutoSendValues() const {
        sensor.waitForRequests(2, 5.0);  // the last order may still be on its way
        std::vector<std::uint16_t> v;
        for (const auto& r : sensor.requests())
            if (r.order() == 50) v.push_back(r.word(2));
        return v;
    }
    // Gives every data frame from now on its own block: the i-th frame (from 0) carries
    // NumberedBlock(first + i), where `first` (returned) is the count of requests so far. The sensor
    // itself knows every frame's block in advance, so no request can be answered before its block
    // is set, however the threads are scheduled.
    int NumberEveryFrame() {
        // Blocks are numbered from the request count at this point, so the test can predict each
        // line from NumberedBlock(first + i).
        const int first = sensor.requestCount();
        std::vector<sim::DataWords> blocks;
        // 64 blocks are more than any run here requests.
        for (int i = 0; i < 64; ++i)
            blocks.push_back(NumberedBlock(first + i));
        sensor.setDataBlocks(std::move(blocks));
        return first;
    }

    // The sensor log and the popups are cleared after the file is chosen, so the test sees only
    // the run's requests and messages, not the confirmation shown at the choice.
    void StartRecorder(Wire w, int mode) {
        StartWith(w);
        OpenRecorder();
        ASSERT_TRUE(SetMode(mode));
        ChooseFile(recordFile);
        sensor.clearLog();
        popups.popups.clear();
    }
};

// ---------------------------------------------------------------- the panel

struct TimeCase {
    int interval, values;
    int days, hours, minutes, seconds;
};
void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << "interval " << c.interval << " s, " << c.values << " values";
}
class RecordTime : public Recorder, public ::testing::WithParamInterface<TimeCase> {};

// The total time is interval × count, split into days, hours, minutes and seconds. Before a run
// the remaining count equals VALUES and the recorded count is 0.
TEST_P(RecordTime, FollowsIntervalAndCount) {
    const TimeCase c = GetParam();
    StartWith(Wire::Tcp);
    OpenRecorder();
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, c.interval));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, c.values));
    EXPECT_EQ(Int(recp(), RECP_DAYS), c.days);
    EXPECT_EQ(Int(recp(), RECP_HOURS), c.hours);
    EXPECT_EQ(Int(recp(), RECP_MINUTES), c.minutes);
    EXPECT_EQ(Int(recp(), RECP_SECONDS), c.seconds);
    EXPECT_EQ(Int(recp(), RECP_REMAINING), c.values);
    EXPECT_EQ(Int(recp(), RECP_RECORDED), 0);
}

// 1 s × 60000 is 16 h 40 min. 65535 × 65535 s = 4294836225 s = 49708 days plus 65025 s, that is
// 18:03:45.
INSTANTIATE_TEST_SUITE_P(Recorder, RecordTime,
                         ::testing::Values(TimeCase{1, 60000, 0, 16, 40, 0}, TimeCase{2, 43200, 1, 0, 0, 0},
                                           TimeCase{3661, 1, 0, 1, 1, 1}, TimeCase{2, 3, 0, 0, 0, 6},
                                           TimeCase{65535, 65535, 49708, 18, 3, 45}),
                         [](const auto& info) {
                             return "Interval" + std::to_string(info.param.interval) + "_Values" +
                                    std::to_string(info.param.values);
                         });

TEST_F(Recorder, EachModeShowsItsControls) {
    StartWith(Wire::Tcp);
    OpenRecorder();
    // The order of this list gives the columns of `shown`.
    const int controls[] = {RECP_INTERVAL, RECP_VALUES,   RECP_DAYS,     RECP_MINUTES,   RECP_HOURS,
                            RECP_SECONDS,  RECP_RECORDED, RECP_FRAMES,   RECP_REMAINING, RECP_STARTTRIG,
                            RECP_MANUAL,   RECP_START,    RECP_STOPTRIG, RECP_STOP,      RECP_TIMEFRAME};
    // rows: modes 0..3; columns as `controls`
    const bool shown[4][15] = {
        {1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1},
        {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0},
        {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0},
    };
    // The order 1, 2, 3, 0, 2 enters each mode from another one, and mode 2 twice from different
    // modes, so controls left visible by the previous mode show up.
    for (int mode : {1, 2, 3, 0, 2}) {
        ASSERT_TRUE(SetMode(mode));
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(Visible(recp(), controls[i]), shown[mode][i])
                << "mode " << mode << " control " << controls[i];
        // These four controls stay visible in every mode.
        for (int c : {RECP_MODE, RECP_SELFILE, RECP_FILEPATH, RECP_SHOWGRAPH})
            EXPECT_TRUE(Visible(recp(), c));
    }
}

enum class Answer { Cancel, NewFile, ExistingYes, ExistingNo };
struct ChoiceCase {
    const char* name;
    Answer answer;
    bool headerOnly;      // the file holds only the header afterwards
    const char* message;  // the message shown ("" none)
    bool pathShown;       // the text box shows the chosen path
};
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}
class FileChoice : public Recorder, public ::testing::WithParamInterface<ChoiceCase> {};

// Cancel writes nothing, warns that nothing will be recorded and keeps the old path shown. A new
// file gets the header alone. A replaced existing file gets the header and a notice. An existing
// file kept holds its old bytes and the old path stays.
TEST_P(FileChoice, DecidesWhatTheFileHolds) {
    const ChoiceCase c = GetParam();
    StartWith(Wire::Tcp);
    OpenRecorder();
    const std::string old = "old data\r\n";
    const std::string path = dir.file("chosen.dat");
    if (c.answer == Answer::ExistingYes || c.answer == Answer::ExistingNo) testsupport::WriteFile(path, old);
    plat::ResetTextBox(recp(), RECP_FILEPATH, "earlier.dat");
    // confirm 0 answers the overwrite question with No.
    popups.confirm = c.answer == Answer::ExistingNo ? 0 : 1;
    // An empty answer list makes the file dialog return as cancelled.
    popups.files = c.answer == Answer::Cancel ? std::vector<std::string>{} : std::vector<std::string>{path};
    ASSERT_TRUE(RecClick(RECP_SELFILE));
    if (c.headerOnly)
        EXPECT_EQ(testsupport::ReadFile(path), kHeader + "\r\n");
    else if (c.answer == Answer::ExistingNo)
        EXPECT_EQ(testsupport::ReadFile(path), old);
    else
        EXPECT_FALSE(testsupport::FileExists(path));
    std::string shown;
    plat::GetTextBoxLine(recp(), RECP_FILEPATH, 0, shown);
    EXPECT_EQ(shown, c.pathShown ? path : "earlier.dat");
    EXPECT_EQ(popups.count("confirm"),
              (c.answer == Answer::ExistingYes || c.answer == Answer::ExistingNo) ? 1u : 0u);
    if (*c.message) {
        ASSERT_EQ(popups.count("message"), 1u);
        EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
        EXPECT_EQ(popups.popups.back().text, c.message);
    } else {
        EXPECT_EQ(popups.count("message"), 0u);
    }
}

// The notice padded with 36 spaces, as the file choice shows it; the timed run and the triggered
// run show the same words with 34 and 42 spaces.
const std::string kNotice36 = " Make sure, that the file is not opened by any other program." +
                              std::string(36, ' ') + "\n Otherwise it can not be saved.";

INSTANTIATE_TEST_SUITE_P(
    Recorder, FileChoice,
    ::testing::Values(ChoiceCase{"Cancelled", Answer::Cancel, false,
                                 "No filename was choosen! \nRecording will not be done! ", false},
                      ChoiceCase{"NewFile", Answer::NewFile, true, "", true},
                      ChoiceCase{"ExistingReplaced", Answer::ExistingYes, true, kNotice36.c_str(), true},
                      ChoiceCase{"ExistingKept", Answer::ExistingNo, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- timed recording

class TimedWired : public Recorder, public ::testing::WithParamInterface<Wire> {};

// The hook runs while START is still busy, once the first request is out: START must be coloured,
// MODE, the file button and GO dimmed, and STOP usable. The click returns only after the run has
// ended.
TEST_P(TimedWired, ANumberOfValuesPacedFromEachRequestsStart) {
    StartRecorder(GetParam(), 0);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 2));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 3));
    const int first = NumberEveryFrame();
    // The program's clock runs 20 times faster, so 2 s intervals take about 0.1 s of real time.
    testsupport::SensorClock fast(sensor, 20);
    bool redWhileRunning = false, lockedWhileRunning = false;
    plat::test::When([&] { return sensor.requests().size() >= 1; },
                     [&] {
                         int colour = 0;
                         plat::GetCtrlAttribute(recp(), RECP_START, plat::ATTR_CMD_BUTTON_COLOR, colour);
                         redWhileRunning = colour == 0xFF0000;
                         lockedWhileRunning = Dimmed(recp(), RECP_MODE) && Dimmed(recp(), RECP_SELFILE) &&
                                              Dimmed(mainp(), MAINP_GO) && !Dimmed(recp(), RECP_STOP);
                     });
    ASSERT_TRUE(RecClick(RECP_START));
    const auto reqs = sensor.requests();
    ASSERT_EQ(Orders(), (std::vector<std::uint16_t>{5, 5, 5}));
    // two seconds of the program's clock between the starts of the requests (20 times faster)
    for (std::size_t i = 1; i < reqs.size(); ++i)
        EXPECT_GE(std::chrono::duration<double>(reqs[i].time - reqs[i - 1].time).count(), 2.0 / 20 * 0.9);
    const auto lines = FileLines();
    // The header and one line for each of the three values.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], kHeader);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ValuesOf(lines[static_cast<std::size_t>(i + 1)]), LineValues(NumberedBlock(first + i)))
            << i;
    EXPECT_EQ(Int(recp(), RECP_RECORDED), 3);
    EXPECT_EQ(Int(recp(), RECP_REMAINING), 0);
    EXPECT_EQ(Saved(), 1u);
    // A timed run asks about the file name and shows the notice before its first request.
    EXPECT_TRUE(popups.contains("ATTENTION!", "Are you sure, that you have selected the right file name?"));
    EXPECT_TRUE(
        popups.contains("ATTENTION!", " Make sure, that the file is not opened by any other program." +
                                          std::string(34, ' ') + "\n Otherwise it can not be saved."));
    EXPECT_TRUE(redWhileRunning);
    EXPECT_TRUE(lockedWhileRunning);
    int colour = 0;
    plat::GetCtrlAttribute(recp(), RECP_START, plat::ATTR_CMD_BUTTON_COLOR, colour);
    // After the run, START is back in its idle colour and the controls are released.
    EXPECT_EQ(colour, 0xE0E0E0);
    EXPECT_FALSE(Dimmed(recp(), RECP_MODE));
    ExpectButtonsFree();
    // the data panel and the graph panel show the last frame
    EXPECT_EQ(Int(datap(), DATAP_RED), NumberedBlock(first + 2)[0]);
    EXPECT_EQ(Int(S.graphpanel, GRAPHP_TEMP), NumberedBlock(first + 2)[10]);
}

// Mode 1 records until STOP. STOP is clicked from the hook once four frames are counted, so
// exactly four requests and four lines follow, with no fifth one.
TEST_P(TimedWired, ContinuousUntilStop) {
    StartRecorder(GetParam(), 1);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    const int first = NumberEveryFrame();
    testsupport::SensorClock fast(sensor, 20);
    std::vector<double> counts;
    plat::test::When([&] { return Frames() >= 4; }, [&] { EXPECT_TRUE(RecClick(RECP_STOP)); });
    ASSERT_TRUE(RecClick(RECP_START));
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ValuesOf(lines[static_cast<std::size_t>(i + 1)]), LineValues(NumberedBlock(first + i)));
    EXPECT_EQ(Frames(), 4.0);
    EXPECT_EQ(Orders().size(), 4u);
    EXPECT_EQ(Saved(), 1u);
    ExpectButtonsFree();
}

// The injected silence ends the run with a time-out. The header and the two lines recorded before
// it stay in the file, and the run still counts as saved.
TEST_P(TimedWired, ATimeOutMidRunKeepsTheLinesBeforeIt) {
    StartRecorder(GetParam(), 1);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    const int first = NumberEveryFrame();
    sensor.pushFault(Fault::silence().atRequest(first + 3));  // the third request
    testsupport::SensorClock fast(sensor, 20);
    ASSERT_TRUE(RecClick(RECP_START));
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{5, 5, 5}));
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(ValuesOf(lines[2]), LineValues(NumberedBlock(first + 1)));
    ExpectTimeoutReport();
    EXPECT_EQ(Saved(), 1u);  // every line of the run is in the file
    ExpectButtonsFree();
}

// A reply that comes after its request's limit is dropped before the next request goes out: the
// next run records and shows its own frame, never the late one.
TEST_P(TimedWired, ALateReplyIsNeverTakenForTheNextRequest) {
    StartRecorder(GetParam(), 0);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 1));
    const int first = NumberEveryFrame();
    // Long after the limit of 3 s (awaited for a second in real time, then 20 times faster).
    sensor.pushFault(Fault::late(2.5).atRequest(first + 1));
    // The byte count on the sensor's side tells when the late reply has really been sent.
    const std::uint64_t writtenBefore = sensor.bytesWritten();
    {
        testsupport::SensorClock fast(sensor, 20);
        ASSERT_TRUE(RecClick(RECP_START));
    }
    ExpectTimeoutReport();
    EXPECT_EQ(FileLines().size(), 1u);
    // The late reply reaches the program while nothing waits for it and no event runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // 36 bytes are one data reply, as the triggered cases split it into 10 + 26; the loop waits
    // for them to be written and for the sensor's output queue to drain, for at most 20 s.
    while ((sensor.bytesWritten() < writtenBefore + 36 || sensor.outputQueued()) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(sensor.bytesWritten(), writtenBefore + 36) << "the late reply";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Over the pseudo-terminal the late reply sits unread in the port's input queue; the next
    // START must throw it away before it sends.
    if (GetParam() == Wire::Pty) {
        ASSERT_EQ(plat::GetInQLen(sensorlink::g.comport), 36);
    }
    OpenRecorder();  // the connection panel took its place
    sensor.clearLog();
    ASSERT_TRUE(RecClick(RECP_START));
    // One request and one line: the late frame was dropped, not recorded in addition.
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{5}));
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ValuesOf(lines[1]), LineValues(NumberedBlock(first + 1)));
    // The data panel and the graph panel show the new frame, not the stale one.
    EXPECT_EQ(Int(datap(), DATAP_RED), NumberedBlock(first + 1)[0]);
    EXPECT_EQ(Int(S.graphpanel, GRAPHP_TEMP), NumberedBlock(first + 1)[10]);
}

INSTANTIATE_TEST_SUITE_P(Recorder, TimedWired, ::testing::Values(Wire::Pty, Wire::Tcp),
                         [](const auto& info) { return std::string(WireName(info.param)); });

// The third reply comes 1.5 s late: longer than the 1 s interval but within the program's limit.
// The next request must follow at once instead of waiting a further interval, and the run ends
// without a time-out.
TEST_F(Recorder, ASlowReplyIsFollowedByTheNextRequestAtOnce) {
    StartRecorder(Wire::Pty, 0);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 3));
    const int first = NumberEveryFrame();
    // Longer than the interval, shorter than the program's limit; awaited in real time.
    sensor.pushFault(Fault::late(1.5).atRequest(first + 2));
    testsupport::SensorClock fast(sensor, 10);
    fast.awaitLateReplies();
    ASSERT_TRUE(RecClick(RECP_START));
    const auto reqs = sensor.requests();
    ASSERT_EQ(reqs.size(), 3u);
    // The late reply is awaited in real time, so the gap between the second and third request is
    // at least its 1.5 s.
    EXPECT_GE(std::chrono::duration<double>(reqs[2].time - reqs[1].time).count(), 1.5);
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ValuesOf(lines[static_cast<std::size_t>(i + 1)]), LineValues(NumberedBlock(first + i)));
    EXPECT_EQ(DataStatus(), kVersion);  // no time-out
    EXPECT_EQ(Saved(), 1u);
}

// The interval is an hour of the real clock; the test ends quickly only if STOP cuts the pause
// short. One request, the header and one line.
TEST_F(Recorder, StopEndsThePauseAtOnce) {
    StartRecorder(Wire::Tcp, 1);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 3600));  // real time: an hour
    sensor.setDataBlock(NumberedBlock(1));
    plat::test::When([&] { return Frames() >= 1; }, [&] { EXPECT_TRUE(RecClick(RECP_STOP)); });
    ASSERT_TRUE(RecClick(RECP_START));
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{5}));
    EXPECT_EQ(FileLines().size(), 2u);
    EXPECT_EQ(Saved(), 1u);
}

// The second reply is a parameter frame where a data frame was asked for: it adds no line, and the
// run ends as after a time-out, leaving the header and the first line.
TEST_F(Recorder, AReplyThatIsNoDataFrameIsNeverALine) {
    StartRecorder(Wire::Tcp, 1);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    sensor.setDataBlock(NumberedBlock(1));
    const std::string bad = testsupport::ReplyFrame(3);  // a parameter reply where data was asked
    sensor.pushFault(Fault::replaceReply(bad).atRequest(sensor.requestCount() + 2));
    testsupport::SensorClock fast(sensor, 20);
    ASSERT_TRUE(RecClick(RECP_START));
    EXPECT_EQ(FileLines().size(), 2u);
    ExpectTimeoutReport();
}

// VALUES holds no count below 1, however it is entered: a typed 0 becomes 1, also when START is
// pressed before the typing is ended.
TEST_F(Recorder, ATypedCountOfZeroRecordsOneValue) {
    // A 0 committed with Enter is shown as 1, and so is the remaining count.
    StartRecorder(Wire::Tcp, 0);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    ASSERT_TRUE(plat::test::TypeText(recp(), RECP_VALUES, "0"));
    ASSERT_TRUE(plat::test::PressEnter(recp(), RECP_VALUES));
    EXPECT_EQ(Int(recp(), RECP_VALUES), 1);
    EXPECT_EQ(Int(recp(), RECP_REMAINING), 1);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 5));
    // This 0 is typed but not committed; START must still read it as 1 and not as the 5 committed
    // before, so only one request goes out.
    ASSERT_TRUE(plat::test::TypeText(recp(), RECP_VALUES, "0"));
    sensor.setDataBlock(NumberedBlock(1));
    testsupport::SensorClock fast(sensor, 20);
    ASSERT_TRUE(RecClick(RECP_START));
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{5}));
    EXPECT_EQ(FileLines().size(), 2u);
    EXPECT_EQ(Int(recp(), RECP_RECORDED), 1);
    EXPECT_EQ(Int(recp(), RECP_REMAINING), 0);
    EXPECT_EQ(Saved(), 1u);
}

// ---------------------------------------------------------------- write failures

// OthersFolderLink: a folder link of another user in a shared sticky folder on the way to an
// existing record file, which must stay as it is.
enum class Target { Directory, Fifo, ReadOnly, Empty, OthersFolderLink };
struct FailCase {
    const char* name;
    Target target;
    const char* says;  // the cause, in the words every writer uses for it
};
void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name;
}
class WriteFailure : public Recorder, public ::testing::WithParamInterface<FailCase> {};

// Each target fails before or at the first line: at most one request, no saved message, polling
// off and the buttons free again. The message starts with the fixed heading and names the cause in
// the words listed below.
TEST_P(WriteFailure, EndsTheRunAndIsNeverCalledSaved) {
    // Giving the link to another uid with lchown needs root.
    if (GetParam().target == Target::OthersFolderLink && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    StartWith(Wire::Tcp);
    OpenRecorder();
    ASSERT_TRUE(SetMode(0));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 5));
    std::string path;
    switch (GetParam().target) {
        case Target::Directory:
            path = dir.file("a-folder");
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            break;
        case Target::Fifo:
            path = dir.file("a-fifo");
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Target::ReadOnly:
            path = dir.file("read-only.dat");
            testsupport::WriteFile(path, kHeader + "\r\n");
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
            break;
        case Target::Empty:
            break;
        case Target::OthersFolderLink:
            // The shared folder gets the sticky bit and everyone's write right (01777). The link
            // shared/sub points to a real folder holding a record file with only the header, and
            // belongs to uid 12345.
            ASSERT_EQ(::mkdir(dir.file("shared").c_str(), 0755), 0);
            ASSERT_EQ(::chmod(dir.file("shared").c_str(), 01777), 0);
            ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
            testsupport::WriteFile(dir.file("real/record.dat"), kHeader + "\r\n");
            ASSERT_EQ(::symlink(dir.file("real").c_str(), dir.file("shared/sub").c_str()), 0);
            ASSERT_EQ(::lchown(dir.file("shared/sub").c_str(), 12345, 12345), 0);
            path = dir.file("shared/sub/record.dat");
            break;
    }
    plat::ResetTextBox(recp(), RECP_FILEPATH, path);
    sensor.setDataBlock(NumberedBlock(1));
    sensor.clearLog();
    testsupport::SensorClock fast(sensor, 20);
    ASSERT_TRUE(RecClick(RECP_START));
    EXPECT_LE(sensor.requests().size(), 1u);
    EXPECT_EQ(Saved(), 0u);
    bool said = false;
    for (const auto& p : popups.popups)
        said = said || (p.text.rfind("The record file could not be written!\n", 0) == 0 &&
                        p.text.find(GetParam().says) != std::string::npos);
    EXPECT_TRUE(said) << (popups.popups.empty() ? "no message" : popups.popups.back().text);
    EXPECT_EQ(S.poll, 0);
    ExpectButtonsFree();
    // The file behind the link keeps only its header, and the message names the shared folder.
    if (GetParam().target == Target::OthersFolderLink) {
        EXPECT_EQ(testsupport::ReadFile(dir.file("real/record.dat")), kHeader + "\r\n");
        EXPECT_NE(popups.popups.back().text.find("shared folder"), std::string::npos)
            << popups.popups.back().text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recorder, WriteFailure,
    ::testing::Values(FailCase{"Directory", Target::Directory,
                               "\nIt is a folder, not a regular file; it was left as it is and nothing "
                               "was written."},
                      FailCase{"Fifo", Target::Fifo,
                               "\nIt is a FIFO (named pipe), not a regular file; it was left as it is "
                               "and nothing was written."},
                      FailCase{"ReadOnly", Target::ReadOnly,
                               "\nThe file cannot be written (write-protected?): "},
                      FailCase{"NoPath", Target::Empty, "\nNo file name was given."},
                      FailCase{"OthersFolderLink", Target::OthersFolderLink,
                               "a symbolic link in a shared folder that belongs to someone else; it is not "
                               "followed and nothing was written."}),
    [](const auto& info) { return std::string(info.param.name); });

// After the first line the file may grow by only 10 bytes, fewer than a data line needs. The
// broken line is cut away, the run stops without the saved message, and the next run appends whole
// lines after the first.
TEST_F(Recorder, ALineThatBreaksOffIsCutAwayAndTheNextRunAppendsWholeLines) {
    StartRecorder(Wire::Pty, 0);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 3));
    const int first = NumberEveryFrame();
    // After the first line the file has room for 10 more bytes only: the second line breaks off.
    std::optional<testsupport::FileSizeLimit> full;
    std::string withFirstLine;
    plat::test::When([&] { return Int(recp(), RECP_RECORDED) >= 1; },
                     [&] {
                         withFirstLine = testsupport::ReadFile(recordFile);
                         // The limit is set from inside the run, right after the first line has
                         // been counted, so the header and that line still fit.
                         full.emplace(withFirstLine.size() + 10);
                     });
    {
        testsupport::SensorClock fast(sensor, 20);
        ASSERT_TRUE(RecClick(RECP_START));
    }
    ASSERT_TRUE(full && full->ok());
    full.reset();  // room again
    // The bytes of the broken line are gone: the file ends exactly where the first line ended.
    EXPECT_EQ(testsupport::ReadFile(recordFile), withFirstLine);
    EXPECT_EQ(FileLines().size(), 2u);
    EXPECT_EQ(Int(recp(), RECP_RECORDED), 1);
    EXPECT_EQ(Saved(), 0u);
    // The cause in the words every writer uses for a full disk.
    EXPECT_TRUE(popups.contains("ATTENTION!",
                                "The record file could not be written!\nCan not write file\n" + recordFile +
                                    "\nWriting failed (disk full?): " + std::strerror(EFBIG) + "."));

    popups.popups.clear();
    const int next = sensor.requestCount();
    {
        testsupport::SensorClock fast(sensor, 20);
        ASSERT_TRUE(RecClick(RECP_START));
    }
    const auto lines = FileLines();
    // The header, the line from the first run and three lines from the second run.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(ValuesOf(lines[1]), LineValues(NumberedBlock(first)));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ValuesOf(lines[static_cast<std::size_t>(i + 2)]), LineValues(NumberedBlock(next + i))) << i;
    EXPECT_EQ(Saved(), 1u);
}

// A record file never holds data lines without its header first. When the header could not be
// written as the file was chosen (a full disk), or the file was removed or emptied since, the path
// stays, and the first line recorded brings the header along, by START as by a manual line.
enum class HeaderLost { FullDiskAtChoice, RemovedAfterChoice, EmptiedAfterChoice };
struct HeaderCase {
    const char* name;
    HeaderLost lost;
    int mode;  // 0: START with VALUES 3; 2: one manual line
};
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}
class HeaderFirst : public Recorder, public ::testing::WithParamInterface<HeaderCase> {};

// Whether the header was lost at the choice or later, the path stays shown, and the first line
// recorded afterwards brings the header with it and raises no failure message.
TEST_P(HeaderFirst, TheFirstLineBringsTheHeaderAlong) {
    const HeaderCase c = GetParam();
    StartWith(Wire::Tcp);
    OpenRecorder();
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 3));
    ASSERT_TRUE(SetMode(c.mode));
    const auto failures = [this] {
        std::size_t n = 0;
        for (const auto& p : popups.popups)
            if (p.text.rfind("The record file could not be written!\n", 0) == 0) ++n;
        return n;
    };
    if (c.lost == HeaderLost::FullDiskAtChoice) {
        // Ten bytes are less than the header, so the choice fails once and the file holds nothing.
        testsupport::FileSizeLimit full(10);
        ASSERT_TRUE(full.ok());
        ChooseFile(recordFile);
    } else {
        ChooseFile(recordFile);
        ASSERT_EQ(testsupport::ReadFile(recordFile), kHeader + "\r\n");
        if (c.lost == HeaderLost::RemovedAfterChoice)
            ASSERT_TRUE(std::filesystem::remove(recordFile));
        else
            testsupport::WriteFile(recordFile, "");
    }
    EXPECT_EQ(failures(), c.lost == HeaderLost::FullDiskAtChoice ? 1u : 0u);
    EXPECT_EQ(testsupport::ReadFile(recordFile), "");
    std::string shown;
    plat::GetTextBoxLine(recp(), RECP_FILEPATH, 0, shown);
    EXPECT_EQ(shown, recordFile);

    popups.popups.clear();
    sensor.clearLog();
    std::vector<std::vector<std::uint16_t>> values;
    if (c.mode == 0) {
        const int first = NumberEveryFrame();
        testsupport::SensorClock fast(sensor, 20);
        ASSERT_TRUE(RecClick(RECP_START));
        for (int i = 0; i < 3; ++i)
            values.push_back(LineValues(NumberedBlock(first + i)));
        EXPECT_EQ(Saved(), 1u);
    } else {
        ASSERT_TRUE(RecClick(RECP_MANUAL));
        // In mode 2 no frame has been received yet, so the manual line holds eight zeros.
        values.push_back(std::vector<std::uint16_t>(8, 0));  // no frame received yet
    }
    EXPECT_EQ(failures(), 0u);
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), values.size() + 1);
    EXPECT_EQ(lines[0], kHeader);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(ValuesOf(lines[i + 1]), values[i]) << i;
    EXPECT_EQ(Int(recp(), RECP_RECORDED), static_cast<int>(values.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Recorder, HeaderFirst,
    ::testing::Values(HeaderCase{"FullDiskAtChoiceThenStart", HeaderLost::FullDiskAtChoice, 0},
                      HeaderCase{"FullDiskAtChoiceThenManualLine", HeaderLost::FullDiskAtChoice, 2},
                      HeaderCase{"RemovedAfterChoiceThenStart", HeaderLost::RemovedAfterChoice, 0},
                      HeaderCase{"EmptiedAfterChoiceThenManualLine", HeaderLost::EmptiedAfterChoice, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- manual lines

TEST_F(Recorder, ManualLinesHoldTheLastFrameOfAnyLoop) {
    // The first MANUAL comes before any frame and records zeros. The second comes while GO runs,
    // after two requests, and records that loop's last frame, block 7. Single lines never show the
    // saved message, and leaving mode 2 and coming back resets the count.
    StartRecorder(Wire::Pty, 2);
    // before any frame: zeros
    ASSERT_TRUE(RecClick(RECP_MANUAL));
    EXPECT_EQ(Int(recp(), RECP_RECORDED), 1);
    // pressed while GO runs: the frame that loop received last
    sensor.setDataBlock(NumberedBlock(7));
    plat::test::When([&] { return sensor.requests().size() >= 2; },
                     [&] {
                         EXPECT_TRUE(RecClick(RECP_MANUAL));
                         EXPECT_TRUE(Click(MAINP_STOP));
                     });
    ASSERT_TRUE(Go());
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(ValuesOf(lines[1]), std::vector<std::uint16_t>(8, 0));
    EXPECT_EQ(ValuesOf(lines[2]), LineValues(NumberedBlock(7)));
    EXPECT_EQ(Int(recp(), RECP_RECORDED), 2);
    EXPECT_EQ(Saved(), 0u);  // single lines, no run
    // choosing mode 2 again starts the count afresh
    ASSERT_TRUE(SetMode(1));
    ASSERT_TRUE(SetMode(2));
    EXPECT_EQ(Int(recp(), RECP_RECORDED), 0);
}

// ---------------------------------------------------------------- triggered recording

struct TrigCase {
    const char* name;
    Wire wire;
    std::vector<std::size_t> pieces;
    int frames;    // frames the sensor sends
    int badFrame;  // index of a frame with a wrong header, -1 none
};
void PrintTo(const TrigCase& c, std::ostream* os) {
    *os << c.name;
}
class Triggered : public Recorder, public ::testing::WithParamInterface<TrigCase> {};

// With the auto-send interval 0, frames come only when the test triggers them. Pieces split the
// 36-byte frames as they travel: {10, 26} cuts one frame in two, {72} joins two, {54} sends one
// and a half. A frame with a wrong header must be skipped; every good frame gives exactly one
// line, in the order sent.
TEST_P(Triggered, EveryGoodFrameIsInTheFileOnceInOrder) {
    const TrigCase c = GetParam();
    StartRecorder(c.wire, 3);
    sensor.setAutoSendInterval(0);  // frames only when the test triggers them
    sensor.setAutoSendPieces(c.pieces);
    std::vector<Block> sent;
    // One frame fewer is expected when a bad frame is among them.
    const int good = c.frames - (c.badFrame >= 0 ? 1 : 0);
    plat::test::When([&] { return sensor.autoSendOn(); },
                     [&] {
                         for (int i = 0; i < c.frames; ++i) {
                             sensor.setDataBlock(NumberedBlock(100 + i));
                             // The fault applies to the next automatically sent frame, the one
                             // this trigger produces.
                             if (i == c.badFrame) sensor.pushFault(Fault::wrongHeader(1, 0x55).onAutoFrame());
                             EXPECT_TRUE(sensor.trigger());
                             if (i != c.badFrame) sent.push_back(NumberedBlock(100 + i));
                         }
                         // STOPTRIG only after every good frame has been counted, so no line can
                         // still be on its way.
                         plat::test::When([&, good] { return Frames() >= good; },
                                          [&] { EXPECT_TRUE(RecClick(RECP_STOPTRIG)); });
                     });
    ASSERT_TRUE(RecClick(RECP_STARTTRIG));
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), sent.size() + 1);
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(ValuesOf(lines[i + 1]), LineValues(sent[i])) << i;
    EXPECT_EQ(Frames(), static_cast<double>(good));
    // switched on, then off again at the end
    EXPECT_EQ(AutoSendValues(), (std::vector<std::uint16_t>{1, 0}));
    EXPECT_FALSE(sensor.autoSendOn());
    EXPECT_EQ(Saved(), 1u);
    EXPECT_TRUE(
        popups.contains("ATTENTION!", " Make sure, that the file is not opened by any other program." +
                                          std::string(42, ' ') + "\n Otherwise it can not be saved."));
    int colour = 0;
    plat::GetCtrlAttribute(recp(), RECP_STARTTRIG, plat::ATTR_CMD_BUTTON_COLOR, colour);
    EXPECT_EQ(colour, 0xE0E0E0);
    ExpectButtonsFree();
}

INSTANTIATE_TEST_SUITE_P(Recorder, Triggered,
                         ::testing::Values(TrigCase{"PtyWhole", Wire::Pty, {}, 6, -1},
                                           TrigCase{"PtySplit", Wire::Pty, {10, 26}, 6, -1},
                                           TrigCase{"PtyJoined", Wire::Pty, {72}, 6, -1},
                                           TrigCase{"PtyOneAndAHalf", Wire::Pty, {54}, 6, 2},
                                           TrigCase{"PtyBadHeader", Wire::Pty, {}, 6, 3},
                                           TrigCase{"TcpWhole", Wire::Tcp, {}, 6, -1},
                                           TrigCase{"TcpSplit", Wire::Tcp, {10, 26}, 6, 2},
                                           TrigCase{"TcpJoined", Wire::Tcp, {72}, 6, -1},
                                           TrigCase{"TcpOneAndAHalf", Wire::Tcp, {54}, 6, -1},
                                           TrigCase{"TcpBadHeaderJoined", Wire::Tcp, {72}, 6, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// STOPTRIG while no frame has arrived leaves only the header, switches sending off again and still
// counts as saved.
TEST_F(Recorder, StopTrigWhileWaitingForTheFirstFrame) {
    StartRecorder(Wire::Pty, 3);
    sensor.setAutoSendInterval(0);
    plat::test::When([&] { return sensor.autoSendOn(); }, [&] { EXPECT_TRUE(RecClick(RECP_STOPTRIG)); });
    ASSERT_TRUE(RecClick(RECP_STARTTRIG));
    EXPECT_EQ(FileLines().size(), 1u);
    EXPECT_EQ(AutoSendValues(), (std::vector<std::uint16_t>{1, 0}));
    EXPECT_EQ(Saved(), 1u);
    ExpectButtonsFree();
}

// Closing the panel in mode 3 sends exactly one order 50 with word 2 = 0, switching automatic
// sending off.
TEST_F(Recorder, ClosingThePanelSwitchesAutomaticSendingOff) {
    StartRecorder(Wire::Tcp, 3);
    ASSERT_TRUE(plat::test::ClosePanel(recp()));
    ASSERT_TRUE(sensor.waitForRequests(1, 5.0));
    const auto reqs = sensor.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].order(), 50);
    EXPECT_EQ(reqs[0].word(2), 0);
}

// ---------------------------------------------------------------- graph panel

TEST_F(Recorder, TheGraphPanelDrawsOneLinePerSignal) {
    StartRecorder(Wire::Tcp, 0);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 4));
    const int first = NumberEveryFrame();
    testsupport::SensorClock fast(sensor, 20);
    ASSERT_TRUE(RecClick(RECP_START));
    const int graphs[] = {GRAPHP_GRAPHRED, GRAPHP_GRAPHGREEN, GRAPHP_GRAPHBLUE, GRAPHP_GRAPHX,
                          GRAPHP_GRAPHY,   GRAPHP_GRAPHINT,   GRAPHP_GRAPHTEMP};
    // Where each graph's signal sits in the data block; the temperature comes from word 10.
    const int blockIndex[] = {0, 1, 2, 3, 4, 5, 10};
    for (int s = 0; s < 7; ++s) {
        const auto plots = plat::GetGraphPlots(S.graphpanel, graphs[s]);
        ASSERT_EQ(plots.size(), 1u) << s;
        EXPECT_EQ(plots[0].color, kPanelSignalColours[static_cast<std::size_t>(s)]);
        // the first segment has no length; the others join x 0, 1, 2, 3
        EXPECT_EQ(plots[0].x, (std::vector<double>{0, 0, 1, 2, 3}));
        std::vector<double> y;
        // The first y is the first frame's value again, matching the zero-length segment.
        const int n0 = first;
        y.push_back(NumberedBlock(n0)[static_cast<std::size_t>(blockIndex[s])]);
        for (int i = 0; i < 4; ++i)
            y.push_back(NumberedBlock(first + i)[static_cast<std::size_t>(blockIndex[s])]);
        EXPECT_EQ(plots[0].y, y) << s;
    }
    // SHOW GRAPH puts it in the data panel's place
    ASSERT_TRUE(RecClick(RECP_SHOWGRAPH));
    EXPECT_TRUE(plat::PanelVisible(S.graphpanel));
    EXPECT_FALSE(plat::PanelVisible(datap()));
    // SIGNAL shows one graph at a time; any other value the red one
    for (int signal = 0; signal < 7; ++signal) {
        ASSERT_TRUE(plat::test::CommitValue(S.graphpanel, GRAPHP_SIGNAL, signal));
        for (int s = 0; s < 7; ++s)
            EXPECT_EQ(Visible(S.graphpanel, graphs[s]), s == signal);
    }
    // Set without a commit, so the visibility is updated by a direct SetGraphVisible call; an
    // out-of-range value such as 9 shows the red graph.
    plat::SetCtrlVal(S.graphpanel, GRAPHP_SIGNAL, 9);
    SetGraphVisible();
    EXPECT_TRUE(Visible(S.graphpanel, GRAPHP_GRAPHRED));
    // CLOSE brings the data panel back
    ASSERT_TRUE(plat::test::Click(S.graphpanel, GRAPHP_CLOSE));
    EXPECT_FALSE(plat::PanelVisible(S.graphpanel));
    EXPECT_TRUE(plat::PanelVisible(datap()));
    // a mode change starts the graphs afresh
    ASSERT_TRUE(SetMode(2));
    for (int g : graphs)
        EXPECT_TRUE(plat::GetGraphPlots(S.graphpanel, g).empty());
}

// With the counter at 65534, the lines go to x 65534 and 65535. The third line wraps, and the new
// plot begins at x 65535 with the new value 700, then goes on at 0 with 700 and 1 with 800.
TEST_F(Recorder, AfterTheCounterWrapsTheLinesStartAgainAtZero) {
    StartRecorder(Wire::Tcp, 2);
    S.panelGraph.graphcnt = 65534;  // as after 65534 lines
    S.dataR = 500;
    ASSERT_TRUE(RecClick(RECP_MANUAL));
    S.dataR = 600;
    ASSERT_TRUE(RecClick(RECP_MANUAL));  // x 65535
    S.dataR = 700;
    ASSERT_TRUE(RecClick(RECP_MANUAL));  // wraps: 65535 -> 0 at 700
    S.dataR = 800;
    ASSERT_TRUE(RecClick(RECP_MANUAL));
    const auto plots = plat::GetGraphPlots(S.graphpanel, GRAPHP_GRAPHRED);
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(plots[1].x, (std::vector<double>{65535, 0, 1}));
    EXPECT_EQ(plots[1].y, (std::vector<double>{700, 700, 800}));
}

// ---------------------------------------------------------------- 3-sides view

class ThreeSides : public Recorder, public ::testing::WithParamInterface<int> {};

TEST_P(ThreeSides, FollowsEveryFrameInTheThreeDimensionalModes) {
    Params p = SensorParams();
    // Word 10 is calcmode in the parameter word order, so modes 2 and 3 are three-dimensional and
    // 0 is not.
    p[10] = static_cast<std::uint16_t>(GetParam());
    sensor.setParameters(p);
    StartWith(Wire::Tcp);
    const bool threeD = GetParam() >= 2;
    EXPECT_EQ(plat::PanelVisible(S.p3sidesview), threeD);
    double before[4] = {};
    int m0 = 0;
    // The XY axis before any frame, so the two-dimensional case can show that it stayed unchanged.
    plat::GetAxisScalingMode(S.p3sidesview, P3SIDESVIEW_XY, plat::VAL_XAXIS, &m0, &before[0], &before[1]);
    sensor.setDataBlock(NumberedBlock(5));
    plat::test::When([&] { return sensor.requests().size() >= 3; }, [&] { EXPECT_TRUE(Click(MAINP_STOP)); });
    sensor.clearLog();
    ASSERT_TRUE(Go());
    const Block b = NumberedBlock(5);
    // The expected axis ranges come from the teach table together with the frame's X, Y and INT
    // (words 3, 4, 5); each cursor sits at the frame's pair of values.
    const ThreeSidesRanges want = ThreeSidesView(S.ctt, b[3], b[4], b[5]);
    struct G {
        int control;
        ZoomRanges r;
        double cx, cy;
    };
    const G graphs[] = {{P3SIDESVIEW_XY, want.xy, double(b[3]), double(b[4])},
                        {P3SIDESVIEW_XINT, want.xint, double(b[3]), double(b[5])},
                        {P3SIDESVIEW_YINT, want.yint, double(b[4]), double(b[5])}};
    for (const G& g : graphs) {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0, cx = -1, cy = -1;
        int mode = -1;
        plat::GetAxisScalingMode(S.p3sidesview, g.control, plat::VAL_XAXIS, &mode, &xmin, &xmax);
        plat::GetAxisScalingMode(S.p3sidesview, g.control, plat::VAL_LEFT_YAXIS, &mode, &ymin, &ymax);
        plat::GetGraphCursor(S.p3sidesview, g.control, 1, &cx, &cy);
        if (threeD) {
            EXPECT_EQ(xmin, g.r.x.min) << g.control;
            EXPECT_EQ(xmax, g.r.x.max) << g.control;
            EXPECT_EQ(ymin, g.r.y.min) << g.control;
            EXPECT_EQ(ymax, g.r.y.max) << g.control;
            EXPECT_EQ(cx, g.cx);
            EXPECT_EQ(cy, g.cy);
        } else if (g.control == P3SIDESVIEW_XY) {
            EXPECT_EQ(xmin, before[0]);
            EXPECT_EQ(xmax, before[1]);
        }
    }
    const auto history = plat::GetStripChartHistory(S.p3sidesview, P3SIDESVIEW_RGBCHART);
    if (threeD) {
        // In 3D the RGB strip chart holds three traces, the last value of the first is
        // rawbuf[297], and its y axis follows StripChartRange; in 2D the chart gets no points.
        ASSERT_EQ(history.size(), 3u);
        EXPECT_EQ(history[0].back(), S.graph.rawbuf[297]);
        double lo = 0, hi = 0;
        int m1 = 0;
        plat::GetAxisScalingMode(S.p3sidesview, P3SIDESVIEW_RGBCHART, plat::VAL_LEFT_YAXIS, &m1, &lo, &hi);
        const AxisRange r = StripChartRange(S.graph.rawbuf);
        EXPECT_EQ(lo, r.min);
        EXPECT_EQ(hi, r.max);
    } else {
        EXPECT_EQ(plat::GetStripChartCount(S.p3sidesview, P3SIDESVIEW_RGBCHART), 0);
    }
    // The close box hides it; updates go on.
    if (threeD) {
        ASSERT_TRUE(plat::test::ClosePanel(S.p3sidesview));
        EXPECT_FALSE(plat::PanelVisible(S.p3sidesview));
    }
}

INSTANTIATE_TEST_SUITE_P(Recorder, ThreeSides, ::testing::Values(0, 2, 3),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

// ---------------------------------------------------------------- pictures

TEST_F(Recorder, Screens) {
    StartRecorder(Wire::Tcp, 0);
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_INTERVAL, 1));
    ASSERT_TRUE(plat::test::CommitValue(recp(), RECP_VALUES, 24));
    // Two readings for 12 frames each fill the 24 values with two levels, so the pictures show a
    // step.
    sensor.setPath({{sim::ColourReading::fromRaw(2400, 900, 600), 12},
                    {sim::ColourReading::fromRaw(700, 2200, 900), 12}},
                   {true, 0.0});
    {
        testsupport::SensorClock fast(sensor, 20);
        ASSERT_TRUE(RecClick(RECP_START));
    }
    const std::string dirOut = testsupport::ScreenshotDir();
    for (int mode : {0, 1, 2, 3}) {
        ASSERT_TRUE(SetMode(mode));
        // One picture of the main panel per recorder mode.
        ASSERT_TRUE(plat::test::GrabPanel(
            mainp(), dirOut + "/QvHuex3V63-recorder-mode" + std::to_string(mode) + ".png"));
    }
    ASSERT_TRUE(SetMode(0));  // resets the graphs: record again for the picture
    {
        testsupport::SensorClock fast(sensor, 20);
        ASSERT_TRUE(RecClick(RECP_START));
    }
    ASSERT_TRUE(RecClick(RECP_SHOWGRAPH));
    ASSERT_TRUE(plat::test::GrabPanel(mainp(), dirOut + "/QvHuex3V63-graph-panel.png"));
    ASSERT_TRUE(plat::test::CommitValue(S.graphpanel, GRAPHP_SIGNAL, 3));
    ASSERT_TRUE(plat::test::GrabPanel(mainp(), dirOut + "/QvHuex3V63-graph-panel-x.png"));
}

TEST_F(Recorder, ThreeSidesScreen) {
    Params p = SensorParams();
    p[10] = 2;
    sensor.setParameters(p);
    // four taught colours as spheres: X, Y, INT, TOL; the other rows untaught
    const Row taught[] = {{2200, 1100, 1500, 150, 0, 0},
                          {1300, 2100, 1900, 120, 0, 1},
                          {1000, 900, 1200, 200, 0, 2},
                          {1700, 1700, 2600, 100, 0, 3}};
    for (int r = 0; r < kAnzVec; ++r)
        sensor.setTeachRow(r, r < 4 ? taught[r] : Row{1, 1, 1, 1, 1, 0});
    StartWith(Wire::Tcp);
    sensor.setDataBlock({1600, 2400, 800, 1350, 2050, 1950, 1, 1700, 2500, 900, 35, 1, 1, 0, 0, 0});
    // Twenty requests give the 3-sides view time to follow the frame before the picture is taken.
    plat::test::When([&] { return sensor.requests().size() >= 20; }, [&] { EXPECT_TRUE(Click(MAINP_STOP)); });
    sensor.clearLog();
    ASSERT_TRUE(Go());
    ASSERT_TRUE(
        plat::test::GrabPanel(S.p3sidesview, testsupport::ScreenshotDir() + "/QvHuex3V63-3-sides-view.png"));
}

}  // namespace
