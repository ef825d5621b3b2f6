// What a user does while an action of QuillmoteV30 runs: clicks on the dimmed buttons, and closing the
// program. End to end against the simulated sensor over a pseudo-terminal.
#include <QTimer>

#include "tests/loader/loader_fixture.h"
#include "tests/support/user_input.h"

using namespace loadertest;
using quillmote::S;
using testsupport::QueueClick;
using testsupport::ShownWidget;

namespace {

// The buttons a user clicks while the action runs: CLEAR empties the status box, READ FIRMWARE and
// READ EEPROM open their file choice.
constexpr const char* kClicked[] = {"FWUDP_CLEAR", "FWUDP_READFW", "FWUDP_READEEPROM"};

struct BusyCase {
    const char* name;
    bool update;  // ARM QUILLMOTE with a prepared update, else TRY TO CONNECT
};
void PrintTo(const BusyCase& c, std::ostream* os) {
    *os << c.name;
}

class ClicksDuringAnAction : public LoaderTest, public ::testing::WithParamInterface<BusyCase> {};

// Both actions end with the line check, whose one-second pause lets no event run: what the user
// clicked meanwhile is still pending when the action ends. The clicks are queued as the action's
// last step has been reported (the sensor's version text), so the next event processing, the
// action's end, is the first to see them.
TEST_P(ClicksDuringAnAction, ClicksOnDimmedButtonsAreDroppedNotRunAfterwards) {
    const BusyCase& c = GetParam();
    StartWithSensor();
    int button = quillmote::FWUDP_TRY;
    std::string lastStep = Version36();
    if (c.update) {
        PrepareUpdate(Join(FirmwareLines(4)));
        sim::BootScript script;
        script.promptDelay = 0.05;
        sensor.setBootScript(script);
        button = quillmote::FWUDP_ARM;
        lastStep = "Firmeware Update successful! \n\n" + Version36();
    }
    for (const char* name : kClicked)
        ASSERT_NE(ShownWidget(name), nullptr) << name;
    popups.popups.clear();
    const std::size_t mark = Status().size();
    std::string statusAtTheClicks;
    plat::test::When([&] { return StatusSince(mark).find(lastStep) != std::string::npos; },
                     [&] {
                         statusAtTheClicks = Status();
                         for (const char* name : kClicked)
                             QueueClick(ShownWidget(name));
                     });
    ASSERT_TRUE(plat::test::Click(fwud(), button));
    plat::ProcessSystemEvents();  // anything still pending after the action
    ASSERT_FALSE(statusAtTheClicks.empty()) << "the action's last step was not seen\n" << Status();
    EXPECT_EQ(Status(), statusAtTheClicks);
    EXPECT_EQ(popups.count("file"), 0u);
    EXPECT_FALSE(S.busy);
    EXPECT_FALSE(Dimmed(fwud(), quillmote::FWUDP_CLEAR));

    // The same click on the button once it is live acts.
    QueueClick(ShownWidget("FWUDP_CLEAR"));
    plat::ProcessSystemEvents();
    EXPECT_EQ(Status(), quillmote::text::kAdvice);
}

const BusyCase kBusyCases[] = {{"TryToConnect", false}, {"ArmQuillmote", true}};
INSTANTIATE_TEST_SUITE_P(Actions, ClicksDuringAnAction, ::testing::ValuesIn(kBusyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A close asked for while a backup runs: the backup is read to its end and written whole, then the
// event loop ends, as it does after any close.
TEST_F(LoaderTest, ACloseDuringABackupEndsTheProgramOnceTheBackupIsWritten) {
    StartWithSensor();
    FillSensorPages();
    sensor.clearLog();
    const std::string path = dir.file("EEPROM_Backup.dat");
    popups.files = {path};
    bool closed = false;
    plat::test::When([this] { return sensor.requests().size() >= 100; },
                     [&, this] {
                         closed = plat::test::ClosePanel(mainp());
                         EXPECT_FALSE(plat::QuitRequested()) << "the backup is never cut short";
                     });
    bool endAsked = false;
    // READ EEPROM clicked from the event loop, as a user does.
    QTimer::singleShot(0, [&, this] {
        EXPECT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_READEEPROM));
        endAsked = plat::QuitRequested();
        if (!endAsked) plat::QuitUserInterface(0);  // the test's own end of the loop
    });
    plat::RunUserInterface();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(endAsked) << "the program stays open after the backup";
    EXPECT_EQ(sensor.requests().size(), 512u);
    std::string expected;
    for (int p = 0; p < 16; ++p)
        for (int w = 0; w < 256; ++w)
            expected += std::to_string(Pattern(p, w)) + (w == 255 ? "\r\n" : "\t");
    EXPECT_EQ(testsupport::ReadFile(path), expected);
    EXPECT_NE(Status().find("Backup File has been created!"), std::string::npos);
}

}  // namespace
