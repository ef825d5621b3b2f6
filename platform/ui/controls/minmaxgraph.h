// A piece of a line the program extends, x never going back. It reads its points from the arrays
// the line is recorded in, and hands the graph beneath, at each drawing, only what the pixel columns
// can show: in each column the lowest and the highest point (and the first and last, which join the
// neighbours), or the points themselves where a column holds a few. Drawing costs the same however
// long the line grows, and no spike is lost.
#pragma once

#include <qcustomplot.h>

#include <optional>
#include <vector>

#include "platform/ui/controls/minmaxline.h"

namespace plat::detail {

class MinMaxGraph : public QCPGraph {
  public:
    // The piece's points are those of `x` and `y` from index `from` on, taken in as they are added
    // (Grow); the arrays outlive the graph.
    MinMaxGraph(QCPAxis* key, QCPAxis* value, const std::vector<double>& x, const std::vector<double>& y,
                std::size_t from)
        : QCPGraph(key, value), line_(x, y, from) {
        setAdaptiveSampling(false);  // what is handed over is already per column
    }
    void Grow() { line_.Grow(); }

  protected:
    void draw(QCPPainter* painter) override;
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;

  private:
    // How a line in pixels is drawn: smoothed pieces, and upright bars a pixel wide filled as
    // rectangles, either by the painter or set in a picture laid over the graph.
    struct LinePlan {
        QList<QVector<QPointF>> polylines;
        QVector<QLineF> joins;  // two-point pieces of the line, drawn together
        std::vector<ColumnBar> columns;
        std::vector<PixelRect> rects;
        QRect barArea;  // the pixels the bars lie in
        bool inPicture = false;
    };
    // What places the points in pixels.
    struct View {
        QCPRange key, value;
        QRect area;
        bool keyReversed = false, valueReversed = false;
        QCPAxis::ScaleType keyScale = QCPAxis::stLinear, valueScale = QCPAxis::stLinear;
        friend bool operator==(const View& a, const View& b) {
            return a.key.lower == b.key.lower && a.key.upper == b.key.upper &&
                   a.value.lower == b.value.lower && a.value.upper == b.value.upper && a.area == b.area &&
                   a.keyReversed == b.keyReversed && a.valueReversed == b.valueReversed &&
                   a.keyScale == b.keyScale && a.valueScale == b.valueScale;
        }
    };
    struct Handed {
        std::size_t points = 0;
        double left = 0, width = 0;
        int columns = -1;
        friend bool operator==(const Handed&, const Handed&) = default;
    };

    bool Bars(const QPen& pen) const;
    static bool InPixels(QCPPainter* painter);
    bool Plain() const;
    std::optional<LinePlan> Plan(const QVector<QPointF>& lines) const;
    void Paint(QCPPainter* painter, const LinePlan& plan) const;
    bool Hand();

    MinMaxLine line_;
    std::vector<MinMaxLine::Point> points_;
    Handed handed_;  // what the points handed to the graph were made from
    // the last drawing: the points in pixels, what they were placed by, and the plan made of them
    // (none where it could not be made)
    QVector<QPointF> pixels_;
    View view_;
    std::optional<LinePlan> plan_;
    int painted_ = 0;  // times the plan was painted
    QImage kept_;      // the plan painted over the clip, once it is painted a second time
    QPen keptPen_;
};

}  // namespace plat::detail
