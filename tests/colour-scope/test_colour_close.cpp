// A close of QvHuex3V63 asked for while an action runs: the action ends as the technician can rely
// on (a write is never cut short), no loop starts afterwards, no message opens that the ending
// program would close at once, and the event loop ends as soon as the action has returned.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/colour-scope/colour_fixture.h"
#include "tests/colour-scope/cube_roots.h"

using namespace colourtest;

namespace {

// The factors of a white target of raw 2000, 1800, 2300 with the set value 2000.
constexpr sim::CalibrationFactors kOldFactors{1001, 1002, 1003};
constexpr sim::CalibrationFactors kNewFactors{1024, 1137, 890};

class CloseTest;

struct CloseCase {
    const char* name;
    // After the start: the panel and what the action needs.
    std::function<void(CloseTest&)> prepare;
    std::function<bool(CloseTest&)> start;
    std::size_t closeAtRequest;  // the close comes while the reply to this request is awaited
    // What the sensor got and holds once the action ended.
    std::function<void(CloseTest&)> expectTransfer;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseTest : public ColourTest, public ::testing::WithParamInterface<CloseCase> {
  public:
    using ColourTest::Go;
    using ColourTest::Orders;
    using ColourTest::Send;
    using ColourTest::sensor;

    void OpenCalibration() {
        sensor.setCalibration(kOldFactors);
        sensor.setWhiteTarget({2000, 1800, 2300}, 40);
        ASSERT_TRUE(Click(MAINP_CALIBRATE));
        ASSERT_TRUE(plat::test::CommitValue(S.calibpanel, CALIBP_MAXDELTA, 600));
    }
    bool Calculate() { return plat::test::Click(S.calibpanel, CALIBP_CALCULATE); }
    // The recorder, timed without end, one value a second, into record.dat.
    void OpenRecorder() {
        ASSERT_TRUE(Click(MAINP_RECORDER));
        ASSERT_TRUE(plat::test::CommitValue(S.recpanel, RECP_MODE, 1));
        ASSERT_TRUE(plat::test::CommitValue(S.recpanel, RECP_INTERVAL, 1));
        popups.files = {RecordFile()};
        ASSERT_TRUE(plat::test::Click(S.recpanel, RECP_SELFILE));
        popups.files.clear();
    }
    std::string RecordFile() const { return dir.file("record.dat"); }
    std::size_t RecordLines() const {
        const std::string text = testsupport::ReadFile(RecordFile());
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    std::size_t Count(std::uint16_t order) const {
        std::size_t n = 0;
        for (std::uint16_t o : Orders())
            n += o == order;
        return n;
    }
};

// CALCULATE closed once its writes have begun: the factors and the whole table, nothing after.
void ExpectCalibrationWritten(CloseTest& t) {
    const auto orders = t.Orders();
    ASSERT_EQ(orders.size(), 100u + 1u + 1u + 19u);
    EXPECT_EQ(t.Count(ReadDataOrder), 100u);
    EXPECT_EQ(orders[100], SendCalibrationOrder);
    EXPECT_EQ(orders[101], EraseBlockOrder);
    EXPECT_EQ(t.Count(WriteWordsOrder), 19u);
    EXPECT_EQ(t.sensor.calibration(), kNewFactors);
    EXPECT_EQ(t.sensor.cubeRootTable(), ExpectedCubeRoots());
}

const CloseCase kCases[] = {
    // Closed while it averages: the frame awaited comes in, nothing is computed or sent.
    {"CALCULATE_averaging", [](CloseTest& t) { t.OpenCalibration(); },
     [](CloseTest& t) { return t.Calculate(); }, 10,
     [](CloseTest& t) {
         EXPECT_EQ(t.Orders(), std::vector<std::uint16_t>(10, ReadDataOrder));
         EXPECT_EQ(t.sensor.calibration(), kOldFactors);
         for (std::uint16_t w : t.sensor.cubeRootTable())
             ASSERT_EQ(w, 0xFFFF);
         int colour = 0;
         plat::GetCtrlAttribute(S.calibpanel, CALIBP_CALCULATE, plat::ATTR_CMD_BUTTON_COLOR, colour);
         EXPECT_EQ(colour, 0xE0E0E0) << "it flashes no more";
     }},
    // Closed while the sensor takes the factors, and while it takes the table.
    {"CALCULATE_factors", [](CloseTest& t) { t.OpenCalibration(); },
     [](CloseTest& t) { return t.Calculate(); }, 101, ExpectCalibrationWritten},
    {"CALCULATE_table", [](CloseTest& t) { t.OpenCalibration(); }, [](CloseTest& t) { return t.Calculate(); },
     110, ExpectCalibrationWritten},
    {"SEND_CF", [](CloseTest& t) { t.OpenCalibration(); },
     [](CloseTest&) { return plat::test::Click(S.calibpanel, CALIBP_SENDCF); }, 5,
     [](CloseTest& t) {
         EXPECT_EQ(t.Orders().size(), 1u + 1u + 19u);
         EXPECT_EQ(t.sensor.cubeRootTable(), ExpectedCubeRoots());
     }},
    // SEND: the parameter block and every teach row.
    {"SEND", [](CloseTest&) {}, [](CloseTest& t) { return t.Send(); }, 3,
     [](CloseTest& t) {
         std::vector<std::uint16_t> want(1u + kAnzVec, SendTeachRowOrder);
         want[0] = SendParametersOrder;
         EXPECT_EQ(t.Orders(), want);
         EXPECT_EQ(sensorlink::g.comecho, 1);
     }},
    // GO: the loop ends with the frame it awaits.
    {"GO", [](CloseTest&) {}, [](CloseTest& t) { return t.Go(); }, 3,
     [](CloseTest& t) { EXPECT_EQ(t.Orders(), std::vector<std::uint16_t>(3, ReadDataOrder)); }},
    // START on the recorder: the frame awaited is its line, then the run ends without its message.
    {"START_record", [](CloseTest& t) { t.OpenRecorder(); },
     [](CloseTest&) { return plat::test::Click(S.recpanel, RECP_START); }, 3,
     [](CloseTest& t) {
         EXPECT_EQ(t.Orders(), std::vector<std::uint16_t>(3, ReadDataOrder));
         EXPECT_EQ(t.RecordLines(), 1u + 3u) << "the header and a line for each frame";
     }},
    // A close still waiting among the events when the click comes is seen as the transfer takes the
    // lock: nothing starts.
    {"SEND_closed_before", [](CloseTest&) {}, [](CloseTest& t) { return t.Send(); }, 0,
     [](CloseTest& t) { EXPECT_TRUE(t.Orders().empty()); }},
    {"START_record_closed_before", [](CloseTest& t) { t.OpenRecorder(); },
     [](CloseTest&) { return plat::test::Click(S.recpanel, RECP_START); }, 0,
     [](CloseTest& t) {
         EXPECT_TRUE(t.Orders().empty());
         EXPECT_EQ(t.RecordLines(), 1u) << "the header alone";
     }},
};

std::string CaseName(const ::testing::TestParamInfo<CloseCase>& info) {
    return info.param.name;
}

TEST_P(CloseTest, EndsTheProgramOnceTheActionIsDone) {
    const CloseCase& c = GetParam();
    StartWith(Wire::Tcp);
    ASSERT_NO_FATAL_FAILURE(c.prepare(*this));
    sensor.clearLog();
    popups.popups.clear();

    std::size_t popupsBefore = 0;
    plat::test::When([&] { return sensor.requests().size() >= c.closeAtRequest; },
                     [&] {
                         popupsBefore = popups.popups.size();
                         EXPECT_TRUE(plat::test::ClosePanel(mainp()));
                     });
    // A live loop that runs after the close is a fault; it is stopped here so that the test ends.
    bool loopAfterClose = false;
    auto stopALoopAfterTheClose = [&] {
        plat::test::When([] { return S.poll == 1 && plat::QuitRequested(); },
                         [&] {
                             loopAfterClose = true;
                             EXPECT_TRUE(Click(MAINP_STOP));
                         });
    };
    stopALoopAfterTheClose();
    ASSERT_TRUE(c.start(*this));

    EXPECT_FALSE(loopAfterClose);
    c.expectTransfer(*this);
    for (std::size_t i = popupsBefore; i < popups.popups.size(); ++i)
        ADD_FAILURE() << "a " << popups.popups[i].kind
                      << " opened after the close: " << popups.popups[i].title;
    EXPECT_EQ(S.poll, 0);
    EXPECT_FALSE(TransferRunning());
    EXPECT_NE(DataStatus(), "TIMEOUT");
    // Nothing starts now, not even a click on GO that is still to come, and the event loop ends at
    // once.
    const std::size_t requests = sensor.requests().size();
    plat::test::ClearQueuedActions();
    stopALoopAfterTheClose();
    EXPECT_TRUE(Go());
    EXPECT_EQ(sensor.requests().size(), requests);
    EXPECT_FALSE(loopAfterClose);
    EXPECT_TRUE(plat::QuitRequested());
    EXPECT_EQ(plat::RunUserInterface(), 0);
    EXPECT_FALSE(plat::QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(Close, CloseTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
