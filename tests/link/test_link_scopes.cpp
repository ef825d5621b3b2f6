// The connection panel alike in the three scopes: the server history's list, the order Tab takes
// through the panel, and the reason a link did not open shown beside "TIMEOUT".
#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <vector>

#include <unistd.h>

#include "loader/ids.h"
#include "loader/quillmote.h"
#include "sim/sensor_sim.h"
#include "tests/link/scopes_fixture.h"

using namespace scopestest;

namespace {

const Scope* const kScopes[] = {&kQvHuex, &kV16, &kV10};

// A COM port without a device: no link in the program directory, no /dev/ttyS199.
constexpr int kMissingCom = 200;

// ---- the server history's list ----

// What the user did in the server field before the list opens, and what follows.
enum class Before { Nothing, Typed, TypedAndReturn };
enum class Then { Look, DownAndReturn };

struct ListCase {
    const char* name;
    Before before;
    const char* typed;
    Then then;
    std::vector<std::string> entries;  // the list as it opens, newest first
    std::string highlighted;           // the entry the open list stands on
    std::string field;                 // what the field shows at the end
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<std::string> kHistory = {"a.example", "b.example", "c.example"};

const ListCase kListCases[] = {
    {"OpensOnTheShownEntry", Before::Nothing, "", Then::Look, kHistory, "b.example", "b.example"},
    {"DownThenReturnTakesTheNextEntry", Before::Nothing, "", Then::DownAndReturn, kHistory, "b.example",
     "c.example"},
    {"ANewNameTypedIsCommittedByTheListButton",
     Before::Typed,
     "n.example",
     Then::Look,
     {"n.example", "a.example", "b.example", "c.example"},
     "n.example",
     "n.example"},
    {"AnEntryTypedMovesUpAndIsShown",
     Before::Typed,
     "c.example",
     Then::Look,
     {"c.example", "a.example", "b.example"},
     "c.example",
     "c.example"},
    {"ANewNameCommittedByReturn",
     Before::TypedAndReturn,
     "n.example",
     Then::Look,
     {"n.example", "a.example", "b.example", "c.example"},
     "n.example",
     "n.example"},
};

class ServerList : public ScopeTest,
                   public ::testing::WithParamInterface<std::tuple<const Scope*, ListCase>> {};

// The field shows b.example of a three-name history; the list is opened with its button, as a user
// does, after what the case types.
TEST_P(ServerList, OpensOnTheFieldsEntryWithAllItsEntries) {
    const auto& [s, c] = GetParam();
    SetUpScope(*s);
    std::string history;
    for (const std::string& name : kHistory)
        history += HistoryRecord(name);
    WriteHistory(history);
    WriteSettings(0, kMissingCom, "b.example", "5000");  // fails at once, nothing is connected
    Start();
    ASSERT_TRUE(plat::test::CommitValue(ifp(), scope->ifProtocol, 1));  // the server field shows
    ActivateInterfaceWindow();
    auto* field = WidgetNamed<QComboBox>("INTERFACEP_SERVER");
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->lineEdit()->text().toStdString(), "b.example");

    if (c.before != Before::Nothing) {
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        field->lineEdit()->selectAll();
        QTest::keyClicks(field, c.typed);
        if (c.before == Before::TypedAndReturn) QTest::keyClick(field, Qt::Key_Return);
    }
    QStyleOptionComboBox opt;
    opt.initFrom(field);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QRect arrow =
        field->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, field);
    QTest::mouseClick(field, Qt::LeftButton, {}, arrow.center());
    QAbstractItemView* view = field->view();
    ASSERT_TRUE(view->isVisible()) << "the list is open";

    std::vector<std::string> shown;
    for (int r = 0; r < field->count(); ++r)
        shown.push_back(field->itemText(r).toStdString());
    EXPECT_EQ(shown, c.entries);
    ASSERT_TRUE(view->currentIndex().isValid());
    EXPECT_EQ(view->currentIndex().data().toString().toStdString(), c.highlighted);
    // Every entry has its row in the open list: none is cut off or scrolled away.
    const QRect inside = view->viewport()->rect();
    for (int r = 0; r < view->model()->rowCount(); ++r)
        EXPECT_TRUE(inside.contains(view->visualRect(view->model()->index(r, 0)))) << "row " << r;

    if (c.then == Then::DownAndReturn) {
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        field->hidePopup();
    }
    EXPECT_EQ(field->lineEdit()->text().toStdString(), c.field);
    std::string saved;
    for (const std::string& name : c.entries)
        saved += HistoryRecord(name);
    if (c.before != Before::Nothing) {
        EXPECT_EQ(History(), saved);
    }
    EXPECT_EQ(popups.count("message"), 1u) << "only the failed start-up connect";
}

INSTANTIATE_TEST_SUITE_P(Link, ServerList,
                         ::testing::Combine(::testing::ValuesIn(kScopes), ::testing::ValuesIn(kListCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// A click on the panel's own background leaves the field as a click on a control does.
class BackgroundClick : public ScopeTest, public ::testing::WithParamInterface<const Scope*> {};

TEST_P(BackgroundClick, CommitsTheTypedServerOnce) {
    SetUpScope(*GetParam());
    WriteHistory(HistoryRecord("a.example"));
    WriteSettings(0, kMissingCom, "a.example", "5000");
    Start();
    ASSERT_TRUE(plat::test::CommitValue(ifp(), scope->ifProtocol, 1));
    ActivateInterfaceWindow();
    auto* field = WidgetNamed<QComboBox>("INTERFACEP_SERVER");
    QWidget* panel = WidgetNamed("INTERFACEP");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    field->lineEdit()->selectAll();
    QTest::keyClicks(field, "n.example");
    ASSERT_EQ(History(), HistoryRecord("a.example")) << "typing alone commits nothing";

    // a point of the panel that no control covers
    QPoint bare(-1, -1);
    for (int y = panel->height() - 4; y > 0 && bare.x() < 0; y -= 4)
        for (int x = 4; x < panel->width() && bare.x() < 0; x += 4)
            if (!panel->childAt(x, y)) bare = QPoint(x, y);
    ASSERT_GE(bare.x(), 0);
    QTest::mouseClick(panel, Qt::LeftButton, {}, bare);
    EXPECT_EQ(History(), HistoryRecord("n.example") + HistoryRecord("a.example"));
    EXPECT_STREQ(sensorlink::g.ipBuf, "n.example");
    // Leaving the field afterwards commits nothing more.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(History(), HistoryRecord("n.example") + HistoryRecord("a.example"));
}

INSTANTIATE_TEST_SUITE_P(Link, BackgroundClick, ::testing::ValuesIn(kScopes),
                         [](const auto& info) { return std::string(info.param->name); });

// ---- the order Tab takes ----

struct TabCase {
    const Scope* scope;
    int protocol;
    std::vector<std::string> order;  // from PROTOCOL on, until Tab comes back to it or leaves the panel
};

void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.scope->name << (c.protocol ? " TCP/IP" : " RS-232");
}

class TabOrder : public ScopeTest, public ::testing::WithParamInterface<TabCase> {};

// Without a sensor: ACCEPT is dimmed, and Tab passes it by; so it does the fields that the protocol
// hides.
TEST_P(TabOrder, FollowsTheLayoutTopToBottomAndLeftToRight) {
    const TabCase& c = GetParam();
    SetUpScope(*c.scope);
    WriteSettings(0, kMissingCom, "a.example", "5000");
    Start();
    ASSERT_TRUE(plat::test::CommitValue(ifp(), scope->ifProtocol, c.protocol));
    ActivateInterfaceWindow();
    QWidget* protocol = WidgetNamed("INTERFACEP_PROTOCOL");
    ASSERT_NE(protocol, nullptr);
    protocol->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(InterfaceControlOf(QApplication::focusWidget()), "INTERFACEP_PROTOCOL");
    std::vector<std::string> order{"INTERFACEP_PROTOCOL"};
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const std::string now = InterfaceControlOf(QApplication::focusWidget());
        if (now.empty() || now == "INTERFACEP_PROTOCOL") break;
        order.push_back(now);
    }
    EXPECT_EQ(order, c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Link, TabOrder,
    ::testing::Values(
        TabCase{&kQvHuex,
                0,
                {"INTERFACEP_PROTOCOL", "INTERFACEP_COMPORT", "INTERFACEP_TRY", "INTERFACEP_DISCARD",
                 "INTERFACEP_SENSORID"}},
        TabCase{&kQvHuex,
                1,
                {"INTERFACEP_PROTOCOL", "INTERFACEP_SERVER", "INTERFACEP_PORT", "INTERFACEP_TRY",
                 "INTERFACEP_DISCARD", "INTERFACEP_SENSORID"}},
        TabCase{
            &kV16, 0, {"INTERFACEP_PROTOCOL", "INTERFACEP_COMPORT", "INTERFACEP_BAUDRATE", "INTERFACEP_TRY"}},
        TabCase{&kV16, 1, {"INTERFACEP_PROTOCOL", "INTERFACEP_SERVER", "INTERFACEP_PORT", "INTERFACEP_TRY"}},
        TabCase{
            &kV10, 0, {"INTERFACEP_PROTOCOL", "INTERFACEP_COMPORT", "INTERFACEP_TRY", "INTERFACEP_DISCARD"}},
        TabCase{&kV10,
                1,
                {"INTERFACEP_PROTOCOL", "INTERFACEP_SERVER", "INTERFACEP_PORT", "INTERFACEP_TRY",
                 "INTERFACEP_DISCARD"}}),
    [](const auto& info) {
        return std::string(info.param.scope->name) + (info.param.protocol ? "_Tcp" : "_Rs232");
    });

// ---- the reason a link did not open ----

// What the settings file holds: a TCP port nothing listens on, a COM port without a device, a TCP
// port that is no whole number (refused before any connect), COM port 0 (below the field's range,
// so COM port 1 is tried, here without a device).
enum class Failure { RefusedTcpPort, MissingComPort, NoWholeTcpPort, ComPortZero };
const char* FailureName(Failure f) {
    switch (f) {
        case Failure::RefusedTcpPort:
            return "RefusedTcpPort";
        case Failure::MissingComPort:
            return "MissingComPort";
        case Failure::NoWholeTcpPort:
            return "NoWholeTcpPort";
        case Failure::ComPortZero:
            return "ComPortZero";
    }
    return "";
}
void PrintTo(Failure f, std::ostream* os) {
    *os << FailureName(f);
}

class LinkNotOpened : public ScopeTest,
                      public ::testing::WithParamInterface<std::tuple<const Scope*, Failure>> {};

// The time-out report follows at once; the reason stays readable in its message.
TEST_P(LinkNotOpened, ShowsTheErrorTextBesideTimeout) {
    const auto& [s, failure] = GetParam();
    SetUpScope(*s);
    switch (failure) {
        case Failure::RefusedTcpPort: {
            int freePort;
            {
                sim::SensorSim probe;
                freePort = probe.listenTcp();
            }
            WriteSettings(1, 1, "127.0.0.1", std::to_string(freePort));
            break;
        }
        case Failure::MissingComPort:
            WriteSettings(0, kMissingCom, "127.0.0.1", "5000");
            break;
        case Failure::NoWholeTcpPort:
            WriteSettings(1, 1, "127.0.0.1", "21501,9");
            break;
        case Failure::ComPortZero:
            ASSERT_EQ(::symlink("/nonexistent/tty", dir->file("COM1").c_str()), 0);
            WriteSettings(0, 0, "127.0.0.1", "5000");
            break;
    }
    Start();
    ASSERT_EQ(popups.count("message"), 1u);
    switch (failure) {
        case Failure::RefusedTcpPort:
            EXPECT_EQ(popups.popups[0].title, "TCP Client");
            EXPECT_EQ(popups.popups[0].text, "FailedToConnect");
            break;
        case Failure::NoWholeTcpPort:
            EXPECT_EQ(popups.popups[0].title, "TCP Client");
            EXPECT_EQ(
                popups.popups[0].text,
                "TCP port \"21501,9\" is not a whole number from 1 to 65535.\nNo connection was tried.");
            EXPECT_EQ(testsupport::Text(ifp(), s->ifPort), "21501,9");  // the file's line as it is
            break;
        case Failure::ComPortZero:
            EXPECT_EQ(testsupport::Int(ifp(), s->ifComPort), 1);
            EXPECT_EQ(sensorlink::g.comport, 1);
            [[fallthrough]];
        case Failure::MissingComPort:
            EXPECT_EQ(popups.popups[0].title, "RS-232");
            EXPECT_EQ(popups.popups[0].text, sensorlink::RS232ErrorTable(sensorlink::g.ret));
            EXPECT_LT(sensorlink::g.ret, 0);
            break;
    }
    EXPECT_EQ(MainStatus(), "TIMEOUT");
    EXPECT_EQ(IfStatus(), "TIMEOUT");
    EXPECT_TRUE(InterfaceShown());
}

INSTANTIATE_TEST_SUITE_P(Link, LinkNotOpened,
                         ::testing::Combine(::testing::ValuesIn(kScopes),
                                            ::testing::Values(Failure::RefusedTcpPort,
                                                              Failure::MissingComPort,
                                                              Failure::NoWholeTcpPort, Failure::ComPortZero)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    FailureName(std::get<1>(info.param));
                         });

// ---- the COM port's range ----

// Each program's COM port field and display: COM port 1 to 255, from the first port there is.
struct ComPortControl {
    const char* name;
    const char* panelFile;
    void (*registerCallbacks)();
    int panel, control;
};
void PrintTo(const ComPortControl& c, std::ostream* os) {
    *os << c.name;
}

const ComPortControl kComPortControls[] = {
    {"QvHuex3V63_INTERFACEP_COMPORT", colourscope::kPanelFile, colourscope::RegisterCallbacks,
     colourscope::INTERFACEP, colourscope::INTERFACEP_COMPORT},
    {"QvHuex3V63_DATAP_COMPORT", colourscope::kPanelFile, colourscope::RegisterCallbacks, colourscope::DATAP,
     colourscope::DATAP_COMPORT},
    {"VarodyneV16_INTERFACEP_COMPORT", v16::kPanelFile, v16::RegisterCallbacks, v16::INTERFACEP,
     v16::INTERFACEP_COMPORT},
    {"VarodyneV16_MAINP_COMPORT", v16::kPanelFile, v16::RegisterCallbacks, v16::MAINP, v16::MAINP_COMPORT},
    {"VarodyneV10_INTERFACEP_COMPORT", v10::kPanelFile, v10::RegisterCallbacks, v10::INTERFACEP,
     v10::INTERFACEP_COMPORT},
    {"VarodyneV10_MAINP_COMPORT", v10::kPanelFile, v10::RegisterCallbacks, v10::MAINP, v10::MAINP_COMPORT},
    {"QuillmoteV30_FWUDP_COMPORT", quillmote::kPanelFile, quillmote::RegisterCallbacks, quillmote::FWUDP,
     quillmote::FWUDP_COMPORT},
};

class ComPortRange : public ::testing::TestWithParam<ComPortControl> {};

TEST_P(ComPortRange, IsOneTo255) {
    const ComPortControl& c = GetParam();
    testsupport::ProgramDir dir(c.panelFile);
    c.registerCallbacks();
    const int panel = plat::LoadPanel(0, c.panelFile, c.panel);
    ASSERT_GT(panel, 0);
    double min = -1, max = -1;
    ASSERT_EQ(plat::GetCtrlAttribute(panel, c.control, plat::ATTR_MIN_VALUE, min), 0);
    ASSERT_EQ(plat::GetCtrlAttribute(panel, c.control, plat::ATTR_MAX_VALUE, max), 0);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 255);
    EXPECT_EQ(testsupport::Int(panel, c.control), 1);  // the port a program starts with
    plat::SetCtrlVal(panel, c.control, 0);             // COM port 0, as a settings file may hold it
    EXPECT_EQ(testsupport::Int(panel, c.control), 1);
    plat::DiscardPanel(panel);
}

INSTANTIATE_TEST_SUITE_P(Link, ComPortRange, ::testing::ValuesIn(kComPortControls),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
