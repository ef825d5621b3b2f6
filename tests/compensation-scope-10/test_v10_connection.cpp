// CONNECT keeps the interface panel's four settings, DISCARD puts them back and reconnects.
#include "tests/compensation-scope-10/v10_fixture.h"

using namespace v10test;

namespace {

class KeptSettings : public V10Test {
  protected:
    int VersionRequests() {
        int n = 0;
        for (const auto& r : sensor.requests())
            n += r.order() == sensorlink::ReadVersionOrder;
        return n;
    }
    // The four settings as the interface panel shows them.
    std::tuple<int, int, std::string, std::string> Shown() {
        return {Int(ifp(), v10::INTERFACEP_PROTOCOL), Int(ifp(), v10::INTERFACEP_COMPORT),
                Text(ifp(), v10::INTERFACEP_SERVER), Text(ifp(), v10::INTERFACEP_PORT)};
    }
};

TEST_F(KeptSettings, DiscardRestoresSerialSettingsAndReconnects) {
    StartWith(Wire::Pty, kTypes[0].version);
    const std::string settingsBefore = testsupport::ReadFile(dir.file(sensorlink::kConnectionSettingsFile));
    ASSERT_TRUE(Click(mainp(), v10::MAINP_CONNECT));
    EXPECT_TRUE(InterfaceShown());
    EXPECT_TRUE(Dimmed(ifp(), v10::INTERFACEP_ACCEPT));
    EXPECT_EQ(sensorlink::g.comprotocolold, 0);
    EXPECT_EQ(sensorlink::g.comportold, kCom);
    EXPECT_STREQ(sensorlink::g.ipBufOld, "localhost");
    EXPECT_STREQ(sensorlink::g.portNumStrOld, "5000");

    // The technician switches to TCP/IP and types another server...
    ASSERT_TRUE(plat::test::CommitValue(ifp(), v10::INTERFACEP_PROTOCOL, 1));
    ASSERT_TRUE(plat::test::CommitText(ifp(), v10::INTERFACEP_SERVER, "sensor-bay-7"));
    ASSERT_TRUE(plat::test::CommitText(ifp(), v10::INTERFACEP_PORT, "6000"));
    EXPECT_FALSE(Visible(ifp(), v10::INTERFACEP_COMPORT));
    sensor.clearLog();

    // ... and goes back.
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_DISCARD));
    EXPECT_EQ(Shown(), std::make_tuple(0, kCom, std::string("localhost"), std::string("5000")));
    EXPECT_TRUE(Visible(ifp(), v10::INTERFACEP_COMPORT));
    EXPECT_FALSE(Visible(ifp(), v10::INTERFACEP_PORT));
    EXPECT_EQ(sensorlink::g.comprotocol, 0);
    EXPECT_EQ(sensorlink::g.comport, kCom);
    EXPECT_EQ(VersionRequests(), 1);  // reconnected on the kept COM port
    EXPECT_EQ(MainStatus(), Version(kTypes[0].version));
    EXPECT_TRUE(InterfaceShown());                        // DISCARD does not leave the panel
    EXPECT_FALSE(Dimmed(ifp(), v10::INTERFACEP_ACCEPT));  // the reconnection answered
    EXPECT_EQ(testsupport::ReadFile(dir.file(sensorlink::kConnectionSettingsFile)), settingsBefore);
    // The server typed in between stays in the history.
    EXPECT_NE(testsupport::ReadFile(dir.file(sensorlink::kServerHistoryFile)).find("sensor-bay-7"),
              std::string::npos);

    // DISCARD again: the same values, a second reconnection.
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_DISCARD));
    EXPECT_EQ(Shown(), std::make_tuple(0, kCom, std::string("localhost"), std::string("5000")));
    EXPECT_EQ(VersionRequests(), 2);
}

TEST_F(KeptSettings, DiscardRestoresTcpSettingsAfterAChangeToSerial) {
    StartWith(Wire::Tcp, kTypes[3].version);
    ASSERT_TRUE(Click(mainp(), v10::MAINP_CONNECT));
    ASSERT_TRUE(plat::test::CommitValue(ifp(), v10::INTERFACEP_PROTOCOL, 0));
    std::filesystem::create_symlink("/nonexistent/tty", dir.file("COM9"));
    ASSERT_TRUE(plat::test::CommitValue(ifp(), v10::INTERFACEP_COMPORT, 9));
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_TRY));  // no such port: a time-out
    ExpectTimeoutReport();
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_DISCARD));
    EXPECT_EQ(Shown(), std::make_tuple(1, 1, std::string("127.0.0.1"), std::to_string(tcpPort)));
    EXPECT_EQ(sensorlink::g.tcpcon, 1);
    EXPECT_EQ(MainStatus(), Version(kTypes[3].version));
    EXPECT_EQ(ShownDataPanels(), std::vector<int>{3});
}

// A failed start-up connection opens the panel without CONNECT: DISCARD then restores the start
// values, protocol 0, COM port 0 and empty texts, and tries them. The COM port field starts at 1,
// the first port there is, so COM port 1 is shown and tried (here without a device).
TEST_F(KeptSettings, DiscardBeforeAnyConnectTriesTheStartValues) {
    WriteSettings("1\n1\n127.0.0.1\n1\n");
    std::filesystem::create_symlink("/nonexistent/tty", dir.file("COM1"));
    Start();
    ASSERT_TRUE(InterfaceShown());
    ASSERT_TRUE(Click(ifp(), v10::INTERFACEP_DISCARD));
    EXPECT_EQ(Shown(), std::make_tuple(0, 1, std::string(), std::string()));
    EXPECT_EQ(sensorlink::g.comprotocol, 0);
    EXPECT_EQ(sensorlink::g.comport, 1);
    ExpectTimeoutReport();
    EXPECT_TRUE(Dimmed(ifp(), v10::INTERFACEP_ACCEPT));
}

TEST_F(KeptSettings, HelpTexts) {
    StartWith(Wire::Tcp, kTypes[0].version);
    ASSERT_TRUE(plat::test::RightClick(mainp(), v10::MAINP_CONNECT));
    EXPECT_TRUE(popups.contains("INFO!", " Open a panel to select an interface protocol."));
    EXPECT_FALSE(InterfaceShown());  // a right click only explains
    ASSERT_TRUE(Click(mainp(), v10::MAINP_CONNECT));
    ASSERT_TRUE(plat::test::RightClick(ifp(), v10::INTERFACEP_DISCARD));
    EXPECT_TRUE(popups.contains("INFO!", " Return to main panel with old settings."));
}

}  // namespace
