#pragma once
// Values derived from each live data frame and the buffers behind the strip charts: the colour of
// the measurement, the four output LEDs, the intensity band of the selected teach row, the ring
// buffers of the last 100 frames, the graph panel's two-point buffers, and the names, colours and
// fixed ranges of the displays per calculation mode, as data.

#include "colour-scope/core/frames.h"

#include <array>
#include <cstdint>
#include <optional>

namespace colourscope {

// rgbcolor: 0xRRGGBB from dataR / 16, dataG / 16, dataB / 16, each component at most 255.
int RgbColor(std::uint16_t dataR, std::uint16_t dataG, std::uint16_t dataB);

// The four output LEDs of evaluation mode 3 (data panel controls 13, 14, 15, 17) for a colour
// number, by successive subtraction of 8, 4, 2, 1: bit 0, 1, 2, 3 for 0..15; every LED lit for
// 255 (no colour).
struct OutputLeds {
    bool led13 = false, led14 = false, led15 = false, led17 = false;
    friend bool operator==(const OutputLeds&, const OutputLeds&) = default;
};
OutputLeds OutputLedsFor(std::uint16_t dataCOL);

// The teach-table cells (1-based columns) of the intensity band of a row: intensity and
// tolerance; none for a mode outside 0..3.
struct BandColumns {
    int intensity = 4, tolerance = 5;
};
std::optional<BandColumns> BandColumnsFor(std::uint16_t calcmode);

// The band c - t .. c + t, the upper bound limited to `cap` (4095 in the strip chart, 4096 in the
// intensity bar), the lower to 0.
inline constexpr int kStripBandCap = 4095;
inline constexpr int kBarBandCap = 4096;
struct IntensityBand {
    int upper = 0, lower = 0;
    friend bool operator==(const IntensityBand&, const IntensityBand&) = default;
};
IntensityBand IntensityBandOf(std::uint16_t c, std::uint16_t t, int cap);

// rawbuf and intbuf: the last 100 frames, three values each, interleaved; the newest at 297..299.
inline constexpr int kGraphBufferSize = 300;
using GraphBuffer = std::array<double, kGraphBufferSize>;
struct GraphBuffers {
    GraphBuffer rawbuf{};  // red, green, blue
    GraphBuffer intbuf{};  // intensity, upper bound, lower bound
    // InitGraphBuffers: both shifted by three towards index 0, then the frame appended.
    void Append(const Measurement& m, const IntensityBand& band);
};

// The SOURCE ring (0 RGB strip chart, 1 XY graph, 2 intensity strip chart, 3 zoomed view):
// which data-panel controls each shows. None for a value outside 0..3.
struct SourceVisibility {
    bool rgbDisplays;  // 8, 9, 10
    bool xyDisplays;   // 20, 22, 24
    bool rgbChart;     // 29
    bool xyGraph;      // 19
    bool intChart;     // 27
    bool zoomedGraph;  // 16
    bool intBar;       // 18
    friend bool operator==(const SourceVisibility&, const SourceVisibility&) = default;
};
std::optional<SourceVisibility> SourceVisibilityFor(std::uint16_t source);

// The source list items 1, 2, 3 of the data panel (item 0 is left alone) and the 3-sides view,
// which the calculation mode sets.
struct CalcModeItems {
    std::array<const char*, 3> sourceItems;
    bool threeSidesShown;
    std::array<const char*, 3> threeSidesLabels;  // graphs 2, 4, 5; nullptr when hidden
};
std::optional<CalcModeItems> CalcModeItemsFor(std::uint16_t calcmode);

struct AxisRange {
    int min = 0, max = 0;
    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// SetDispNames: labels, colours and fixed axis ranges of the X/Y family (modes 0 and 2) and the
// s/i family (modes 1 and 3). None for a mode outside 0..3.
struct DisplayNames {
    std::array<const char*, 3> labels;   // data panel 20, 22, 24; graph panel 6, 7, 8; SIGNAL items 3, 4, 5
    std::array<int, 2> labelBackground;  // data panel 20, 22
    std::array<int, 2> textBackground;   // data panel 20, 22
    AxisRange xyGraphY, xyGraphX;        // XY graph 19
    AxisRange intChartY;                 // intensity strip chart 27
    AxisRange intBarX;                   // intensity bar 18
};
std::optional<DisplayNames> DisplayNamesFor(std::uint16_t calcmode);

// ---- the graph panel: one two-point segment per recorded line and signal ----
inline constexpr int kPanelSignals = 7;  // red, green, blue, X, Y, INT, temperature
inline constexpr std::array<int, kPanelSignals> kPanelSignalColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000,
                                                                       0x00FF00, 0x008080, 0x008080};
using PanelValues = std::array<std::uint16_t, kPanelSignals>;
PanelValues PanelValuesOf(const Measurement& m);

struct PanelGraph {
    std::uint16_t graphcnt = 0;
    std::array<std::uint16_t, 2> bufcnt{};
    std::array<std::array<std::uint16_t, 2>, kPanelSignals>
        buf{};  // bufr, bufg, bufb, bufx, bufy, bufint, buftemp

    // InitPanelGraph: a fresh start at x 0 with both points at the current values.
    void Init(const PanelValues& current);
    // SetPanelGraphData: the next segment; then bufcnt[0]..bufcnt[1] and buf[s][0]..buf[s][1]
    // are the segment of signal s. The first segment after a start (graphcnt 0) has no length.
    void Add(const PanelValues& current);
};

}  // namespace colourscope
