// Panel files are read safely: a value outside its range, a size beyond the limits, a wrong JSON type,
// an unknown kind or key refuses the whole file with a message that names the panel and the control,
// and nothing of it is built.
#include <filesystem>
#include <fstream>

#include "tests/platform/ui_fixture.h"
#include "tests/support/scratch_dir.h"

namespace uitest {
namespace {

// One refused-file case: `name` is the test name, `content` is written to disk as-is, and `says`
// must appear somewhere in the error text.
struct BadFile {
    const char* name;
    std::string content;  // the whole file
    const char* says;     // a part of the message
};
// GoogleTest calls this to show a parameter, so a failing case is shown by its name and not by its
// content, which can run to megabytes.
void PrintTo(const BadFile& b, std::ostream* os) {
    *os << b.name;
}

// A file with one panel MAINP holding the given controls.
std::string Panel(const std::string& controls, const std::string& panelKeys = "") {
    // `panelKeys` is spliced in right after "height", so it must start with a comma. `controls` is
    // a comma-separated list of control objects; an empty string gives a panel with an empty
    // "controls" list.
    return R"({"panels": [{"resource": 1, "name": "MAINP", "title": "t", "width": 300, "height": 200)" +
           panelKeys + R"(, "controls": [)" + controls + "]}]}";
}
// One control named CTRL with id 2 and the given keys.
std::string One(const std::string& keys) {
    // The literal ends in ", " before `keys`, so `keys` must not be empty or the object ends in a
    // trailing comma and is not JSON.
    return Panel(R"({"id": 2, "name": "CTRL", "x": 10, "y": 10, "w": 80, "h": 24, )" + keys + "}");
}
// Joins n copies of `item` with commas and no brackets; for example, Repeat("{}", 3) gives
// "{},{},{}", and n of 0 gives an empty string.
std::string Repeat(const std::string& item, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + item;
    return s;
}
// A panel with a table of 100000 cells.
std::string BigTablePanel(int resource) {
    // 1000 rows times 100 columns is 100000 cells, within each single-table limit. Three such
    // panels give 300000, over the 200000 total. The panel has no name or size keys, and
    // `resource` keeps the three panels' resources distinct.
    return R"({"resource": )" + std::to_string(resource) +
           R"(, "controls": [{"id": 2, "kind": "table", "rows": 1000, "columns": [)" + Repeat("{}", 100) +
           "]}]}";
}
// A page holding a tab control of 64 pages like `page`.
std::string TabPage(const std::string& page) {
    // A page has 64 pages, the most one tab may hold. Nesting it as TabPage(TabPage("{}")) inside
    // another 64-page tab gives 64*64*64 = 262144 innermost pages, far over the 20000 total, while
    // no single tab breaks its own limit.
    return R"({"controls": [{"id": 2, "kind": "tab", "pages": [)" + Repeat(page, 64) + "]}]}";
}
// Builds a "controls" list of `depth` nested tab controls, each with one page holding the next
// level. Tabs(0) is "[]" and Tabs(1) is one tab whose only page has no controls.
std::string Tabs(int depth) {
    if (depth == 0) return "[]";
    return R"([{"id": 2, "name": "T", "kind": "tab", "pages": [{"title": "p", "controls": )" +
           Tabs(depth - 1) + "}]}]";
}

// For TabsTooDeep, substr(1, size - 2) strips the outer brackets of Tabs(6), because Panel adds
// its own list brackets around the controls.
const BadFile kBadFiles[] = {
    {"IntRangeBeyondInt", One(R"("kind": "numeric", "type": "int", "min": -1e12, "max": 5)"),
     "MAINP, control CTRL (id 2): key \"min\" is -1000000000000, outside"},
    {"UShortBelowZero", One(R"("kind": "numeric", "type": "ushort", "min": -1)"), "key \"min\""},
    {"MinAboveMax", One(R"("kind": "numeric", "min": 5, "max": 1)"), "min 5 is above max 1"},
    {"ValueOutsideRange", One(R"("kind": "numeric", "type": "int", "min": 0, "max": 4, "value": 9)"),
     "\"value\""},
    {"IntValueNotWhole", One(R"("kind": "numeric", "type": "int", "value": 2.5)"), "not a whole number"},
    {"UnknownNumberType", One(R"("kind": "numeric", "type": "float")"), "no numeric type"},
    {"TableTooLong", One(R"("kind": "table", "rows": 2000000, "columns": [{"type": "int"}])"),
     "key \"rows\""},
    {"TableTooWide", One(R"("kind": "table", "rows": 1, "columns": [)" + Repeat("{}", 101) + "]"),
     "more than 100 entries"},
    {"UnknownColumnType", One(R"("kind": "table", "rows": 1, "columns": [{"type": "float"}])"),
     "column 1: type \"float\""},
    {"MoreRowLabelsThanRows", One(R"("kind": "table", "rows": 1, "rowLabels": ["a", "b"])"), "row labels"},
    {"CellValueOutOfItsColumn",
     One(R"("kind": "table", "rows": 1, "columns": [{"type": "ushort"}], "values": [[-1]])"), "cell (1, 1)"},
    {"LabelNotText", One(R"("kind": "button", "label": 5)"), "key \"label\" is a number, not a text"},
    {"DimmedNotBool", One(R"("kind": "button", "dimmed": "yes")"), "key \"dimmed\""},
    {"UnknownKind", One(R"("kind": "knob")"), "unknown kind \"knob\""},
    {"UnknownKey", One(R"("kind": "button", "colour": 1)"), "unknown key \"colour\""},
    {"KeyOfAnotherKind", One(R"("kind": "string", "precision": 2)"), "unknown key \"precision\""},
    {"NoKind", One(R"("label": "x")"), "key \"kind\" is missing"},
    {"IdNotWhole", Panel(R"({"id": 1.5, "kind": "button"})"), "key \"id\" is 1.5"},
    {"IdZero", Panel(R"({"id": 0, "kind": "button"})"), "key \"id\" is 0"},
    {"IdTooLarge", Panel(R"({"id": 40000, "kind": "button"})"), "key \"id\""},
    {"DuplicateId",
     Panel(R"({"id": 3, "name": "A", "kind": "button"}, {"id": 3, "name": "B", "kind": "button"})"),
     "control B (id 3): id 3 is used twice"},
    {"NegativeWidth", One(R"("kind": "button", "w": -5)"), "key \"w\""},
    {"FarAway", One(R"("kind": "button", "x": 1e9)"), "key \"x\""},
    {"BadColour", One(R"("kind": "button", "textColor": "0xGG0000")"), "not a colour"},
    {"ColourTooLarge", One(R"("kind": "led", "onColor": 16777217)"), "key \"onColor\""},
    {"RingItemMalformed", One(R"("kind": "ring", "items": [["a"]])"), "item 0"},
    {"RingValueOfNoItem", One(R"("kind": "ring", "items": [["a", 1]], "value": 2)"), "no item's value"},
    {"TooManyTraces", One(R"("kind": "stripchart", "traces": [)" + Repeat("{}", 17) + "]"), "more than 16"},
    {"NoTrace", One(R"("kind": "stripchart", "traces": [])"), "at least one trace"},
    {"TooManyPointsPerScreen", One(R"("kind": "stripchart", "traces": [{}], "pointsPerScreen": 200000)"),
     "pointsPerScreen"},
    {"UnknownXNumbers", One(R"("kind": "stripchart", "traces": [{}], "xNumbers": "time")"), "xNumbers"},
    {"AxisEmptyRange", One(R"("kind": "graph", "yAxis": {"min": 5, "max": 5})"), "axis \"yAxis\": min 5"},
    {"AxisAutoNotBool", One(R"("kind": "graph", "xAxis": {"auto": "yes"})"), "key \"auto\""},
    {"TooManyCursors", One(R"("kind": "graph", "cursors": 100)"), "key \"cursors\""},
    {"SliderEmptyRange", One(R"("kind": "slider", "min": 3, "max": 3)"), "not below max"},
    {"TooManyPages", One(R"("kind": "tab", "pages": [)" + Repeat("{}", 65) + "]"), "more than 64"},
    {"PageWithUnknownKey", One(R"("kind": "tab", "pages": [{"title": "p", "size": 3}])"),
     "page 0: unknown key"},
    {"TabsTooDeep", Panel(Tabs(6).substr(1, Tabs(6).size() - 2)), "nest deeper"},
    {"NoShortcutKey", One(R"("kind": "button", "shortcut": "NoSuchKey")"), "shortcut"},
    {"LabelTooLong", One(R"("kind": "button", "label": ")" + std::string(2000, 'a') + "\""), "longer than"},
    {"StringValueLongerThanItsField", One(R"("kind": "string", "maxLength": 3, "value": "abcd")"),
     "maxLength"},
    {"PanelWithoutResource", R"({"panels": [{"name": "P", "controls": []}]})", "panel P: key \"resource\""},
    {"PanelWithUnknownKey", Panel("", R"(, "bgColor": 5, "callback": "PanelCB", "x": 1)"),
     "unknown key \"x\""},
    {"PanelTooWide", R"({"panels": [{"resource": 1, "name": "P", "width": 1000000}]})",
     "panel P: key \"width\""},
    {"TooManyTableCellsInAll",
     "{\"panels\": [" + BigTablePanel(1) + "," + BigTablePanel(2) + "," + BigTablePanel(3) + "]}",
     "more than 200000 table cells"},
    {"TooManyPagesInAll", One(R"("kind": "tab", "pages": [)" + Repeat(TabPage(TabPage("{}")), 64) + "]"),
     "more than 20000 controls and pages"},
    {"DuplicateResource",
     R"({"panels": [{"resource": 1, "name": "A", "controls": []}, {"resource": 1, "name": "B", "controls": []}]})",
     "panel B: resource 1 is used twice"},
    {"PanelsNotAList", R"({"panels": {}})", "key \"panels\""},
    {"NoPanels", R"({"windows": []})", "key \"panels\" is missing"},
    {"NotJson", "{\"panels\": [", "panel file"},
    {"ControlNotAnObject", Panel("5"), "not an object"},
};

// Each parameter writes one bad file, loads it, and checks that the load is refused with a message
// naming both the file and the fault.
class BadPanelFile : public ::testing::TestWithParam<BadFile> {
  protected:
    std::string path;
    // CtrlCB and PanelCB are registered so that a case naming them, such as PanelWithUnknownKey
    // with "PanelCB", is refused for its own defect and not for an unknown callback.
    void SetUp() override {
        plat::InitCVIRTE();
        plat::CallbackTable t;
        t.controls = {{"CtrlCB", CtrlCB}};
        t.panels = {{"PanelCB", PanelCB}};
        plat::SetCallbackTable(t);
        // The file name carries the case name, so each case writes and removes its own file.
        path =
            (std::filesystem::temp_directory_path() / ("plat-bad-" + std::string(GetParam().name) + ".uir"))
                .string();
    }
    // Runs even when the test body fails, so no bad file is left in the temp directory.
    void TearDown() override { std::filesystem::remove(path); }
};

TEST_P(BadPanelFile, IsRefusedWithAMessageThatNamesWhere) {
    // The temporary stream is flushed and closed at the end of this statement, before LoadPanel
    // opens the file.
    std::ofstream(path) << GetParam().content;
    // The last argument is the resource to load, which every good panel in these files has as 1.
    const int h = plat::LoadPanel(0, path, 1);
    EXPECT_LT(h, 0);
    const std::string error = plat::GetPanelFileError();
    // The message must name the file's path as well as the place inside it.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    // Only if the file was wrongly accepted: the panel is discarded so it does not stay behind for
    // later cases.
    if (h > 0) plat::DiscardPanel(h);
}

// The case name becomes the test name, so names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadPanelFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanelFile, AGoodFileLoadsAndAFixedFileIsReadAgain) {
    plat::InitCVIRTE();
    plat::CallbackTable t;
    t.controls = {{"CtrlCB", CtrlCB}};
    t.panels = {{"PanelCB", PanelCB}};
    plat::SetCallbackTable(t);
    const std::string path = (std::filesystem::temp_directory_path() / "plat-fixed.uir").string();
    // -1e12 does not fit an int, so this first load must be refused.
    std::ofstream(path) << One(R"("kind": "numeric", "type": "int", "min": -1e12)");
    EXPECT_LT(plat::LoadPanel(0, path, 1), 0);
    // the same path, corrected (another size, so it is read again)
    std::ofstream(path) << One(R"("kind": "numeric", "type": "int", "min": -100, "max": 100, "value": 7)");
    // The file now holds a valid range with 7 inside it, so the same path must load.
    const int h = plat::LoadPanel(0, path, 1);
    ASSERT_GT(h, 0) << plat::GetPanelFileError();
    // A successful load clears the message left by the refused load before it.
    EXPECT_EQ(plat::GetPanelFileError(), "");
    int v = 0;
    // The "value" key from the file is the control's starting value.
    plat::GetCtrlVal(h, 2, v);
    EXPECT_EQ(v, 7);
    // The file holds only resource 1, so asking for resource 2 fails with UIE_RESOURCE and not
    // with a file error.
    EXPECT_EQ(plat::LoadPanel(0, path, 2), plat::UIE_RESOURCE);
    // Discarded before the next load so this test leaves no panel behind.
    plat::DiscardPanel(h);
    // a callback the program does not have
    std::ofstream(path) << One(R"("kind": "button", "callback": "NoSuchCB", "label": "Go on")");
    // NoSuchCB is not in the registered table, which holds only CtrlCB and PanelCB.
    EXPECT_EQ(plat::LoadPanel(0, path, 1), plat::UIE_CALLBACK);
    EXPECT_NE(plat::GetPanelFileError().find("NoSuchCB"), std::string::npos);
    std::filesystem::remove(path);
    // With the file removed, loading the same path gives UIE_FILE.
    EXPECT_EQ(plat::LoadPanel(0, path, 1), plat::UIE_FILE);
}

// A callback the program does not have ends the build wherever it is named, also when a part of the
// panel (tab pages among it) is already built; nothing of the panel is left.
struct UnknownCallback {
    // Case name, used as the test name and as the printed parameter.
    const char* name;
    // Control objects placed in MAINP through Panel, so they must not carry the outer list
    // brackets.
    std::string controls;  // of the panel MAINP
};
void PrintTo(const UnknownCallback& u, std::ostream* os) {
    *os << u.name;
}
// A tab page whose one button uses the registered CtrlCB, so this page builds without error before
// the failing part is reached.
const std::string kGoodPage =
    R"({"title": "a", "controls": [{"id": 2, "kind": "button", "callback": "CtrlCB"}]})";
// In every case the unknown callback comes after parts that build cleanly: a control, a good page,
// or a whole tab control.
const UnknownCallback kUnknownCallbacks[] = {
    {"OfAControl", R"({"id": 2, "kind": "button", "callback": "CtrlCB"},
                      {"id": 3, "kind": "button", "callback": "NoSuchCB"})"},
    {"OfAControlOnATabPage",
     R"({"id": 2, "kind": "tab", "pages": [)" + kGoodPage +
         R"(, {"title": "b", "controls": [{"id": 2, "kind": "button", "callback": "CtrlCB"},
                                           {"id": 3, "kind": "button", "callback": "NoSuchCB"}]}]})"},
    {"OfATabPage",
     R"({"id": 2, "kind": "tab", "pages": [)" + kGoodPage + R"(, {"title": "b", "callback": "NoSuchCB"}]})"},
    {"OfAControlAfterATab", R"({"id": 2, "kind": "tab", "pages": [)" + kGoodPage + R"(]},
                              {"id": 3, "kind": "button", "callback": "NoSuchCB"})"},
};

// Has no setup of its own; the test body registers the callbacks itself.
class UnknownCallbackInFile : public ::testing::TestWithParam<UnknownCallback> {};

TEST_P(UnknownCallbackInFile, EndsTheBuildAndLeavesNothing) {
    plat::InitCVIRTE();
    plat::CallbackTable t;
    t.controls = {{"CtrlCB", CtrlCB}};
    t.panels = {{"PanelCB", PanelCB}};
    plat::SetCallbackTable(t);
    const testsupport::ScratchDir dir;
    // The file holds only MAINP with the case's controls, so UIE_CALLBACK can come only from
    // NoSuchCB.
    const std::string path = dir.Write("unknown.uir", Panel(GetParam().controls)).string();
    // A panel with no controls, loaded around the failing load to bracket the handles it used.
    const std::string good = dir.Write("good.uir", Panel("")).string();
    // handles are handed out in turn: the panels of the failed build lie between these two
    const int before = plat::LoadPanel(0, good, 1);
    ASSERT_GT(before, 0) << plat::GetPanelFileError();
    EXPECT_EQ(plat::LoadPanel(0, path, 1), plat::UIE_CALLBACK);
    EXPECT_NE(plat::GetPanelFileError().find("NoSuchCB"), std::string::npos) << plat::GetPanelFileError();
    const int after = plat::LoadPanel(0, good, 1);
    // A gap of at least one handle shows the failed build did create panels before it stopped.
    ASSERT_GT(after, before + 1);
    // Every handle handed out during the failed build must be gone, including panels for tab pages
    // built before the failure.
    for (int h = before + 1; h < after; ++h)
        EXPECT_FALSE(plat::PanelExists(h)) << h;
    // Both bracketing panels loaded fine, so both are discarded here.
    plat::DiscardPanel(before);
    plat::DiscardPanel(after);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnknownCallbackInFile, ::testing::ValuesIn(kUnknownCallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanelFile, AFileTooLargeIsNotRead) {
    const std::string path = (std::filesystem::temp_directory_path() / "plat-huge.uir").string();
    {
        // The inner block closes the stream, so the whole file is on disk before LoadPanel is
        // called.
        std::ofstream f(path);
        // The rest of the content is valid JSON with no panels, so the only reason to refuse it is
        // its size.
        f << R"({"panels": [], "pad": ")";
        const std::string chunk(1 << 20, ' ');
        // 17 chunks of 1 << 20 spaces is 17825792 bytes of padding.
        for (int i = 0; i < 17; ++i)
            f << chunk;
        f << "\"}";
    }
    // A file this large gives UIE_FILE, the same code as a missing file, and the message says why.
    EXPECT_EQ(plat::LoadPanel(0, path, 1), plat::UIE_FILE);
    EXPECT_NE(plat::GetPanelFileError().find("larger than"), std::string::npos) << plat::GetPanelFileError();
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace uitest
