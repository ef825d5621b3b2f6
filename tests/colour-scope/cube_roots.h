// The cube-root table as the sensor must hold it after a calibration, computed here from its
// definition: 1000 times the cube root of 16 i, truncated, with the standard power function and the
// double nearest to one third.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace colourtest {

inline std::array<std::uint16_t, 256> ExpectedCubeRoots() {
    std::array<std::uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(std::trunc(1000.0 * std::pow(16.0 * i, 1.0 / 3.0)));
    return t;
}

}  // namespace colourtest
