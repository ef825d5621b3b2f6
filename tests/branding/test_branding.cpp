// The branding area: variant 5 with and without its bitmap, the neutral variant 0, and variants that
// draw nothing, on a main panel of its own (a decoration, a picture) in a temporary program directory.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "branding/logo.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"
#include "tests/support/testsupport.h"

namespace {

// These match the ids of MAINP_DECORATION and MAINP_PICTURE in the panel file below.
constexpr int kDecoration = 10;
constexpr int kPicture = 9;

// The panel-file values (frame colour 0x808080, picture at 100,120) are what the unknown-variant
// test expects to stay untouched; MAINP_OTHER, id 2, is a control the branding must not disturb.
const char* kPanelFile = R"({"panels": [{"resource": 1, "name": "MAINP", "title": "Branding", "width": 1000,
  "height": 200, "controls": [
  {"id": 10, "name": "MAINP_DECORATION", "kind": "decoration", "x": 2, "y": 2, "w": 600, "h": 96,
   "frameColor": "0x808080"},
  {"id": 9, "name": "MAINP_PICTURE", "kind": "picture", "x": 100, "y": 120, "w": 220, "h": 22},
  {"id": 2, "name": "MAINP_OTHER", "kind": "numeric", "x": 700, "y": 20, "w": 80, "h": 22, "type": "int"}]}]})";

// The defaulted == compares every field, so one EXPECT_EQ on a vector checks text, place, size,
// colours and font of each control; PrintTo makes a failure readable.
struct Text {
    std::string value;
    int left = 0, top = 0, size = 0, color = 0, bg = 0;
    std::string font;
    bool operator==(const Text&) const = default;
};
void PrintTo(const Text& t, std::ostream* os) {
    *os << '"' << t.value << "\" at " << t.left << "," << t.top << " size " << t.size << " colour "
        << std::hex << t.color << " on " << t.bg << std::dec << " font " << t.font;
}

class Branding : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    plat::test::PopupLog popups;
    int panel = 0;

    // The program directory is set and the panel file written before LoadPanel reads it;
    // SetUpBranding is given the panel and its two control ids before any test calls ShowLogo.
    void SetUp() override {
        plat::SetProjectDir(dir.path());
        testsupport::WriteFile(dir.file("Branding.uir"), kPanelFile);
        plat::SetCallbackTable({});
        plat::test::InstallPopupLog(&popups);
        panel = plat::LoadPanel(0, "Branding.uir", 1);
        ASSERT_GT(panel, 0) << plat::GetPanelFileError();
        branding::BrandingConfig c;
        c.panel = panel;
        c.decoration = kDecoration;
        c.picture = kPicture;
        c.title = "VARODYNE-Scope V1.0";
        c.variant0TitleLeft = 240;
        c.programDir = dir.path();
        branding::SetUpBranding(c);
    }
    // Undoes SetUp so the next test starts with no popup log and no program directory.
    void TearDown() override {
        plat::DiscardPanel(panel);
        plat::test::InstallPopupLog(nullptr);
        plat::SetProjectDir("");
    }

    // v starts at -1, which is what is returned if the call does not set it.
    int Attr(int control, int attribute) const {
        int v = -1;
        plat::GetCtrlAttribute(panel, control, attribute, v);
        return v;
    }
    // The text controls the branding made, in the order it made them.
    std::vector<Text> Texts() const {
        std::vector<Text> out;
        // Every id from 1 to 1999 is probed, so the result is in ascending id order; the three
        // controls from the panel file are skipped and only controls of kind "textmsg" count.
        for (int id = 1; id < 2000; ++id) {
            if (id == kDecoration || id == kPicture || id == 2) continue;
            if (plat::test::ControlKind(panel, id) != "textmsg") continue;
            Text t;
            plat::GetCtrlVal(panel, id, t.value);
            t.left = Attr(id, plat::ATTR_LEFT);
            t.top = Attr(id, plat::ATTR_TOP);
            t.size = Attr(id, plat::ATTR_TEXT_POINT_SIZE);
            t.color = Attr(id, plat::ATTR_TEXT_COLOR);
            t.bg = Attr(id, plat::ATTR_TEXT_BGCOLOR);
            plat::GetCtrlAttribute(panel, id, plat::ATTR_TEXT_FONT, t.font);
            out.push_back(t);
        }
        return out;
    }
};

constexpr int kWhite = 0xFFFFFF;
// A transparent text background, used by the white-on-colour styles.
constexpr int kClear = plat::VAL_TRANSPARENT;

// With Qv.bmp in the program directory, variant 5 turns the frame blue, moves the picture to 325,6
// and shows the bitmap there, and puts the title at 323,30; the three maker lines sit at x 15, 15
// pixels apart from y 5.
TEST_F(Branding, Variant5DrawsLogoTitleAndMakerLines) {
    std::filesystem::copy_file(LOGO_BMP, dir.file("Qv.bmp"));
    branding::ShowLogo(5);
    EXPECT_EQ(Attr(kDecoration, plat::ATTR_FRAME_COLOR), 0x0080FF);
    EXPECT_EQ(Attr(kPicture, plat::ATTR_TOP), 6);
    EXPECT_EQ(Attr(kPicture, plat::ATTR_LEFT), 325);
    EXPECT_EQ(plat::test::ShownImage(panel, kPicture), dir.file("Qv.bmp"));
    const std::vector<Text> want = {
        {"VARODYNE-Scope V1.0", 323, 30, 18, kWhite, kClear, "NIApp"},
        {branding::kMakerFirm, 15, 5, 12, kWhite, kClear, "NIApp"},
        {branding::kMakerPhone, 15, 20, 12, kWhite, kClear, "NIApp"},
        {branding::kMakerWeb, 15, 35, 12, kWhite, kClear, "NIApp"},
    };
    EXPECT_EQ(Texts(), want);
    EXPECT_TRUE(popups.popups.empty());
    testsupport::ScreenshotDir();
    plat::DisplayPanel(panel);
    // The panel is displayed first, so the screenshot is of the drawn panel.
    EXPECT_TRUE(plat::test::GrabPanel(panel, testsupport::ScreenshotDir() + "/branding-variant5.png"));
}

// Without Qv.bmp the picture shows nothing, but the frame colour and all four texts are still set,
// and no popup reports the missing file.
TEST_F(Branding, Variant5WithoutItsBitmapDrawsTheRestSilently) {
    branding::ShowLogo(5);
    EXPECT_EQ(plat::test::ShownImage(panel, kPicture), "");
    EXPECT_EQ(Attr(kDecoration, plat::ATTR_FRAME_COLOR), 0x0080FF);
    EXPECT_EQ(Texts().size(), 4u);
    EXPECT_TRUE(popups.popups.empty());
}

// Variant 0 leaves the bitmap unloaded even when it exists, moves the picture to 800,5, turns the
// frame white and draws only the title, black on white at size 22, at the configured
// variant0TitleLeft of 240.
TEST_F(Branding, Variant0IsTheNeutralTitleAlone) {
    std::filesystem::copy_file(LOGO_BMP, dir.file("Qv.bmp"));
    branding::ShowLogo(0);
    EXPECT_EQ(Attr(kDecoration, plat::ATTR_FRAME_COLOR), 0xFFFFFF);
    EXPECT_EQ(Attr(kPicture, plat::ATTR_TOP), 5);
    EXPECT_EQ(Attr(kPicture, plat::ATTR_LEFT), 800);
    EXPECT_EQ(plat::test::ShownImage(panel, kPicture), "");  // no bitmap loaded
    const std::vector<Text> want = {{"VARODYNE-Scope V1.0", 240, 20, 22, 0x000000, kWhite, "NIApp"}};
    EXPECT_EQ(Texts(), want);
}

// The same panel takes every variant in turn, so each pass also shows that no earlier call left a
// text or moved a control.
TEST_F(Branding, AnUnknownVariantDrawsNothing) {
    std::filesystem::copy_file(LOGO_BMP, dir.file("Qv.bmp"));
    for (int variant : {1, 4, 6, -1, 100}) {
        branding::ShowLogo(variant);
        EXPECT_EQ(Attr(kDecoration, plat::ATTR_FRAME_COLOR), 0x808080) << variant;
        EXPECT_EQ(Attr(kPicture, plat::ATTR_TOP), 120);
        EXPECT_EQ(Attr(kPicture, plat::ATTR_LEFT), 100);
        EXPECT_EQ(plat::test::ShownImage(panel, kPicture), "");
        EXPECT_TRUE(Texts().empty());
    }
}

// Text, left, top and size pass through unchanged; only the colours differ: grey on white, black
// on white, and white on transparent.
TEST_F(Branding, TheStyleFunctionsDifferOnlyInTheirColours) {
    branding::ShowInfoText1("one", 10, 100, 9);
    branding::ShowInfoText2("two", 10, 120, 10);
    branding::ShowInfoText3("three", 10, 140, 11);
    const std::vector<Text> want = {
        {"one", 10, 100, 9, 0x808080, kWhite, "NIApp"},
        {"two", 10, 120, 10, 0x000000, kWhite, "NIApp"},
        {"three", 10, 140, 11, kWhite, kClear, "NIApp"},
    };
    EXPECT_EQ(Texts(), want);
}

// The bitmap is our own drawing, made at build time: a small BMP in the branding blue.
TEST(Logo, IsASmallBitmapInTheBrandingBlue) {
    QImage img(QString::fromStdString(LOGO_BMP));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 220);
    EXPECT_EQ(img.height(), 22);
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0x0080FFu);
}

}  // namespace
