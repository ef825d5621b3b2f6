// What rings and combo boxes share: a list of items (label, value), addressed by index from 0.
#pragma once

#include <string>

namespace plat::detail {

class ListItems {
  public:
    virtual ~ListItems() = default;
    virtual bool HasList() const = 0;  // a string control has one only as a combo box
    virtual int ItemCount() const = 0;
    // Each returns 0 (or the index used) or a negative UI error.
    virtual int InsertItem(int index, const std::string& label, int value) = 0;
    virtual int DeleteItems(int index, int count) = 0;
    virtual int ReplaceItem(int index, const std::string& label, int value) = 0;
    virtual std::string ItemLabel(int index) const = 0;
    virtual int ItemValue(int index) const = 0;
    virtual int CurrentIndex() const = 0;  // -1: none
    virtual int SetCurrentIndex(int index) = 0;
};

}  // namespace plat::detail
