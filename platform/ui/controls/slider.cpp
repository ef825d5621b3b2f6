/*
 * Keeps a slider's value as a double within [min_, max_], mirrored on a QSlider and a readout
 * label. Integer types use the value itself as the slider position, while Double maps the range
 * onto kRealSteps positions, so a real slider lands only on those steps. User moves go through
 * OnMoved, which sends VAL_CHANGED during a drag and a commit otherwise; OnReleased ends a drag
 * with COMMIT. Changes made by the program go through Limit and Show with signals blocked, so they
 * raise no event.
 */
#include "platform/ui/controls/slider.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace plat::detail {

namespace {
// The number of positions a Double slider has across its range.
constexpr int kRealSteps = 1000;
}

bool SliderControl::Read(DefReader& r) {
    std::string t = "int";
    r.String("type", t, 20);
    if (!NumTypeFromName(t, type_)) {
        r.Fail("type \"" + t + "\" is no numeric type");
        return false;
    }
    // A slider's positions are whole numbers: its range fits an int.
    const double lo = std::max(NumTypeMin(type_), -2147483647.0),
                 hi = std::min(NumTypeMax(type_), 2147483647.0);
    if (!r.Double("min", min_, lo, hi) || !r.Double("max", max_, lo, hi)) return false;
    // Integer bounds become slider positions directly, so they must be whole.
    if (type_ != NumType::Double && (min_ != std::trunc(min_) || max_ != std::trunc(max_))) {
        r.Fail("min and max of a slider of type " + t + " must be whole numbers");
        return false;
    }
    if (!(min_ < max_)) {
        r.Fail("min " + NumberText(min_) + " is not below max " + NumberText(max_));
        return false;
    }
    // Without a "value" key, the slider starts at min_.
    value_ = min_;
    if (!r.Double("value", value_, min_, max_)) return false;
    // Brings the value to the slider's type.
    value_ = Limit(value_);
    r.Bool("vertical", vertical_);
    return r.ok();
}

void SliderControl::Create(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = vertical_ ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                             : static_cast<QBoxLayout*>(new QHBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* s = new QSlider(vertical_ ? Qt::Vertical : Qt::Horizontal, box);
    if (type_ == NumType::Double) {
        s->setRange(0, kRealSteps);
    } else {
        s->setRange(static_cast<int>(min_), static_cast<int>(max_));
        // The page step is a tenth of the range, at least 1: min 0 and max 5 give 0.5, cast to 0,
        // then 1.
        s->setPageStep(std::max(1, static_cast<int>((max_ - min_) / 10)));
    }
    s->setObjectName("slider");
    readout_ = new QLabel(box);
    readout_->setMinimumWidth(36);
    readout_->setAlignment(Qt::AlignCenter);
    layout->addWidget(s, 1);
    layout->addWidget(readout_);
    widget = box;
    // Show must come after widget is set, because Slider() searches widget's children.
    Show(value_);
    const int ph = Handle(), cid = id;
    // Both handlers look the control up by panel handle and id at each signal; if the lookup finds
    // no slider, nothing is done.
    QObject::connect(s, &QSlider::valueChanged, s, [ph, cid](int p) {
        if (auto* c = dynamic_cast<SliderControl*>(FindControl(ph, cid))) c->OnMoved(p);
    });
    QObject::connect(s, &QSlider::sliderReleased, s, [ph, cid]() {
        if (auto* c = dynamic_cast<SliderControl*>(FindControl(ph, cid))) c->OnReleased();
    });
}

QSlider* SliderControl::Slider() const {
    return widget ? widget->findChild<QSlider*>("slider") : nullptr;
}

double SliderControl::Limit(double v) const {
    // NaN would pass through std::clamp unchanged, so it is mapped to min_ first.
    if (std::isnan(v)) return min_;
    return std::clamp(Coerce(type_, v), min_, max_);
}

int SliderControl::ToPosition(double v) const {
    if (type_ != NumType::Double) return static_cast<int>(v);
    // With min 0 and max 2, the value 0.5 gives 0.25 × 1000 = position 250.
    return static_cast<int>(std::lround((v - min_) / (max_ - min_) * kRealSteps));
}

double SliderControl::FromPosition(int p) const {
    if (type_ != NumType::Double) return p;
    // Position 250 on the range 0..2 gives 0 + 2 × 250 / 1000 = 0.5.
    return min_ + (max_ - min_) * p / kRealSteps;
}

void SliderControl::Show(double v) {
    QSlider* s = Slider();
    // Blocks valueChanged, so placing the handle does not reach OnMoved.
    const QSignalBlocker block(s);
    s->setValue(ToPosition(v));
    readout_->setText(type_ == NumType::Double ? QString::number(v, 'g', 4)
                                               : QString::number(static_cast<qlonglong>(v)));
}

void SliderControl::OnMoved(int position) {
    const double v = Limit(FromPosition(position));
    // A position that maps to the value already held sends nothing.
    if (v == value_) return;
    value_ = v;
    readout_->setText(type_ == NumType::Double ? QString::number(v, 'g', 4)
                                               : QString::number(static_cast<qlonglong>(v)));
    // During a drag only VAL_CHANGED is sent, and the commit waits for the release; keys and
    // clicks beside the handle commit at once.
    if (Slider()->isSliderDown()) {
        dragged_ = true;
        DeliverControlEvent(this, EVENT_VAL_CHANGED);
    } else {
        DeliverCommit(this, true, true);
    }
}

void SliderControl::OnReleased() {
    // A release with no value change during the drag sends no COMMIT.
    if (!dragged_) return;
    dragged_ = false;
    DeliverControlEvent(this, EVENT_COMMIT);
}

int SliderControl::SetNumber(double v) {
    value_ = Limit(v);
    Show(value_);
    return 0;
}

int SliderControl::GetNumber(double& v) const {
    v = value_;
    return 0;
}

bool SliderControl::UserEnterNumber(double v, bool& changed) {
    if (indicator || std::isnan(v)) return false;
    // A slider stops at its steps.
    const double nv = Limit(FromPosition(ToPosition(Limit(v))));
    changed = nv != value_;
    value_ = nv;
    Show(nv);
    return true;
}

void SliderControl::ApplyMode() {
    Slider()->setEnabled(!indicator);
}

int SliderControl::SetAttr(int attr, int v) {
    // Integer min and max go through the double overload; all other attributes go to Control.
    if (attr == ATTR_MIN_VALUE || attr == ATTR_MAX_VALUE) return SetAttr(attr, static_cast<double>(v));
    return Control::SetAttr(attr, v);
}

int SliderControl::SetAttr(int attr, double v) {
    if (attr != ATTR_MIN_VALUE && attr != ATTR_MAX_VALUE) return Control::SetAttr(attr, v);
    const double lo = std::max(NumTypeMin(type_), -2147483647.0),
                 hi = std::min(NumTypeMax(type_), 2147483647.0);
    if (!FiniteInRange(v, lo, hi)) return UIE_INDEX;
    // Integer types truncate the bound: 7.9 becomes 7.
    if (type_ != NumType::Double) v = std::trunc(v);
    const double nmin = attr == ATTR_MIN_VALUE ? v : min_, nmax = attr == ATTR_MAX_VALUE ? v : max_;
    // Bounds that are not strictly ordered are refused, and the old range is kept.
    if (!(nmin < nmax)) return UIE_INDEX;
    min_ = nmin;
    max_ = nmax;
    // A Double slider keeps positions 0..kRealSteps; only the mapping changes, and Show moves the
    // handle to match.
    if (type_ != NumType::Double) {
        const QSignalBlocker block(Slider());
        Slider()->setRange(static_cast<int>(min_), static_cast<int>(max_));
    }
    // The value is pulled into the new range before it is shown.
    value_ = Limit(value_);
    Show(value_);
    return 0;
}

int SliderControl::GetAttr(int attr, double& v) const {
    if (attr == ATTR_MIN_VALUE || attr == ATTR_MAX_VALUE) {
        v = attr == ATTR_MIN_VALUE ? min_ : max_;
        return 0;
    }
    return Control::GetAttr(attr, v);
}

}  // namespace plat::detail
