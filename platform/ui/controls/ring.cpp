/*
 * Keeps a ring's items and value, and mirrors them into a combo box. Read builds the list from the
 * panel definition, and Create fills the box and sends each user choice through Pick to
 * DeliverCommit. Every change sets value_ first and then calls ShowValue, which chooses the index
 * to show with the box's signals blocked, so showing raises no event. List edits pass the index
 * shown before the edit, moved to its new place, so that of two items carrying the same value, the
 * one the user saw stays chosen.
 */
#include "platform/ui/controls/ring.h"

#include <QComboBox>
#include <climits>

namespace plat::detail {

namespace {
// A drop-down that an indicator ring does not open.
class RingBox : public QComboBox {
  public:
    using QComboBox::QComboBox;
    // Set by ApplyMode for an indicator: the popup, keys and wheel are then ignored, so the box
    // cannot change the value.
    bool locked = false;
    void showPopup() override {
        if (!locked) QComboBox::showPopup();
    }

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!locked) QComboBox::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override {
        if (!locked) QComboBox::wheelEvent(e);
    }
};
}  // namespace

bool RingControl::Read(DefReader& r) {
    QJsonArray items;
    if (!r.Array("items", items, kMaxListItems)) return false;
    if (!r.Count(&ReadStatus::items, items.size(), kMaxFileItems, "ring items")) return false;
    for (int i = 0; i < items.size() && r.ok(); ++i) {
        const QJsonValue v = items.at(i);
        const QJsonArray pair = v.toArray();
        // Each item must be a string paired with a whole number within int range; 2.5 fails
        // because it differs from its int form.
        if (!v.isArray() || pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isDouble() ||
            pair.at(1).toDouble() != static_cast<double>(pair.at(1).toInt()) ||
            !FiniteInRange(pair.at(1).toDouble(), INT_MIN, INT_MAX)) {
            r.Fail("item " + std::to_string(i) + " is not [\"label\", whole number]");
            return false;
        }
        items_.push_back(Item{pair.at(0).toString().toStdString(), pair.at(1).toInt()});
    }
    // Without a "value" key, the ring starts on the first item's value, or 0 when there are no
    // items.
    value_ = items_.empty() ? 0 : items_.front().value;
    if (!r.Int("value", value_, INT_MIN, INT_MAX)) return false;
    // A given value must belong to some item; with no items, any int is accepted.
    if (!items_.empty() && r.Has("value")) {
        bool found = false;
        for (const auto& it : items_)
            found = found || it.value == value_;
        if (!found) r.Fail("value " + std::to_string(value_) + " is no item's value");
    }
    return r.ok();
}

void RingControl::Create(QWidget* parent) {
    auto* box = new RingBox(parent);
    for (const auto& it : items_)
        box->addItem(QString::fromStdString(it.label), it.value);
    widget = box;
    // -1 prefers no index, so the first item carrying the value is shown.
    ShowValue(-1);
    // The handler captures the panel handle and id, not the control, and looks the control up at
    // each choice; if the lookup finds no ring, nothing is done.
    const int ph = Handle(), cid = id;
    QObject::connect(box, &QComboBox::activated, box, [ph, cid](int index) {
        auto* c = dynamic_cast<RingControl*>(FindControl(ph, cid));
        bool changed = false;
        if (c && c->Pick(index, changed)) DeliverCommit(c, changed, true);
    });
}

void RingControl::ShowValue(int prefer) {
    auto* box = static_cast<QComboBox*>(widget.data());
    if (!box) return;
    int index = -1;
    // The preferred index wins only while its item still carries value_. For example, with items
    // A=1 and B=1 and B shown, prefer 1 keeps B rather than jumping to A.
    if (prefer >= 0 && prefer < ItemCount() && items_[static_cast<std::size_t>(prefer)].value == value_)
        index = prefer;
    for (int i = 0; i < ItemCount() && index < 0; ++i)
        if (items_[static_cast<std::size_t>(i)].value == value_) index = i;
    const QSignalBlocker block(box);
    // When no item carries the value, index -1 blanks the box and the placeholder shows the
    // number: value 7 with items 1 and 2 shows "7".
    box->setPlaceholderText(index < 0 ? QString::number(value_) : QString());
    box->setCurrentIndex(index);
}

int RingControl::SetNumber(double v) {
    const int prefer = CurrentIndex();
    // The number is coerced to an int and kept, whether or not an item carries it.
    value_ = static_cast<int>(Coerce(NumType::Int, v));
    ShowValue(prefer);
    return 0;
}

int RingControl::GetNumber(double& v) const {
    v = value_;
    return 0;
}

int RingControl::GetText(std::string& s) const {
    const int i = CurrentIndex();
    // With no item shown, the text is the number itself.
    s = i >= 0 ? items_[static_cast<std::size_t>(i)].label : std::to_string(value_);
    return 0;
}

int RingControl::CurrentIndex() const {
    auto* box = static_cast<QComboBox*>(widget.data());
    return box ? box->currentIndex() : -1;
}

int RingControl::SetCurrentIndex(int index) {
    if (index < 0 || index >= ItemCount()) return UIE_INDEX;
    value_ = items_[static_cast<std::size_t>(index)].value;
    ShowValue(index);
    return 0;
}

bool RingControl::Pick(int index, bool& changed) {
    // An indicator ring takes no pick, and neither does an index outside the list.
    if (indicator || index < 0 || index >= ItemCount()) return false;
    const int before = value_;
    const bool wasShown = CurrentIndex() >= 0;
    value_ = items_[static_cast<std::size_t>(index)].value;
    ShowValue(index);
    // A pick also counts as a change when no item was shown before it.
    changed = value_ != before || !wasShown;
    return true;
}

bool RingControl::UserEnterNumber(double v, bool& changed) {
    // The number must equal an item's value exactly. The first matching item is picked, and a
    // value that no item carries is refused.
    for (int i = 0; i < ItemCount(); ++i)
        if (items_[static_cast<std::size_t>(i)].value == v) return Pick(i, changed);
    return false;  // a user can only choose one of the items
}

void RingControl::ApplyMode() {
    auto* box = static_cast<RingBox*>(widget.data());
    box->locked = indicator;
    box->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
}

int RingControl::InsertItem(int index, const std::string& label, int value) {
    const int n = ItemCount();
    // Any index outside 0..n appends, as -1 does.
    if (index < 0 || index > n) index = n;  // -1 appends
    // Once the list holds kMaxListItems, it takes no more items.
    if (n >= kMaxListItems) return UIE_INDEX;
    const int prefer = CurrentIndex();
    items_.insert(items_.begin() + index, Item{label, value});
    auto* box = static_cast<QComboBox*>(widget.data());
    {
        const QSignalBlocker block(box);
        box->insertItem(index, QString::fromStdString(label), value);
    }
    // A shown item at or after the insertion point moves down by one: shown 2, insert at 1, prefer
    // 3.
    ShowValue(prefer >= index ? prefer + 1 : prefer);
    return index;
}

int RingControl::DeleteItems(int index, int count) {
    const int n = ItemCount();
    if (index < 0 || index >= n) return UIE_INDEX;
    // A negative count, or one that runs past the end, removes up to the end: n=5, index=3,
    // count=10 gives count 2.
    if (count < 0 || index + count > n) count = n - index;
    int prefer = CurrentIndex();
    // A shown index after the removed run moves up by count. Inside the run, nothing is preferred,
    // so ShowValue looks for another item with the value or shows the number.
    if (prefer >= index + count)
        prefer -= count;
    else if (prefer >= index)
        prefer = -1;
    items_.erase(items_.begin() + index, items_.begin() + index + count);
    auto* box = static_cast<QComboBox*>(widget.data());
    {
        const QSignalBlocker block(box);
        // Each removal shifts the later items up, so the same index is removed count times.
        for (int i = 0; i < count; ++i)
            box->removeItem(index);
    }
    ShowValue(prefer);
    return 0;
}

int RingControl::ReplaceItem(int index, const std::string& label, int value) {
    if (index < 0 || index >= ItemCount()) return UIE_INDEX;
    const int prefer = CurrentIndex();
    // The new value may drop or bring the ring's value; ShowValue then shows the number or the
    // item.
    items_[static_cast<std::size_t>(index)] = Item{label, value};
    auto* box = static_cast<QComboBox*>(widget.data());
    {
        const QSignalBlocker block(box);
        box->setItemText(index, QString::fromStdString(label));
        box->setItemData(index, value);
    }
    ShowValue(prefer);
    return 0;
}

std::string RingControl::ItemLabel(int index) const {
    // An index out of range gives an empty label.
    return index >= 0 && index < ItemCount() ? items_[static_cast<std::size_t>(index)].label : std::string();
}

int RingControl::ItemValue(int index) const {
    // An index out of range gives 0.
    return index >= 0 && index < ItemCount() ? items_[static_cast<std::size_t>(index)].value : 0;
}

}  // namespace plat::detail
