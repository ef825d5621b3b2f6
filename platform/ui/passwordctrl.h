// The password control instrument: a string control turned into a masked entry field. The field shows
// one mask character per typed character; the text typed is its value, read and set only through
// the password attributes. GetCtrlVal on the field gives the masked text, never the value.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

constexpr int ATTR_PASSWORD_MAX_LENGTH = 1000;      // int: at most this many characters can be typed
constexpr int ATTR_PASSWORD_VAL = 1001;             // text: the value
constexpr int ATTR_PASSWORD_MASK_CHARACTER = 1002;  // int: the character shown for each one typed

// Turns the string control into a password control. Returns the control id, or a negative UI error
// (UIE_WRONG_KIND for a control that is not a string).
int PasswordCtrl_ConvertFromString(int panel, int control);
// Attribute results: 0, or a negative UI error (UIE_WRONG_KIND for an attribute of another type or a
// control that was not converted). A value longer than the maximum length is cut to it.
int PasswordCtrl_SetAttribute(int panel, int control, int attribute, int value);
int PasswordCtrl_SetAttribute(int panel, int control, int attribute, const std::string& value);
int PasswordCtrl_GetAttribute(int panel, int control, int attribute, int& value);
int PasswordCtrl_GetAttribute(int panel, int control, int attribute, std::string& value);
// Copies at most capacity-1 characters of the value and always terminates.
int PasswordCtrl_GetAttribute(int panel, int control, int attribute, char* buffer, std::size_t capacity);

}  // namespace plat
