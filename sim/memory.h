// The simulated sensor's word memory: 65536 words, all 0xFFFF at the start. The EEPROM's 16 pages
// of 256 words are part of it: page p lives at word address 0x1000 + 256 * p. Addresses wrap at
// 0xFFFF.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

inline constexpr int kPageWords = 256;
inline constexpr int kPageCount = 16;
inline constexpr std::uint16_t kEepromBase = 0x1000;

class WordMemory {
  public:
    std::uint16_t get(unsigned address) const { return mem_[address & 0xFFFF]; }
    void set(unsigned address, std::uint16_t value) { mem_[address & 0xFFFF] = value; }
    std::vector<std::uint16_t> read(unsigned address, std::size_t count) const;
    void write(unsigned address, const std::vector<std::uint16_t>& values);
    void fill(std::uint16_t value);

    // Fills the erase block holding the address with 0xFFFF (the block is `eraseBlockSize` words,
    // aligned to its size).
    void eraseBlock(unsigned address);
    // A power of two, 1..65536; anything else is refused (false). 256 by default.
    bool setEraseBlockSize(std::size_t words);
    std::size_t eraseBlockSize() const { return blockSize_; }

    // EEPROM pages 0..15; other indexes read as zeros and are not written.
    std::array<std::uint16_t, kPageWords> page(int index) const;
    void setPage(int index, const std::array<std::uint16_t, kPageWords>& values);

  private:
    std::vector<std::uint16_t> mem_ = std::vector<std::uint16_t>(65536, 0xFFFF);
    std::size_t blockSize_ = 256;
};

}  // namespace sim
