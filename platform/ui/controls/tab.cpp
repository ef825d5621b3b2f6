/*
 * Reads a tab control's page definitions and keeps them as JSON until Create has made the
 * QTabWidget; CreatePages then builds each page as a panel of its own and adds it as a tab. A
 * user's switch reaches the program through the currentChanged signal. That signal looks the
 * control up again by panel handle and id, then delivers EVENT_ACTIVE_TAB_CHANGE. A program's
 * switch blocks the signal. The plat functions find the control by panel and id, and give
 * UIE_INDEX for a page index outside 0 to PageCount()-1.
 */
#include "platform/ui/controls/tab.h"

#include <QTabBar>
#include <QTabWidget>

namespace plat::detail {

// Checks the pages only, without building them: each must be an object whose controls are counted
// against the file-wide limit and which CheckPanel accepts one level deeper; the raw JSON is kept
// for CreatePages.
bool TabControl::Read(DefReader& r) {
    QJsonArray pages;
    if (!r.Array("pages", pages, kMaxPages)) return false;
    if (depth >= kMaxNesting) {
        r.Fail("tab controls nest deeper than " + std::to_string(kMaxNesting));
        return false;
    }
    for (int i = 0; i < pages.size() && r.ok(); ++i) {
        DefReader page = r.Sub(pages.at(i), "page " + std::to_string(i));
        if (!page.isObject() || !page.Count(&ReadStatus::controls, 1, kMaxFileControls, "controls and pages"))
            return false;
        if (!CheckPanel(page, depth + 1)) return false;
        pageDefs_.push_back(pages.at(i).toObject());
    }
    return r.ok();
}

void TabControl::Create(QWidget* parent) {
    auto* tw = new QTabWidget(parent);
    tw->setUsesScrollButtons(true);
    widget = tw;
    // The lambda captures the handle and id rather than this, so a signal arriving after the
    // control is gone finds nothing and delivers nothing.
    const int ph = Handle(), cid = id;
    QObject::connect(tw, &QTabWidget::currentChanged, tw, [ph, cid](int index) {
        if (Control* c = FindControl(ph, cid)) DeliverControlEvent(c, EVENT_ACTIVE_TAB_CHANGE, index, 0);
    });
}

bool TabControl::CreatePages(std::string& error) {
    auto* tw = static_cast<QTabWidget*>(widget.data());
    for (std::size_t i = 0; i < pageDefs_.size(); ++i) {
        // Each page is read again with a ReadStatus of its own, at depth + 1, so tabs nested in
        // pages count their level.
        DefReader def(pageDefs_[i], constName + " page " + std::to_string(i), std::make_shared<ReadStatus>());
        const int h = BuildPanel(def, Handle(), nullptr, error, depth + 1);
        if (h < 0) return false;
        Panel* page = FindPanel(h);
        page->isTabPage = true;
        page->tabOwner = Handle();
        page->tabControl = id;
        page->shown = true;
        pages_.push_back(h);
        // Adding the first tab makes it current, which would emit currentChanged and pass building
        // off as a user's choice.
        const QSignalBlocker block(tw);
        tw->addTab(page->widget, QString::fromStdString(page->title));
    }
    // The definitions are only needed until the pages exist.
    pageDefs_.clear();
    FitTabs();
    return true;
}

// Tries each look in order and stops at the first whose summed tab widths fit; with a width of
// 300, tabs must total at most 296. When none fits, the tightest look stays.
void TabControl::FitTabs() {
    auto* tw = static_cast<QTabWidget*>(widget.data());
    QTabBar* bar = tw->tabBar();
    const int available = geometry.width() - 4;
    // from the roomiest look to the tightest: horizontal padding, then the text size
    struct Look {
        int padding, points;
    };
    static constexpr Look looks[] = {{6, 9}, {4, 9}, {3, 9}, {4, 8}, {3, 8}, {2, 8}, {2, 7}};
    for (const Look& l : looks) {
        tw->setStyleSheet(
            QString("QTabBar::tab { padding: 3px %1px; font-size: %2pt; }").arg(l.padding).arg(l.points));
        int total = 0;
        for (int i = 0; i < bar->count(); ++i)
            total += bar->tabRect(i).width();
        if (total <= available) return;
    }
}

int TabControl::ActivePage() const {
    return static_cast<QTabWidget*>(widget.data())->currentIndex();
}

void TabControl::SetActivePage(int index) {
    auto* tw = static_cast<QTabWidget*>(widget.data());
    const QSignalBlocker block(tw);  // a program's own switch is no user event
    tw->setCurrentIndex(index);
}

bool TabControl::UserSelect(int index) {
    if (!UserCanReach(this) || index < 0 || index >= PageCount()) return false;
    auto* tw = static_cast<QTabWidget*>(widget.data());
    // Choosing the page already shown changes nothing and sends no event, yet counts as done.
    if (tw->currentIndex() == index) return true;
    tw->setCurrentIndex(index);  // the change signal delivers the event
    return true;
}

bool TabControl::ShowsPage(int pageHandle) const {
    Panel* page = FindPanel(pageHandle);
    auto* tw = static_cast<QTabWidget*>(widget.data());
    // An unknown page handle or a missing widget gives false.
    return page && tw && tw->currentWidget() == page->widget;
}

}  // namespace plat::detail

namespace plat {
using namespace detail;

// Page indices are 0-based here; a null pageHandle only checks the index.
int GetPanelHandleFromTabPage(int panel, int tabControl, int pageIndex, int* pageHandle) {
    int err = 0;
    TabControl* t = FindKind<TabControl>(panel, tabControl, err);
    if (!t) return err;
    if (pageIndex < 0 || pageIndex >= t->PageCount()) return UIE_INDEX;
    if (pageHandle) *pageHandle = t->Page(pageIndex);
    return 0;
}

int SetActiveTabPage(int panel, int tabControl, int pageIndex) {
    int err = 0;
    TabControl* t = FindKind<TabControl>(panel, tabControl, err);
    if (!t) return err;
    if (pageIndex < 0 || pageIndex >= t->PageCount()) return UIE_INDEX;
    t->SetActivePage(pageIndex);
    return 0;
}

int GetActiveTabPage(int panel, int tabControl, int* pageIndex) {
    int err = 0;
    TabControl* t = FindKind<TabControl>(panel, tabControl, err);
    if (!t) return err;
    if (pageIndex) *pageIndex = t->ActivePage();
    return 0;
}

}  // namespace plat
