#include "platform/ui/controls/minmaxline.h"

#include <algorithm>
#include <cmath>

namespace plat::detail {

namespace {
// a is below (above) b; a gap (NaN) never is, and anything is below (above) a gap
bool Below(double a, double b) {
    return a < b || (std::isnan(b) && !std::isnan(a));
}
bool Above(double a, double b) {
    return a > b || (std::isnan(b) && !std::isnan(a));
}
}  // namespace

bool MinMaxLine::Lower(std::size_t a, std::size_t b) const {
    return Below(y_[a], y_[b]);
}

bool MinMaxLine::Higher(std::size_t a, std::size_t b) const {
    return Above(y_[a], y_[b]);
}

void MinMaxLine::Add(double x, double y) {
    const std::size_t i = x_.size();
    x_.push_back(x);
    y_.push_back(y);
    for (std::size_t k = 0;; ++k) {
        if (k == levels_.size()) {
            // A level starts when the one below gets its second block; its first block then holds
            // that level's first block, and this point.
            if (k > 0 && levels_[k - 1].size() < 2) break;
            levels_.emplace_back(1, k > 0 ? levels_[k - 1][0] : Block{0, 0, y, y});
        }
        std::vector<Block>& level = levels_[k];
        const std::size_t block = i / (kFirstBlock << k);
        if (block == level.size()) {
            level.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i), y, y});
        } else {
            Block& b = level[block];
            if (Lower(i, b.lowest)) {
                b.lowest = static_cast<std::uint32_t>(i);
                b.low = y;
            }
            if (Higher(i, b.highest)) {
                b.highest = static_cast<std::uint32_t>(i);
                b.high = y;
            }
        }
    }
}

void MinMaxLine::Take(std::size_t i, Extremes& e) const {
    if (Lower(i, e.lowest) || (i < e.lowest && !Lower(e.lowest, i))) e.lowest = i;
    if (Higher(i, e.highest) || (i < e.highest && !Higher(e.highest, i))) e.highest = i;
}

void MinMaxLine::Take(const Block& b, Extremes& e) const {
    // as Take of each point, with the block's own y at hand
    const double low = y_[e.lowest], high = y_[e.highest];
    if (Below(b.low, low) || (b.lowest < e.lowest && !Below(low, b.low))) e.lowest = b.lowest;
    if (Above(b.high, high) || (b.highest < e.highest && !Above(high, b.high))) e.highest = b.highest;
}

// The first point at or after `from` whose x is at least `x` (past: above `x`). Searches outwards
// from `from` first: a column's points lie just after the last column's.
std::size_t MinMaxLine::FirstFrom(std::size_t from, double x, bool past) const {
    auto beyond = [x, past](double v) { return past ? v > x : v >= x; };
    std::size_t step = 1, lo = from, hi = from;
    while (hi < x_.size() && !beyond(x_[hi])) {
        lo = hi + 1;
        hi = std::min(x_.size(), hi + step);
        step *= 2;
    }
    const auto b = x_.begin();
    return static_cast<std::size_t>(
        (past ? std::upper_bound(b + static_cast<std::ptrdiff_t>(lo), b + static_cast<std::ptrdiff_t>(hi), x)
              : std::lower_bound(b + static_cast<std::ptrdiff_t>(lo), b + static_cast<std::ptrdiff_t>(hi),
                                 x)) -
        b);
}

MinMaxLine::Extremes MinMaxLine::Find(std::size_t from, std::size_t to) const {
    Extremes e{from, from};
    std::size_t l = from, r = to;
    while (l < r && l % kFirstBlock != 0)
        Take(l++, e);
    while (r > l && r % kFirstBlock != 0)
        Take(--r, e);
    // Whole blocks between: at each level, the ones at the ends that the next level would not
    // cover. A level holds every block a range can reach: while two blocks of a level lie in it,
    // the level above has started.
    std::size_t bl = l / kFirstBlock, br = r / kFirstBlock;
    for (std::size_t k = 0; bl < br; ++k, bl /= 2, br /= 2) {
        if (bl % 2 == 1) Take(levels_[k][bl++], e);
        if (br % 2 == 1) Take(levels_[k][--br], e);
    }
    return e;
}

void MinMaxLine::Columns(double left, double width, int columns, std::vector<Point>& out) const {
    out.clear();
    const std::size_t n = x_.size();
    if (n == 0 || columns <= 0 || !(width > 0)) return;
    auto point = [this](std::size_t i) { return Point{x_[i], y_[i]}; };
    std::size_t i = static_cast<std::size_t>(std::lower_bound(x_.begin(), x_.end(), left) - x_.begin());
    if (i > 0) out.push_back(point(i - 1));
    for (int c = 0; c < columns && i < n; ++c) {
        // the right edge belongs to the last column
        const std::size_t j = FirstFrom(i, left + width * (c + 1), c + 1 == columns);
        if (j - i <= 4) {
            for (std::size_t p = i; p < j; ++p)
                out.push_back(point(p));
        } else {
            const Extremes e = Find(i, j);
            const std::size_t inner[2] = {std::min(e.lowest, e.highest), std::max(e.lowest, e.highest)};
            out.push_back(point(i));
            for (std::size_t k = 0; k < 2; ++k)
                if (inner[k] != i && inner[k] != j - 1 && (k == 0 || inner[1] != inner[0]))
                    out.push_back(point(inner[k]));
            out.push_back(point(j - 1));
        }
        i = j;
    }
    if (i < n) out.push_back(point(i));
}

void BarRects(const std::vector<ColumnBar>& bars, std::vector<PixelRect>& out) {
    out.clear();
    auto most = [](int common, const ColumnBar& b) {
        return common >= std::max((b.bottom - b.top + 1) * 3 / 4, 1);
    };
    for (std::size_t a = 0; a < bars.size();) {
        // the rows common to the run stay most of each bar's, not only of the first one's: a short
        // bar does not leave the tall ones beside it to be filled pixel by pixel
        int top = bars[a].top, bottom = bars[a].bottom;
        std::size_t b = a + 1;
        for (; b < bars.size() && bars[b].x == bars[b - 1].x + 1; ++b) {
            const int t = std::max(top, bars[b].top), u = std::min(bottom, bars[b].bottom);
            if (!most(u - t + 1, bars[a]) || !most(u - t + 1, bars[b])) break;
            top = t;
            bottom = u;
        }
        out.push_back({bars[a].x, top, static_cast<int>(b - a), bottom - top + 1});
        for (std::size_t k = a; k < b; ++k) {
            if (bars[k].top < top) out.push_back({bars[k].x, bars[k].top, 1, top - bars[k].top});
            if (bars[k].bottom > bottom) out.push_back({bars[k].x, bottom + 1, 1, bars[k].bottom - bottom});
        }
        a = b;
    }
}

}  // namespace plat::detail
