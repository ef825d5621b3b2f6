// The programs' panel files as the panel layer builds them: every panel loads, every control and every
// label lies inside its panel (nothing cut off), every tab bar shows all its tabs, and Tab goes round
// every panel as it is laid out.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <set>

#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

int NoControlAction(int, int, int, void*, int, int) {
    return 0;
}
int NoPanelAction(int, int, void*, int, int) {
    return 0;
}

// Every callback name of the file bound to a function that does nothing.
void BindEveryName(const QJsonValue& v, plat::CallbackTable& t) {
    if (v.isArray())
        for (const auto& x : v.toArray())
            BindEveryName(x, t);
    if (!v.isObject()) return;
    const QJsonObject o = v.toObject();
    if (o.value("callback").isString()) {
        const std::string name = o.value("callback").toString().toStdString();
        if (o.contains("controls") && !o.contains("kind"))
            t.panels[name] = NoPanelAction;
        else
            t.controls[name] = NoControlAction;
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        BindEveryName(it.value(), t);
}

void CheckInside(QWidget* panel, const std::string& where) {
    const QRect area = panel->rect();
    for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->objectName().isEmpty()) continue;
        EXPECT_TRUE(area.contains(w->geometry()))
            << where << ": " << w->objectName().toStdString() << " at (" << w->x() << ", " << w->y() << ", "
            << w->width() << " x " << w->height() << ") leaves its panel of " << area.width() << " x "
            << area.height();
        if (auto* tw = qobject_cast<QTabWidget*>(w)) {
            QTabBar* bar = tw->tabBar();
            tw->setCurrentIndex(tw->count() - 1);
            QApplication::processEvents();
            EXPECT_GE(bar->tabRect(0).left(), 0)
                << where << ": the first tab of " << w->objectName().toStdString();
            EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width())
                << where << ": the last tab of " << w->objectName().toStdString();
            for (int i = 0; i < tw->count(); ++i)
                CheckInside(tw->widget(i), where + " page " + std::to_string(i));
        }
    }
}

// Loads each panel of each program's panel file in turn, every callback name bound to a function
// that does nothing (the control callbacks to `controls` when given), hands it to `check` with the
// file's name, and discards it again. The number of panel files seen.
template <class Check>
int ForEachProgramPanel(Check check, plat::CtrlCallbackPtr controls = nullptr) {
    plat::InitCVIRTE();
    const QDir dir(REPO_PANELS_DIR);
    const QStringList files = dir.entryList({"*.uir"}, QDir::Files);
    for (const QString& name : files) {
        const std::string path = dir.filePath(name).toStdString();
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
        const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        plat::CallbackTable table;
        BindEveryName(root, table);
        if (controls)
            for (auto& [n, fn] : table.controls)
                fn = controls;
        plat::SetCallbackTable(table);
        for (const auto& pv : root.value("panels").toArray()) {
            const QJsonObject p = pv.toObject();
            const int h = plat::LoadPanel(0, path, p.value("resource").toInt());
            EXPECT_GT(h, 0) << plat::GetPanelFileError();
            if (h <= 0) continue;
            check(name.toStdString(), p, h);
            plat::DiscardPanel(h);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    return static_cast<int>(files.size());
}

TEST(ProgramPanels, EveryPanelLoadsAndNothingIsCutOff) {
    const int files = ForEachProgramPanel([](const std::string& file, const QJsonObject& p, int h) {
        plat::DisplayPanel(h);
        QWidget* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == p.value("name").toString()) top = w;
        ASSERT_NE(top, nullptr);
        CheckInside(top, file + " " + p.value("name").toString().toStdString());
    });
    EXPECT_GT(files, 0);
}

// A box the panel file fills with a colour shows all of it: its label stands outside the box.
TEST(ProgramPanels, NoLabelCoversAColouredBox) {
    int boxes = 0;
    ForEachProgramPanel([&boxes](const std::string& file, const QJsonObject& p, int) {
        for (const auto& cv : p.value("controls").toArray()) {
            const QJsonObject c = cv.toObject();
            if (c.value("kind").toString() != "decoration" || !c.contains("frameColor") ||
                c.value("label").toString().isEmpty())
                continue;
            const QString box = c.value("name").toString();
            QWidget *boxWidget = nullptr, *labelWidget = nullptr;
            for (QWidget* w : QApplication::allWidgets()) {
                if (w->objectName() == box) boxWidget = w;
                if (w->objectName() == box + "_LABEL") labelWidget = w;
            }
            ASSERT_NE(boxWidget, nullptr) << box.toStdString();
            ASSERT_NE(labelWidget, nullptr) << box.toStdString();
            ++boxes;
            EXPECT_FALSE(labelWidget->geometry().intersects(boxWidget->geometry()))
                << file << " " << box.toStdString();
            EXPECT_GE(labelWidget->y(), 0) << box.toStdString();
        }
    });
    EXPECT_GE(boxes, 1);
}

// Every switch of the programs' panels toggles on a mouse click anywhere on its own area, far from
// its small box, and its callback hears of it once.
TEST(ProgramPanels, EverySwitchReactsToAClickAnywhereOnItsArea) {
    int switches = 0;
    const auto check = [&switches](const std::string& file, const QJsonObject& p, int h) {
        plat::DisplayPanel(h);
        for (const auto& cv : p.value("controls").toArray()) {
            const QJsonObject c = cv.toObject();
            if (c.value("kind").toString() != "switch" || !c.value("callback").isString()) continue;
            const std::string where = file + " " + c.value("name").toString().toStdString();
            QCheckBox* box = nullptr;
            for (QWidget* w : QApplication::allWidgets())
                if (w->isVisible() && w->objectName() == c.value("name").toString())
                    box = qobject_cast<QCheckBox*>(w);
            ASSERT_NE(box, nullptr) << where;
            if (!box->isEnabled()) continue;
            ++switches;
            const int id = c.value("id").toInt();
            for (const QPoint at :
                 {QPoint(box->width() - 2, box->height() / 2), QPoint(box->width() / 2, box->height() - 2)}) {
                double before = -1, after = -1;
                plat::GetCtrlVal(h, id, before);
                Events().clear();
                QTest::mouseClick(box, Qt::LeftButton, {}, at);
                plat::GetCtrlVal(h, id, after);
                EXPECT_EQ(after, before != 0 ? 0 : 1) << where;
                const std::vector<int> events = EventsOf(h, id);
                EXPECT_EQ(std::count(events.begin(), events.end(), plat::EVENT_COMMIT), 1) << where;
            }
        }
    };
    ForEachProgramPanel(check, CtrlCB);
    EXPECT_GE(switches, 5);
}

// The control of the panel's file that holds the widget: the widget itself or the one it lies in that
// sits on the panel, known by its name or, unnamed, by its place; 0 for none.
int ControlHolding(QWidget* w, QWidget* top, const QJsonObject& p) {
    while (w && w->parentWidget() != top)
        w = w->parentWidget();
    if (!w) return 0;
    for (const auto& cv : p.value("controls").toArray()) {
        const QJsonObject c = cv.toObject();
        const QRect at(c.value("x").toInt(), c.value("y").toInt(), c.value("w").toInt(),
                       c.value("h").toInt());
        if (w->objectName().isEmpty() ? !c.contains("name") && w->geometry() == at
                                      : w->objectName() == c.value("name").toString())
            return c.value("id").toInt();
    }
    return 0;
}

// The controls the real Tab (Shift+Tab) key visits, round to the first: a control it stays in for
// several presses (a table's cells) counts once; -1 at the end when it never came round.
std::vector<int> KeyRound(QWidget* top, const QJsonObject& p, bool back) {
    std::vector<int> seen;
    for (int i = 0; i < 3000; ++i) {
        QWidget* from = QApplication::focusWidget();
        if (back)
            QTest::keyClick(from ? from : top, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(from ? from : top, Qt::Key_Tab);
        const int now = ControlHolding(QApplication::focusWidget(), top, p);
        // Tab in a table moves from cell to cell; elsewhere a focus that stays is the round's end
        // when the control is the only one, and a trap when not.
        if (QApplication::focusWidget() == from && !qobject_cast<QAbstractItemView*>(from) && !seen.empty()) {
            if (seen.size() > 1) seen.push_back(-1);
            return seen;
        }
        if (!seen.empty() && now == seen.back()) continue;
        if (!seen.empty() && now == seen.front()) return seen;
        seen.push_back(now);
    }
    seen.push_back(-1);
    return seen;
}

// On every panel of the programs the real Tab key goes round the controls that take the focus as the
// panel is laid out (the order the test driver's Tab follows), leaving each table after its last cell,
// and Shift+Tab goes the same round backwards. No indicator and no LED (the led kind, and the buttons
// that the programs colour as LEDs) is on the way.
TEST(ProgramPanels, TabAndShiftTabGoRoundTheControlsAsLaidOut) {
    int rounds = 0;
    ForEachProgramPanel([&rounds](const std::string& file, const QJsonObject& p, int h) {
        const std::string where = file + " " + p.value("name").toString().toStdString();
        plat::DisplayPanel(h);
        std::vector<int> ids;
        std::set<int> leds;
        for (const auto& cv : p.value("controls").toArray()) {
            const QJsonObject c = cv.toObject();
            ids.push_back(c.value("id").toInt());
            if (c.value("kind").toString() == "led" || c.value("name").toString().endsWith("LED"))
                leds.insert(c.value("id").toInt());
        }
        const auto focused = [&] {
            for (int id : ids)
                if (plat::test::HasFocus(h, id)) return id;
            return 0;
        };
        // The driver's round, from the first control in the file that takes the focus.
        std::vector<int> expected;
        for (int id : ids)
            if (plat::test::FocusControl(h, id)) {
                expected.push_back(id);
                break;
            }
        if (expected.empty()) return;
        for (int i = 0; i < 500; ++i) {
            ASSERT_TRUE(plat::test::PressTab(h, expected.back())) << where;
            const int now = focused();
            if (now == expected.front() || now == 0) break;  // 0: the only one, Tab stays in it
            expected.push_back(now);
        }
        for (int id : expected)
            EXPECT_EQ(leds.count(id), 0u) << where << ": the LED " << id << " takes the focus";
        QWidget* top = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == p.value("name").toString()) top = w;
        ASSERT_NE(top, nullptr) << where;
        top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(top, 30000)) << where;
        for (const bool back : {false, true}) {
            std::vector<int> round = KeyRound(top, p, back);
            const auto start = std::find(round.begin(), round.end(), expected.front());
            if (start != round.end()) std::rotate(round.begin(), start, round.end());
            std::vector<int> want = expected;
            if (back) std::reverse(want.begin() + 1, want.end());
            EXPECT_EQ(round, want) << where << (back ? ", Shift+Tab" : ", Tab");
        }
        ++rounds;
    });
    EXPECT_GE(rounds, 10);
}

}  // namespace
}  // namespace uitest
