// Slider: a value in a range, set by dragging (VAL_CHANGED while it moves, COMMIT when it is let go)
// or by keys and clicks beside the handle (VAL_CHANGED, COMMIT). Its value is shown beside it.
#pragma once

#include "platform/ui/controls/control.h"

class QSlider;
class QLabel;

namespace plat::detail {

class SliderControl : public Control {
  public:
    const char* KindName() const override { return "slider"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    int SetNumber(double v) override;
    int GetNumber(double& v) const override;
    int SetAttr(int attr, int v) override;
    int SetAttr(int attr, double v) override;
    int GetAttr(int attr, double& v) const override;
    bool Focusable() const override { return !indicator; }
    bool TakesClickFocus() const override { return !indicator; }
    bool UserEnterNumber(double v, bool& changed) override;
    void ApplyMode() override;

    void OnMoved(int position);
    void OnReleased();

  private:
    QSlider* Slider() const;
    // Real sliders move in steps: a thousand over the range.
    int ToPosition(double v) const;
    double FromPosition(int p) const;
    double Limit(double v) const;
    void Show(double v);

    NumType type_ = NumType::Int;
    double min_ = 0, max_ = 100, value_ = 0;
    bool vertical_ = false;
    bool dragged_ = false;
    QPointer<QLabel> readout_;
};

}  // namespace plat::detail
