// Tab control: pages, each a panel of its own (with its own controls), one shown at a time. A page
// chosen by the user sends EVENT_ACTIVE_TAB_CHANGE (event data 1: the new page's index); a page set by
// the program sends nothing.
#pragma once

#include <QJsonObject>
#include <vector>

#include "platform/ui/controls/control.h"

namespace plat::detail {

class TabControl : public Control {
  public:
    const char* KindName() const override { return "tab"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;
    // Builds the pages (after Create); false with `error` when a page cannot be built.
    bool CreatePages(std::string& error);
    LabelPlace Place() const override { return LabelPlace::None; }
    std::vector<int> SubPanels() const override { return pages_; }
    bool Focusable() const override { return true; }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    int Page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    int ActivePage() const;
    void SetActivePage(int index);
    bool UserSelect(int index);  // the user clicks a page's tab
    bool ShowsPage(int pageHandle) const;

    int depth = 0;  // tab controls within tab pages: how deep

  private:
    // Makes the tab bar's tabs fit its width where a tighter look allows, so that no tab hides behind
    // the scroll arrows.
    void FitTabs();
    std::vector<QJsonObject> pageDefs_;
    std::vector<int> pages_;
};

}  // namespace plat::detail
