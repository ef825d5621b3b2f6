// Ring: a list of items, each a label with an integer value; the ring's value is the chosen item's.
// A value that no item carries is kept as it is: the ring shows the number, GetCtrlVal gives it and
// the index is -1. Changes to the list keep the ring's value.
#pragma once

#include <vector>

#include "platform/ui/controls/control.h"
#include "platform/ui/controls/listitems.h"

namespace plat::detail {

class RingControl : public Control, public ListItems {
  public:
    const char* KindName() const override { return "ring"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    int SetNumber(double v) override;
    int GetNumber(double& v) const override;
    int GetText(std::string& s) const override;
    bool Focusable() const override { return !indicator; }
    bool TakesClickFocus() const override { return !indicator; }
    bool UserEnterNumber(double v, bool& changed) override;
    void ApplyMode() override;

    bool HasList() const override { return true; }
    int ItemCount() const override { return static_cast<int>(items_.size()); }
    int InsertItem(int index, const std::string& label, int value) override;
    int DeleteItems(int index, int count) override;
    int ReplaceItem(int index, const std::string& label, int value) override;
    std::string ItemLabel(int index) const override;
    int ItemValue(int index) const override;
    int CurrentIndex() const override;
    int SetCurrentIndex(int index) override;

    // The user chooses item `index`.
    bool Pick(int index, bool& changed);

  private:
    struct Item {
        std::string label;
        int value = 0;
    };
    // Shows the ring's value: the item that carries it (the one at `prefer` when that does), else
    // the number.
    void ShowValue(int prefer);
    std::vector<Item> items_;
    int value_ = 0;
};

}  // namespace plat::detail
