// QvHuex3V63's white-light calibration end to end against the simulated colour sensor over a
// pseudo-terminal and TCP: a good white target ends with the factors and the whole cube-root table in
// the sensor; every refusal, No and failure leaves the sensor as it was (or says the table may be
// incomplete) and never shows success. SEND CF and GET CF on their own.
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <functional>
#include <map>

#include "tests/colour-scope/colour_fixture.h"
#include "tests/colour-scope/cube_roots.h"
#include "tests/support/reply_frame.h"

using namespace colourtest;
using sim::Fault;

namespace {

constexpr sim::CalibrationFactors kOldFactors{1001, 1002, 1003};

class Calib : public ColourTest, public ::testing::WithParamInterface<Wire> {
  protected:
    // Confirmations answered by title (Yes unless listed); every popup is recorded in `popups`.
    std::map<std::string, int> answers;

    void SetUp() override {
        ColourTest::SetUp();
        sensor.setCalibration(kOldFactors);
        plat::SetPopupResponder([this](const plat::PopupRecord& r) {
            popups.popups.push_back(r);
            plat::PopupAnswer a;
            if (r.kind == "confirm") {
                const auto it = answers.find(r.title);
                a.result = it == answers.end() ? 1 : it->second;
            }
            return a;
        });
    }

    int calibp() const { return S.calibpanel; }

    void Open() {
        StartWith(GetParam());
        ASSERT_TRUE(Click(MAINP_CALIBRATE));
        ASSERT_TRUE(plat::PanelVisible(calibp()));
        sensor.clearLog();
        popups.popups.clear();
    }

    // Data frames asked for before the live loop that followed CALCULATE started; -1: no live loop.
    int liveFrom = -1;

    // CALCULATE; a live loop that follows is stopped once it has asked for `liveFrames` more data
    // frames, after `whileLive`.
    void Calculate(int liveFrames = 0, std::function<void()> whileLive = {}) {
        liveFrom = -1;
        plat::test::When([] { return S.poll == 1; },
                         [this, liveFrames, whileLive] {
                             liveFrom = Count(ReadDataOrder);
                             plat::test::When(
                                 [this, liveFrames] { return Count(ReadDataOrder) >= liveFrom + liveFrames; },
                                 [this, whileLive] {
                                     if (whileLive) whileLive();
                                     EXPECT_TRUE(Click(MAINP_STOP));
                                 });
                         });
        ASSERT_TRUE(plat::test::Click(calibp(), CALIBP_CALCULATE));
        plat::test::ClearQueuedActions();
    }

    // Nothing was sent after the `averaged` data frames, but the panel's live loop ran as after a
    // good calculation: only data frames were asked for, and STOP ended the loop.
    void ExpectOnlyTheLiveLoopAfter(int averaged) {
        EXPECT_GE(liveFrom, averaged);
        EXPECT_GT(Count(ReadDataOrder), averaged);
        for (std::uint16_t o : Orders())
            EXPECT_EQ(o, ReadDataOrder);
        EXPECT_EQ(S.poll, 0);
    }

    int Count(std::uint16_t order) const {
        int n = 0;
        for (std::uint16_t o : Orders())
            n += o == order;
        return n;
    }
    bool Shown(const std::string& title, const std::string& text) const {
        return popups.contains(title, text);
    }
    bool PassedShown() const { return Shown(kCfPassedTitle, kCfPassedText); }
    bool IncompleteShown() const {
        for (const auto& p : popups.popups)
            if (p.text.find("may now be incomplete") != std::string::npos) return true;
        return false;
    }
    std::array<int, 3> ShownFactors() const {
        return {Int(calibp(), CALIBP_CFRED), Int(calibp(), CALIBP_CFGREEN), Int(calibp(), CALIBP_CFBLUE)};
    }

    // Nothing of the calibration reached the sensor.
    void ExpectSensorUntouched() {
        EXPECT_EQ(sensor.calibration(), kOldFactors);
        for (std::uint16_t w : sensor.cubeRootTable())
            ASSERT_EQ(w, 0xFFFF);
        EXPECT_EQ(Count(SendCalibrationOrder), 0);
        EXPECT_EQ(Count(EraseBlockOrder), 0);
        EXPECT_EQ(Count(WriteWordsOrder), 0);
        EXPECT_FALSE(PassedShown());
    }
};

std::string WireTestName(const ::testing::TestParamInfo<Wire>& info) {
    return WireName(info.param);
}

// ---------------------------------------------------------------- CALCULATE

TEST_P(Calib, GoodWhiteTargetEndsWithFactorsAndTableInTheSensor) {
    Open();
    sensor.setWhiteTarget({2000, 1800, 2300}, 40);
    ASSERT_TRUE(plat::test::CommitValue(calibp(), CALIBP_MAXDELTA, 600));
    // The CALCULATE button flashes while the frames are averaged: red for frames 1..5, grey for
    // 6..10, and so on.
    auto colour = [this] {
        int c = 0;
        plat::GetCtrlAttribute(calibp(), CALIBP_CALCULATE, plat::ATTR_CMD_BUTTON_COLOR, c);
        return c;
    };
    int early = 0, later = 0;
    plat::test::When([this] { return sensor.requests().size() >= 2; },
                     [&] {
                         early = colour();
                         plat::test::When([this] { return sensor.requests().size() >= 7; },
                                          [&] { later = colour(); });
                     });
    // The panel as the technician sees it once the calibration passed and the live loop runs.
    const std::string png =
        testsupport::ScreenshotDir() + "/QvHuex3V63-calibration-passed-" + WireName(GetParam()) + ".png";
    bool grabbed = false;
    Calculate(3, [&] { grabbed = plat::test::GrabPanel(mainp(), png); });
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(early, 0xFF0000);
    EXPECT_EQ(later, 0xE0E0E0);

    // 2000 x 1024 / mean: 1024, 1137, 890
    const sim::CalibrationFactors want{1024, 1137, 890};
    EXPECT_EQ(sensor.calibration(), want);
    EXPECT_EQ(ShownFactors(), (std::array<int, 3>{1024, 1137, 890}));
    EXPECT_EQ(sensor.cubeRootTable(), ExpectedCubeRoots());

    // 100 data frames, the factors, the erase and 19 write frames, then the live loop.
    const auto orders = Orders();
    ASSERT_GE(orders.size(), 121u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(orders[static_cast<std::size_t>(i)], ReadDataOrder) << i;
    EXPECT_EQ(orders[100], SendCalibrationOrder);
    EXPECT_EQ(orders[101], EraseBlockOrder);
    for (int i = 102; i < 121; ++i)
        EXPECT_EQ(orders[static_cast<std::size_t>(i)], WriteWordsOrder) << i;
    for (std::size_t i = 121; i < orders.size(); ++i)
        EXPECT_EQ(orders[i], ReadDataOrder) << i;
    const auto reqs = sensor.requests();
    EXPECT_EQ(reqs[100].word(2), 1024);
    EXPECT_EQ(reqs[100].word(3), 1137);
    EXPECT_EQ(reqs[100].word(4), 890);
    EXPECT_EQ(reqs[101].word(2), 0x1700);
    EXPECT_EQ(reqs[120].word(2), 0x17FC);
    EXPECT_EQ(reqs[120].word(3), 4);

    // Both confirmations, then the success once all was echoed; the button ends grey.
    ASSERT_GE(popups.popups.size(), 3u);
    EXPECT_EQ(popups.popups[0].title, "SEND POWER");
    EXPECT_EQ(popups.popups[1].title, "CONFIRM CALCULATION!");
    EXPECT_TRUE(PassedShown());
    EXPECT_FALSE(IncompleteShown());
    EXPECT_EQ(colour(), 0xE0E0E0);
    EXPECT_EQ(S.calibMeans.meanR, 2000);
    EXPECT_EQ(S.calibMeans.meanG, 1800);
    EXPECT_EQ(S.calibMeans.meanB, 2300);
    EXPECT_EQ(S.calibMeans.meanD, 500);  // 540 and 460 in turn
    ExpectButtonsFree();
    EXPECT_FALSE(Dimmed(calibp(), CALIBP_CALCULATE));
}

// What the CALCULATE button shows as drawn now: pixels of full red, and its darkest grey (its
// caption's).
struct ButtonLook {
    int red = 0;
    int darkest = 255;
};
ButtonLook LookOf(QWidget* w) {
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ButtonLook look;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) > 230 && qGreen(p) < 40 && qBlue(p) < 40) ++look.red;
            look.darkest = std::min(look.darkest, qGray(p));
        }
    return look;
}
QWidget* WidgetNamed(const QString& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// CALCULATE refuses clicks from the averaging to the end of the live loop that follows, and looks
// so: while it flashes red its red is faded and its caption grey, and in the live loop its caption
// is as grey as the dimmed SEND CF's. Afterwards it looks as it takes clicks again.
TEST_P(Calib, CalculateLooksDimmedWhileItFlashesAndWhileTheLiveLoopRuns) {
    Open();
    sensor.setWhiteTarget({2000, 1800, 2300}, 40);
    ASSERT_TRUE(plat::test::CommitValue(calibp(), CALIBP_MAXDELTA, 600));
    QWidget* calculate = WidgetNamed("CALIBP_CALCULATE");
    QWidget* sendCf = WidgetNamed("CALIBP_SENDCF");
    ASSERT_NE(calculate, nullptr);
    ASSERT_NE(sendCf, nullptr);
    const ButtonLook ready = LookOf(calculate);
    ASSERT_LT(ready.darkest, 60) << "a black caption while it takes clicks";
    int colour = 0;
    bool dimmedWhileRed = false;
    ButtonLook flashing, live, sendCfLive;
    plat::test::When([this] { return sensor.requests().size() >= 2; },
                     [&] {
                         plat::GetCtrlAttribute(calibp(), CALIBP_CALCULATE, plat::ATTR_CMD_BUTTON_COLOR,
                                                colour);
                         dimmedWhileRed = Dimmed(calibp(), CALIBP_CALCULATE);
                         flashing = LookOf(calculate);
                     });
    Calculate(3, [&] {
        live = LookOf(calculate);
        sendCfLive = LookOf(sendCf);
        EXPECT_TRUE(Dimmed(calibp(), CALIBP_CALCULATE));
    });
    ASSERT_TRUE(PassedShown());
    EXPECT_EQ(colour, 0xFF0000);
    EXPECT_TRUE(dimmedWhileRed);
    EXPECT_EQ(flashing.red, 0) << "no full red on a dimmed button";
    EXPECT_GT(flashing.darkest, 100) << "a grey caption";
    EXPECT_GT(sendCfLive.darkest, 100);
    EXPECT_NEAR(live.darkest, sendCfLive.darkest, 12) << "as grey as the dimmed SEND CF";
    EXPECT_FALSE(Dimmed(calibp(), CALIBP_CALCULATE));
    EXPECT_LT(LookOf(calculate).darkest, 60) << "a black caption again";
}

TEST_P(Calib, TooMuchSpreadSendsNothing) {
    Open();
    sensor.setWhiteTarget(2000, 301);  // the spread of every frame is 301, one above MAX DELTA
    Calculate();
    EXPECT_TRUE(Shown(kCfDeltaTitle, kCfDeltaText));
    ExpectOnlyTheLiveLoopAfter(100);
    ExpectSensorUntouched();
    EXPECT_EQ(ShownFactors(), (std::array<int, 3>{1024, 1024, 1024}));
    ExpectButtonsFree();
}

TEST_P(Calib, FactorOutOfRangeSendsNothing) {
    Open();
    ASSERT_TRUE(plat::test::CommitValue(calibp(), CALIBP_SETVALUE, 1000));
    ASSERT_TRUE(plat::test::CommitValue(calibp(), CALIBP_MAXDELTA, 400));
    sensor.setWhiteTarget({1000, 1400, 1000}, 0);  // green: 1000 x 1024 / 1400 = 731
    Calculate();
    EXPECT_TRUE(Shown(kCfRangeTitle, kCfRangeText));
    ExpectOnlyTheLiveLoopAfter(100);
    ExpectSensorUntouched();
    EXPECT_EQ(ShownFactors(), (std::array<int, 3>{1024, 1024, 1024}));
    ExpectButtonsFree();
}

TEST_P(Calib, NoAtTheFirstConfirmationDoesNothing) {
    Open();
    answers["SEND POWER"] = 0;
    Calculate();
    EXPECT_TRUE(sensor.requests().empty());
    EXPECT_EQ(liveFrom, -1);
    ASSERT_EQ(popups.popups.size(), 1u);
    ExpectSensorUntouched();
    ExpectButtonsFree();
}

TEST_P(Calib, NoAtTheSecondConfirmationAsksForTheRightValuesAndSendsNothing) {
    Open();
    sensor.setWhiteTarget({1500, 1600, 1700}, 0);
    answers["CONFIRM CALCULATION!"] = 0;
    Calculate(2);
    EXPECT_TRUE(
        Shown("INFO!", "Please insert the right values and press \n CALCULATE CALIBRATION FACTORS again."));
    // No frame was averaged; the live loop shows the target's raw values on the panel.
    ExpectOnlyTheLiveLoopAfter(0);
    EXPECT_EQ(Int(calibp(), CALIBP_RAWRED), 1500);
    EXPECT_EQ(Int(calibp(), CALIBP_RAWGREEN), 1600);
    EXPECT_EQ(Int(calibp(), CALIBP_RAWBLUE), 1700);
    EXPECT_EQ(Int(calibp(), CALIBP_DELTARAW), 200);
    ExpectSensorUntouched();
    ExpectButtonsFree();
}

TEST_P(Calib, SilentSensorDuringAveragingStopsItAndSendsNothing) {
    Open();
    sensor.setWhiteTarget(2000, 10);
    sensor.pushFault(Fault::silence().atRequest(sensor.requestCount() + 10));
    Calculate();
    EXPECT_EQ(Count(ReadDataOrder), 10);  // the tenth got no answer; no further request, no live loop
    EXPECT_EQ(liveFrom, -1);
    ExpectTimeoutReport();
    bool reason = false;
    for (const auto& p : popups.popups)
        reason = reason || p.text.find("Frame 10 of 100 of the raw data did not arrive") != std::string::npos;
    EXPECT_TRUE(reason);
    ExpectSensorUntouched();
    ExpectButtonsFree();
}

TEST_P(Calib, ForeignFrameDuringAveragingStopsIt) {
    Open();
    sensor.setWhiteTarget(2000, 10);
    // A reply of the right length that is not a data frame (order 3 in word 1).
    sensor.pushFault(Fault::replaceReply(testsupport::ReplyFrame(3, {2000, 2000, 2000}))
                         .atRequest(sensor.requestCount() + 3));
    Calculate();
    EXPECT_EQ(Count(ReadDataOrder), 3);
    EXPECT_EQ(liveFrom, -1);
    bool reason = false;
    for (const auto& p : popups.popups)
        reason =
            reason || p.text.find("Frame 3 of 100 of the raw data was not a data frame") != std::string::npos;
    EXPECT_TRUE(reason);
    ExpectSensorUntouched();
}

TEST_P(Calib, MissingEchoOfTheFifthTableFrameSaysIncomplete) {
    Open();
    sensor.setWhiteTarget(2000, 20);
    // 100 data frames, the factors, the erase, then the table: its fifth write frame gets no echo.
    sensor.pushFault(Fault::silence().atRequest(sensor.requestCount() + 100 + 2 + 5));
    Calculate();
    EXPECT_EQ(sensor.calibration(), (sim::CalibrationFactors{1024, 1024, 1024}));
    EXPECT_EQ(Count(WriteWordsOrder), 5);  // nothing after the failed frame
    EXPECT_EQ(Orders().back(), WriteWordsOrder);
    const auto table = sensor.cubeRootTable();
    const auto want = ExpectedCubeRoots();
    for (int i = 0; i < 5 * 14; ++i)
        EXPECT_EQ(table[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)]) << i;
    for (int i = 5 * 14; i < 256; ++i)
        EXPECT_EQ(table[static_cast<std::size_t>(i)], 0xFFFF) << i;
    EXPECT_FALSE(PassedShown());
    EXPECT_TRUE(IncompleteShown());
    ExpectTimeoutReport();
    ExpectButtonsFree();
}

// ---------------------------------------------------------------- SEND CF, GET CF

TEST_P(Calib, SendCfSendsTheShownFactorsAndTheTable) {
    Open();
    ASSERT_TRUE(plat::test::CommitValue(calibp(), CALIBP_CFRED, 700));
    ASSERT_TRUE(plat::test::CommitValue(calibp(), CALIBP_CFGREEN, 1500));
    ASSERT_TRUE(plat::test::CommitValue(calibp(), CALIBP_CFBLUE, 65535));
    ASSERT_TRUE(plat::test::Click(calibp(), CALIBP_SENDCF));
    EXPECT_EQ(sensor.calibration(), (sim::CalibrationFactors{700, 1500, 65535}));
    EXPECT_EQ(sensor.cubeRootTable(), ExpectedCubeRoots());
    std::vector<std::uint16_t> want = {SendCalibrationOrder, EraseBlockOrder};
    want.insert(want.end(), 19, WriteWordsOrder);
    EXPECT_EQ(Orders(), want);
    EXPECT_TRUE(popups.popups.empty());
    ExpectButtonsFree();
}

TEST_P(Calib, SendCfWithoutTheFactorsEchoSendsNoTable) {
    Open();
    sensor.pushFault(Fault::wrongEcho(5).forOrder(SendCalibrationOrder));
    ASSERT_TRUE(plat::test::Click(calibp(), CALIBP_SENDCF));
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{SendCalibrationOrder}));
    for (std::uint16_t w : sensor.cubeRootTable())
        ASSERT_EQ(w, 0xFFFF);
    EXPECT_TRUE(IncompleteShown());
    ExpectTimeoutReport();
}

TEST_P(Calib, GetCfShowsTheSensorsFactorsAndLeavesTheParameterWords) {
    Open();
    sensor.setCalibration({900, 1000, 1100});
    const ParaWords before = S.pp;
    ASSERT_TRUE(plat::test::Click(calibp(), CALIBP_GETCF));
    EXPECT_EQ(Orders(), (std::vector<std::uint16_t>{ReadCalibrationOrder}));
    EXPECT_EQ(ShownFactors(), (std::array<int, 3>{900, 1000, 1100}));
    EXPECT_EQ(S.cf, (CalibrationFactors{900, 1000, 1100}));
    EXPECT_EQ(S.pp, before);
    EXPECT_TRUE(popups.popups.empty());
    ExpectButtonsFree();
}

TEST_P(Calib, GetCfRefusesAStaleReply) {
    Open();
    const ParaWords before = S.pp;
    // A data frame where the factors belong: the right length, the wrong order.
    sensor.pushFault(Fault::replaceReply(testsupport::ReplyFrame(5, {1, 2, 3})));
    ASSERT_TRUE(plat::test::Click(calibp(), CALIBP_GETCF));
    EXPECT_EQ(ShownFactors(), (std::array<int, 3>{1024, 1024, 1024}));
    EXPECT_EQ(S.pp, before);
    EXPECT_TRUE(Shown("ATTENTION!",
                      " The sensor did not answer with its calibration factors. \n The factors shown were "
                      "not changed. "));
    ExpectTimeoutReport();

    // A wrong header is no better.
    popups.popups.clear();
    ASSERT_TRUE(Click(MAINP_CALIBRATE));
    sensor.pushFault(Fault::replaceReply(testsupport::ReplyFrame(31, {1, 2, 3}, 0x0055)));
    ASSERT_TRUE(plat::test::Click(calibp(), CALIBP_GETCF));
    EXPECT_EQ(ShownFactors(), (std::array<int, 3>{1024, 1024, 1024}));
}

TEST_P(Calib, GetCfFromASilentSensorChangesNothing) {
    Open();
    sensor.pushFault(Fault::silence());
    ASSERT_TRUE(plat::test::Click(calibp(), CALIBP_GETCF));
    EXPECT_EQ(ShownFactors(), (std::array<int, 3>{1024, 1024, 1024}));
    EXPECT_EQ(S.cf, (CalibrationFactors{1024, 1024, 1024}));
    ExpectTimeoutReport();
    ExpectButtonsFree();
}

INSTANTIATE_TEST_SUITE_P(Wires, Calib, ::testing::Values(Wire::Pty, Wire::Tcp), WireTestName);

// ---------------------------------------------------------------- no transfer inside another

TEST_F(ColourTest, CalibrationButtonsAreDimmedWhileGoRuns) {
    StartWith(Wire::Tcp);
    ASSERT_TRUE(Click(MAINP_CALIBRATE));
    sensor.setWhiteTarget(2000, 10);
    bool refused = false;
    plat::test::When([] { return S.poll == 1; },
                     [&] {
                         refused = !plat::test::Click(S.calibpanel, CALIBP_CALCULATE) &&
                                   !plat::test::Click(S.calibpanel, CALIBP_SENDCF) &&
                                   !plat::test::Click(S.calibpanel, CALIBP_GETCF);
                         EXPECT_TRUE(Click(MAINP_STOP));
                     });
    sensor.clearLog();
    ASSERT_TRUE(Go());
    EXPECT_TRUE(refused);
    for (std::uint16_t o : Orders())
        EXPECT_EQ(o, ReadDataOrder);
    // The live loop fed the raw displays of the calibration panel.
    const auto w = sensor.lastDataWords();
    EXPECT_EQ(Int(S.calibpanel, CALIBP_RAWRED), w[sim::DataRawR]);
    EXPECT_EQ(Int(S.calibpanel, CALIBP_BARGREEN), w[sim::DataRawG]);
}

}  // namespace
