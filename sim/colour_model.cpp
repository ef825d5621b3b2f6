/*
 * Turns the scene a test steers into the 16 data words of each frame. ColourScene keeps one source
 * (a verbatim block, a list of blocks, a fixed reading or a path), and readingAt picks or
 * interpolates the reading for a frame number or for the elapsed time. wordsAt then adds jitter,
 * applies the calibration factors, derives X/Y/INT when the reading asks for it, and gets colour
 * number and group from evaluateColour against the parameter set. ParameterSet::words and
 * fromWords flatten and rebuild the 106-word layout. The set methods only replace the scene's kind
 * and data; the frame number is counted by the caller.
 */
#include "sim/colour_model.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// The tops of the s, i and M scales.
constexpr std::int64_t kSScale = 10000, kIScale = 4000, kMScale = 1200;

// Saturates instead of wrapping, so a negative jitter result becomes 0 and a calibrated product
// above 65535 becomes 65535.
std::uint16_t clampWord(std::int64_t v) {
    return std::uint16_t(std::clamp<std::int64_t>(v, 0, 0xFFFF));
}

std::uint16_t lerp(std::uint16_t a, std::uint16_t b, std::int64_t t, std::int64_t steps) {
    // Computed in double and rounded to nearest, e.g. a=100, b=200, t=1, steps=3 gives 133.33, so
    // 133; t=0 yields a and t=steps yields b; steps is at least 1 because setPath enforces it.
    const double v = double(a) + (double(b) - double(a)) * double(t) / double(steps);
    return clampWord(std::llround(v));
}

// The reading t steps of `steps` on the way from a to b: every number in between, rounded to the
// nearest; the switches and fixed colour number and group of a.
ColourReading between(const ColourReading& a, const ColourReading& b, std::int64_t t, std::int64_t steps) {
    ColourReading r = a;
    r.rawR = lerp(a.rawR, b.rawR, t, steps);
    r.rawG = lerp(a.rawG, b.rawG, t, steps);
    r.rawB = lerp(a.rawB, b.rawB, t, steps);
    r.x = lerp(a.x, b.x, t, steps);
    r.y = lerp(a.y, b.y, t, steps);
    r.intensity = lerp(a.intensity, b.intensity, t, steps);
    r.temperature = lerp(a.temperature, b.temperature, t, steps);
    r.trigger = lerp(a.trigger, b.trigger, t, steps);
    for (std::size_t i = 0; i < r.spare.size(); ++i)
        r.spare[i] = lerp(a.spare[i], b.spare[i], t, steps);
    // Jitter is interpolated too, so the wobble grows or fades gradually between two points with
    // different jitter.
    r.jitter = lerp(a.jitter, b.jitter, t, steps);
    return r;
}

}  // namespace

// --- parameter set -------------------------------------------------------------------------------

std::array<std::uint16_t, kParameterSetWords> ParameterSet::words() const {
    // Zero-initialised, then parameters fill words 0..15 and row r words 16 + 6r .. 21 + 6r, so
    // row 14 ends at word 105 and all 106 are written.
    std::array<std::uint16_t, kParameterSetWords> w{};
    std::copy(parameters.begin(), parameters.end(), w.begin());
    for (int r = 0; r < kTeachRows; ++r)
        std::copy(rows[r].begin(), rows[r].end(), w.begin() + kParameterWords + kTeachRowWords * r);
    return w;
}

// Inverse of words(), so fromWords(s.words()) == s for any set.
ParameterSet ParameterSet::fromWords(const std::array<std::uint16_t, kParameterSetWords>& w) {
    ParameterSet s;
    std::copy_n(w.begin(), kParameterWords, s.parameters.begin());
    for (int r = 0; r < kTeachRows; ++r)
        std::copy_n(w.begin() + kParameterWords + kTeachRowWords * r, kTeachRowWords, s.rows[r].begin());
    return s;
}

// --- readings ------------------------------------------------------------------------------------

ColourReading ColourReading::fromRaw(std::uint16_t r, std::uint16_t g, std::uint16_t b,
                                     std::uint16_t temperature) {
    ColourReading c;
    c.rawR = r;
    c.rawG = g;
    c.rawB = b;
    // x, y and intensity stay 0 here; wordsAt replaces them on every frame because this switch is
    // on.
    c.deriveXyInt = true;
    c.temperature = temperature;
    return c;
}

ColourEvaluation evaluateColour(const ParameterSet& set, std::uint16_t x, std::uint16_t y,
                                std::uint16_t intensity) {
    const ParameterBlock& p = set.parameters;
    ColourEvaluation e;
    // Below the intensity limit both fields keep their default, kNoColour (255).
    if (intensity < p[ParamIntensityLimit]) return e;
    // Rows past this count are never examined; a limit of 0 means no row can match.
    const int active = std::min<int>(p[ParamMaxColourNo], kTeachRows);
    // Every calculation mode other than 2 and 3, including unknown values, takes the
    // two-dimensional branch.
    const bool threeD = p[ParamCalcMode] == 2 || p[ParamCalcMode] == 3;
    std::int64_t best = -1;
    int bestRow = -1;
    for (int r = 0; r < active; ++r) {
        const TeachRow& row = set.rows[r];
        // Signed 64-bit differences avoid unsigned wrap-around, and squares of up to 65535 fit
        // easily.
        const std::int64_t dx = std::int64_t(x) - row[0];
        const std::int64_t dy = std::int64_t(y) - row[1];
        std::int64_t d2 = dx * dx + dy * dy;
        if (threeD) {
            const std::int64_t di = std::int64_t(intensity) - row[2];
            d2 += di * di;
            // In 3D, row[2] is the taught INT and row[3] the radius; squares are compared to avoid
            // a square root, e.g. dx=3, dy=4, di=0 gives 25, which passes a tolerance of 5.
            if (d2 > std::int64_t(row[3]) * row[3]) continue;
        } else {
            const std::int64_t di = std::int64_t(intensity) - row[3];
            // In 2D, row[2] is the colour tolerance, row[3] the taught INT and row[4] the
            // intensity tolerance; INT only gates the match, while ranking uses the X/Y distance
            // alone.
            if (d2 > std::int64_t(row[2]) * row[2] || std::llabs(di) > row[4]) continue;
        }
        // Strict less-than keeps the lower row on equal distances.
        if (bestRow < 0 || d2 < best) {
            best = d2;
            bestRow = r;
        }
    }
    if (bestRow < 0) return e;
    e.colourNumber = std::uint16_t(bestRow);
    // The group comes from word 5 of the matched row only when parameter 13 is exactly 1;
    // otherwise it is 0.
    e.group = p[ParamColourGroups] == 1 ? set.rows[bestRow][5] : 0;
    return e;
}

// --- scene ---------------------------------------------------------------------------------------

void ColourScene::setDataBlock(const DataWords& words) {
    kind_ = Kind::Block;
    block_ = words;
}

void ColourScene::setDataBlocks(std::vector<DataWords> blocks) {
    // An empty list falls back to one zero block, so wordsAt never indexes an empty vector with
    // size() - 1.
    if (blocks.empty()) {
        setDataBlock(DataWords{});
        return;
    }
    kind_ = Kind::Blocks;
    blocks_ = std::move(blocks);
}

void ColourScene::setReading(const ColourReading& reading) {
    kind_ = Kind::Reading;
    reading_ = reading;
}

void ColourScene::setPath(std::vector<PathPoint> points, PathOptions options, Clock::time_point now) {
    // An empty path falls back to a default reading, so readingAt can always use path_[0].
    if (points.empty()) {
        setReading(ColourReading{});
        return;
    }
    // Forcing at least one step per segment keeps the division in between away from zero and makes
    // the walk in readingAt advance.
    for (PathPoint& p : points)
        p.steps = std::max(p.steps, 1);
    kind_ = Kind::Path;
    path_ = std::move(points);
    options_ = options;
    // since_ is the origin for wall-clock steps when secondsPerStep > 0.
    since_ = now;
}

void ColourScene::setWhiteTarget(const std::array<std::uint16_t, 3>& levels, std::uint16_t spread,
                                 std::uint16_t temperature) {
    ColourReading r = ColourReading::fromRaw(levels[0], levels[1], levels[2], temperature);
    r.jitter = spread;
    setReading(r);
}

ColourReading ColourScene::readingAt(std::uint64_t frame, Clock::time_point now) const {
    if (kind_ == Kind::Reading) return reading_;
    if (kind_ != Kind::Path) return ColourReading{};
    // The step is the frame number by default; with secondsPerStep it is elapsed seconds divided
    // by the step length, truncated, e.g. 2.35 s at 0.1 s per step gives step 23.
    std::int64_t step = std::int64_t(frame);
    if (options_.secondsPerStep > 0)
        step = std::int64_t(std::chrono::duration<double>(now - since_).count() / options_.secondsPerStep);
    // Clamped at 0 in case now is earlier than since_.
    step = std::max<std::int64_t>(step, 0);
    const std::size_t n = path_.size();
    std::int64_t period = 0;
    // A non-looping path does not count the last point's steps because nothing follows it, e.g.
    // steps 30, 20, 30, 20 give a period of 100 when looping and 80 when not.
    for (std::size_t i = 0; i < n; ++i)
        if (options_.loop || i + 1 < n) period += path_[i].steps;
    if (n == 1 || period == 0) return path_[0].reading;
    // Looping wraps the step into one period; otherwise the path holds its last reading once the
    // period is over.
    if (options_.loop)
        step %= period;
    else if (step >= period)
        return path_.back().reading;
    // The walk ends because step < period here; (i + 1) % n lets the last segment of a looping
    // path head back to point 0, e.g. steps 30, 20 and step 40 give t=10 of 20, halfway from point
    // 1 to point 2.
    for (std::size_t i = 0;; ++i) {
        const PathPoint& p = path_[i];
        if (step < p.steps) return between(p.reading, path_[(i + 1) % n].reading, step, p.steps);
        step -= p.steps;
    }
}

DataWords ColourScene::wordsAt(std::uint64_t frame, Clock::time_point now, const ParameterSet& set,
                               const CalibrationFactors& factors) const {
    // Block kinds bypass calibration and evaluation entirely; frames past the end of a block list
    // repeat the last block.
    if (kind_ == Kind::Block) return block_;
    if (kind_ == Kind::Blocks) return blocks_[std::min<std::uint64_t>(frame, blocks_.size() - 1)];
    const ColourReading r = readingAt(frame, now);
    std::array<std::uint16_t, 3> raw{r.rawR, r.rawG, r.rawB};
    if (r.jitter > 0) {
        // The upward part is the ceiling of half and the downward part the floor, e.g. jitter 5
        // gives +3 and -2, and jitter 1 gives +1 and 0.
        const std::int64_t up = r.jitter - r.jitter / 2, down = r.jitter / 2;
        // (frame + c) % 2 puts red and blue in the same phase and green in the opposite one.
        for (std::uint64_t c = 0; c < 3; ++c)
            raw[c] = clampWord(std::int64_t(raw[c]) + ((frame + c) % 2 == 0 ? up : -down));
    }
    std::array<std::uint16_t, 3> cal{};
    // A factor of 1024 means 1.0, and integer division truncates, e.g. raw 3000 at factor 1100
    // gives 3222.
    for (int c = 0; c < 3; ++c)
        cal[c] = clampWord(std::int64_t(raw[c]) * factors[c] / 1024);

    // Fixed readings send their stored x, y and intensity unchanged.
    std::uint16_t x = r.x, y = r.y, intensity = r.intensity;
    if (r.deriveXyInt) {
        const std::int64_t sum = std::int64_t(cal[0]) + cal[1] + cal[2];
        const std::uint16_t calc = set.parameters[ParamCalcMode];
        // Red 3000, green 800, blue 600 (sum 4400) give s 6818, i 727 and M 429 in modes 1 and 3,
        // and X 2792, Y 744 and INT 1466 in the other modes.
        if (calc == 1 || calc == 3) {
            x = sum > 0 ? clampWord(kSScale * std::int64_t(cal[0]) / sum) : 0;
            y = sum > 0 ? clampWord(kIScale * std::int64_t(cal[1]) / sum) : 0;
            // The min caps M at 1200 once the sum exceeds 12288.
            intensity = std::uint16_t(std::min<std::int64_t>(kMScale * sum / (3 * 4096), kMScale));
        } else {
            x = sum > 0 ? clampWord(4096 * std::int64_t(cal[0]) / sum) : 0;
            y = sum > 0 ? clampWord(4096 * std::int64_t(cal[1]) / sum) : 0;
            intensity = clampWord(sum / 3);
        }
    }
    // Evaluation always runs; its result is only used where the reading leaves colour number or
    // group unset.
    const ColourEvaluation e = evaluateColour(set, x, y, intensity);

    DataWords w{};
    w[DataR] = cal[0];
    w[DataG] = cal[1];
    w[DataB] = cal[2];
    w[DataX] = x;
    w[DataY] = y;
    w[DataInt] = intensity;
    w[DataColour] = r.colourNumber.value_or(e.colourNumber);
    // The raw words carry the jittered values from before calibration.
    w[DataRawR] = raw[0];
    w[DataRawG] = raw[1];
    w[DataRawB] = raw[2];
    w[DataTemp] = r.temperature;
    w[DataGroup] = r.group.value_or(e.group);
    w[DataTrigger] = r.trigger;
    w[DataSpare14] = r.spare[0];
    w[DataSpare15] = r.spare[1];
    w[DataSpare16] = r.spare[2];
    return w;
}

}  // namespace sim
