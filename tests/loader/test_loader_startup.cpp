// Start-up, the panel file, the status box and the help texts of QuillmoteV30.

#include <QApplication>

#include "tests/loader/loader_fixture.h"
#include "tests/support/callback_names.h"
#include "tests/support/user_input.h"

using namespace loadertest;
using namespace quillmote;

namespace {

// Each status text checked below begins with this advice: it is there after start-up and after
// Clear.
const std::string kAdvice = text::kAdvice;

// Scans every widget of the application and returns the first visible one whose object name
// matches exactly, or nullptr when none does. Hidden widgets with the same name are passed over.
QWidget* WidgetNamed(const std::string& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QString::fromStdString(name) && w->isVisible()) return w;
    return nullptr;
}
// The constant name of the firmware-update panel's control that holds the widget ("" for none).
std::string FwControlOf(QWidget* w) {
    // Walks up from the widget through its parents. A focus that lands on a widget nested inside a
    // control still maps to that control's name.
    for (; w; w = w->parentWidget())
        if (w->objectName().startsWith("FWUDP_")) return w->objectName().toStdString();
    return {};
}

}  // namespace

// The firmware-update panel and the INI editor are loaded with the main panel as parent. The
// password panel is loaded at top level (0).
TEST(LoaderPanelFile, EveryControlTheCodeUsesExistsWithItsKind) {
    testsupport::ProgramDir dir(kPanelFile);
    RegisterCallbacks();
    const int mainp = plat::LoadPanel(0, kPanelFile, MAINP);
    const int fw = plat::LoadPanel(mainp, kPanelFile, FWUDP);
    const int ini = plat::LoadPanel(mainp, kPanelFile, INIFILEP);
    const int pw = plat::LoadPanel(0, kPanelFile, PASSWORDP);
    // A failed load gives a handle of 0 or less. Asserting stops the test before any control
    // lookup uses such a handle.
    ASSERT_GT(mainp, 0);
    ASSERT_GT(fw, 0);
    ASSERT_GT(ini, 0);
    ASSERT_GT(pw, 0);
    // Each entry pairs a control with the kind string that ControlKind must report for it. A
    // mismatch prints the control's constant.
    struct Expect {
        int panel, control;
        const char* kind;
    };
    const Expect expected[] = {
        {fw, FWUDP_COMPORT, "numeric"},
        {fw, FWUDP_TRY, "button"},
        {fw, FWUDP_READEEPROM, "button"},
        {fw, FWUDP_SAVEEEPROM, "button"},
        {fw, FWUDP_CLEAR, "button"},
        {fw, FWUDP_DISARM, "button"},
        {fw, FWUDP_STATUS, "textbox"},
        {fw, FWUDP_READFW, "button"},
        {fw, FWUDP_ARM, "button"},
        {fw, FWUDP_BACKUPFILE, "string"},
        {ini, INIFILEP_SAVE, "button"},
        {ini, INIFILEP_LOAD, "button"},
        {ini, INIFILEP_RETURN, "button"},
        {ini, INIFILEP_COMMENT, "textbox"},
        {ini, INIFILEP_PAGES, "table"},
        {ini, INIFILEP_CREATEBACKUP, "numeric"},
        {ini, INIFILEP_PROGMEMFIRST, "numeric"},
        {ini, INIFILEP_SPRECFILE, "string"},
        {ini, INIFILEP_SRECFILE, "string"},
        {pw, PASSWORDP_PASSWORD, "string"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(plat::test::ControlKind(e.panel, e.control), e.kind) << e.control;
    // Both counts start at 0, so a failed lookup shows up as a wrong size rather than as garbage.
    // The start-up test below fills exactly these 16 columns in both rows.
    int rows = 0, cols = 0;
    plat::GetNumTableRows(ini, INIFILEP_PAGES, &rows);
    plat::GetNumTableColumns(ini, INIFILEP_PAGES, &cols);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 16);
    // the names of the S-record files and the comment keep within their fields
    int len = 0;
    plat::GetCtrlAttribute(ini, INIFILEP_SPRECFILE, plat::ATTR_MAX_ENTRY_LENGTH, len);
    EXPECT_EQ(len, kFileNameMax);
    plat::GetCtrlAttribute(ini, INIFILEP_SRECFILE, plat::ATTR_MAX_ENTRY_LENGTH, len);
    EXPECT_EQ(len, kFileNameMax);
    plat::DiscardPanel(mainp);
    plat::DiscardPanel(pw);
}

// The names parsed from the panel file must equal the registered names. This catches a name in the
// file with no callback and a registered callback the file never names.
TEST(LoaderPanelFile, EveryCallbackNamedInTheFileIsRegisteredAndEveryRegisteredOneIsUsed) {
    const auto named = testsupport::CallbackNamesInPanelFile(QString(PANELS_DIR) + "/QuillmoteV30.uir");
    // Stops with a clear failure when parsing the file yields no names at all.
    ASSERT_FALSE(named.empty());
    RegisterCallbacks();
    EXPECT_EQ(named, testsupport::RegisteredCallbackNames());
}

// With an empty folder as project directory, StartUp finds no panel file and returns -1. Resetting
// the directory keeps the empty folder from being used by tests run after this one.
TEST(LoaderPanelFile, AMissingPanelFileEndsTheStartUp) {
    testsupport::TempDir empty;
    plat::SetProjectDir(empty.path());
    EXPECT_EQ(StartUp(), -1);
    plat::SetProjectDir("");
}

// Without a sensor, all seven buttons stay reachable and only the firmware-update panel is shown.
// The fields of S keep the start values checked at the end.
TEST_F(LoaderTest, StartWithoutASensor) {
    StartWithoutSensor();
    EXPECT_EQ(Status(), kAdvice + "No serial port found\n" + "CONNECTION FAILURE \n");
    for (int b :
         {FWUDP_TRY, FWUDP_READEEPROM, FWUDP_SAVEEEPROM, FWUDP_READFW, FWUDP_ARM, FWUDP_CLEAR, FWUDP_DISARM})
        EXPECT_TRUE(plat::test::CanReach(fwud(), b)) << b;
    EXPECT_TRUE(plat::PanelVisible(fwud()));
    EXPECT_FALSE(plat::PanelVisible(inip()));
    EXPECT_FALSE(plat::PanelVisible(pwp()));
    EXPECT_EQ(S.filereadOK, 0);
    EXPECT_EQ(S.anzframe, 18);
    EXPECT_EQ(S.sync, 0x55);
}

// Start-up connects at 19200 baud without XON/XOFF and sends exactly one request, order 7, whose
// words 2 to 17 are all zero.
TEST_F(LoaderTest, StartWithASensorShowsItsVersionOnTheNormalLineSetting) {
    StartWithSensor();
    EXPECT_EQ(Status(), kAdvice + Version36() + "\n");
    EXPECT_EQ(sensor.currentBaud(), 19200);
    EXPECT_FALSE(sensor.currentXonXoff());
    ASSERT_EQ(sensor.requests().size(), 1u);
    const auto r = sensor.requests()[0];
    EXPECT_EQ(r.order(), 7);
    for (int i = 2; i < 18; ++i)
        EXPECT_EQ(r.word(i), 0) << "the version request carries pp, zero at start";
    // the page table starts with c - 1 in both rows of column c
    for (int c = 1; c <= 16; ++c) {
        // Both cells start at -5, so an unread cell cannot pass as the expected value. MakePoint
        // takes the column first: column 1 must hold 0, column 16 must hold 15.
        int a = -5, b = -5;
        plat::GetTableCellVal(inip(), INIFILEP_PAGES, plat::MakePoint(c, 1), a);
        plat::GetTableCellVal(inip(), INIFILEP_PAGES, plat::MakePoint(c, 2), b);
        EXPECT_EQ(a, c - 1);
        EXPECT_EQ(b, c - 1);
    }
}

// Both the 48- and 72-character texts are a 13-character prefix plus filler. Of the lengths tried,
// 36, 48 and 72 are shown in full, while 35 and 40 give CONNECTION FAILURE. A NUL at index 10 cuts
// the shown text to its first 10 characters.
TEST_F(LoaderTest, VersionTextsOfEveryLength) {
    struct Case {
        std::string reply;
        std::string shown;
    };
    const std::string v48 = "QV-LOADER-48 " + std::string(35, 'x');
    const std::string v72 = "QV-LOADER-72 " + std::string(59, 'y');
    std::string withNul = Version36();
    withNul[10] = '\0';
    const Case cases[] = {
        {Version36(), Version36() + "\n"},
        {v48, v48 + "\n"},
        {v72, v72 + "\n"},
        {std::string(40, 'z'), "CONNECTION FAILURE \n"},
        {std::string(35, 'z'), "CONNECTION FAILURE \n"},
        {withNul, Version36().substr(0, 10) + "\n"},
    };
    StartWithSensor();
    for (const auto& c : cases) {
        // Labels each failure with the length of the reply that caused it.
        SCOPED_TRACE(c.reply.size());
        sensor.setVersion(c.reply);
        // The status length before the click. StatusSince(mark) then yields only the lines that
        // this click added.
        const std::size_t mark = Status().size();
        ASSERT_TRUE(plat::test::Click(fwud(), FWUDP_TRY));
        EXPECT_EQ(StatusSince(mark), c.shown);
    }
}

// Committing port 7 logs nothing. Trying it fails in one of two wordings, depending on whether the
// device exists. The chosen port stays 7 after the failure, and going back to port 1 reconnects.
TEST_F(LoaderTest, TryToConnectOnAnotherPort) {
    StartWithSensor();
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::CommitValue(fwud(), FWUDP_COMPORT, 7));  // nothing behind COM7
    EXPECT_EQ(Status().size(), mark) << "choosing a port does nothing by itself";
    ASSERT_TRUE(plat::test::Click(fwud(), FWUDP_TRY));
    const std::string log = StatusSince(mark);
    // no COM7 link in the program directory: the port maps to /dev/ttyS6
    EXPECT_TRUE(log == "No serial port found\nCONNECTION FAILURE \n" ||
                log == "Cannot open port\nCONNECTION FAILURE \n")
        << log;
    EXPECT_EQ(ComPort(), 7);
    ASSERT_TRUE(plat::test::CommitValue(fwud(), FWUDP_COMPORT, 1));
    const std::size_t mark2 = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), FWUDP_TRY));
    EXPECT_EQ(StatusSince(mark2), Version36() + "\n");
}

// Clear leaves exactly the advice. Arm without a firmware file only appends the warning lines
// after it.
TEST_F(LoaderTest, ClearEmptiesTheStatusBoxAndShowsTheAdviceAgain) {
    StartWithoutSensor();
    ASSERT_TRUE(plat::test::Click(fwud(), FWUDP_CLEAR));
    EXPECT_EQ(Status(), kAdvice);
    ASSERT_TRUE(plat::test::Click(fwud(), FWUDP_ARM));
    EXPECT_EQ(Status(), kAdvice + " \nATTENTION! \nNo Firmware file was specified. \n");
}

// Every right click on a firmware-update control must open exactly one popup, titled "INFO!",
// holding that control's help text.
TEST_F(LoaderTest, HelpTextsOnARightClick) {
    StartWithoutSensor();
    const struct {
        int control;
        const char* text;
    } cases[] = {
        {FWUDP_COMPORT, text::InfoEditConnect},
        {FWUDP_STATUS, text::InfoStatus},
        {FWUDP_BACKUPFILE, text::InfoDispEEPROMTransferFile},
        {FWUDP_TRY, text::InfoButtonTryToConnect},
        {FWUDP_READEEPROM, text::InfoButtonReadEEPROM},
        {FWUDP_SAVEEEPROM, text::InfoButtonSaveEEPROM},
        {FWUDP_READFW, text::InfoButtonReadFW},
        {FWUDP_CLEAR, text::InfoButtonClearWindow},
        {FWUDP_ARM, text::InfoButtonArmQM},
        {FWUDP_DISARM, text::InfoButtonDisarmQM},
    };
    for (const auto& c : cases) {
        // Cleared for each control, so the count belongs to that control's click alone.
        popups.popups.clear();
        ASSERT_TRUE(plat::test::RightClick(fwud(), c.control)) << c.control;
        ASSERT_EQ(popups.popups.size(), 1u) << c.control;
        EXPECT_EQ(popups.popups[0].title, "INFO!");
        EXPECT_EQ(popups.popups[0].text, c.text);
    }
    // Pins the exact wording of the disarm help text.
    EXPECT_EQ(std::string(text::InfoButtonDisarmQM),
              "Cancle backup.\nWait at least 30 seconds before you use this button!");
    // the INI editor's controls have no help texts
    popups.popups.clear();
    // The INI editor is shown so that its controls receive the clicks. Only the absence of popups
    // is checked, not the click results.
    S.busy = false;
    plat::DisplayPanel(inip());
    for (int c : {INIFILEP_COMMENT, INIFILEP_PAGES, INIFILEP_CREATEBACKUP, INIFILEP_SAVE, INIFILEP_RETURN})
        plat::test::RightClick(inip(), c);
    EXPECT_TRUE(popups.popups.empty());
}

// A technician copies the status box's text (the firmware advice, the sensor's version) into a
// report: a click puts the keyboard into the box, Ctrl+A and Ctrl+C take its text. The click starts
// nothing and typing changes nothing. Tab passes the box by, and Tab in the clicked box goes on from
// its place. With the real mouse and keys.
TEST_F(LoaderTest, TheStatusBoxsTextIsCopiedAfterAClickAndTabPassesItBy) {
    using testsupport::ClickInTheMiddle;
    using testsupport::PressKey;
    StartWithSensor();
    const std::string shown = kAdvice + Version36() + "\n";
    ASSERT_EQ(Status(), shown);
    QWidget* box = WidgetNamed("FWUDP_STATUS");
    QWidget* comPort = WidgetNamed("FWUDP_COMPORT");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(comPort, nullptr);
    // Real mouse and key events need an active window. The wait allows up to 30 seconds for it.
    box->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box->window(), 30000));
    ClickInTheMiddle(comPort);  // the COM port field has the keyboard first
    ASSERT_EQ(FwControlOf(QApplication::focusWidget()), "FWUDP_COMPORT");
    // Taken before the keys are pressed, so the later count proves that none of them sent anything
    // to the sensor.
    const std::size_t requests = sensor.requests().size();

    ClickInTheMiddle(box);
    EXPECT_EQ(FwControlOf(QApplication::focusWidget()), "FWUDP_STATUS");
    EXPECT_EQ(testsupport::SelectAllAndCopy(), shown);
    // Plain X, Return, Backspace, Ctrl+V and Ctrl+X must leave the box's text, the sensor, the
    // popups and the busy flag as they were.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_X, Qt::KeyboardModifiers()}, std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Backspace, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
          std::pair{Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)}})
        PressKey(key, modifiers);
    EXPECT_EQ(Status(), shown);
    EXPECT_EQ(sensor.requests().size(), requests) << "nothing was sent to the sensor";
    EXPECT_TRUE(popups.popups.empty());
    EXPECT_FALSE(S.busy);

    // Tab from the clicked box goes to Clear, and Shift+Tab goes to the backup-file field. The
    // box's place thus lies between those two, as the round below also shows.
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(FwControlOf(QApplication::focusWidget()), "FWUDP_CLEAR");
    ClickInTheMiddle(box);
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FwControlOf(QApplication::focusWidget()), "FWUDP_BACKUPFILE");

    // Tab round from the COM port field: the box is no stop.
    ClickInTheMiddle(comPort);
    std::vector<std::string> round;
    // Capped at 20 presses, so a tab order that never returns to the COM port field still ends the
    // loop.
    for (int i = 0; i < 20; ++i) {
        PressKey(Qt::Key_Tab);
        const std::string now = FwControlOf(QApplication::focusWidget());
        if (now == "FWUDP_COMPORT") break;
        round.push_back(now);
    }
    EXPECT_EQ(round, (std::vector<std::string>{"FWUDP_TRY", "FWUDP_READFW", "FWUDP_ARM", "FWUDP_DISARM",
                                               "FWUDP_READEEPROM", "FWUDP_SAVEEEPROM", "FWUDP_BACKUPFILE",
                                               "FWUDP_CLEAR"}));
    EXPECT_EQ(Status(), shown);
}

// Closing the firmware-update panel or the INI editor asks for no quit, and the firmware-update
// panel stays visible. Only closing the main panel asks to quit. RunUserInterface then returns at
// once and clears the request.
TEST_F(LoaderTest, OnlyClosingTheMainPanelEndsTheProgram) {
    StartWithoutSensor();
    EXPECT_TRUE(plat::test::ClosePanel(fwud()));
    EXPECT_FALSE(plat::QuitRequested());
    EXPECT_TRUE(plat::PanelVisible(fwud()));
    plat::DisplayPanel(inip());
    EXPECT_TRUE(plat::test::ClosePanel(inip()));
    EXPECT_FALSE(plat::QuitRequested());
    plat::HidePanel(inip());
    EXPECT_TRUE(plat::test::ClosePanel(mainp()));
    EXPECT_TRUE(plat::QuitRequested());
    plat::RunUserInterface();  // returns at once: the quit was asked before
    EXPECT_FALSE(plat::QuitRequested());
}

// After ShutDown the COM1 port is closed.
TEST_F(LoaderTest, ThePortIsClosedAtTheEnd) {
    StartWithSensor();
    EXPECT_TRUE(plat::IsComOpen(1));
    ShutDown();
    // Marks the program as no longer started, since ShutDown has already run in the test body.
    started = false;
    EXPECT_FALSE(plat::IsComOpen(1));
}
