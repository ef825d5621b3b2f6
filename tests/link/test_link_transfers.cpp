// While a transfer runs in any of the three scopes, the connection panel leaves the link it uses
// alone: the controls that choose the link are dimmed with TRY, a protocol change tried meanwhile is
// refused, the transfer ends whole, and the controls are as they were once it ended. End to end
// against the simulated sensor over TCP on 127.0.0.1, with the real panels offscreen.
#include <functional>
#include <vector>

#include "sim/sensor_sim.h"
#include "tests/colour-scope/colour_fixture.h"
#include "tests/link/scopes_fixture.h"
#include "tests/support/user_input.h"
#include "tests/support/sensor_wire.h"

using namespace scopestest;
using testsupport::Dimmed;
using testsupport::Text;

namespace {

class TransferTest;

struct TransferCase {
    const char* name;
    const Scope* scope;
    const char* version;  // the sensor's version text, which sets the scope's sensor type
    // After the start: what the transfer needs, and the connection panel opened as a user opens it
    // (or left to `openPanelDuring`).
    std::function<void(TransferTest&)> prepare;
    // The button that starts the transfer.
    std::function<bool(TransferTest&)> start;
    // Where the connection panel is a child panel that the transfer's own panel hides: the user's
    // CONNECT during the transfer.
    bool openPanelDuring;
    // The interface panel's controls that choose the link, and TRY.
    std::vector<int> linkControls;
    int protocol;
    std::size_t frames;  // requests of the whole transfer
    // The transfer's own report says that it ended whole.
    std::function<bool(TransferTest&)> reportsSuccess;
    const char* startButton;  // the constant name of the button that starts it
};

void PrintTo(const TransferCase& c, std::ostream* os) {
    *os << c.name;
}

class TransferTest : public ScopeTest, public ::testing::WithParamInterface<TransferCase> {
  public:
    sim::SensorSim sensor;
    using ScopeTest::MainStatus;
    using ScopeTest::popups;

    void StartAgainstTheSensor() {
        const TransferCase& c = GetParam();
        SetUpScope(*c.scope);
        sensor.setVersion(c.version);
        sensor.setParameters(colourtest::SensorParams());
        for (int r = 0; r < colourscope::kAnzVec; ++r)
            sensor.setTeachRow(r, colourtest::SensorRow(r));
        ASSERT_GT(testsupport::ReachSensor(sensor, testsupport::Wire::Tcp, *dir, 3, c.scope->baudLine), 0);
        Start();
        ASSERT_EQ(MainStatus(), c.version) << "the scope is connected";
        c.prepare(*this);
        sensor.clearLog();
    }
};

// The coefficients of VarodyneV16, typed into the fields: channel c is 900 + 20c + 1.5 x - 0.004 x^2.
void TypeV16Coefficients() {
    for (int c = 1; c <= 6; ++c) {
        plat::SetCtrlVal(v16::S.mainpanel, v16::CoefCtrl(c, 0), 900.0 + 20 * c);
        plat::SetCtrlVal(v16::S.mainpanel, v16::CoefCtrl(c, 1), 1.5);
        plat::SetCtrlVal(v16::S.mainpanel, v16::CoefCtrl(c, 2), -0.004);
    }
    plat::SetCtrlVal(v16::S.mainpanel, v16::MAINP_SETPOINT, 25);
}

// The same for VarodyneV10's first data panel (channels 0..2), typed like a user.
void TypeV10Coefficients() {
    const int p = v10::S.datapanel[1];
    for (int c = 0; c < 3; ++c) {
        ASSERT_TRUE(plat::test::CommitValue(p, v10::CoefCtrl(c, 0), 920.0 + 20 * c));
        ASSERT_TRUE(plat::test::CommitValue(p, v10::CoefCtrl(c, 1), 1.5));
        ASSERT_TRUE(plat::test::CommitValue(p, v10::CoefCtrl(c, 2), -0.004));
    }
    ASSERT_TRUE(plat::test::CommitValue(p, v10::IdsOf(1).temp, 25));
}

bool ColourOk(TransferTest& t) {
    return sensorlink::g.comecho == 1 && t.MainStatus() == colourtest::kVersion;
}

std::string Padded(std::string text) {
    text.resize(36, ' ');
    return text;
}
const std::string kV16Version = Padded("QV-HUEX3 V6.2 TEMP-COMP");
const std::string kV10Version = Padded("QV-HUEX3 V6.3 TEMP-COMP");

const std::vector<int> kV16Link = {v16::INTERFACEP_PROTOCOL, v16::INTERFACEP_COMPORT,
                                   v16::INTERFACEP_BAUDRATE, v16::INTERFACEP_SERVER,
                                   v16::INTERFACEP_PORT,     v16::INTERFACEP_TRY};
const std::vector<int> kV10Link = {v10::INTERFACEP_PROTOCOL, v10::INTERFACEP_COMPORT, v10::INTERFACEP_SERVER,
                                   v10::INTERFACEP_PORT, v10::INTERFACEP_TRY};
const std::vector<int> kQvHuexLink = {colourscope::INTERFACEP_PROTOCOL, colourscope::INTERFACEP_COMPORT,
                                      colourscope::INTERFACEP_SERVER, colourscope::INTERFACEP_PORT,
                                      colourscope::INTERFACEP_TRY};

const TransferCase kCases[] = {
    {"VarodyneV16_upload", &kV16, kV16Version.c_str(),
     [](TransferTest&) {
         TypeV16Coefficients();
         ASSERT_TRUE(plat::test::Click(v16::S.mainpanel, v16::MAINP_CONNECT));
     },
     [](TransferTest&) { return plat::test::Click(v16::S.mainpanel, v16::MAINP_SEND); }, false, kV16Link,
     v16::INTERFACEP_PROTOCOL, 3 + 30,  // three erase frames, ten write frames a channel
     [](TransferTest&) { return Text(v16::S.mainpanel, v16::MAINP_UPLOADSTATUS) == "SUCCESS"; },
     "MAINP_SEND"},
    {"VarodyneV10_upload", &kV10, kV10Version.c_str(),
     [](TransferTest&) {
         TypeV10Coefficients();
         ASSERT_TRUE(plat::test::Click(v10::S.mainpanel, v10::MAINP_CONNECT));
     },
     [](TransferTest&) { return plat::test::Click(v10::S.datapanel[1], v10::DATAP_SEND); }, false, kV10Link,
     v10::INTERFACEP_PROTOCOL, 3 + 30,
     [](TransferTest&) { return Text(v10::S.datapanel[1], v10::IdsOf(1).saveStatus) == "SUCCESS"; },
     "DATAP1_SEND"},
    {"QvHuex3V63_SEND", &kQvHuex, colourtest::kVersion.c_str(),
     [](TransferTest&) {
         ASSERT_TRUE(plat::test::Click(colourscope::S.mainpanel, colourscope::MAINP_CONNECT));
     },
     [](TransferTest&) { return plat::test::Click(colourscope::S.mainpanel, colourscope::MAINP_SEND); },
     false, kQvHuexLink, colourscope::INTERFACEP_PROTOCOL,
     1 + colourscope::kAnzVec,  // the block, the teach rows
     ColourOk, "MAINP_SEND"},
    {"QvHuex3V63_SEND_CF", &kQvHuex, colourtest::kVersion.c_str(),
     [](TransferTest& t) {
         ASSERT_TRUE(plat::test::Click(colourscope::S.mainpanel, colourscope::MAINP_CALIBRATE));
         t.popups.popups.clear();
     },
     [](TransferTest&) { return plat::test::Click(colourscope::S.calibpanel, colourscope::CALIBP_SENDCF); },
     true, kQvHuexLink, colourscope::INTERFACEP_PROTOCOL, 1 + 1 + 19,  // factors, erase, table frames
     [](TransferTest& t) { return ColourOk(t) && t.popups.popups.empty(); }, "CALIBP_SENDCF"},
};

std::string CaseName(const ::testing::TestParamInfo<TransferCase>& info) {
    return info.param.name;
}

TEST_P(TransferTest, AProtocolChangeTriedMeanwhileIsRefusedAndTheTransferEndsWhole) {
    const TransferCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheSensor());
    std::vector<bool> before;
    for (int control : c.linkControls)
        before.push_back(Dimmed(ifp(), control));

    bool tried = false;
    plat::test::When(
        [this] { return sensor.requests().size() >= 5u; },
        [&] {
            tried = true;
            if (c.openPanelDuring) {
                EXPECT_TRUE(plat::test::Click(colourscope::S.mainpanel, colourscope::MAINP_CONNECT));
            }
            ASSERT_TRUE(InterfaceShown());
            for (int control : c.linkControls)
                EXPECT_TRUE(Dimmed(ifp(), control)) << control;
            // RS-232 in place of the TCP/IP the transfer runs on
            EXPECT_FALSE(plat::test::CommitValue(ifp(), c.protocol, 0));
        });
    ASSERT_TRUE(c.start(*this));
    EXPECT_TRUE(tried);
    EXPECT_EQ(sensor.requests().size(), c.frames) << "every frame reached the sensor";
    EXPECT_TRUE(c.reportsSuccess(*this));
    EXPECT_EQ(sensorlink::g.comprotocol, 1);
    int shown = -1;
    plat::GetCtrlVal(ifp(), c.protocol, shown);
    EXPECT_EQ(shown, 1) << "the ring shows the link in use";
    for (std::size_t i = 0; i < c.linkControls.size(); ++i)
        EXPECT_EQ(Dimmed(ifp(), c.linkControls[i]), before[i]) << c.linkControls[i];
    // afterwards the ring chooses again
    EXPECT_TRUE(plat::test::CommitValue(ifp(), c.protocol, 0));
}

// A click on the transfer's button made as its last frame is confirmed - after the transfer's last
// wait, before it ends - is still pending when the transfer gives its controls back. It runs while
// they are still dimmed and is dropped: no second transfer starts afterwards. The same click once
// the transfer has ended starts it again.
TEST_P(TransferTest, AClickMadeAsTheTransferEndsIsDropped) {
    const TransferCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheSensor());
    QWidget* button = testsupport::ShownWidget(c.startButton);
    ASSERT_NE(button, nullptr) << c.startButton;
    bool clicked = false;
    plat::test::When([&] { return sensor.requests().size() >= c.frames && !sensorlink::g.inFlight; },
                     [&] {
                         clicked = true;
                         testsupport::QueueClick(button);
                     });
    ASSERT_TRUE(c.start(*this));
    plat::ProcessSystemEvents();  // anything still pending after the transfer
    EXPECT_TRUE(clicked);
    EXPECT_EQ(sensor.requests().size(), c.frames) << "no second transfer";
    EXPECT_TRUE(c.reportsSuccess(*this));

    testsupport::QueueClick(button);
    plat::ProcessSystemEvents();
    EXPECT_EQ(sensor.requests().size(), 2 * c.frames);
    EXPECT_TRUE(c.reportsSuccess(*this));
}

INSTANTIATE_TEST_SUITE_P(Link, TransferTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
