// Each control kind: its value set and read back as the widget holds it, the attributes the programs set
// recorded as set, and the user's acts reaching the callback as the run-time's events (and nothing for a
// dimmed or hidden control).
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/ui/combobox.h"
#include "tests/platform/ui_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/user_input.h"

namespace uitest {
namespace {

using plat::test::ShownText;

struct ValueCase {
    int control;
    double put;
    double got;
    const char* shown;  // what the widget shows afterwards ("" when not checked)
};
// A control of the KINDS panel by its constant's name, for test names and failure messages.
std::string KindName(int control) {
    static const char* const names[] = {
        "NUM_INT", "NUM_DBL", "NUM_USHORT", "STR", "MSG",  "BOX",     "RING",    "BTN",    "LED", "LED_HOT",
        "SW",      "SLIDE",   "COLOR",      "PIC", "DECO", "NUM_IND", "BTN_KEY", "STR_RO", "TAB"};
    const int i = control - NUM_INT;
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "control" + std::to_string(control);
}
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << KindName(c.control) << " <- " << testsupport::NumberText(c.put);
}

class KindValues : public UiTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(KindValues, ANumberSetIsTheNumberReadAndShown) {
    const ValueCase c = GetParam();
    // ASSERT rather than EXPECT: if the write is refused, the reads below would test the control's
    // old value instead of the case.
    ASSERT_EQ(plat::SetCtrlVal(kinds, c.control, c.put), 0);
    // Compared exactly, not with a tolerance: the NUM_DBL case expects 0.123456789 back although
    // only four digits are shown. The number held is not rounded to the display precision.
    EXPECT_EQ(Num(kinds, c.control), c.got);
    // An empty expected text skips the check. Controls such as SLIDE, LED and COLOR have no text
    // to compare, so their rows use "".
    if (*c.shown) {
        EXPECT_EQ(ShownText(kinds, c.control), c.shown);
    }
    // Values written by the program must not reach the callback. Only the user's acts raise
    // events.
    EXPECT_TRUE(Events().empty()) << "the program's own writes are no user events";
}

// Traced from the rows: NUM_INT truncates toward zero (2.9 gives 2) and is limited to -5..50 (99
// gives 50, -1e12 gives -5). NUM_USHORT is limited to 0..65535. SLIDE stops at 1000. RING keeps 7
// although no item carries it and shows the bare number.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, KindValues,
    ::testing::Values(ValueCase{NUM_INT, 7, 7, "7"}, ValueCase{NUM_INT, 2.9, 2, "2"},         // truncated
                      ValueCase{NUM_INT, 99, 50, "50"}, ValueCase{NUM_INT, -1e12, -5, "-5"},  // its range
                      ValueCase{NUM_DBL, 0.123456789, 0.123456789, "0.1235"},  // exact, shown with 4 digits
                      ValueCase{NUM_DBL, -2e-7, -2e-7, "-2e-07"},
                      ValueCase{NUM_USHORT, 70000, 65535, "65535"}, ValueCase{NUM_USHORT, -3, 0, "0"},
                      ValueCase{RING, 10, 10, "ten"},
                      ValueCase{RING, 7, 7, "7"},  // no item: kept, shown as number
                      ValueCase{SLIDE, 500, 500, ""}, ValueCase{SLIDE, 2000, 1000, ""},
                      ValueCase{SW, 1, 1, "ON"}, ValueCase{SW, 0, 0, "OFF"}, ValueCase{LED, 1, 1, ""},
                      ValueCase{COLOR, 0xABCDEF, 0xABCDEF, ""}, ValueCase{NUM_IND, 3.25, 3.25, "3.25"}),
    [](const auto& info) {
        // Test names may only hold letters, digits and underscores. So the name comes from the
        // control's constant plus NumberName of the value put, which keeps e.g. the NUM_INT cases
        // 7 and 2.9 apart.
        return KindName(info.param.control) + "_" + testsupport::NumberName(info.param.put);
    });

TEST_F(UiTest, TextKindsHoldTheirText) {
    // STR holds at most ten characters, so "0123456789xyz" keeps only its first ten.
    ASSERT_EQ(plat::SetCtrlVal(kinds, STR, "0123456789xyz"), 0);
    EXPECT_EQ(Text(kinds, STR), "0123456789") << "cut to the maximum length";
    ASSERT_EQ(plat::SetCtrlVal(kinds, MSG, "status"), 0);
    EXPECT_EQ(Text(kinds, MSG), "status");
    ASSERT_EQ(plat::SetCtrlVal(kinds, BTN, "Stop"), 0);
    EXPECT_EQ(Text(kinds, BTN), "Stop");
    std::string label;
    plat::GetCtrlAttribute(kinds, BTN, plat::ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, "Stop") << "a button's label is its caption";
    // A numeric refuses text. DECO refuses any value at all. Both report UIE_WRONG_KIND rather
    // than converting.
    EXPECT_EQ(plat::SetCtrlVal(kinds, NUM_INT, "12"), plat::UIE_WRONG_KIND);
    EXPECT_EQ(plat::SetCtrlVal(kinds, DECO, 1), plat::UIE_WRONG_KIND);
    // A four-byte buffer takes three characters and the terminator, so "status" reads back as
    // "sta" rather than overflowing.
    char small[4];
    ASSERT_EQ(plat::GetCtrlVal(kinds, MSG, small, sizeof small), 0);
    EXPECT_STREQ(small, "sta");
    // A control id the panel doesn't have and a panel handle that doesn't exist are told apart by
    // their codes. STR is valid on kinds but not on panel 12345.
    EXPECT_EQ(plat::SetCtrlVal(kinds, 999, 1), plat::UIE_INVALID_CONTROL);
    EXPECT_EQ(plat::SetCtrlVal(12345, STR, 1), plat::UIE_INVALID_PANEL);
}

// The read converts the held double to the target type: it truncates, then clamps to that type's
// range rather than wrapping. -70000.75 gives -70000 as int, -32768 as short, and 0 as either
// unsigned type. 5e11 gives 2147483647 as int.
TEST_F(UiTest, IntegerReadsOfANumberAreTruncatedAndLimitedToTheirType) {
    plat::SetCtrlVal(kinds, NUM_DBL, -70000.75);
    int i = 0;
    unsigned short u = 1;
    short s = 0;
    unsigned ui = 1;
    plat::GetCtrlVal(kinds, NUM_DBL, i);
    plat::GetCtrlVal(kinds, NUM_DBL, u);
    plat::GetCtrlVal(kinds, NUM_DBL, s);
    plat::GetCtrlVal(kinds, NUM_DBL, ui);
    EXPECT_EQ(i, -70000);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(ui, 0u);
    plat::SetCtrlVal(kinds, NUM_DBL, 5e11);
    plat::GetCtrlVal(kinds, NUM_DBL, i);
    EXPECT_EQ(i, 2147483647);
}

TEST_F(UiTest, TextBoxLines) {
    int n = 0;
    // BOX starts with the panel's two lines, "line one" and "line two".
    ASSERT_EQ(plat::GetNumTextBoxLines(kinds, BOX, &n), 0);
    EXPECT_EQ(n, 2);
    // SetCtrlVal on a text box appends a line instead of replacing the content, so the count goes
    // from 2 to 3.
    plat::SetCtrlVal(kinds, BOX, "three");  // appends
    plat::GetNumTextBoxLines(kinds, BOX, &n);
    EXPECT_EQ(n, 3);
    std::string line;
    // Line indices start at 0. Index 2 is the appended third line, and index 3 is one past the
    // end.
    ASSERT_EQ(plat::GetTextBoxLine(kinds, BOX, 2, line), 0);
    EXPECT_EQ(line, "three");
    EXPECT_EQ(plat::GetTextBoxLine(kinds, BOX, 3, line), plat::UIE_INDEX);
    // Index 0 inserts before the first line, and -1 appends after the last. The text read back
    // ends each line with a newline, the last one included.
    ASSERT_EQ(plat::InsertTextBoxLine(kinds, BOX, 0, "zero"), 0);
    ASSERT_EQ(plat::InsertTextBoxLine(kinds, BOX, -1, "last"), 0);
    EXPECT_EQ(Text(kinds, BOX), "zero\nline one\nline two\nthree\nlast\n");
    // ResetTextBox replaces the whole content with the given text as a single line.
    ASSERT_EQ(plat::ResetTextBox(kinds, BOX, "/tmp/record.dat"), 0);
    plat::GetTextBoxLine(kinds, BOX, 0, line);
    EXPECT_EQ(line, "/tmp/record.dat");
    // Resetting with an empty text leaves zero lines, not one empty line.
    plat::ResetTextBox(kinds, BOX, "");
    plat::GetNumTextBoxLines(kinds, BOX, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(plat::GetNumTextBoxLines(kinds, STR, &n), plat::UIE_WRONG_KIND);
}

// ---- rings ----

TEST_F(UiTest, ARingKeepsAValueNoItemCarries) {
    // Starts at 9 so that a GetCtrlIndex that wrote nothing would fail the check for -1.
    int index = 9;
    // No item carries 3. The ring still holds it, reports index -1 and shows the number as text.
    ASSERT_EQ(plat::SetCtrlVal(kinds, RING, 3), 0);
    EXPECT_EQ(Num(kinds, RING), 3);
    plat::GetCtrlIndex(kinds, RING, &index);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(ShownText(kinds, RING), "3");
    // an item that carries it now shows it
    ASSERT_EQ(plat::InsertListItem(kinds, RING, -1, "three", 3), 3);
    // Once an item carries the held value, the index follows it without a new SetCtrlVal.
    plat::GetCtrlIndex(kinds, RING, &index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(ShownText(kinds, RING), "three");
    // deleting the chosen item keeps the value
    ASSERT_EQ(plat::DeleteListItem(kinds, RING, 3, 1), 0);
    EXPECT_EQ(Num(kinds, RING), 3);
    plat::GetCtrlIndex(kinds, RING, &index);
    EXPECT_EQ(index, -1);
    // items by index
    ASSERT_EQ(plat::SetCtrlIndex(kinds, RING, 2), 0);
    EXPECT_EQ(Num(kinds, RING), 10);
    // With item 3 gone, three items remain, so index 3 is out of range.
    EXPECT_EQ(plat::SetCtrlIndex(kinds, RING, 3), plat::UIE_INDEX);
    // Replacing changes both the label and the value of item 1.
    ASSERT_EQ(plat::ReplaceListItem(kinds, RING, 1, "FIVE", 5), 0);
    std::string label;
    plat::GetLabelFromIndex(kinds, RING, 1, label);
    EXPECT_EQ(label, "FIVE");
    int value = 0;
    plat::GetValueFromIndex(kinds, RING, 2, &value);
    EXPECT_EQ(value, 10);
    // The index is looked up by value. A value no item carries, 77, gives -1.
    plat::GetIndexFromValue(kinds, RING, &index, 5);
    EXPECT_EQ(index, 1);
    plat::GetIndexFromValue(kinds, RING, &index, 77);
    EXPECT_EQ(index, -1);
    // deleting from an index to the end, as the trigger ring loses its EXT items
    ASSERT_EQ(plat::DeleteListItem(kinds, RING, 1, -1), 0);
    int count = 0;
    plat::GetNumListItems(kinds, RING, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Num(kinds, RING), 10);
    // A start index past the remaining item is refused.
    EXPECT_EQ(plat::DeleteListItem(kinds, RING, 5, 1), plat::UIE_INDEX);
    EXPECT_EQ(plat::GetNumListItems(kinds, NUM_INT, &count), plat::UIE_WRONG_KIND);
    // None of the list edits reach the callback.
    EXPECT_TRUE(Events().empty());
}

// ---- attributes ----

struct AttrCase {
    int attribute;
    int value;
};
// The attribute's constant without ATTR_, for test names and failure messages.
std::string AttrName(int attribute) {
    // Only the attributes this file uses are named. Any other attribute falls back to "attribute"
    // and its number.
    static const std::map<int, const char*> names = {{plat::ATTR_TEXT_COLOR, "TEXT_COLOR"},
                                                     {plat::ATTR_TEXT_BGCOLOR, "TEXT_BGCOLOR"},
                                                     {plat::ATTR_LABEL_COLOR, "LABEL_COLOR"},
                                                     {plat::ATTR_LABEL_BGCOLOR, "LABEL_BGCOLOR"},
                                                     {plat::ATTR_FRAME_COLOR, "FRAME_COLOR"},
                                                     {plat::ATTR_TEXT_POINT_SIZE, "TEXT_POINT_SIZE"},
                                                     {plat::ATTR_TEXT_BOLD, "TEXT_BOLD"},
                                                     {plat::ATTR_TOP, "TOP"},
                                                     {plat::ATTR_LEFT, "LEFT"},
                                                     {plat::ATTR_WIDTH, "WIDTH"},
                                                     {plat::ATTR_HEIGHT, "HEIGHT"},
                                                     {plat::ATTR_DIMMED, "DIMMED"},
                                                     {plat::ATTR_VISIBLE, "VISIBLE"},
                                                     {plat::ATTR_CTRL_MODE, "CTRL_MODE"}};
    const auto it = names.find(attribute);
    return it != names.end() ? it->second : "attribute" + std::to_string(attribute);
}
void PrintTo(const AttrCase& c, std::ostream* os) {
    *os << AttrName(c.attribute) << " <- " << c.value;
}

class KindAttributes : public UiTest, public ::testing::WithParamInterface<AttrCase> {};

// The loop walks every control constant from NUM_INT to TAB, so it relies on those constants being
// consecutive, as KindName does. A kind that refuses or rewrites an attribute stops or fails the
// case under its SCOPED_TRACE.
TEST_P(KindAttributes, EveryKindRecordsWhatTheProgramSet) {
    const AttrCase a = GetParam();
    for (int control = NUM_INT; control <= TAB; ++control) {
        SCOPED_TRACE(control);
        ASSERT_EQ(plat::SetCtrlAttribute(kinds, control, a.attribute, a.value), 0);
        EXPECT_EQ(Attr(kinds, control, a.attribute), a.value);
    }
}

// The two TEXT_BGCOLOR rows differ only by value, and the test name includes the value, so their
// names stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Common, KindAttributes,
    ::testing::Values(AttrCase{plat::ATTR_TEXT_COLOR, 0x123456}, AttrCase{plat::ATTR_TEXT_BGCOLOR, 0xFFFF00},
                      AttrCase{plat::ATTR_TEXT_BGCOLOR, plat::VAL_TRANSPARENT},
                      AttrCase{plat::ATTR_LABEL_COLOR, 0x008000},
                      AttrCase{plat::ATTR_LABEL_BGCOLOR, 0x00FF00},
                      AttrCase{plat::ATTR_FRAME_COLOR, 0x0080FF}, AttrCase{plat::ATTR_TEXT_POINT_SIZE, 18},
                      AttrCase{plat::ATTR_TEXT_BOLD, 1}, AttrCase{plat::ATTR_TOP, 33},
                      AttrCase{plat::ATTR_LEFT, 44}, AttrCase{plat::ATTR_WIDTH, 55},
                      AttrCase{plat::ATTR_HEIGHT, 26}, AttrCase{plat::ATTR_DIMMED, 1},
                      AttrCase{plat::ATTR_VISIBLE, 0}, AttrCase{plat::ATTR_CTRL_MODE, plat::VAL_INDICATOR}),
    [](const auto& info) { return AttrName(info.param.attribute) + "_" + std::to_string(info.param.value); });

// A decoration's frame colour fills it, and each new colour shows at once (a box showing the
// measured colour gets one with every frame).
TEST_F(UiTest, ADecorationIsFilledWithItsFrameColour) {
    // The centre pixel of DECO is sampled because frame and border could differ from the fill.
    auto* deco = WidgetNamed<QWidget>("DECO");
    ASSERT_NE(deco, nullptr);
    // Masking with 0xFFFFFF drops the alpha byte so the pixel compares equal to a 0xRRGGBB colour.
    auto centre = [deco] {
        return deco->grab().toImage().pixel(deco->width() / 2, deco->height() / 2) & 0xFFFFFF;
    };
    // The unfilled look is kept so that VAL_TRANSPARENT can be checked to restore it.
    const QRgb before = centre();
    // Returning to 0x00FF00 after another colour checks that a colour set before still repaints,
    // not just the first one.
    for (int colour : {0x00FF00, 0x123456, 0x00FF00}) {
        ASSERT_EQ(plat::SetCtrlAttribute(kinds, DECO, plat::ATTR_FRAME_COLOR, colour), 0);
        EXPECT_EQ(centre(), static_cast<QRgb>(colour));
    }
    ASSERT_EQ(plat::SetCtrlAttribute(kinds, DECO, plat::ATTR_FRAME_COLOR, plat::VAL_TRANSPARENT), 0);
    EXPECT_EQ(centre(), before);
}

TEST_F(UiTest, PositionSizeLabelAndFontReachTheWidget) {
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_TOP, 120);
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_LEFT, 240);
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_WIDTH, 90);
    auto* edit = WidgetNamed<QWidget>("STR");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), QRect(240, 120, 90, 24));
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_LABEL_TEXT, "Server");
    // The label is a widget of its own, named after the control with "_LABEL". Moving the control
    // moved it too: same x, and placed above the control.
    auto* label = WidgetNamed<QLabel>("STR_LABEL");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Server");
    EXPECT_EQ(label->x(), 240) << "the label moves with its control";
    EXPECT_LT(label->y(), 120);
    // The point size is applied after the font, and the font reads back as the constant given, not
    // as a resolved family.
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_TEXT_FONT, plat::VAL_APP_META_FONT);
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_TEXT_POINT_SIZE, 14);
    EXPECT_EQ(edit->font().pointSize(), 14);
    std::string font;
    plat::GetCtrlAttribute(kinds, STR, plat::ATTR_TEXT_FONT, font);
    EXPECT_EQ(font, plat::VAL_APP_META_FONT);
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_DIMMED, 1);
    EXPECT_FALSE(edit->isEnabled());
    // Hiding the control hides its label as well.
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_VISIBLE, 0);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(label->isVisible());
    // out of range
    EXPECT_EQ(plat::SetCtrlAttribute(kinds, STR, plat::ATTR_TEXT_COLOR, 0x2000000), plat::UIE_INDEX);
    EXPECT_EQ(plat::SetCtrlAttribute(kinds, STR, plat::ATTR_WIDTH, -1), plat::UIE_INDEX);
    EXPECT_EQ(plat::SetCtrlAttribute(kinds, STR, 99999, 1), plat::UIE_WRONG_KIND);
}

TEST_F(UiTest, KindAttributesOfTheirOwn) {
    // numeric range and precision
    ASSERT_EQ(plat::SetCtrlAttribute(kinds, NUM_INT, plat::ATTR_MAX_VALUE, 2), 0);
    EXPECT_EQ(Num(kinds, NUM_INT), 2) << "the value follows a smaller range";
    // A minimum above the current maximum of 2 is refused and leaves the range as it was. So is a
    // maximum beyond what an unsigned short can hold.
    EXPECT_EQ(plat::SetCtrlAttribute(kinds, NUM_INT, plat::ATTR_MIN_VALUE, 10.0), plat::UIE_INDEX);
    EXPECT_EQ(plat::SetCtrlAttribute(kinds, NUM_USHORT, plat::ATTR_MAX_VALUE, 70000), plat::UIE_INDEX);
    double max = 0;
    plat::GetCtrlAttribute(kinds, NUM_INT, plat::ATTR_MAX_VALUE, max);
    EXPECT_EQ(max, 2);
    // 2/3 shown with precision 2 rounds to "0.67". Without it the display used four digits, as the
    // 0.1235 row shows.
    plat::SetCtrlVal(kinds, NUM_DBL, 2.0 / 3);
    plat::SetCtrlAttribute(kinds, NUM_DBL, plat::ATTR_PRECISION, 2);
    EXPECT_EQ(ShownText(kinds, NUM_DBL), "0.67");
    // button colour, LED colours, switch texts, string length
    plat::SetCtrlAttribute(kinds, BTN, plat::ATTR_CMD_BUTTON_COLOR, 0xFF0000);
    EXPECT_EQ(Attr(kinds, BTN, plat::ATTR_CMD_BUTTON_COLOR), 0xFF0000);
    // BTN_KEY never had a colour set, so it reports the default grey 0xE0E0E0.
    EXPECT_EQ(Attr(kinds, BTN_KEY, plat::ATTR_CMD_BUTTON_COLOR), 0xE0E0E0) << "not set: the suite's grey";
    EXPECT_EQ(plat::SetCtrlAttribute(kinds, STR, plat::ATTR_CMD_BUTTON_COLOR, 1), plat::UIE_WRONG_KIND);
    EXPECT_EQ(Attr(kinds, LED, plat::ATTR_ON_COLOR), 0x00FF00);
    plat::SetCtrlAttribute(kinds, LED, plat::ATTR_OFF_COLOR, 0x400000);
    EXPECT_EQ(Attr(kinds, LED, plat::ATTR_OFF_COLOR), 0x400000);
    plat::SetCtrlAttribute(kinds, SW, plat::ATTR_ON_TEXT, std::string("RAM"));
    plat::SetCtrlVal(kinds, SW, 1);
    EXPECT_EQ(ShownText(kinds, SW), "RAM");
    // STR held "abc". A maximum length of 2 cuts the held text to "ab" at once, not just future
    // typing.
    plat::SetCtrlAttribute(kinds, STR, plat::ATTR_MAX_ENTRY_LENGTH, 2);
    EXPECT_EQ(Text(kinds, STR), "ab");
    EXPECT_EQ(Attr(kinds, STR, plat::ATTR_MAX_ENTRY_LENGTH), 2);
    // slider range
    plat::SetCtrlAttribute(kinds, SLIDE, plat::ATTR_MAX_VALUE, 100);
    EXPECT_EQ(Num(kinds, SLIDE), 100);
}

// What a button shows: pixels of a colour at full strength, and the darkest grey of its caption.
struct ButtonLook {
    int colourPixels = 0;
    int darkest = 255;
};
ButtonLook LookOf(QWidget* w, QRgb colour) {
    // Converting to RGB32 gives plain RGB pixels whatever format grab produced.
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ButtonLook look;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // A pixel counts as the colour when each channel lies within 23 of it. For red
            // 0xFF0000, (240, 10, 5) counts and (200, 0, 0) does not.
            if (std::abs(qRed(p) - qRed(colour)) < 24 && std::abs(qGreen(p) - qGreen(colour)) < 24 &&
                std::abs(qBlue(p) - qBlue(colour)) < 24)
                ++look.colourPixels;
            // qGray weighs red, green and blue into one brightness, so the minimum over the image
            // is the caption's darkest stroke.
            look.darkest = std::min(look.darkest, qGray(p));
        }
    return look;
}

// A dimmed button refuses clicks, so it looks dimmed whatever colour the program gives it: none of
// its colour at full strength and a caption as grey as an uncoloured dimmed button's. Undimmed it
// shows its colour again.
TEST_F(UiTest, AColouredButtonLooksDimmedWhileItIsDimmed) {
    using namespace plat;
    auto* button = WidgetNamed<QPushButton>("BTN");
    auto* plain = WidgetNamed<QPushButton>("BTN_KEY");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(plain, nullptr);
    // The plain button dimmed serves as the reference for how grey a dimmed caption is. Above 100
    // means it is not black.
    ASSERT_EQ(SetCtrlAttribute(kinds, BTN_KEY, ATTR_DIMMED, 1), 0);
    const int dimmedCaption = LookOf(plain, qRgb(0, 0, 0)).darkest;
    ASSERT_GT(dimmedCaption, 100) << "an uncoloured dimmed button's caption is grey";

    const QRgb red = qRgb(0xFF, 0, 0), grey = qRgb(0xE0, 0xE0, 0xE0);
    ASSERT_EQ(SetCtrlAttribute(kinds, BTN, ATTR_CMD_BUTTON_COLOR, 0xFF0000), 0);
    ButtonLook look = LookOf(button, red);
    // Over 500 pixels near pure red and a caption darker than 60 make it a red button with black
    // text.
    EXPECT_GT(look.colourPixels, 500) << "a red button";
    EXPECT_LT(look.darkest, 60) << "with a black caption";
    // Dimmed while red, then set to grey while dimmed, as a button that flashes while dimmed is;
    // the grey of the suite's buttons stays grey when dimmed, only its caption turns grey.
    ASSERT_EQ(SetCtrlAttribute(kinds, BTN, ATTR_DIMMED, 1), 0);
    look = LookOf(button, red);
    EXPECT_LT(look.colourPixels, 50) << "the red faded";
    // A tolerance of 12 grey levels allows for anti-aliasing differences between the two buttons.
    EXPECT_NEAR(look.darkest, dimmedCaption, 12) << "the caption as grey as a dimmed button's";
    // Colours set while dimmed must not bring back the full-strength look, whether grey or red.
    ASSERT_EQ(SetCtrlAttribute(kinds, BTN, ATTR_CMD_BUTTON_COLOR, 0xE0E0E0), 0);
    EXPECT_NEAR(LookOf(button, grey).darkest, dimmedCaption, 12);
    ASSERT_EQ(SetCtrlAttribute(kinds, BTN, ATTR_CMD_BUTTON_COLOR, 0xFF0000), 0);
    look = LookOf(button, red);
    EXPECT_LT(look.colourPixels, 50);
    EXPECT_NEAR(look.darkest, dimmedCaption, 12);
    // Undimming restores the colour last set, red.
    ASSERT_EQ(SetCtrlAttribute(kinds, BTN, ATTR_DIMMED, 0), 0);
    look = LookOf(button, red);
    EXPECT_GT(look.colourPixels, 500) << "undimmed: red again";
    EXPECT_LT(look.darkest, 60);
}

TEST_F(UiTest, MakeColorLimitsEachComponent) {
    EXPECT_EQ(plat::MakeColor(0x12, 0x34, 0x56), 0x123456);
    // Each component is clamped to 0..255 before packing as 0xRRGGBB: 300 becomes 0xFF and -4
    // becomes 0.
    EXPECT_EQ(plat::MakeColor(300, -4, 255), 0xFF00FF);
}

// ---- controls made at run time ----

TEST_F(UiTest, ATextMessageMadeAtRunTimeGrowsWithItsText) {
    const int id = plat::NewCtrl(kinds, plat::CTRL_TEXT_MSG, "", 30, 323);
    ASSERT_GT(id, TAB);
    EXPECT_EQ(plat::test::ControlKind(kinds, id), "textmsg");
    plat::SetCtrlAttribute(kinds, id, plat::ATTR_TEXT_FONT, plat::VAL_APP_META_FONT);
    plat::SetCtrlAttribute(kinds, id, plat::ATTR_TEXT_BGCOLOR, plat::VAL_TRANSPARENT);
    plat::SetCtrlAttribute(kinds, id, plat::ATTR_TEXT_COLOR, 0xFFFFFF);
    plat::SetCtrlAttribute(kinds, id, plat::ATTR_TEXT_POINT_SIZE, 18);
    plat::SetCtrlVal(kinds, id, "VARODYNE-Scope V1.0");
    EXPECT_EQ(Text(kinds, id), "VARODYNE-Scope V1.0");
    EXPECT_EQ(Attr(kinds, id, plat::ATTR_TOP), 30);
    EXPECT_EQ(Attr(kinds, id, plat::ATTR_LEFT), 323);
    // The width was not set, yet after 18-point text it exceeds 100: the message grows to fit its
    // text.
    EXPECT_GT(Attr(kinds, id, plat::ATTR_WIDTH), 100);
    EXPECT_EQ(Attr(kinds, id, plat::ATTR_TEXT_BGCOLOR), plat::VAL_TRANSPARENT);
    // Kind 1 is not a kind NewCtrl makes, and panel 9999 does not exist.
    EXPECT_EQ(plat::NewCtrl(kinds, 1, "x", 0, 0), plat::UIE_WRONG_KIND);
    EXPECT_EQ(plat::NewCtrl(9999, plat::CTRL_TEXT_MSG, "x", 0, 0), plat::UIE_INVALID_PANEL);
    ASSERT_EQ(plat::DiscardCtrl(kinds, id), 0);
    // After DiscardCtrl the id names no control, so its kind reads back empty.
    EXPECT_EQ(plat::test::ControlKind(kinds, id), "");
}

TEST_F(UiTest, APictureShowsAnImageFileAndKeepsItsImageWhenAFileIsMissing) {
    const std::string png = (std::filesystem::temp_directory_path() / "plat-ui-logo.png").string();
    // A 30 by 20 blue image is written to the temporary directory for DisplayImageFile to load.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(png)));
    // Before any file is shown, the picture reports no image.
    EXPECT_EQ(plat::test::ShownImage(kinds, PIC), "");
    ASSERT_EQ(plat::DisplayImageFile(kinds, PIC, png), 0);
    EXPECT_EQ(plat::test::ShownImage(kinds, PIC), png);
    // A file that can't be loaded reports UIE_FILE and leaves the earlier image shown.
    EXPECT_EQ(plat::DisplayImageFile(kinds, PIC, png + ".missing"), plat::UIE_FILE);
    EXPECT_EQ(plat::test::ShownImage(kinds, PIC), png);
    EXPECT_EQ(plat::DisplayImageFile(kinds, STR, png), plat::UIE_WRONG_KIND);
    std::filesystem::remove(png);
}

// ---- the user's acts and their events ----

TEST_F(UiTest, AUsersActsReachTheCallbackAsTheRunTimesEvents) {
    using namespace plat;
    // what labels the SCOPED_TRACE. act returns whether the act reached the control. events lists
    // the event codes the callback must get for that control, in order.
    struct Act {
        const char* what;
        std::function<bool()> act;
        int control;
        std::vector<int> events;
    };
    // The acts run in order on one panel, and later ones rely on earlier ones. The second commit
    // of 9 and the second pick of item 2 change nothing, so only EVENT_COMMIT comes and no focus
    // event. The cancelled colour choice gets no answer from popups.colors and so raises nothing.
    const std::vector<Act> acts = {
        {"button", [&] { return test::Click(kinds, BTN); }, BTN, {EVENT_LEFT_CLICK, EVENT_COMMIT}},
        {"numeric",
         [&] { return test::CommitValue(kinds, NUM_INT, 9); },
         NUM_INT,
         {EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"numeric unchanged (Enter)",
         [&] { return test::CommitValue(kinds, NUM_INT, 9); },
         NUM_INT,
         {EVENT_COMMIT}},
        {"string",
         [&] { return test::CommitText(kinds, STR, "xyz"); },
         STR,
         {EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"read-only string: Enter", [&] { return test::PressEnter(kinds, STR_RO); }, STR_RO, {EVENT_COMMIT}},
        {"ring",
         [&] { return test::PickListItem(kinds, RING, 2); },
         RING,
         {EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"ring, same item", [&] { return test::PickListItem(kinds, RING, 2); }, RING, {EVENT_COMMIT}},
        {"switch", [&] { return test::ToggleSwitch(kinds, SW); }, SW, {EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"clickable LED",
         [&] { return test::Click(kinds, LED_HOT); },
         LED_HOT,
         {EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"slider",
         [&] { return test::MoveSlider(kinds, SLIDE, 640); },
         SLIDE,
         {EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"colour",
         [&] {
             // The popup log answers the colour dialog with this colour instead of opening it.
             popups.colors = {0x336699};
             return test::Click(kinds, COLOR);
         },
         COLOR,
         {EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"colour choice cancelled", [&] { return test::Click(kinds, COLOR); }, COLOR, {}},
        {"text box",
         [&] { return test::CommitText(kinds, BOX, "new text"); },
         BOX,
         {EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"right click on a text message",
         [&] { return test::RightClick(kinds, MSG); },
         MSG,
         {EVENT_RIGHT_CLICK}},
        {"double click on an indicator: it takes the focus and nothing else",
         [&] { return test::DoubleClick(kinds, NUM_IND); },
         NUM_IND,
         {EVENT_GOT_FOCUS, EVENT_LEFT_CLICK, EVENT_LEFT_DOUBLE_CLICK}},
        {"right double click on a decoration",
         [&] { return test::RightDoubleClick(kinds, DECO); },
         DECO,
         {EVENT_RIGHT_CLICK, EVENT_RIGHT_DOUBLE_CLICK}},
        {"shortcut key",
         [&] { return test::PressShortcut(kinds, "F9"); },
         BTN_KEY,
         {EVENT_LEFT_CLICK, EVENT_COMMIT}},
        {"tab page", [&] { return test::SelectTab(kinds, TAB, 1); }, TAB, {EVENT_ACTIVE_TAB_CHANGE}},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.what);
        // Cleared before each act so that EventsOf sees only that act's events.
        Events().clear();
        EXPECT_TRUE(a.act());
        EXPECT_EQ(EventsOf(kinds, a.control), a.events);
    }
    // The acts left their values: the ring's item 2 carries 10, and the colour is the one the
    // popup answered.
    EXPECT_EQ(Num(kinds, NUM_INT), 9);
    EXPECT_EQ(Text(kinds, STR), "xyz");
    EXPECT_EQ(Num(kinds, RING), 10);
    EXPECT_EQ(Num(kinds, SW), 1);
    EXPECT_EQ(Num(kinds, LED_HOT), 1);
    EXPECT_EQ(Num(kinds, SLIDE), 640);
    EXPECT_EQ(Num(kinds, COLOR), 0x336699);
    EXPECT_EQ(Text(kinds, BOX), "new text");
    // Both COLOR clicks opened the colour popup, the cancelled one included.
    EXPECT_EQ(popups.count("color"), 2u);
    int page = -1;
    plat::GetActiveTabPage(kinds, TAB, &page);
    EXPECT_EQ(page, 1);
}

TEST_F(UiTest, EventDataOfATabChangeIsTheNewPage) {
    plat::test::SelectTab(kinds, TAB, 1);
    ASSERT_FALSE(Events().empty());
    // The event's first data value is the new page, 1, and the second is 0.
    EXPECT_EQ(Events().back(), (Event{kinds, TAB, plat::EVENT_ACTIVE_TAB_CHANGE, 1, 0}));
    Events().clear();
    // A page switch by the program raises no event.
    plat::SetActiveTabPage(kinds, TAB, 0);
    EXPECT_TRUE(Events().empty()) << "the program's own switch is no user event";
}

TEST_F(UiTest, NothingReachesADimmedOrHiddenControl) {
    using namespace plat;
    // Each control is dimmed (1) or hidden (0) in turn and restored before the next. So exactly
    // one control is unreachable at a time, and the VISIBLE pass starts from undimmed controls.
    for (int attribute : {ATTR_DIMMED, ATTR_VISIBLE}) {
        for (int control = NUM_INT; control <= TAB; ++control) {
            SCOPED_TRACE(std::to_string(attribute) + " control " + std::to_string(control));
            SetCtrlAttribute(kinds, control, attribute, attribute == ATTR_DIMMED ? 1 : 0);
            // Every act must report that it did not reach the control.
            EXPECT_FALSE(test::CanReach(kinds, control));
            EXPECT_FALSE(test::Click(kinds, control));
            EXPECT_FALSE(test::LeftClick(kinds, control));
            EXPECT_FALSE(test::RightClick(kinds, control));
            EXPECT_FALSE(test::DoubleClick(kinds, control));
            EXPECT_FALSE(test::Commit(kinds, control));
            EXPECT_FALSE(test::CommitValue(kinds, control, 1));
            EXPECT_FALSE(test::CommitText(kinds, control, "1"));
            EXPECT_FALSE(test::TypeText(kinds, control, "1"));
            EXPECT_FALSE(test::FocusControl(kinds, control));
            SetCtrlAttribute(kinds, control, attribute, attribute == ATTR_DIMMED ? 0 : 1);
        }
    }
    // Even its shortcut key doesn't reach a dimmed button.
    SetCtrlAttribute(kinds, BTN_KEY, ATTR_DIMMED, 1);
    EXPECT_FALSE(test::PressShortcut(kinds, "F9"));
    // a control on a page that is not shown
    int page2 = 0;
    // page2 is the panel of tab page 0. Its control 2 is reachable while that page is shown and
    // stops being reachable once page 1 is active.
    GetPanelHandleFromTabPage(kinds, TAB, 0, &page2);
    EXPECT_TRUE(test::CanReach(page2, 2));
    SetActiveTabPage(kinds, TAB, 1);
    EXPECT_FALSE(test::CommitValue(page2, 2, 5));
    // a hidden panel
    HidePanel(kinds);
    EXPECT_FALSE(test::Click(kinds, BTN));
    EXPECT_FALSE(test::ClosePanel(kinds));
    // No refused act in this test reached the callback.
    EXPECT_TRUE(Events().empty());
}

TEST_F(UiTest, AnIndicatorShowsValuesButTakesNone) {
    using namespace plat;
    EXPECT_FALSE(test::CommitValue(kinds, NUM_IND, 4));
    EXPECT_FALSE(test::TypeText(kinds, NUM_IND, "4"));
    // LED refuses clicks, while LED_HOT took one in the events test.
    EXPECT_FALSE(test::Click(kinds, LED)) << "an LED is an indicator unless its panel file says otherwise";
    EXPECT_FALSE(test::CommitText(kinds, STR_RO, "typed")) << "nobody types into a read-only field";
    // Right clicks still reach an indicator, so the act reports true.
    EXPECT_TRUE(test::RightClick(kinds, NUM_IND)) << "help texts still come";
    // Switching NUM_INT to indicator mode refuses input. Switching it back to VAL_HOT accepts
    // input again.
    SetCtrlAttribute(kinds, NUM_INT, ATTR_CTRL_MODE, VAL_INDICATOR);
    EXPECT_FALSE(test::CommitValue(kinds, NUM_INT, 4));
    SetCtrlAttribute(kinds, NUM_INT, ATTR_CTRL_MODE, VAL_HOT);
    EXPECT_TRUE(test::CommitValue(kinds, NUM_INT, 4));
    SetCtrlAttribute(kinds, BTN, ATTR_CTRL_MODE, VAL_INDICATOR);
    EXPECT_FALSE(test::Click(kinds, BTN));
}

// An indicator that shows text: a click puts the keyboard into it, so that what it shows can be
// selected and copied; typing, cutting, pasting, undoing, stepping and Enter change nothing, and its
// callback hears of the focus and the click only. With the real mouse and keys.
struct CopyCase {
    // name doubles as the test name. control is the field clicked. shown is the text it must show
    // before and after, and the text copied.
    const char* name;
    int control;
    bool combo;     // the string field turned into a combo box first
    double number;  // a numeric's value (NaN: the field keeps its own)
    const char* shown;
};
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class IndicatorCopy : public UiTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(IndicatorCopy, AClickLetsItsTextBeCopiedAndTypingChangesNothing) {
    using namespace plat;
    using testsupport::PressKey;
    const CopyCase& c = GetParam();
    // The combo box is made before indicator mode is set, so the mode applies to the control as
    // turned into a combo box.
    if (c.combo) {
        ASSERT_EQ(Combo_NewComboBox(kinds, c.control), 0);
    }
    if (!std::isnan(c.number)) {
        ASSERT_EQ(SetCtrlVal(kinds, c.control, c.number), 0);
    }
    ASSERT_EQ(SetCtrlAttribute(kinds, c.control, ATTR_CTRL_MODE, VAL_INDICATOR), 0);
    // Returns the first visible widget with that object name and passes over hidden ones sharing
    // it.
    const auto visible = [](const std::string& name) -> QWidget* {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QString::fromStdString(name) && w->isVisible()) return w;
        return nullptr;
    };
    QWidget* field = visible(KindName(c.control));
    // NUM_USHORT holds the keyboard first, so the click on the field must move the focus and raise
    // EVENT_GOT_FOCUS.
    QWidget* other = visible("NUM_USHORT");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(other, nullptr);
    field->window()->activateWindow();
    // Real key presses go to the active window. The wait is up to 30000 ms for the window to
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(field->window(), 30000));
    testsupport::ClickInTheMiddle(other);  // another field has the keyboard first
    ASSERT_TRUE(test::HasFocus(kinds, NUM_USHORT));
    ASSERT_EQ(ShownText(kinds, c.control), c.shown);
    Events().clear();

    testsupport::ClickInTheMiddle(field);
    EXPECT_TRUE(test::HasFocus(kinds, c.control));
    // Selecting all and copying must give exactly the shown text, newlines of a text box included.
    EXPECT_EQ(testsupport::SelectAllAndCopy(), c.shown);

    // Typing, space, deleting, pasting, cutting, undoing, stepping up, paging down and Enter would
    // each change an editable field or commit it.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_7, Qt::NoModifier},         {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Up, Qt::NoModifier},
        {Qt::Key_PageDown, Qt::NoModifier},  {Qt::Key_Return, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys)
        PressKey(key, modifiers);
    EXPECT_EQ(ShownText(kinds, c.control), c.shown);
    // The clipboard still holds the copied text after the paste and cut shortcuts.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.shown) << "nothing was cut";
    EXPECT_TRUE(test::HasFocus(kinds, c.control));
    // Only the focus and the click come. Neither EVENT_VAL_CHANGED nor EVENT_COMMIT follows, not
    // even for Enter.
    EXPECT_EQ(EventsOf(kinds, c.control), (std::vector<int>{EVENT_GOT_FOCUS, EVENT_LEFT_CLICK}));
}

// The NaN rows keep the panel's own text. The real numeric case writes -2.5e-7, which shows in
// exponent form as "-2.5e-07".
INSTANTIATE_TEST_SUITE_P(TextShown, IndicatorCopy,
                         ::testing::Values(CopyCase{"TextBox", BOX, false, NAN, "line one\nline two\n"},
                                           CopyCase{"String", STR, false, NAN, "abc"},
                                           CopyCase{"ComboBox", STR, true, NAN, "abc"},
                                           CopyCase{"IntegerNumeric", NUM_INT, false, NAN, "3"},
                                           CopyCase{"RealNumeric", NUM_IND, false, -2.5e-7, "-2.5e-07"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ASwitchReactsToAMouseClickAnywhereOnItsArea) {
    using namespace plat;
    auto* box = WidgetNamed<QCheckBox>("SW");
    ASSERT_NE(box, nullptr);
    const int w = box->width(), h = box->height();
    // beside its text, below it, in the far corners: nowhere near the small box
    const QPoint points[] = {{w - 2, h / 2}, {w - 2, h - 2}, {w / 2, h - 1}, {w - 2, 1}};
    double expected = Num(kinds, SW);
    for (const QPoint& at : points) {
        SCOPED_TRACE(std::to_string(at.x()) + "," + std::to_string(at.y()));
        Events().clear();
        QTest::mouseClick(box, Qt::LeftButton, {}, at);
        // Each click flips the value between 0 and 1, starting from whatever SW held.
        expected = expected != 0 ? 0 : 1;
        EXPECT_EQ(Num(kinds, SW), expected);
        EXPECT_EQ(EventsOf(kinds, SW), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}));
    }
    // an indicator switch is not switched by a click, wherever it lands
    SetCtrlAttribute(kinds, SW, ATTR_CTRL_MODE, VAL_INDICATOR);
    Events().clear();
    for (const QPoint& at : points)
        QTest::mouseClick(box, Qt::LeftButton, {}, at);
    EXPECT_EQ(Num(kinds, SW), expected);
    // In indicator mode each of the four clicks still gives EVENT_LEFT_CLICK, but the value stays
    // and nothing else comes.
    EXPECT_EQ(EventsOf(kinds, SW), std::vector<int>(std::size(points), EVENT_LEFT_CLICK));
}

// The file dialog as the user sees it: its confirm button says what the caller asked for, and the
// name typed is the path returned (an existing file 1, a new name 2).
TEST_F(UiTest, AFileDialogConfirmsWithTheButtonTheCallerAsks) {
    // label is passed to FileSelectPopup, which shows "OK" for 0 and "Save" for 1. result is 1 for
    // an existing file and 2 for a new name.
    struct Case {
        int label;
        const char* existing;  // a file to create first, or nullptr
        const char* button;    // the confirm button's text, without its shortcut mark
        int result;
    };
    const Case cases[] = {{0, nullptr, "OK", 2}, {0, "record.dat", "OK", 1}, {1, nullptr, "Save", 2}};
    testsupport::ScratchDir dir;
    plat::test::InstallPopupLog(nullptr);  // the real dialog
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.label) + (c.existing ? " existing" : " new"));
        const std::string name = c.existing ? c.existing : "new.dat";
        // The existing file is written before the dialog opens, so the dialog finds it.
        if (c.existing) dir.Write(name, "x");
        QString shown;
        // FileSelectPopup blocks in the dialog's own event loop. A zero-delay timer runs this once
        // that loop starts, with the dialog as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            auto* box = dlg->findChild<QDialogButtonBox*>();
            QPushButton* confirm = box ? box->button(QDialogButtonBox::Open) : nullptr;
            // The confirm button is the Open button, or the Save button when there is no Open
            // button.
            if (box && !confirm) confirm = box->button(QDialogButtonBox::Save);
            // With no dialog or no confirm button, the dialog is rejected so the test does not
            // hang.
            if (!confirm) return dlg->reject();
            dlg->selectFile(QString::fromStdString((dir.path() / name).string()));
            // The '&' shortcut mark is removed before comparing with the expected caption.
            shown = confirm->text().remove('&');
            QTest::mouseClick(confirm, Qt::LeftButton);
        });
        std::string path;
        const int r = plat::FileSelectPopup(dir.path().string(), "record.dat", "*.dat", "FILENAME!", c.label,
                                            0, 0, 1, 1, path);
        EXPECT_EQ(shown.toStdString(), c.button);
        EXPECT_EQ(r, c.result);
        // The path returned is the file selected in the scratch directory.
        EXPECT_EQ(std::filesystem::path(path), dir.path() / name);
    }
}

TEST_F(UiTest, AUserChoosesOnlyRingItemsAndTypesOnlyNumbersIntoNumerics) {
    // A ring takes no typed value and no item past its last. A numeric takes no text that isn't a
    // number.
    EXPECT_FALSE(plat::test::CommitValue(kinds, RING, 7));
    EXPECT_FALSE(plat::test::PickListItem(kinds, RING, 3));
    EXPECT_FALSE(plat::test::CommitText(kinds, NUM_INT, "12a"));
    EXPECT_FALSE(plat::test::TypeText(kinds, NUM_DBL, "1.2x"));
    // what numbers are typed with stands in the field, but only a number is taken
    EXPECT_FALSE(plat::test::CommitText(kinds, NUM_DBL, "1.2.3"));
    // The refused acts leave the panel's values unchanged.
    EXPECT_EQ(Num(kinds, RING), 5);
    EXPECT_EQ(Num(kinds, NUM_INT), 3);
    EXPECT_EQ(Num(kinds, NUM_DBL), 1.5);
    EXPECT_TRUE(plat::test::CommitText(kinds, NUM_INT, "60"));
    // A typed number outside the range is accepted but limited to 50, the NUM_INT maximum.
    EXPECT_EQ(Num(kinds, NUM_INT), 50) << "limited to the field's range";
}

TEST_F(UiTest, WhatIsDiscardedGetsTheDiscardEventFirst) {
    int page = 0;
    // The page's handle is taken before the discard, since afterwards the page's panel no longer
    // exists.
    plat::GetPanelHandleFromTabPage(kinds, TAB, 0, &page);
    const int id = plat::NewCtrl(kinds, plat::CTRL_TEXT_MSG, "x", 0, 0);
    ASSERT_EQ(plat::DiscardCtrl(kinds, BTN), 0);
    // Discarding one control raises exactly one EVENT_DISCARD, for that control, with both data
    // values 0.
    EXPECT_EQ(Events(), (std::vector<Event>{{kinds, BTN, plat::EVENT_DISCARD, 0, 0}}));
    Events().clear();
    ASSERT_EQ(plat::DiscardPanel(kinds), 0);
    EXPECT_EQ(EventsOf(page, 2), std::vector<int>{plat::EVENT_DISCARD}) << "a control on a tab page";
    EXPECT_EQ(EventsOf(kinds, NUM_INT), std::vector<int>{plat::EVENT_DISCARD});
    // The panel's own EVENT_DISCARD, with control 0, comes after all its controls' events, those
    // on its tab pages included.
    EXPECT_EQ(Events().back(), (Event{kinds, 0, plat::EVENT_DISCARD, 0, 0})) << "the panel last";
    EXPECT_TRUE(EventsOf(kinds, id).empty()) << "a control made at run time has no callback";
    EXPECT_FALSE(plat::PanelExists(kinds));
    EXPECT_FALSE(plat::PanelExists(page));
}

TEST_F(UiTest, PanelEventsAndTheCloseBox) {
    ASSERT_TRUE(plat::test::ClosePanel(kinds));
    EXPECT_EQ(Events().back(), (Event{kinds, 0, plat::EVENT_CLOSE, 0, 0}));
    // EVENT_CLOSE is only reported. Closing is left to the program's callback.
    EXPECT_TRUE(plat::PanelVisible(kinds)) << "the layer does not hide a panel by itself";
    // the real close box
    QWidget* window = nullptr;
    // The window is found among the top-level widgets by the panel's name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "KINDS") window = w;
    ASSERT_NE(window, nullptr);
    Events().clear();
    // Closing the window, as the close box does, raises EVENT_CLOSE and leaves the window visible.
    window->close();
    EXPECT_EQ(EventsOf(kinds, 0), std::vector<int>{plat::EVENT_CLOSE});
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A tab bar shows all its tabs when a tighter look lets them fit, whatever page is chosen.
TEST(TabBar, ShowsEveryTabWhereTheyCanFit) {
    // This test has no UiTest fixture, so it starts the run-time and an empty callback table
    // itself.
    plat::InitCVIRTE();
    plat::SetCallbackTable({});
    std::string pages;
    // Fourteen page titles are joined, comma-separated, into a JSON array of pages without
    // controls.
    for (const char* title : {"Data 1", "Data 2", "Data 3", "Data 4", "Data 5", "Data 6", "Data all",
                              "Curve 1", "Curve 2", "Curve 3", "Curve 4", "Curve 5", "Curve 6", "Curves all"})
        pages += std::string(pages.empty() ? "" : ",") + R"({"title": ")" + title + R"(", "controls": []})";
    const std::string path = (std::filesystem::temp_directory_path() / "plat-tabs.uir").string();
    // The panel file holds one panel, resource 1, 700 by 340, containing only tab control 2, 684
    // wide.
    std::ofstream(path)
        << R"({"panels": [{"resource": 1, "name": "TABS", "width": 700, "height": 340, "controls": [
        {"id": 2, "name": "TABBED", "kind": "tab", "x": 10, "y": 10, "w": 684, "h": 324, "pages": [)" +
               pages + "]}]}]}";
    // The arguments are parent 0, the file and resource 1. A handle of 0 or less is a failure, and
    // the panel file error explains it.
    const int h = plat::LoadPanel(0, path, 1);
    ASSERT_GT(h, 0) << plat::GetPanelFileError();
    plat::DisplayPanel(h);
    QTabWidget* tw = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == "TABBED") tw = qobject_cast<QTabWidget*>(w);
    ASSERT_NE(tw, nullptr);
    // The last, a middle and the first page are chosen in turn, with events processed between so
    // the bar is laid out again.
    for (int page : {13, 6, 0}) {
        plat::SetActiveTabPage(h, 2, page);
        QApplication::processEvents();
        QTabBar* bar = tw->tabBar();
        // The first tab must start at or after 0 and the last tab, index 13, must end inside the
        // bar's width. So all fourteen are visible whichever page is chosen.
        EXPECT_GE(bar->tabRect(0).left(), 0) << "page " << page;
        EXPECT_LE(bar->tabRect(13).right(), bar->width()) << "page " << page;
    }
    plat::DiscardPanel(h);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace uitest
