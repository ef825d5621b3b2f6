// Pictures of the loader as a user sees it: the firmware-update panel after a full update and the
// INI editor with an update INI file loaded (build folder "screenshots").
#include "tests/loader/loader_fixture.h"

using namespace loadertest;
using namespace quillmote;

TEST_F(LoaderTest, ScreenshotOfTheFirmwareUpdatePanelAfterAFullUpdate) {
    // The sensor restarts its application a moment after the write-back's jump order, before the
    // update's own pauses end.
    clock->keepGraceAfterAnswers();
    StartWithSensor();
    FillSensorPages();
    PrepareUpdate(Join(FirmwareLines(40)), 0, 1);
    sim::BootScript script;
    script.promptDelay = 0.05;
    script.preamble = "\r\nQV boot loader 2.1";
    script.startApplicationAfter = 0.3;
    script.versionAfterSuccess = "QV-HUEX3 V6.4 colour sensor   #00417";
    sensor.setBootScript(script);
    popups.files = {dir.file("EEPROM_Backup.dat")};
    ASSERT_TRUE(plat::test::Click(fwud(), FWUDP_ARM));
    EXPECT_NE(Status().find("Firmeware Update successful!"), std::string::npos);
    EXPECT_NE(Status().find("QV-HUEX3 V6.4 colour sensor   #00417\n"), std::string::npos) << Status();
    if (std::getenv("SHOW_LOG")) std::cerr << Status();
    EXPECT_TRUE(
        plat::test::GrabPanel(mainp(), testsupport::ScreenshotDir() + "/QuillmoteV30-firmware-update.png"));
}

TEST_F(LoaderTest, ScreenshotOfTheIniEditor) {
    StartWithoutSensor();
    std::vector<int> map = IdentityMap();
    map[14] = -1;
    map[15] = -1;
    map[3] = 5;
    const std::string ini = WriteIni(
        "IniFile.ini", "Firmware 6.4 for colour sensors QV-HUEX3.\\nKeeps the teach table (pages 0-13).", map,
        0, 1, "QV64_pm.s19", "QV64_app.s19");
    ASSERT_TRUE(plat::test::PanelEvent(fwud(), plat::EVENT_RIGHT_DOUBLE_CLICK));
    ASSERT_TRUE(plat::test::CommitText(pwp(), PASSWORDP_PASSWORD, kDeliveredPassword));
    popups.files = {ini};
    ASSERT_TRUE(plat::test::Click(inip(), INIFILEP_LOAD));
    EXPECT_TRUE(
        plat::test::GrabPanel(mainp(), testsupport::ScreenshotDir() + "/QuillmoteV30-ini-editor.png"));
    // and the password popup
    ASSERT_TRUE(plat::test::PanelEvent(mainp(), plat::EVENT_RIGHT_DOUBLE_CLICK));
    plat::PasswordCtrl_SetAttribute(pwp(), PASSWORDP_PASSWORD, plat::ATTR_PASSWORD_VAL, std::string("falc"));
    EXPECT_TRUE(plat::test::GrabPanel(pwp(), testsupport::ScreenshotDir() + "/QuillmoteV30-password.png"));
}
