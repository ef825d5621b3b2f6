// Screenshots of the main panel with each data panel after a calculation and a SEND, and of the
// interface panel (build/screenshots/VarodyneV10-*.png).
#include "tests/compensation-scope-10/v10_fixture.h"

using namespace v10test;

namespace {

class Screens : public V10Test, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(Screens, MainPanelWithItsDataPanel) {
    const auto& t = GetParam();
    CopyLogo();
    StartWith(Wire::Tcp, t.version);
    const int p = dp(t.panel);
    const auto& ids = v10::IdsOf(t.panel);
    // Gentle temperature curves, each channel a little apart.
    for (int c = 0; c < ids.channels; ++c) {
        ASSERT_TRUE(Type(p, v10::CoefCtrl(c, 0), 1800.0 + 150 * c));
        ASSERT_TRUE(Type(p, v10::CoefCtrl(c, 1), 2.5 - 0.8 * c));
        ASSERT_TRUE(Type(p, v10::CoefCtrl(c, 2), -0.012 + 0.004 * c));
        ASSERT_TRUE(Type(p, v10::CoefCtrl(c, 3), 2.1e-5));
    }
    ASSERT_TRUE(Click(p, t.panel == 3 ? v10::DATAP3_SEND : v10::DATAP_SEND));
    EXPECT_EQ(Text(p, ids.saveStatus), "SUCCESS");
    const std::string out =
        testsupport::ScreenshotDir() + "/VarodyneV10-DATAP" + std::to_string(t.panel) + ".png";
    EXPECT_TRUE(plat::test::GrabPanel(mainp(), out));
    if (t.panel == 1) {
        // One channel's charts, as the show buttons leave them.
        ASSERT_TRUE(Click(p, v10::DATAP_SHOWGREEN));
        ASSERT_TRUE(Click(p, v10::DATAP_SHOWCFBLUE));
        EXPECT_TRUE(
            plat::test::GrabPanel(mainp(), testsupport::ScreenshotDir() + "/VarodyneV10-DATAP1-single.png"));
        ASSERT_TRUE(Click(mainp(), v10::MAINP_CONNECT));
        EXPECT_TRUE(
            plat::test::GrabPanel(ifp(), testsupport::ScreenshotDir() + "/VarodyneV10-interface.png"));
    }
}

const TypeCase kOnePerPanel[] = {kTypes[0], kTypes[2], kTypes[3], kTypes[4], kTypes[5]};
INSTANTIATE_TEST_SUITE_P(Panels, Screens, ::testing::ValuesIn(kOnePerPanel),
                         [](const auto& info) { return "DATAP" + std::to_string(info.param.panel); });

}  // namespace
