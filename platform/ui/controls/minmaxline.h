// A line of points with sorted x that is painted at any length for the cost of the pixels it covers:
// for each pixel column it gives the lowest and the highest point that fall in it (with the first
// and the last, which join it to its neighbours), so no spike is lost however many points share a
// column. Where a column holds only a few points, they are given as they are, so a line zoomed in
// far is drawn point for point.
//
// The lowest and highest point of any run of points are found from blocks of 16, 32, 64, ... points
// whose lowest and highest are kept as the line grows, so finding them costs the logarithm of the
// run's length, not the length. The blocks take 3 bytes a point beside the point's own 16, and a
// run's points outside whole blocks, at most 15 at each end, are read one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::detail {

class MinMaxLine {
  public:
    struct Point {
        double x = 0, y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };
    struct Extremes {
        std::size_t lowest = 0, highest = 0;  // indices of the points
    };

    // The line's points are those of `x` and `y` from index `from` on, which the line takes in one
    // by one as they are added to them (Grow). It reads them where they are: the arrays must
    // outlive the line, and only grow while it reads them.
    MinMaxLine(const std::vector<double>& x, const std::vector<double>& y, std::size_t from = 0)
        : x_(&x), y_(&y), from_(from) {}
    // Takes in the next point of the arrays. x must not go back; the caller starts a new line where
    // it does.
    void Grow();
    std::size_t Size() const { return size_; }
    double X(std::size_t i) const { return Xs()[i]; }
    double Y(std::size_t i) const { return Ys()[i]; }

    // The lowest and the highest of the points [from, to) (from < to); the first of equal ones.
    Extremes Find(std::size_t from, std::size_t to) const;

    // The points that draw the line over `columns` columns of width `width` starting at x `left`:
    // the last point before the first column, then for each column its points when it has at most
    // four, else its first, lowest, highest and last point in their order along the line, then the
    // first point after the last column. Replaces `out`.
    void Columns(double left, double width, int columns, std::vector<Point>& out) const;

  private:
    struct Block {
        std::uint32_t lowest, highest;  // indices of the points
        double low, high;               // and their y, read without a look-up
    };
    static constexpr std::size_t kFirstBlock = 16;  // points in a block of the first level
    const double* Xs() const { return x_->data() + from_; }
    const double* Ys() const { return y_->data() + from_; }
    bool Lower(std::size_t a, std::size_t b) const;   // y of a is below y of b (a gap never is)
    bool Higher(std::size_t a, std::size_t b) const;  // y of a is above y of b (a gap never is)
    void Take(std::size_t from, std::size_t to, Extremes& e) const;  // the points [from, to)
    void Take(const Block& b, Extremes& e) const;
    std::size_t FirstFrom(std::size_t from, std::size_t guess, double x, bool past) const;
    Point At(std::size_t i) const { return {Xs()[i], Ys()[i]}; }

    // the arrays the points are read from, and where the line starts in them
    const std::vector<double>* x_;
    const std::vector<double>* y_;
    std::size_t from_ = 0;
    std::size_t size_ = 0;                    // points taken in
    std::vector<std::vector<Block>> levels_;  // level k: blocks of kFirstBlock << k points
};

// An upright bar a pixel wide, filling rows top..bottom of pixel column x, and a rectangle of pixels.
struct ColumnBar {
    int x = 0, top = 0, bottom = 0;
};
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Rectangles that fill exactly the pixels of `bars` (sorted by x, one a column): side by side bars
// whose rows are mostly common share one rectangle for those rows, each keeping what it has above
// and below them. Filling goes row by row, so a few wide rectangles fill far faster than as many
// pixels in bars a pixel wide. Replaces `out`.
void BarRects(const std::vector<ColumnBar>& bars, std::vector<PixelRect>& out);

}  // namespace plat::detail
