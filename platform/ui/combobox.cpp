/*
 * Treats string controls as combo boxes. Each call looks the control up by panel and id, and
 * ComboCtrl also requires that MakeCombo was applied, giving UIE_WRONG_KIND otherwise.
 * Combo_NewComboBox therefore has to run before the other calls, and Combo_DiscardComboBox turns
 * the control back into a plain line. Item calls use 0-based indices and pass on the control's own
 * result codes.
 */
#include "platform/ui/combobox.h"

#include "platform/ui/controls/string.h"

namespace plat {
using namespace detail;

namespace {
// The string control, already turned into a combo box.
StringControl* ComboCtrl(int panel, int control, int& err) {
    StringControl* c = FindKind<StringControl>(panel, control, err);
    if (c && !c->IsCombo()) {
        err = UIE_WRONG_KIND;
        return nullptr;
    }
    return c;
}
}  // namespace

int Combo_NewComboBox(int panel, int control) {
    int err = 0;
    StringControl* c = FindKind<StringControl>(panel, control, err);
    if (!c) return err;
    // Password string controls cannot become combo boxes.
    if (c->IsPassword()) return UIE_WRONG_KIND;
    c->MakeCombo();
    return 0;
}

int Combo_DiscardComboBox(int panel, int control) {
    int err = 0;
    StringControl* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    c->MakeLine();
    return 0;
}

int Combo_SetComboAttribute(int panel, int control, int attribute, int value) {
    int err = 0;
    StringControl* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    if (attribute == COMBO_ATTR_FRAME_COLOR) {
        // Only 24-bit values are accepted; 0x1000000 or any negative value gives UIE_INDEX.
        if (value < 0 || value > 0xFFFFFF) return UIE_INDEX;
        c->SetComboFrameColor(value);
        return 0;
    }
    // Visibility goes through the generic attribute setter, and its result is returned; any other
    // attribute gives UIE_WRONG_KIND.
    if (attribute == COMBO_ATTR_VISIBLE) return c->SetAttr(ATTR_VISIBLE, value);
    return UIE_WRONG_KIND;
}

int Combo_InsertComboItem(int panel, int control, int index, const std::string& text) {
    int err = 0;
    StringControl* c = ComboCtrl(panel, control, err);
    return c ? c->InsertItem(index, text, 0) : err;
}

int Combo_DeleteComboItem(int panel, int control, int index, int count) {
    int err = 0;
    StringControl* c = ComboCtrl(panel, control, err);
    return c ? c->DeleteItems(index, count) : err;
}

int Combo_GetIndex(int panel, int control, const std::string& text, int* index) {
    int err = 0;
    StringControl* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    int found = -1;
    // A linear, case-sensitive search in which the first equal label wins; when nothing matches,
    // index receives -1 and the call still returns 0.
    for (int i = 0; i < c->ItemCount() && found < 0; ++i)
        if (c->ItemLabel(i) == text) found = i;
    if (index) *index = found;
    return 0;
}

int Combo_GetNumItems(int panel, int control, int* count) {
    int err = 0;
    StringControl* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    if (count) *count = c->ItemCount();
    return 0;
}

int Combo_GetItemText(int panel, int control, int index, std::string& text) {
    int err = 0;
    StringControl* c = ComboCtrl(panel, control, err);
    if (!c) return err;
    // The range is checked here so that ItemLabel only sees indices from 0 to ItemCount() - 1.
    if (index < 0 || index >= c->ItemCount()) return UIE_INDEX;
    text = c->ItemLabel(index);
    return 0;
}

}  // namespace plat
