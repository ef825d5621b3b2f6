#include "platform/ui/controls/minmaxline.h"

#include <algorithm>
#include <cmath>

namespace plat::detail {

bool MinMaxLine::Lower(std::size_t a, std::size_t b) const {
    return y_[a] < y_[b] || (std::isnan(y_[b]) && !std::isnan(y_[a]));
}

bool MinMaxLine::Higher(std::size_t a, std::size_t b) const {
    return y_[a] > y_[b] || (std::isnan(y_[b]) && !std::isnan(y_[a]));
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
            levels_.emplace_back(1, k > 0 ? levels_[k - 1][0] : Block{0, 0});
        }
        std::vector<Block>& level = levels_[k];
        const std::size_t block = i / (kFirstBlock << k);
        if (block == level.size()) {
            level.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i)});
        } else {
            Block& b = level[block];
            if (Lower(i, b.lowest)) b.lowest = static_cast<std::uint32_t>(i);
            if (Higher(i, b.highest)) b.highest = static_cast<std::uint32_t>(i);
        }
    }
}

void MinMaxLine::Take(std::size_t i, Extremes& e) const {
    if (Lower(i, e.lowest) || (i < e.lowest && !Lower(e.lowest, i))) e.lowest = i;
    if (Higher(i, e.highest) || (i < e.highest && !Higher(e.highest, i))) e.highest = i;
}

void MinMaxLine::Take(const Block& b, Extremes& e) const {
    Take(b.lowest, e);
    Take(b.highest, e);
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
        const double edge = left + width * (c + 1);
        const auto from = x_.begin() + static_cast<std::ptrdiff_t>(i);
        const std::size_t j = static_cast<std::size_t>(
            (c + 1 == columns ? std::upper_bound(from, x_.end(), edge) : std::lower_bound(from, x_.end(), edge)) -
            x_.begin());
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

}  // namespace plat::detail
