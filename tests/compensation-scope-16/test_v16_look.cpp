// VarodyneV16 as a user sees it: the data tab bar shows its first tab at start and after a data file
// is loaded (no tab hides behind scroll arrows); nothing on a tab page lies over its graph.
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <sstream>
#include <string>

#include "tests/link/link_fixture.h"

using namespace linktest;

namespace {

QTabWidget* TabWidgetOf(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible())
            if (auto* tw = qobject_cast<QTabWidget*>(w)) return tw;
    return nullptr;
}

QTabBar* TabBarOf(const char* name) {
    QTabWidget* tw = TabWidgetOf(name);
    return tw ? tw->tabBar() : nullptr;
}

void ExpectEveryTabShown(const char* name) {
    QApplication::processEvents();
    QTabBar* bar = TabBarOf(name);
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_EQ(bar->tabText(0), bar->tabText(0).startsWith("Data") ? "Data 1" : "Factors 1");
    EXPECT_GE(bar->tabRect(0).left(), 0) << name << ": the first tab is scrolled away";
    EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width()) << name << ": the last tab is cut";
}

TEST_F(ProgramTest, TheTabBarsShowTheirFirstTabAtStartAndAfterADataFileIsLoaded) {
    SettingsFor(Wire::Tcp);
    Start();
    ExpectEveryTabShown("MAINP_TABDATA");
    ExpectEveryTabShown("MAINP_TABCF");
    std::ostringstream s;
    s << "Temperature run\r\nDATE TIME C1 C2 C3 F3 F4 F5 F6 F7 TEMP X\r\n";
    for (int t = 0; t < 50; ++t)
        s << "12-01-2026 10:00:00 " << (1000 + t) << " 2000 1500 0 0 0 0 0 " << t << " end\r\n";
    testsupport::WriteFile(dir.file("run.dat"), s.str());
    popups.files = {dir.file("run.dat")};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_LOAD));
    int page = -1;
    plat::GetActiveTabPage(mainp(), v16::MAINP_TABDATA, &page);
    EXPECT_EQ(page, 6);
    ExpectEveryTabShown("MAINP_TABDATA");
}

// Every page of both tab controls: no other control and no label overlaps the page's graph.
TEST_F(ProgramTest, NothingOnATabPageLiesOverItsGraph) {
    SettingsFor(Wire::Tcp);
    Start();
    struct Tab {
        const char* name;
        int pages;
    };
    for (const Tab& tab : {Tab{"MAINP_TABDATA", 14}, Tab{"MAINP_TABCF", 7}}) {
        QTabWidget* tw = TabWidgetOf(tab.name);
        ASSERT_NE(tw, nullptr) << tab.name;
        ASSERT_EQ(tw->count(), tab.pages) << tab.name;
        for (int i = 0; i < tw->count(); ++i) {
            const QWidget* page = tw->widget(i);
            const auto* graph = page->findChild<QWidget*>("GRAPH", Qt::FindDirectChildrenOnly);
            ASSERT_NE(graph, nullptr) << tab.name << " page " << i;
            int others = 0;
            for (const QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (w == graph || w->isHidden()) continue;
                ++others;
                EXPECT_FALSE(w->geometry().intersects(graph->geometry()))
                    << tab.name << " page " << i << ": " << w->objectName().toStdString();
            }
            // the order field and its label on the six channel data pages
            if (std::string(tab.name) == "MAINP_TABDATA" && i < 6) {
                EXPECT_EQ(others, 2) << i;
            }
        }
    }
}

}  // namespace
