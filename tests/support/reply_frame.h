// A reply frame of the sensor as it travels on the line, for tests that hand a program a reply of
// their own (in place of the simulated sensor's) or feed one to a decoder: 36 bytes, word 0 the
// header (0x00AA; another one spoils the reply), word 1 the order, then up to 16 payload words, the
// rest 0; every word high byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

inline std::string ReplyFrame(std::uint16_t order, const std::vector<std::uint16_t>& payload = {},
                              std::uint16_t header = 0x00AA) {
    std::string f(36, '\0');
    auto put = [&f](std::size_t i, std::uint16_t w) {
        f.at(2 * i) = static_cast<char>(w >> 8);  // at(): a payload of more than 16 words throws
        f.at(2 * i + 1) = static_cast<char>(w & 0xFF);
    };
    put(0, header);
    put(1, order);
    std::size_t i = 2;
    for (const std::uint16_t w : payload)
        put(i++, w);
    return f;
}

}  // namespace testsupport
