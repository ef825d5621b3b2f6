#include "platform/ui/controls/plotlook.h"

#include <set>

#include "platform/ui/ui.h"

namespace plat::detail {

namespace {
// Long enough that the drawing misses the event processing right after a live frame is shown and
// lands in the wait for the next reply; short enough that nobody sees the delay.
constexpr int kReplotDelayMs = 5;
// A line the program extends with every recorded frame: drawn anew a dozen times a second, not at
// every frame, which at the line's rate would redraw the whole graph 50 times a second or more.
constexpr int kUnhurriedReplotDelayMs = 80;

std::set<LateReplot*>& AllLateReplots() {
    static std::set<LateReplot*> all;
    return all;
}
}  // namespace

LateReplot::LateReplot(QCustomPlot* plot, QCPLayer* cursorLayer)
    : QObject(plot), plot_(plot), layer_(cursorLayer) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Now(); });
    // Any full replot (QCustomPlot does its own on a resize) leaves nothing pending.
    QObject::connect(plot, &QCustomPlot::afterReplot, this, [this] { pending_ = Pending::None; });
    plot->installEventFilter(this);
    AllLateReplots().insert(this);
}

LateReplot::~LateReplot() {
    AllLateReplots().erase(this);
}

void LateReplot::Schedule(Pending p, int delayMs) {
    if (p > pending_) pending_ = p;
    if (!timer_.isActive() || timer_.remainingTime() > delayMs) timer_.start(delayMs);
}

void LateReplot::Request() {
    Schedule(Pending::All, kReplotDelayMs);
}

void LateReplot::RequestUnhurried() {
    Schedule(Pending::All, kUnhurriedReplotDelayMs);
}

void LateReplot::RequestCursors() {
    Schedule(layer_ ? Pending::Cursors : Pending::All, kReplotDelayMs);
}

void LateReplot::Cancel() {
    pending_ = Pending::None;
    timer_.stop();
}

void LateReplot::Run(bool insidePaint) {
    const Pending p = pending_;
    pending_ = Pending::None;
    timer_.stop();
    if (p == Pending::None) return;
    if (insidePaint)  // no repaint may start inside a paint: the buffers only
        plot_->replot(QCustomPlot::rpQueuedRefresh);
    else if (p == Pending::Cursors)
        layer_->replot();  // the layer's buffer only, then a repaint of the widget
    else
        plot_->replot(QCustomPlot::rpImmediateRefresh);
}

void LateReplot::Now() {
    if (pending_ == Pending::None || !plot_->isVisible()) return;  // hidden: when it is painted
    Run(false);
}

void LateReplot::NowForAll() {
    for (LateReplot* r : std::set<LateReplot*>(AllLateReplots()))
        r->Now();
}

bool LateReplot::eventFilter(QObject*, QEvent* e) {
    // The buffers are brought up to date before QCustomPlot paints them.
    if (e->type() == QEvent::Paint && pending_ != Pending::None) Run(true);
    return false;
}

bool ReadAxis(DefReader& r, const char* key, AxisState& axis, bool rangeKeys) {
    QJsonObject o;
    if (!r.Object(key, o)) return false;
    if (!r.Has(key)) return true;
    DefReader a = r.Sub(o, std::string("axis \"") + key + "\"");
    a.String("label", axis.label, 200);
    if (rangeKeys) {
        bool autoScale = axis.mode == VAL_AUTOSCALE;
        a.Double("min", axis.min, -1e300, 1e300);
        a.Double("max", axis.max, -1e300, 1e300);
        a.Bool("auto", autoScale);
        axis.mode = autoScale ? VAL_AUTOSCALE : VAL_MANUAL;
        if (a.ok() && !(axis.min < axis.max))
            a.Fail("min " + NumberText(axis.min) + " is not below max " + NumberText(axis.max));
    }
    return a.Finish();
}

void StylePlot(QCustomPlot* g) {
    g->axisRect()->setBackground(QBrush(QColor(0xFA, 0xFB, 0xFC)));
    g->xAxis->grid()->setPen(QPen(QColor(0xD8, 0xDC, 0xE0), 0, Qt::DotLine));
    g->yAxis->grid()->setPen(QPen(QColor(0xD8, 0xDC, 0xE0), 0, Qt::DotLine));
    QFont f = g->font();
    f.setPointSize(8);
    g->xAxis->setTickLabelFont(f);
    g->yAxis->setTickLabelFont(f);
    g->xAxis->setLabelFont(f);
    g->yAxis->setLabelFont(f);
    g->setNoAntialiasingOnDrag(true);
}

namespace {
// A y axis's title written upright, in a column of its own left of the axis and its tick labels,
// centred on the axis.
class UprightTitle : public QCPLayoutElement {
  public:
    UprightTitle(QCPAxis* axis, const QString& text) : QCPLayoutElement(axis->parentPlot()), axis_(axis) {
        setLayer(axis->layer());
        SetText(text);
    }
    void SetText(const QString& text) { text_ = text; }
    // As wide as the text, as tall as the row the axis rect stands in.
    QSize minimumOuterSizeHint() const override {
        return {QFontMetrics(axis_->labelFont()).horizontalAdvance(text_) + 2 * kPadding, 0};
    }
    QSize maximumOuterSizeHint() const override { return {minimumOuterSizeHint().width(), QWIDGETSIZE_MAX}; }

  protected:
    void draw(QCPPainter* painter) override {
        const QRect axisRect = axis_->axisRect()->rect();
        painter->setFont(axis_->labelFont());
        painter->setPen(QPen(axis_->labelColor()));
        painter->drawText(QRect(mOuterRect.left(), axisRect.top(), mOuterRect.width(), axisRect.height()),
                          Qt::AlignCenter | Qt::TextDontClip, text_);
    }

  private:
    static constexpr int kPadding = 2;
    QCPAxis* axis_;
    QString text_;
};
}  // namespace

void SetAxisTitle(QCPAxis* axis, const std::string& title) {
    const QString text = QString::fromStdString(title);
    // The upright column belongs to the left axis: another axis's title leaves it alone.
    if (axis->axisType() != QCPAxis::atLeft) {
        axis->setLabel(text);
        return;
    }
    QCPLayoutGrid* grid = axis->parentPlot()->plotLayout();
    auto* upright = dynamic_cast<UprightTitle*>(grid->element(0, 0));
    // Turned on its side, as a y axis's title is, a single letter does not read as one: an "i"
    // looks like a minus sign in front of the tick label beside it.
    const bool beside = text.size() == 1;
    axis->setLabel(beside ? QString() : text);
    if (beside && upright) {
        upright->SetText(text);
    } else if (beside) {
        grid->insertColumn(0);
        grid->addElement(0, 0, new UprightTitle(axis, text));
    } else if (upright) {
        grid->remove(upright);
        grid->simplify();
    }
}

void ApplyAxis(QCPAxis* axis, const AxisState& state) {
    SetAxisTitle(axis, state.label);
    if (state.mode == VAL_MANUAL) axis->setRange(state.min, state.max);
}

bool ValidPointStyle(int s) {
    return (s >= VAL_EMPTY_SQUARE && s <= VAL_SIMPLE_DOT) || s == VAL_NO_POINT;
}

QCPScatterStyle ScatterFor(int pointStyle, const QColor& color) {
    const QPen pen(color, 1);
    const QBrush fill(color);
    switch (pointStyle) {
        case VAL_EMPTY_SQUARE:
            return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, Qt::NoBrush, 6);
        case VAL_SOLID_SQUARE:
            return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, fill, 6);
        case VAL_ASTERISK:
            return QCPScatterStyle(QCPScatterStyle::ssStar, pen, Qt::NoBrush, 7);
        case VAL_EMPTY_CIRCLE:
            return QCPScatterStyle(QCPScatterStyle::ssCircle, pen, Qt::NoBrush, 6);
        case VAL_SOLID_CIRCLE:
            return QCPScatterStyle(QCPScatterStyle::ssDisc, pen, fill, 6);
        case VAL_SOLID_DIAMOND:
            return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, fill, 7);
        case VAL_EMPTY_DIAMOND:
            return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, Qt::NoBrush, 7);
        case VAL_CROSS:
            return QCPScatterStyle(QCPScatterStyle::ssPlus, pen, Qt::NoBrush, 7);
        case VAL_X:
            return QCPScatterStyle(QCPScatterStyle::ssCross, pen, Qt::NoBrush, 7);
        case VAL_EMPTY_TRIANGLE:
            return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, Qt::NoBrush, 7);
        case VAL_SOLID_TRIANGLE:
            return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, fill, 7);
        case VAL_SMALL_SOLID_SQUARE:
            return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, fill, 3);
        case VAL_SIMPLE_DOT:
            return QCPScatterStyle(QCPScatterStyle::ssDisc, pen, fill, 2);
        default:
            return QCPScatterStyle(QCPScatterStyle::ssNone);
    }
}

QPen PenFor(int plotStyle, int lineStyle, const QColor& color) {
    QPen pen(color);
    pen.setWidthF(plotStyle == VAL_FAT_LINE || plotStyle == VAL_FAT_STEP ? 2.5 : 1.0);
    switch (lineStyle) {
        case VAL_DASH:
            pen.setStyle(Qt::DashLine);
            break;
        case VAL_DOT:
            pen.setStyle(Qt::DotLine);
            break;
        case VAL_DASH_DOT:
            pen.setStyle(Qt::DashDotLine);
            break;
        default:
            break;
    }
    return pen;
}

}  // namespace plat::detail
