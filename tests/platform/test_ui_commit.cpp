// Typed values count: a value typed into an editable control is committed (value-changed, then commit)
// on Enter, Tab, the focus moving, any other control operated (before that control's own events), a
// panel event, or a popup opening; a focus change without a changed value commits nothing; while a
// value waits, GetCtrlVal reports what the control shows.
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

using namespace plat;

// One parameter case. text is non-empty for text controls, and then number is unused.
struct Editable {
    const char* name;
    int control;
    const char* typed;
    double number;     // what GetCtrlVal gives once typed (numbers)
    const char* text;  // what GetCtrlVal gives once typed (texts)
};
// gtest prints a parameter through this overload, so failures show the case name instead of raw
// bytes.
void PrintTo(const Editable& e, std::ostream* os) {
    *os << e.name;
}

class TypedValue : public UiTest, public ::testing::WithParamInterface<Editable> {
  protected:
    // An empty text selects the numeric comparison.
    void ExpectTypedValue(const Editable& e) {
        if (*e.text) {
            EXPECT_EQ(Text(kinds, e.control), e.text);
        } else {
            EXPECT_EQ(Num(kinds, e.control), e.number);
        }
    }
};

TEST_P(TypedValue, IsCommittedBeforeAButtonsOwnCommit) {
    const Editable e = GetParam();
    ASSERT_TRUE(test::TypeText(kinds, e.control, e.typed));
    // Typing only gives the control focus. The value stays pending until something commits it.
    EXPECT_EQ(EventsOf(kinds, e.control), std::vector<int>{EVENT_GOT_FOCUS})
        << "typing alone commits nothing";
    ExpectTypedValue(e);  // what it shows
    ASSERT_TRUE(test::Click(kinds, BTN));
    // The typed value's change and commit come before the button's own click and commit.
    const std::vector<Event> want = {{kinds, e.control, EVENT_GOT_FOCUS, 0, 0},
                                     {kinds, e.control, EVENT_VAL_CHANGED, 0, 0},
                                     {kinds, e.control, EVENT_COMMIT, 0, 0},
                                     {kinds, BTN, EVENT_LEFT_CLICK, 0, 0},
                                     {kinds, BTN, EVENT_COMMIT, 0, 0}};
    EXPECT_EQ(Events(), want);
    ExpectTypedValue(e);
    // once committed it stays committed: the focus leaving later sends no second commit
    Events().clear();
    ASSERT_TRUE(test::FocusControl(kinds, SLIDE));
    // The value was committed at the click, so the later focus change sends only the lost-focus
    // event.
    EXPECT_EQ(EventsOf(kinds, e.control), std::vector<int>{EVENT_LOST_FOCUS});
}

TEST_P(TypedValue, IsCommittedWhenTheFocusMovesAndNotWithoutAChange) {
    const Editable e = GetParam();
    // in and out without a change: focus events only
    ASSERT_TRUE(test::FocusControl(kinds, e.control));
    ASSERT_TRUE(test::FocusControl(kinds, RING));
    EXPECT_EQ(EventsOf(kinds, e.control), (std::vector<int>{EVENT_GOT_FOCUS, EVENT_LOST_FOCUS}));
    // typed, then the focus moves: committed before it leaves
    Events().clear();
    ASSERT_TRUE(test::TypeText(kinds, e.control, e.typed));
    ASSERT_TRUE(test::FocusControl(kinds, RING));
    // Focus was left on RING by the first half. Typing moves it to the field, hence RING's
    // lost-focus comes first. The commit comes before the field's own lost-focus.
    const std::vector<Event> want = {
        {kinds, RING, EVENT_LOST_FOCUS, 0, 0},       {kinds, e.control, EVENT_GOT_FOCUS, 0, 0},
        {kinds, e.control, EVENT_VAL_CHANGED, 0, 0}, {kinds, e.control, EVENT_COMMIT, 0, 0},
        {kinds, e.control, EVENT_LOST_FOCUS, 0, 0},  {kinds, RING, EVENT_GOT_FOCUS, 0, 0}};
    EXPECT_EQ(Events(), want);
    ExpectTypedValue(e);
}

TEST_P(TypedValue, IsCommittedWhenAPopupOpensOrThePanelCloses) {
    const Editable e = GetParam();
    ASSERT_TRUE(test::TypeText(kinds, e.control, e.typed));
    std::size_t eventsAtPopup = 0;
    // The responder records how many events were logged when the popup opened, and answers with a
    // default PopupAnswer.
    SetPopupResponder([&](const PopupRecord&) {
        eventsAtPopup = Events().size();
        return PopupAnswer{};
    });
    std::string path;
    FileSelectPopup("", "*.equ", "*.equ", "equation", 0, 0, 1, 1, 1, path);
    EXPECT_EQ(EventsOf(kinds, e.control),
              (std::vector<int>{EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT}));
    // The three events are got-focus, value-changed and commit, all logged before the popup
    // appeared.
    EXPECT_EQ(eventsAtPopup, 3u) << "committed before the popup opened";
    // Popups go back to the fixture's popups log, replacing the responder above.
    test::InstallPopupLog(&popups);
    // and before a panel's close event
    Events().clear();
    // The new text must differ from the committed value, or nothing would be committed. "4"
    // differs from each listed case; "1" is used for a numeric case whose value is 0.
    ASSERT_TRUE(test::TypeText(kinds, e.control, e.number == 0 && !*e.text ? "1" : "4"));
    ASSERT_TRUE(test::ClosePanel(kinds));
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_EQ(Events()[1].event, EVENT_COMMIT);
    // Panel events carry control 0.
    EXPECT_EQ(Events()[2], (Event{kinds, 0, EVENT_CLOSE, 0, 0}));
}

// The last argument names each instantiated test after its case, for example
// EditableKinds/TypedValue.IsCommittedWhenTheFocusMovesAndNotWithoutAChange/int.
INSTANTIATE_TEST_SUITE_P(EditableKinds, TypedValue,
                         ::testing::Values(Editable{"int", NUM_INT, "12", 12, ""},
                                           Editable{"double", NUM_DBL, "2.5e-3", 2.5e-3, ""},
                                           Editable{"ushort", NUM_USHORT, "60000", 60000, ""},
                                           Editable{"string", STR, "typed", 0, "typed"},
                                           Editable{"textbox", BOX, "typed text", 0, "typed text"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(UiTest, EnterCommitsAlwaysAndTabMovesOn) {
    ASSERT_TRUE(test::TypeText(kinds, NUM_INT, "8"));
    ASSERT_TRUE(test::PressEnter(kinds, NUM_INT));
    // Enter commits even an unchanged value: a second commit without a second value-changed.
    ASSERT_TRUE(test::PressEnter(kinds, NUM_INT));  // again, unchanged
    EXPECT_EQ(EventsOf(kinds, NUM_INT),
              (std::vector<int>{EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT, EVENT_COMMIT}));
    Events().clear();
    ASSERT_TRUE(test::TypeText(kinds, NUM_INT, "9"));
    ASSERT_TRUE(test::PressTab(kinds, NUM_INT));
    // No got-focus event, since NUM_INT kept the focus after the Enter presses.
    EXPECT_EQ(EventsOf(kinds, NUM_INT),
              (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT, EVENT_LOST_FOCUS}));
    EXPECT_TRUE(test::HasFocus(kinds, NUM_DBL)) << "Tab goes to the next control";
    EXPECT_FALSE(test::PressEnter(kinds, BOX)) << "Enter makes a new line in a text box";
}

TEST_F(UiTest, RetypingWhatAFieldShowsKeepsItsExactValue) {
    // Typing exactly the shown text counts as no change. The value stays exactly 2.0/3 instead of
    // the parsed 0.6667, and only focus events occur.
    SetCtrlVal(kinds, NUM_DBL, 2.0 / 3);  // shows 0.6667
    ASSERT_TRUE(test::TypeText(kinds, NUM_DBL, "0.6667"));
    ASSERT_TRUE(test::FocusControl(kinds, STR));
    EXPECT_EQ(EventsOf(kinds, NUM_DBL), (std::vector<int>{EVENT_GOT_FOCUS, EVENT_LOST_FOCUS}));
    EXPECT_EQ(Num(kinds, NUM_DBL), 2.0 / 3);
    // text that is no number gives the value back, without events
    Events().clear();
    // "-" is no number. The value, and then the shown text, fall back to 2.0/3 and 0.6667, and the
    // click commits nothing.
    ASSERT_TRUE(test::TypeText(kinds, NUM_DBL, "-"));
    EXPECT_EQ(Num(kinds, NUM_DBL), 2.0 / 3);
    ASSERT_TRUE(test::Click(kinds, BTN));
    EXPECT_EQ(EventsOf(kinds, NUM_DBL), std::vector<int>{EVENT_GOT_FOCUS});
    EXPECT_EQ(test::ShownText(kinds, NUM_DBL), "0.6667");
}

TEST_F(UiTest, TypingElsewhereCommitsTheFirstValue) {
    ASSERT_TRUE(test::TypeText(kinds, NUM_INT, "11"));
    ASSERT_TRUE(test::TypeText(kinds, STR, "next"));
    EXPECT_EQ(EventsOf(kinds, NUM_INT),
              (std::vector<int>{EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT, EVENT_LOST_FOCUS}));
    EXPECT_EQ(EventsOf(kinds, STR), std::vector<int>{EVENT_GOT_FOCUS});
    // any user event on another control commits, a right click too
    ASSERT_TRUE(test::RightClick(kinds, MSG));
    EXPECT_EQ(EventsOf(kinds, STR), (std::vector<int>{EVENT_GOT_FOCUS, EVENT_VAL_CHANGED, EVENT_COMMIT}));
    EXPECT_EQ(Events().back().event, EVENT_RIGHT_CLICK);
}

TEST_F(UiTest, TheProgramsOwnValueReplacesATypedOne) {
    ASSERT_TRUE(test::TypeText(kinds, NUM_INT, "11"));
    // The value set by the program discards the pending typed text, so the click finds nothing to
    // commit.
    SetCtrlVal(kinds, NUM_INT, 4);
    ASSERT_TRUE(test::Click(kinds, BTN));
    EXPECT_EQ(EventsOf(kinds, NUM_INT), std::vector<int>{EVENT_GOT_FOCUS});
    EXPECT_EQ(Num(kinds, NUM_INT), 4);
}

TEST_F(UiTest, AControlDimmedWhileTypedIntoKeepsTheValueWithoutEvents) {
    ASSERT_TRUE(test::TypeText(kinds, NUM_INT, "11"));
    // A control dimmed while typed into keeps the typed 11 but sends no value-changed or commit.
    SetCtrlAttribute(kinds, NUM_INT, ATTR_DIMMED, 1);
    ASSERT_TRUE(test::Click(kinds, BTN));
    EXPECT_EQ(EventsOf(kinds, NUM_INT), std::vector<int>{EVENT_GOT_FOCUS});
    EXPECT_EQ(Num(kinds, NUM_INT), 11);
}

TEST_F(UiTest, ATableCellTypedIntoIsCommittedBeforeOtherEvents) {
    enum { CAPTURE = 3 };
    ASSERT_TRUE(test::TypeTableCell(tables, CAPTURE, 2, 4, "321"));
    double v = 0;
    // The event data come in the opposite order to MakePoint's arguments: cell (2, 4) is reported
    // as 4, 2.
    GetTableCellVal(tables, CAPTURE, MakePoint(2, 4), v);
    EXPECT_EQ(v, 321) << "the cell being typed into reports what it shows";
    EXPECT_EQ(EventsOf(tables, CAPTURE), (std::vector<int>{EVENT_GOT_FOCUS, EVENT_ACTIVE_CELL_CHANGE}));
    ASSERT_TRUE(test::Click(kinds, BTN));
    const std::vector<Event> tail = {{tables, CAPTURE, EVENT_VAL_CHANGED, 4, 2},
                                     {tables, CAPTURE, EVENT_COMMIT, 4, 2},
                                     {kinds, BTN, EVENT_LEFT_CLICK, 0, 0},
                                     {kinds, BTN, EVENT_COMMIT, 0, 0}};
    // Only the last four events are compared, so focus and cell events before them do not matter.
    ASSERT_GE(Events().size(), 4u);
    EXPECT_EQ(std::vector<Event>(Events().end() - 4, Events().end()), tail);
    GetTableCellVal(tables, CAPTURE, MakePoint(2, 4), v);
    EXPECT_EQ(v, 321);
    // Enter in the cell, and a number cell refusing text
    Events().clear();
    ASSERT_TRUE(test::TypeTableCell(tables, CAPTURE, 1, 1, "7"));
    ASSERT_TRUE(test::PressEnter(tables, CAPTURE));
    EXPECT_EQ(Events().back(), (Event{tables, CAPTURE, EVENT_COMMIT, 1, 1}));
    // A number cell refuses a letter, and TypeTableCell reports failure.
    EXPECT_FALSE(test::TypeTableCell(tables, CAPTURE, 1, 2, "x"));
}

// The real widgets: keys typed into the field and a mouse click on the button, as Qt delivers them.
TEST_F(UiTest, KeysTypedIntoTheRealWidgetCountOnceAButtonIsClicked) {
    auto* field = WidgetNamed<QAbstractSpinBox>("NUM_DBL");
    auto* button = WidgetNamed<QPushButton>("BTN");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(button, nullptr);
    // The spin box edits through a child QLineEdit. Selecting all its text makes the typed keys
    // replace it.
    QLineEdit* edit = field->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    for (QChar ch : QString("42.5")) {
        // Key code 0 with text: each event carries only its character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
    }
    EXPECT_EQ(edit->text(), "42.5");
    // Before any commit, Num already gives what the field shows.
    EXPECT_EQ(Num(kinds, NUM_DBL), 42.5);
    // sendEvent does not move the focus, so got-focus may or may not have been logged.
    EXPECT_TRUE(EventsOf(kinds, NUM_DBL).empty() ||
                EventsOf(kinds, NUM_DBL) == std::vector<int>{EVENT_GOT_FOCUS});
    const QPointF at(5, 5);
    // A press and a release at the same point inside the button make up one click.
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    std::vector<int> order;
    for (const auto& e : Events())
        if (e.event != EVENT_GOT_FOCUS && e.event != EVENT_LOST_FOCUS)
            order.push_back(e.control * 100 + e.event);
    EXPECT_EQ(order, (std::vector<int>{NUM_DBL * 100 + EVENT_VAL_CHANGED, NUM_DBL * 100 + EVENT_COMMIT,
                                       BTN * 100 + EVENT_LEFT_CLICK, BTN * 100 + EVENT_COMMIT}));
    // Enter in the real field commits even an unchanged value
    Events().clear();
    // Return with no modifiers, sent to the field that already holds the committed 42.5.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(EventsOf(kinds, NUM_DBL), std::vector<int>{EVENT_COMMIT});
}

}  // namespace
}  // namespace uitest
