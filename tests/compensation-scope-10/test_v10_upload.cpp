// SEND on every data panel: erase frames with their pause, then write frames, each echo-checked,
// byte for byte at the type's addresses in the simulated sensor; failures and refusals.
#include <chrono>

#include "tests/compensation-scope-10/v10_fixture.h"

using namespace v10test;
using sim::Fault;

namespace {

// Where the factor of index x of channel c (0-based) lands, by type (independent of the program).
int Address(int code, int channel, int x) {
    switch (code) {
        case 300:
            return 0x1600 + 80 * channel + x;
        case 400:
            return 0x1500 + 80 * channel + x;
        default:
            return 0x1400 + 0x100 * channel + x;
    }
}
int Channels(int code) {
    return code == 400 ? 6 : 3;
}
int TableLen(int code) {
    return (code == 300 || code == 400) ? 80 : 100;
}
std::vector<int> Erases(int code) {
    if (code == 300) return {0x1600};
    if (code == 400) return {0x1500, 0x1600};
    return {0x1400, 0x1500, 0x1600};
}

class Upload : public V10Test {
  protected:
    int panel = 0;
    int p() const { return dp(panel); }
    const v10::PanelIds& ids() const { return v10::IdsOf(panel); }
    void StartType(Wire w, const TypeCase& t) {
        StartWith(w, t.version);
        panel = t.panel;
        ASSERT_EQ(ShownDataPanels(), std::vector<int>{panel});
    }
    // Channel c (0-based): 920 + 20c + 1.5 x - 0.004 x^2, typed like a user; T 25.
    void TypeCoefficients() {
        for (int c = 0; c < ids().channels; ++c) {
            ASSERT_TRUE(Type(p(), v10::CoefCtrl(c, 0), 920.0 + 20 * c));
            ASSERT_TRUE(Type(p(), v10::CoefCtrl(c, 1), 1.5));
            ASSERT_TRUE(Type(p(), v10::CoefCtrl(c, 2), -0.004));
        }
        ASSERT_TRUE(Type(p(), ids().temp, 25));
    }
    static std::uint16_t Expected(int c, int x) {
        const int ref = static_cast<int>(920.0 + 20 * c + 1.5 * 25 - 0.004 * 625);
        const double curve = -0.004 * (x * x) + 1.5 * x + (920.0 + 20 * c);
        return static_cast<std::uint16_t>(static_cast<long long>(ref * 1024 / curve));
    }
    bool Send() { return Click(p(), panel == 3 ? v10::DATAP3_SEND : v10::DATAP_SEND); }
    std::string Status() const { return Text(p(), ids().saveStatus); }
    double Progress() const { return Real(p(), ids().progress); }
    int Led() const {
        int c = 0;
        plat::GetCtrlAttribute(p(), ids().saveLed, plat::ATTR_CMD_BUTTON_COLOR, c);
        return c;
    }
    std::vector<sim::Request> Uploads() {
        std::vector<sim::Request> out;
        for (const auto& r : sensor.requests())
            if (r.order() == 180 || r.order() == 182) out.push_back(r);
        return out;
    }
};

class UploadAllTypes : public Upload, public ::testing::WithParamInterface<std::tuple<Wire, TypeCase>> {};

TEST_P(UploadAllTypes, TheSensorHoldsWhatThePanelComputedByteForByte) {
    const auto [wire, type] = GetParam();
    StartType(wire, type);
    sensor.fillMemory(0xABCD);
    TypeCoefficients();
    ASSERT_TRUE(Send());
    EXPECT_EQ(Status(), "SUCCESS");
    EXPECT_EQ(Progress(), 0.0);
    EXPECT_EQ(Led(), 0xE0E0E0);
    EXPECT_EQ(popups.count("message"), 0u);

    const int channels = Channels(type.code), len = TableLen(type.code);
    const auto frames = Uploads();
    const auto erases = Erases(type.code);
    ASSERT_EQ(frames.size(), erases.size() + channels * len / 10);
    for (std::size_t i = 0; i < erases.size(); ++i) {
        EXPECT_EQ(frames[i].word(0), 0x0055);
        EXPECT_EQ(frames[i].order(), 180);
        EXPECT_EQ(frames[i].word(2), erases[i]);
    }
    // Every write frame: header, order, address, count 10, ten factors; in table order.
    std::size_t f = erases.size();
    for (int c = 0; c < channels; ++c) {
        for (int x0 = 0; x0 < len; x0 += 10, ++f) {
            const auto& w = frames[f];
            ASSERT_EQ(w.word(0), 0x0055);
            ASSERT_EQ(w.order(), 182);
            ASSERT_EQ(w.word(2), Address(type.code, c, x0)) << "frame " << f;
            ASSERT_EQ(w.word(3), 10);
            for (int k = 0; k < 10; ++k)
                ASSERT_EQ(w.word(4 + k), Expected(c, x0 + k)) << "channel " << c << " x " << x0 + k;
        }
    }
    for (int c = 0; c < channels; ++c) {
        EXPECT_EQ(Int(p(), ids().setPointFirst + c), static_cast<int>(920.0 + 20 * c + 37.5 - 2.5));
        for (int x = 0; x < len; ++x)
            ASSERT_EQ(sensor.word(static_cast<std::uint16_t>(Address(type.code, c, x))), Expected(c, x));
    }
    // Only the correction-table blocks were touched; an 80-factor type leaves the rest of its
    // erased blocks erased.
    EXPECT_EQ(sensor.word(0x13FF), 0xABCD);
    EXPECT_EQ(sensor.word(0x1700), 0xABCD);
    if (len == 80) {
        EXPECT_EQ(sensor.word(static_cast<std::uint16_t>(Address(type.code, channels - 1, 80))), 0xFFFF);
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, UploadAllTypes,
                         ::testing::Combine(::testing::Values(Wire::Pty, Wire::Tcp),
                                            ::testing::ValuesIn(kTypes)),
                         [](const auto& info) {
                             return std::string(WireName(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param).code);
                         });

TEST_F(Upload, RightAfterStartUpSendWritesTablesOf1024) {
    StartType(Wire::Pty, kTypes[3]);  // six channels
    ASSERT_TRUE(Send());
    EXPECT_EQ(Status(), "SUCCESS");
    for (int a = 0x1500; a < 0x1500 + 480; ++a)
        ASSERT_EQ(sensor.word(static_cast<std::uint16_t>(a)), 1024) << std::hex << a;
}

// Each erase frame is followed by its pause before the next frame goes out.
TEST_F(Upload, ErasePausesBeforeTheNextFrame) {
    StartType(Wire::Tcp, kTypes[0]);
    ASSERT_TRUE(Send());
    ASSERT_EQ(Status(), "SUCCESS");
    const auto frames = Uploads();
    for (int i = 0; i < 3; ++i) {
        const std::chrono::duration<double> gap = frames[i + 1].time - frames[i].time;
        EXPECT_GE(gap.count(), 0.2) << "after erase frame " << i;
    }
}

struct FaultCase {
    const char* name;
    int typeIndex;
    int failingFrame;  // 1-based among the upload's frames
    Fault fault;
    double progressAfter;  // -1: as before the upload
};
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name << ": frame " << c.failingFrame << " of type " << kTypes[c.typeIndex].code;
}

class UploadFault : public Upload, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UploadFault, StopsAtTheFailingFrameWithFailure) {
    const auto& fc = GetParam();
    StartType(Wire::Pty, kTypes[fc.typeIndex]);
    plat::SetCtrlVal(p(), ids().progress, 123.0);
    sensor.clearLog();
    const int failing = sensor.requestCount() + fc.failingFrame;
    sensor.pushFault(Fault(fc.fault).atRequest(failing));
    // Every echo, the wrong ones too, is awaited in real time; only the silence flies.
    testsupport::SensorClock fast(sensor, 20);
    ASSERT_TRUE(Send());
    EXPECT_EQ(Status(), "FAILURE");
    EXPECT_EQ(Uploads().size(), static_cast<std::size_t>(fc.failingFrame));  // nothing after it
    if (fc.progressAfter < 0)
        EXPECT_EQ(Progress(), 123.0);
    else
        EXPECT_NEAR(Progress(), fc.progressAfter, 1e-9);
    ExpectTimeoutReport();
    EXPECT_EQ(Led(), 0xE0E0E0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UploadFault,
    ::testing::Values(FaultCase{"silent_second_erase", 0, 2, Fault::silence(), -1},
                      FaultCase{"wrong_echo_first_write", 0, 4, Fault::wrongEcho(9), -1},
                      FaultCase{"silent_fifth_write", 0, 8, Fault::silence(), 4 * 33.33},
                      FaultCase{"wrong_echo_mid_way", 2, 13, Fault::wrongEcho(27), 11 * 41.66},
                      FaultCase{"short_reply_mid_way", 3, 27, Fault::shortReply(30), 24 * 20.83},
                      FaultCase{"wrong_header_last_frame", 5, 33, Fault::wrongHeader(1, 0x55), 29 * 33.33}),
    [](const auto& info) { return std::string(info.param.name); });

// A technician types into the fields and clicks SEND without Enter: the values shown are the values
// computed and sent; a value moved on from with Tab counts as well.
TEST_F(Upload, TypedValuesAreWhatIsSent) {
    StartType(Wire::Pty, kTypes[4]);  // DATAP4
    ASSERT_TRUE(plat::test::TypeText(p(), v10::CoefCtrl(1, 1), "-2.5"));
    ASSERT_TRUE(plat::test::PressTab(p(), v10::CoefCtrl(1, 1)));
    ASSERT_TRUE(plat::test::TypeText(p(), v10::CoefCtrl(1, 0), "1500"));
    ASSERT_TRUE(plat::test::TypeText(p(), ids().temp, "40"));  // not committed before the click
    ASSERT_TRUE(Send());
    EXPECT_EQ(Status(), "SUCCESS");
    EXPECT_EQ(plat::test::ShownText(p(), v10::CoefCtrl(1, 0)), "1500");
    EXPECT_EQ(Int(p(), ids().temp), 40);
    EXPECT_EQ(Int(p(), ids().setPointFirst + 1), 1400);  // 1500 - 2.5 * 40
    for (int x = 0; x < 100; ++x) {
        const auto want = static_cast<std::uint16_t>(static_cast<long long>(1400 * 1024 / (1500 - 2.5 * x)));
        ASSERT_EQ(sensor.word(static_cast<std::uint16_t>(0x1500 + x)), want) << x;
        ASSERT_EQ(sensor.word(static_cast<std::uint16_t>(0x1400 + x)), 1024) << x;
    }
}

// A value that would have to be wrapped is not sent: the sensor keeps its tables.
TEST_F(Upload, AValueThatDoesNotFitIsRefusedBeforeAnyFrame) {
    StartType(Wire::Tcp, kTypes[0]);
    ASSERT_TRUE(Type(p(), v10::CoefCtrl(0, 1), -12.5));  // red: 1000 - 12.5 x, zero at x = 80
    sensor.clearLog();
    ASSERT_TRUE(Send());
    EXPECT_EQ(Status(), "FAILURE");
    EXPECT_TRUE(Uploads().empty());
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups.back().text,
              "Red, temperature index 80: correction factor is infinite (curve value 0).\nNothing was sent.");
    EXPECT_EQ(Led(), 0xE0E0E0);
}

// Type 300 sends the factors of x = 0..79 only: a zero at 80 does not stop its upload.
TEST_F(Upload, ValuesThatAreNotSentDoNotBlock) {
    StartType(Wire::Tcp, kTypes[2]);
    ASSERT_TRUE(Type(p(), v10::CoefCtrl(0, 1), -12.5));
    ASSERT_TRUE(Send());
    EXPECT_EQ(Status(), "SUCCESS");
    // set point at T = 25: 1000 - 312.5 -> 687; at x = 79 the curve is 12.5
    EXPECT_EQ(Int(p(), v10::DATAP_SETPOINT_FIRST), 687);
    EXPECT_EQ(sensor.word(0x1600 + 79), static_cast<std::uint16_t>(687 * 1024 / 12.5));
    EXPECT_EQ(popups.count("message"), 0u);
}

// While the tables go out, what refuses a click is dimmed: the panel's SEND, CALC and equation
// buttons and T, the ring, CONNECT, TRY and DISCARD (the driver's clicks are refused like a user's),
// so what is sent is what the panel computed and shows. Afterwards each control is as it was
// before, also after a time-out.
struct BusyCase {
    const char* name;
    int typeIndex;
    bool timeout;  // the fifth write frame gets no echo
};
void PrintTo(const BusyCase& c, std::ostream* os) {
    *os << c.name;
}

class UploadBusy : public Upload, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(UploadBusy, WhatRefusesAClickIsDimmedWhileTheTablesAreWrittenAndPutBackAfter) {
    const BusyCase& bc = GetParam();
    const TypeCase& type = kTypes[bc.typeIndex];
    StartType(Wire::Tcp, type);
    TypeCoefficients();
    plat::DisplayPanel(ifp());  // the connection panel left open: TRY and DISCARD refuse too
    const std::vector<std::pair<int, int>> refusing = {{p(), ids().send},
                                                       {p(), ids().calcCurves},
                                                       {p(), ids().calcCalib},
                                                       {p(), ids().saveEqu},
                                                       {p(), ids().getEqu},
                                                       {p(), ids().temp},
                                                       {mainp(), v10::MAINP_SENSOR},
                                                       {mainp(), v10::MAINP_CONNECT},
                                                       {ifp(), v10::INTERFACEP_TRY},
                                                       {ifp(), v10::INTERFACEP_DISCARD}};
    std::vector<bool> before;
    for (auto [panel, control] : refusing)
        before.push_back(Dimmed(panel, control));

    testsupport::SensorClock fast(sensor, 20);  // only the silence flies
    sensor.clearLog();
    if (bc.timeout)
        sensor.pushFault(Fault::silence().atRequest(sensor.requestCount() + Erases(type.code).size() + 5));
    bool checked = false;
    plat::test::When([this] { return Uploads().size() >= 3u; },
                     [&] {
                         checked = true;
                         for (auto [panel, control] : refusing)
                             EXPECT_TRUE(Dimmed(panel, control)) << control;
                         EXPECT_FALSE(Dimmed(p(), ids().coefFirst));  // fields keep what is typed
                         EXPECT_FALSE(Send());
                         EXPECT_FALSE(Click(p(), ids().calcCurves));
                         EXPECT_FALSE(Click(p(), ids().getEqu));
                         EXPECT_FALSE(Type(p(), ids().temp, 60));
                         EXPECT_FALSE(Click(mainp(), v10::MAINP_CONNECT));
                         EXPECT_FALSE(plat::test::CommitValue(mainp(), v10::MAINP_SENSOR, 500));
                         EXPECT_FALSE(Click(ifp(), v10::INTERFACEP_TRY));
                         EXPECT_FALSE(Click(ifp(), v10::INTERFACEP_DISCARD));
                     });
    popups.files = {dir.file("none.equ")};
    ASSERT_TRUE(Send());
    EXPECT_TRUE(checked);
    EXPECT_EQ(Status(), bc.timeout ? "FAILURE" : "SUCCESS");
    const std::size_t frames =
        Erases(type.code).size() + static_cast<std::size_t>(Channels(type.code) * TableLen(type.code) / 10);
    EXPECT_EQ(Uploads().size(), bc.timeout ? Erases(type.code).size() + 5 : frames);
    EXPECT_EQ(Int(mainp(), v10::MAINP_SENSOR), type.code);
    EXPECT_EQ(ShownDataPanels(), std::vector<int>{type.panel});
    EXPECT_EQ(popups.count("file"), 0u);
    EXPECT_EQ(Int(p(), ids().temp), 25);
    if (!bc.timeout) {
        EXPECT_EQ(sensor.word(static_cast<std::uint16_t>(Address(type.code, 0, 50))), Expected(0, 50));
    }
    for (std::size_t i = 0; i < refusing.size(); ++i)
        EXPECT_EQ(Dimmed(refusing[i].first, refusing[i].second), before[i]) << refusing[i].second;
    EXPECT_TRUE(plat::test::CommitValue(mainp(), v10::MAINP_SENSOR, 500));  // the ring acts again
    EXPECT_EQ(ShownDataPanels(), std::vector<int>{4});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, UploadBusy,
                         ::testing::Values(BusyCase{"three_channels_success", 0, false},
                                           BusyCase{"three_channels_timeout", 0, true},
                                           BusyCase{"six_channels_timeout", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// While a connect awaits the sensor's version, SEND, TRY and DISCARD are dimmed: a second request
// would be refused.
TEST_F(Upload, SendTryAndDiscardAreDimmedWhileAConnectAwaitsTheVersion) {
    StartType(Wire::Tcp, kTypes[0]);
    ASSERT_TRUE(Click(mainp(), v10::MAINP_CONNECT));
    sensor.pushFault(Fault::late(0.3).forOrder(sensorlink::ReadVersionOrder));
    bool checked = false;
    plat::test::When([this] { return sensor.requests().size() >= 2u; },
                     [&] {
                         checked = true;
                         EXPECT_TRUE(Dimmed(p(), ids().send));
                         EXPECT_TRUE(Dimmed(ifp(), v10::INTERFACEP_TRY));
                         EXPECT_TRUE(Dimmed(ifp(), v10::INTERFACEP_DISCARD));
                         EXPECT_FALSE(Send());
                         EXPECT_FALSE(Click(ifp(), v10::INTERFACEP_TRY));
                         EXPECT_FALSE(Dimmed(p(), ids().calcCurves));
                     });
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_DISCARD));
    EXPECT_TRUE(checked);
    EXPECT_EQ(MainStatus(), Version(kTypes[0].version));
    for (int c : {v10::INTERFACEP_TRY, v10::INTERFACEP_DISCARD})
        EXPECT_FALSE(Dimmed(ifp(), c)) << c;
    EXPECT_FALSE(Dimmed(p(), ids().send));
    EXPECT_EQ(sensor.requests().size(), 2u);  // the two version requests, nothing else
}

}  // namespace
