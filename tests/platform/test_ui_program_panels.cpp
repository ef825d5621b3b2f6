// The programs' panel files as the panel layer builds them: every panel loads, every control and every
// label lies inside its panel (nothing cut off), and every tab bar shows all its tabs.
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

}  // namespace
}  // namespace uitest
