// The combo box instrument: a string control that keeps a drop-down list of earlier entries.
#pragma once

#include <string>

namespace plat {

constexpr int COMBO_ATTR_FRAME_COLOR = 4;
constexpr int COMBO_ATTR_VISIBLE = 12;  // shows or hides the field together with its list button

int Combo_NewComboBox(int panel, int control);
int Combo_DiscardComboBox(int panel, int control);
int Combo_SetComboAttribute(int panel, int control, int attribute, int value);
int Combo_InsertComboItem(int panel, int control, int index, const std::string& text);  // index -1 appends
int Combo_DeleteComboItem(int panel, int control, int index, int count);          // count -1: to the end
int Combo_GetIndex(int panel, int control, const std::string& text, int* index);  // -1 when absent
int Combo_GetNumItems(int panel, int control, int* count);
int Combo_GetItemText(int panel, int control, int index, std::string& text);

}  // namespace plat
