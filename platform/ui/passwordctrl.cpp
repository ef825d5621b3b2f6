/*
 * Reads and sets the attributes of string controls turned into password fields. Each call finds a
 * StringControl through FindKind. PasswordCtrl_ConvertFromString makes the conversion and refuses
 * combo boxes; every other call accepts only a control already converted. Faults come back as
 * negative UIE codes. The buffer form of the text getter copies into the caller's buffer and
 * clears its own copy afterwards.
 */
#include "platform/ui/passwordctrl.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/controls/string.h"

namespace plat {
using namespace detail;

namespace {
// Returns FindKind's fault, UIE_WRONG_KIND for a string control that is not a password field, or
// 0.
int Converted(int panel, int control, StringControl*& c) {
    int err = 0;
    c = FindKind<StringControl>(panel, control, err);
    if (!c) return err;
    return c->IsPassword() ? 0 : UIE_WRONG_KIND;
}
}  // namespace

int PasswordCtrl_ConvertFromString(int panel, int control) {
    int err = 0;
    StringControl* c = FindKind<StringControl>(panel, control, err);
    if (!c) return err;
    if (c->IsCombo()) return UIE_WRONG_KIND;
    c->MakePassword();
    // On success it returns the control's id, not 0.
    return control;
}

int PasswordCtrl_SetAttribute(int panel, int control, int attribute, int value) {
    StringControl* c = nullptr;
    if (int r = Converted(panel, control, c); r < 0) return r;
    switch (attribute) {
        case ATTR_PASSWORD_MAX_LENGTH:
            // 0 is accepted.
            if (value < 0 || value > kMaxEntryLength) return UIE_INDEX;
            c->SetMaxLength(value);  // also cuts a longer value
            return 0;
        case ATTR_PASSWORD_MASK_CHARACTER:
            // Only codes 1 to 0x7E (126) are accepted as the mask.
            if (value <= 0 || value > 0x7E) return UIE_INDEX;
            c->SetMask(static_cast<char>(value));
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int PasswordCtrl_SetAttribute(int panel, int control, int attribute, const std::string& value) {
    StringControl* c = nullptr;
    if (int r = Converted(panel, control, c); r < 0) return r;
    if (attribute != ATTR_PASSWORD_VAL) return UIE_WRONG_KIND;
    c->SetSecret(value);
    return 0;
}

int PasswordCtrl_GetAttribute(int panel, int control, int attribute, int& value) {
    StringControl* c = nullptr;
    if (int r = Converted(panel, control, c); r < 0) return r;
    switch (attribute) {
        case ATTR_PASSWORD_MAX_LENGTH:
            value = c->MaxLength();
            return 0;
        case ATTR_PASSWORD_MASK_CHARACTER:
            // Read as unsigned, so the result lies in 0–255.
            value = static_cast<unsigned char>(c->Mask());
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int PasswordCtrl_GetAttribute(int panel, int control, int attribute, std::string& value) {
    StringControl* c = nullptr;
    if (int r = Converted(panel, control, c); r < 0) return r;
    if (attribute != ATTR_PASSWORD_VAL) return UIE_WRONG_KIND;
    value = c->Secret();
    return 0;
}

int PasswordCtrl_GetAttribute(int panel, int control, int attribute, char* buffer, std::size_t capacity) {
    // A zero capacity leaves no room for the terminator.
    if (!buffer || capacity == 0) return UIE_INDEX;
    std::string v;
    const int r = PasswordCtrl_GetAttribute(panel, control, attribute, v);
    if (r < 0) return r;
    // The value is cut to fit. For example, "secret" with capacity 4 gives "sec" followed by '\0'.
    const std::size_t n = std::min(v.size(), capacity - 1);
    std::memcpy(buffer, v.data(), n);
    buffer[n] = '\0';
    // The local copy is zeroed before its memory is freed.
    std::fill(v.begin(), v.end(), '\0');
    return 0;
}

}  // namespace plat
