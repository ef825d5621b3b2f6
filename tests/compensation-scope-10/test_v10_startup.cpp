// VarodyneV10's start-up against the simulated sensor: the type recognised from the version text,
// its data panel shown, the ring switching by hand, no sensor, and the end of the program.
#include "branding/logo.h"
#include "tests/compensation-scope-10/v10_fixture.h"

using namespace v10test;

namespace {

class Recognition : public V10Test, public ::testing::WithParamInterface<std::tuple<Wire, TypeCase>> {};

TEST_P(Recognition, TheTypesPanelIsShownAfterStartUp) {
    const auto [wire, type] = GetParam();
    StartWith(wire, type.version);
    EXPECT_EQ(MainStatus(), Version(type.version));
    EXPECT_EQ(Int(mainp(), v10::MAINP_SENSOR), type.code);
    EXPECT_EQ(v10::S.selSensor, type.code);
    EXPECT_EQ(ShownDataPanels(), std::vector<int>{type.panel});
    EXPECT_FALSE(InterfaceShown());
    EXPECT_FALSE(Dimmed(ifp(), v10::INTERFACEP_ACCEPT));  // a version reply came
    // The link's displays: the COM port for a serial link, the server for TCP/IP.
    EXPECT_EQ(Visible(mainp(), v10::MAINP_COMPORT), wire == Wire::Pty);
    EXPECT_EQ(Visible(mainp(), v10::MAINP_SERVER), wire == Wire::Tcp);
    if (wire == Wire::Pty) {
        EXPECT_EQ(Int(mainp(), v10::MAINP_COMPORT), kCom);
    } else {
        EXPECT_EQ(Text(mainp(), v10::MAINP_SERVER), "127.0.0.1");
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, Recognition,
                         ::testing::Combine(::testing::Values(Wire::Pty, Wire::Tcp),
                                            ::testing::ValuesIn(kTypes)),
                         [](const auto& info) {
                             return std::string(WireName(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param).code);
                         });

TEST_F(V10Test, AnUnknownSensorShowsNoPanelAndAnotherFirmwareKeepsTheType) {
    StartWith(Wire::Tcp, "QV-NOZ2 V3.2");
    EXPECT_EQ(Int(mainp(), v10::MAINP_SENSOR), 0);
    EXPECT_TRUE(ShownDataPanels().empty());

    // A DMQ-MR sensor, then the QV-NOZ2 with another firmware: the type stays 500.
    sensor.setVersion(Version("DMQ-MR V4.4"));
    ASSERT_TRUE(Click(mainp(), v10::MAINP_CONNECT));
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_TRY));
    EXPECT_EQ(Int(mainp(), v10::MAINP_SENSOR), 500);
    EXPECT_EQ(ShownDataPanels(), std::vector<int>{4});
    sensor.setVersion(Version("QV-NOZ2 V3.2"));
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_TRY));
    EXPECT_EQ(MainStatus(), Version("QV-NOZ2 V3.2"));
    EXPECT_EQ(Int(mainp(), v10::MAINP_SENSOR), 500);
    EXPECT_EQ(ShownDataPanels(), std::vector<int>{4});
    // Two model strings in one text: the later row of the table wins.
    sensor.setVersion(Version("PRISMAT3 V3.0 QV-NOZ2 V3.1"));
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_TRY));
    EXPECT_EQ(Int(mainp(), v10::MAINP_SENSOR), 600);
    EXPECT_EQ(ShownDataPanels(), std::vector<int>{5});
}

TEST_F(V10Test, TheRingSwitchesThePanelWithoutAConnection) {
    StartWith(Wire::Pty, kTypes[0].version);
    const int requests = sensor.requestCount();
    const std::pair<int, int> choices[] = {{400, 3}, {300, 2}, {200, 1}, {600, 5},
                                           {500, 4}, {0, 0},   {100, 1}};
    for (const auto& [code, panel] : choices) {
        ASSERT_TRUE(plat::test::CommitValue(mainp(), v10::MAINP_SENSOR, code));
        EXPECT_EQ(v10::S.selSensor, code);
        EXPECT_EQ(ShownDataPanels(), panel ? std::vector<int>{panel} : std::vector<int>{}) << code;
    }
    EXPECT_EQ(sensor.requestCount(), requests);
    // A right click on the ring explains it.
    ASSERT_TRUE(plat::test::RightClick(mainp(), v10::MAINP_SENSOR));
    EXPECT_TRUE(popups.contains("INFO!", "Select the sensor for temperature compensation."));
}

TEST_F(V10Test, HiddenPanelsKeepTheirValues) {
    StartWith(Wire::Tcp, kTypes[0].version);
    ASSERT_TRUE(Type(dp(1), v10::CoefCtrl(1, 1), 2.5));
    ASSERT_TRUE(plat::test::CommitValue(mainp(), v10::MAINP_SENSOR, 400));
    ASSERT_TRUE(Type(dp(3), v10::CoefCtrl(5, 0), 777.0));
    ASSERT_TRUE(plat::test::CommitValue(mainp(), v10::MAINP_SENSOR, 100));
    EXPECT_EQ(Real(dp(1), v10::CoefCtrl(1, 1)), 2.5);
    EXPECT_EQ(Real(dp(3), v10::CoefCtrl(5, 0)), 777.0);
}

TEST_F(V10Test, WithoutASensorTheConnectionPanelOpens) {
    WriteSettings("1\n1\n127.0.0.1\n1\n");  // nothing listens on port 1
    Start();
    ExpectTimeoutReport();
    EXPECT_TRUE(ShownDataPanels().empty());
    EXPECT_TRUE(Dimmed(ifp(), v10::INTERFACEP_ACCEPT));  // nothing answered: nothing to save
    EXPECT_GE(popups.count("message"), 1u);              // the TCP error text
}

TEST_F(V10Test, ClosingTheMainPanelEndsTheLoopAndTheTcpConversation) {
    StartWith(Wire::Tcp, kTypes[2].version);
    ASSERT_EQ(sensorlink::g.tcpcon, 1);
    ASSERT_TRUE(plat::test::ClosePanel(mainp()));
    EXPECT_TRUE(plat::QuitRequested());
    EXPECT_EQ(plat::RunUserInterface(), 0);  // the loop ends at once: the quit is pending
    v10::ShutDown();
    started = false;
    EXPECT_EQ(sensorlink::g.tcpcon, 0);
    // The simulator sees the client go.
    for (int i = 0; i < 2000 && sensor.tcpClientConnected(); ++i)
        plat::ProcessSystemEvents();
    EXPECT_FALSE(sensor.tcpClientConnected());
}

// The branding of variant 5 on the main panel: the frame colour, the logo from the program
// directory, the title and three maker lines; without the bitmap the rest is drawn all the same.
class Branding : public V10Test, public ::testing::WithParamInterface<bool> {};

TEST_P(Branding, TheMainPanelCarriesVariant5) {
    const bool logo = GetParam();
    if (logo) CopyLogo();
    StartWith(Wire::Tcp, kTypes[0].version);
    int color = 0, top = 0, left = 0;
    plat::GetCtrlAttribute(mainp(), v10::MAINP_DECORATION, plat::ATTR_FRAME_COLOR, color);
    plat::GetCtrlAttribute(mainp(), v10::MAINP_PICTURE, plat::ATTR_TOP, top);
    plat::GetCtrlAttribute(mainp(), v10::MAINP_PICTURE, plat::ATTR_LEFT, left);
    EXPECT_EQ(color, 0x0080FF);
    EXPECT_EQ(top, 6);
    EXPECT_EQ(left, 325);
    EXPECT_EQ(plat::test::ShownImage(mainp(), v10::MAINP_PICTURE), logo ? dir.file("Qv.bmp") : "");
    std::vector<std::string> texts;
    for (int id = 1; id < 2000; ++id) {
        if (id == v10::MAINP_SERVER || id == v10::MAINP_STATUS) continue;
        if (plat::test::ControlKind(mainp(), id) == "textmsg") texts.push_back(Text(mainp(), id));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"VARODYNE-Scope V1.0", branding::kMakerFirm,
                                               branding::kMakerPhone, branding::kMakerWeb}));
    EXPECT_EQ(popups.count("message"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Logo, Branding, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithBitmap" : "WithoutBitmap"; });

TEST_F(V10Test, StartUpFailsWithoutThePanelFile) {
    std::filesystem::remove(dir.file(v10::kPanelFile));
    EXPECT_EQ(v10::StartUp(), -1);
}

}  // namespace
