// VarodyneV16 as a user sees it: the data tab bar shows its first tab at start and after a data file
// is loaded (no tab hides behind scroll arrows).
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <sstream>

#include "tests/link/link_fixture.h"

using namespace linktest;

namespace {

QTabBar* TabBarOf(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible())
            if (auto* tw = qobject_cast<QTabWidget*>(w)) return tw->tabBar();
    return nullptr;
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

}  // namespace
