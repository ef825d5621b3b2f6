/*
 * Turns each live data frame into display values: a packed colour, LED states from the colour
 * number, intensity bands, scrolling strip-chart buffers and a two-point segment per panel signal.
 * The per-mode and per-source lookups return nullopt for values they do not handle, so callers
 * must test the result before using it. GraphBuffers and PanelGraph keep state from frame to
 * frame. PanelGraph::Init resets the counter, so the next Add gives a zero-length segment at the
 * current values.
 */
#include "colour-scope/core/live_data.h"

#include "colour-scope/core/parameters.h"

#include <algorithm>

namespace colourscope {

int RgbColor(std::uint16_t dataR, std::uint16_t dataG, std::uint16_t dataB) {
    // Dividing by 16 maps 0..4095 onto 0..255, and anything larger is capped at 255. For example,
    // 4000 gives 250.
    auto c = [](std::uint16_t v) { return std::min(v / 16, 255); };
    return (c(dataR) << 16) | (c(dataG) << 8) | c(dataB);
}

OutputLeds OutputLedsFor(std::uint16_t dataCOL) {
    OutputLeds l;
    std::uint16_t v = dataCOL;
    // A weight is taken only while v still holds it. For 5: 8 fails, 4 succeeds leaving 1, 2
    // fails, 1 succeeds, so led15 and led13 light. For 255 every step succeeds.
    auto step = [&v](std::uint16_t weight) {
        if (v < weight) return false;
        v = static_cast<std::uint16_t>(v - weight);
        return true;
    };
    l.led17 = step(8);
    l.led15 = step(4);
    l.led14 = step(2);
    l.led13 = step(1);
    return l;
}

std::optional<BandColumns> BandColumnsFor(std::uint16_t calcmode) {
    const auto layout = LayoutOf(calcmode);
    if (!layout) return std::nullopt;
    // The TwoD layout has intensity and tolerance in columns 4 and 5; the other layout has them
    // one column earlier.
    return *layout == TableLayout::TwoD ? BandColumns{4, 5} : BandColumns{3, 4};
}

IntensityBand IntensityBandOf(std::uint16_t c, std::uint16_t t, int cap) {
    // Working in int lets c - t go negative and clamp to 0 instead of wrapping. With c 4000, t 200
    // and cap 4095 the band is 3800..4095.
    return IntensityBand{std::min(int{c} + t, cap), std::max(int{c} - t, 0)};
}

void GraphBuffers::Append(const Measurement& m, const IntensityBand& band) {
    auto push = [](GraphBuffer& b, double v0, double v1, double v2) {
        // Shifting by three drops the oldest frame at 0..2 and frees 297..299 for the new one. The
        // buffers start at zero, so early charts show zeros on the left.
        std::copy(b.begin() + 3, b.end(), b.begin());
        b[297] = v0;
        b[298] = v1;
        b[299] = v2;
    };
    push(rawbuf, m.dataR, m.dataG, m.dataB);
    push(intbuf, m.dataINT, band.upper, band.lower);
}

std::optional<SourceVisibility> SourceVisibilityFor(std::uint16_t source) {
    switch (source) {
        case 0:
            return SourceVisibility{true, false, true, false, false, false, false};
        case 1:
            return SourceVisibility{false, true, false, true, false, false, false};
        case 2:
            return SourceVisibility{false, true, false, false, true, false, false};
        case 3:
            return SourceVisibility{false, true, false, false, false, true, true};
        default:
            return std::nullopt;
    }
}

std::optional<CalcModeItems> CalcModeItemsFor(std::uint16_t calcmode) {
    switch (calcmode) {
        case kCalcXyInt:
            // Only the three-dimension modes show the 3-sides view; the others get null labels.
            return CalcModeItems{{"X/Y", "INT", "X/Y INT"}, false, {nullptr, nullptr, nullptr}};
        case kCalcSiM:
            return CalcModeItems{{"s/i", "M", "s/i M"}, false, {nullptr, nullptr, nullptr}};
        case kCalcXyInt3:
            return CalcModeItems{{"X/Y", "INT", "X/Y/INT"}, true, {"X/Y", "X/INT", "Y/INT"}};
        case kCalcSiM3:
            return CalcModeItems{{"s/i", "M", "s/i/M"}, true, {"s/i", "s/M", "i/M"}};
        default:
            return std::nullopt;
    }
}

std::optional<DisplayNames> DisplayNamesFor(std::uint16_t calcmode) {
    if (!LayoutOf(calcmode)) return std::nullopt;
    // Modes that LayoutOf accepts but IsSiFamily rejects use 0..4096 on every axis. The s/i family
    // gets a different range per display.
    if (!IsSiFamily(calcmode))
        return DisplayNames{
            {"X", "Y", "INT"}, {0xE0E0E0, 0xE0E0E0}, {0xFF0000, 0x00FF00}, {0, 4096}, {0, 4096}, {0, 4096},
            {0, 4096}};
    return DisplayNames{{"s", "i", "M"}, {0x00FF00, 0x80FFFF}, {0xFF0000, 0xFFFF00},
                        {0, 4000},       {0, 10000},           {0, 1200},
                        {0, 1200}};
}

PanelValues PanelValuesOf(const Measurement& m) {
    return PanelValues{m.dataR, m.dataG, m.dataB, m.dataX, m.dataY, m.dataINT, m.dataTemp};
}

void PanelGraph::Init(const PanelValues& current) {
    // Both points of every signal start at the current value, so the first drawn segment has no
    // length.
    graphcnt = 0;
    bufcnt = {0, 0};
    for (int s = 0; s < kPanelSignals; ++s)
        buf[static_cast<std::size_t>(s)] = {current[static_cast<std::size_t>(s)],
                                            current[static_cast<std::size_t>(s)]};
}

void PanelGraph::Add(const PanelValues& current) {
    // The old end becomes the new start. bufcnt[1] takes graphcnt before the increment, so
    // successive segments run 0..0, 0..1, 1..2 and so on.
    bufcnt[0] = bufcnt[1];
    bufcnt[1] = graphcnt;
    for (int s = 0; s < kPanelSignals; ++s) {
        auto& b = buf[static_cast<std::size_t>(s)];
        b[0] = b[1];
        b[1] = current[static_cast<std::size_t>(s)];
        // On the first call the start is moved to the new value, so the zero-length segment does
        // not begin at a stale value.
        if (graphcnt == 0) b[0] = b[1];
    }
    // graphcnt is 16-bit: after 65535 it wraps to 0, and the next segment runs from x 65535 to 0
    // with no change in value.
    ++graphcnt;
}

}  // namespace colourscope
