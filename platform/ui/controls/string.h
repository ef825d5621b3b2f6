// String field: one line of text up to a maximum length. The combo-box instrument turns it into an
// editable list of earlier entries, the password instrument into a masked field whose text is a
// secret (GetCtrlVal then gives the mask). Typed text counts once committed (see ui.h); Enter always
// commits, also in a "readonly" field (a display with an action).
#pragma once

#include <vector>

#include "platform/ui/controls/control.h"
#include "platform/ui/controls/listitems.h"

class QLineEdit;
class QComboBox;

namespace plat::detail {

class StringControl : public Control, public ListItems {
  public:
    const char* KindName() const override { return "string"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    int SetNumber(double v) override;
    int SetText(const std::string& s) override;
    int GetNumber(double& v) const override;
    int GetText(std::string& s) const override;
    int SetAttr(int attr, int v) override;
    int GetAttr(int attr, int& v) const override;

    bool Focusable() const override { return !indicator; }
    bool TakesClickFocus() const override { return true; }
    bool TakeTypedEdit() override;
    bool HandlesEnter() const override { return !indicator; }
    void OnEnter() override;
    bool UserEnterText(const std::string& s, bool& changed) override;
    bool UserType(const std::string& s) override;
    std::string ShownText() const override;
    void ApplyMode() override;
    void ApplyLook() override;

    // ListItems (only as a combo box; items carry no values)
    bool HasList() const override { return combo_; }
    int ItemCount() const override { return static_cast<int>(items_.size()); }
    int InsertItem(int index, const std::string& label, int value) override;
    int DeleteItems(int index, int count) override;
    int ReplaceItem(int index, const std::string& label, int value) override;
    std::string ItemLabel(int index) const override;
    int ItemValue(int index) const override;
    int CurrentIndex() const override;
    int SetCurrentIndex(int index) override;

    // The combo-box instrument.
    bool IsCombo() const { return combo_; }
    void MakeCombo();
    void MakeLine();
    void SetComboFrameColor(int color);
    bool PickItem(int index, bool& changed);  // the user chooses an entry of the list
    // The list's current entry becomes the one the field shows (none when the text is no entry).
    void ShowEntryInList();

    // The password instrument.
    bool IsPassword() const { return password_; }
    void MakePassword();
    void SetMask(char mask);
    char Mask() const { return mask_; }
    std::string Secret() const;
    void SetSecret(const std::string& s);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);

    void OnTyped();

  private:
    QLineEdit* Edit() const;
    void Wire();  // connects the editor's signals and the event filter
    bool readonly_ = false;
    int maxLength_ = 255;
    std::string initial_;
    std::string committed_;  // the value as last committed or set
    bool typed_ = false;
    bool combo_ = false;
    std::vector<std::string> items_;
    int comboFrameColor_ = -1;
    bool password_ = false;
    char mask_ = '*';
};

}  // namespace plat::detail
