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
    return Below(Ys()[a], Ys()[b]);
}

bool MinMaxLine::Higher(std::size_t a, std::size_t b) const {
    return Above(Ys()[a], Ys()[b]);
}

void MinMaxLine::Grow() {
    const std::size_t i = size_++;
    const double y = Ys()[i];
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

void MinMaxLine::Take(const Block& b, Extremes& e) const {
    // as Take of its points, with the block's own y at hand
    const double low = Ys()[e.lowest], high = Ys()[e.highest];
    if (Below(b.low, low) || (b.lowest < e.lowest && !Below(low, b.low))) e.lowest = b.lowest;
    if (Above(b.high, high) || (b.highest < e.highest && !Above(high, b.high))) e.highest = b.highest;
}

// The first point at or after `from` whose x is at least `x` (past: above `x`). Searches outwards
// from `guess` first, doubling the step: the caller guesses from the columns before, and where
// the points are evenly spaced the guess is right and costs two looks.
std::size_t MinMaxLine::FirstFrom(std::size_t from, std::size_t guess, double x, bool past) const {
    auto beyond = [x, past](double px) { return past ? px > x : px >= x; };
    const double* xs = Xs();
    const std::size_t n = size_;
    const std::size_t g = std::clamp(guess, from, n);
    std::size_t lo = from, hi = n;  // the point sought lies in [lo, hi]
    if (g < n && !beyond(xs[g])) {
        lo = g + 1;
        for (std::size_t step = 1; lo + step <= n; step *= 2) {
            const std::size_t k = lo + step - 1;
            if (beyond(xs[k])) {
                hi = k;
                break;
            }
            lo = k + 1;
        }
    } else {
        hi = g;
        for (std::size_t step = 1; hi >= from + step; step *= 2) {
            const std::size_t k = hi - step;
            if (!beyond(xs[k])) {
                lo = k + 1;
                break;
            }
            hi = k;
        }
    }
    return static_cast<std::size_t>(
        std::partition_point(xs + lo, xs + hi, [&beyond](double px) { return !beyond(px); }) - xs);
}

void MinMaxLine::Take(std::size_t from, std::size_t to, Extremes& e) const {
    // a point below the lowest (above the highest), or as low (high) and before it, takes its place
    const double* ys = Ys();
    double low = ys[e.lowest], high = ys[e.highest];
    for (std::size_t i = from; i < to; ++i) {
        const double y = ys[i];
        if (Below(y, low) || (i < e.lowest && !Below(low, y))) {
            e.lowest = i;
            low = y;
        }
        if (Above(y, high) || (i < e.highest && !Above(high, y))) {
            e.highest = i;
            high = y;
        }
    }
}

MinMaxLine::Extremes MinMaxLine::Find(std::size_t from, std::size_t to) const {
    Extremes e{from, from};
    // the points before the first whole block and after the last one
    const std::size_t l = std::min(to, (from + kFirstBlock - 1) / kFirstBlock * kFirstBlock);
    const std::size_t r = std::max(l, to / kFirstBlock * kFirstBlock);
    Take(from, l, e);
    Take(r, to, e);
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
    const std::size_t n = size_;
    if (n == 0 || columns <= 0 || !(width > 0)) return;
    const double* xs = Xs();
    std::size_t i = static_cast<std::size_t>(
        std::partition_point(xs, xs + n, [left](double x) { return x < left; }) - xs);
    if (i > 0) out.push_back(At(i - 1));
    // the points of a column, guessed from the points per width over the whole line, then from the
    // column before
    const double span = xs[n - 1] - xs[0];
    std::size_t perColumn =
        span > 0 ? static_cast<std::size_t>(std::min(double(n), double(n) * width / span)) : n;
    for (int c = 0; c < columns && i < n; ++c) {
        // the right edge belongs to the last column
        const std::size_t j = FirstFrom(i, i + perColumn, left + width * (c + 1), c + 1 == columns);
        if (j - i <= 4) {
            for (std::size_t p = i; p < j; ++p)
                out.push_back(At(p));
        } else {
            const Extremes e = Find(i, j);
            const std::size_t inner[2] = {std::min(e.lowest, e.highest), std::max(e.lowest, e.highest)};
            out.push_back(At(i));
            for (std::size_t k = 0; k < 2; ++k)
                if (inner[k] != i && inner[k] != j - 1 && (k == 0 || inner[1] != inner[0]))
                    out.push_back(At(inner[k]));
            out.push_back(At(j - 1));
        }
        perColumn = j - i;
        i = j;
    }
    if (i < n) out.push_back(At(i));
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
