// Screenshots of QvHuex3V63 as a technician sees it, connected to the simulated colour sensor, at the
// program's own size (written to the build's screenshots folder for a person to look at).
#include <QImage>
#include <filesystem>

#include "tests/colour-scope/colour_fixture.h"

using namespace colourtest;

namespace {

class Screens : public ColourTest {
  protected:
    void SetUp() override {
        ColourTest::SetUp();
        std::filesystem::copy_file(LOGO_BMP, dir.file("Qv.bmp"));
    }
};

TEST_F(Screens, MainPanelWithTheParameterPanel) {
    StartWith(Wire::Tcp);
    const std::string png = testsupport::ScreenshotDir() + "/QvHuex3V63-main-parameters.png";
    ASSERT_TRUE(plat::test::GrabPanel(mainp(), png));
    QImage img(QString::fromStdString(png));
    int w = 0, h = 0;
    plat::GetPanelAttribute(mainp(), plat::ATTR_WIDTH, w);
    plat::GetPanelAttribute(mainp(), plat::ATTR_HEIGHT, h);
    EXPECT_EQ(img.width(), w);
    EXPECT_EQ(img.height(), h);
}

TEST_F(Screens, LiveDataDuringGo) {
    StartWith(Wire::Tcp);
    sensor.setDataBlock({1600, 2400, 800, 1400, 1700, 3000, 7, 1700, 2500, 900, 35, 2, 1, 0, 0, 0});
    sensor.clearLog();
    const std::string png = testsupport::ScreenshotDir() + "/QvHuex3V63-live-data.png";
    bool grabbed = false;
    plat::test::When([&] { return sensor.requests().size() >= 30; },
                     [&] {
                         grabbed = plat::test::GrabPanel(mainp(), png);
                         plat::test::Click(mainp(), MAINP_STOP);
                     });
    ASSERT_TRUE(Go());
    EXPECT_TRUE(grabbed);
}

}  // namespace

namespace {

// Every panel on its own, for a person to check that nothing is clipped or overlaps.
TEST_F(Screens, EveryPanel) {
    StartWith(Wire::Tcp);
    const std::pair<const char*, int> panels[] = {
        {"interface", S.interfacepanel}, {"teach-table", S.ttpanel},    {"groups", S.grouppanel},
        {"recorder", S.recpanel},        {"calibration", S.calibpanel}, {"table-attributes", S.tapanel},
        {"graph", S.graphpanel},         {"mean-teach", S.teachpanel},  {"colour-number", S.colbigpanel},
        {"group-number", S.grpbigpanel}, {"3-sides", S.p3sidesview},
    };
    for (const auto& [name, panel] : panels) {
        plat::DisplayPanel(panel);
        EXPECT_TRUE(
            plat::test::GrabPanel(panel, testsupport::ScreenshotDir() + "/QvHuex3V63-" + name + ".png"))
            << name;
    }
}

}  // namespace
