/*
 * Implements WordMemory's bulk and block operations on top of its masked get and set, so reads,
 * writes and erases wrap past 0xFFFF, while fill, page and setPage work on the word vector
 * directly.
 */
#include "sim/memory.h"

#include <algorithm>

namespace sim {

std::vector<std::uint16_t> WordMemory::read(unsigned address, std::size_t count) const {
    std::vector<std::uint16_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = get(unsigned(address + i));
    return out;
}

void WordMemory::write(unsigned address, const std::vector<std::uint16_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        set(unsigned(address + i), values[i]);
}

void WordMemory::fill(std::uint16_t value) {
    std::fill(mem_.begin(), mem_.end(), value);
}

void WordMemory::eraseBlock(unsigned address) {
    // Clearing the low bits aligns the address down to its block: with 256-word blocks, 0x1234
    // gives start 0x1200, and 0x1200 to 0x12FF are erased.
    const unsigned start = address & ~unsigned(blockSize_ - 1);
    for (unsigned i = 0; i < blockSize_; ++i)
        set(start + i, 0xFFFF);
}

bool WordMemory::setEraseBlockSize(std::size_t words) {
    // A power of two has exactly one bit set, so words & (words - 1) is zero only for powers of
    // two. For example, 256 & 255 = 0 but 384 & 383 = 256. A refused size leaves the old one in
    // place.
    if (words < 1 || words > 65536 || (words & (words - 1)) != 0) return false;
    blockSize_ = words;
    return true;
}

std::array<std::uint16_t, kPageWords> WordMemory::page(int index) const {
    std::array<std::uint16_t, kPageWords> out{};
    if (index < 0 || index >= kPageCount) return out;
    std::copy_n(mem_.begin() + kEepromBase + kPageWords * index, kPageWords, out.begin());
    return out;
}

void WordMemory::setPage(int index, const std::array<std::uint16_t, kPageWords>& values) {
    if (index < 0 || index >= kPageCount) return;
    std::copy(values.begin(), values.end(), mem_.begin() + kEepromBase + kPageWords * index);
}

}  // namespace sim
