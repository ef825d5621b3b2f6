/*
 * Turns the coefficient fields into curves, samples set points at T and derives correction
 * factors, filling the shared WorkingData tables and returning chart ranges and out-of-range
 * issues. ReadFields copies the fields into coef, and the curve functions evaluate them into curve
 * and the interleaved arrays. CalcSetPoints and CalcFactors only read curve, so a curve
 * calculation must run before them. MinMax gathers each chart's limits, and per-channel instances
 * are merged into the all-channel one.
 */
#include "compensation-scope-10/core/data_panels.h"

#include <cmath>

namespace v10 {

// Skipping NaN and infinities keeps the comparisons meaningful; with truncation a first value of
// 1234.7 becomes both bounds as 1234, so Range() gives 1184 to 1284.
void MinMax::Add(double v) {
    if (!std::isfinite(v)) return;
    if (v < min_) min_ = truncate_ ? std::trunc(v) : v;
    if (v > max_) max_ = truncate_ ? std::trunc(v) : v;
}

// The other's bounds were already truncated or not by its own Add, so they are taken as they are;
// an other that saw no finite value cannot widen these bounds.
void MinMax::Merge(const MinMax& other) {
    if (other.min_ < min_) min_ = other.min_;
    if (other.max_ > max_) max_ = other.max_;
}

namespace {

// Field 5c + i is coefficient i of channel c, x^4 first, as the 15- and 30-field spans imply; for
// example, blue's constant is field 14.
void ReadFields(WorkingData& w, std::span<const double> fields, int channels) {
    for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < comp::kCoefPerChannel; ++i)
            w.coef[c][i] = fields[static_cast<std::size_t>(comp::kCoefPerChannel * c + i)];
    }
}

}  // namespace

ThreeChannelCurves CalcCurvesThree(WorkingData& w, std::span<const double, 15> fields) {
    ReadFields(w, fields, kThreeChannels);
    ThreeChannelCurves r;
    MinMax all(true);
    // Each point goes to the channel's own MinMax for its chart, and that MinMax is merged into
    // the all-channel range; element 3x + c interleaves them, so green at x = 10 lands at 31.
    for (int c = 0; c < kThreeChannels; ++c) {
        w.curve[c] = comp::CalcCurve(w.coef[c]);
        MinMax m(true);
        for (int x = 0; x < comp::kTempPoints; ++x) {
            w.dataRGB[static_cast<std::size_t>(3 * x + c)] = w.curve[c][x];
            m.Add(w.curve[c][x]);
        }
        r.channel[c] = m.Range();
        all.Merge(m);
    }
    r.all = all.Range();
    return r;
}

YRange CalcCurvesSix(WorkingData& w, std::span<const double, 30> fields) {
    ReadFields(w, fields, kSixChannels);
    MinMax all(false);
    // The six-channel panel has a single chart, so one untruncated MinMax takes every point.
    for (int c = 0; c < kSixChannels; ++c) {
        w.curve[c] = comp::CalcCurve(w.coef[c]);
        for (int x = 0; x < comp::kTempPoints; ++x) {
            w.dataRGBRDD[static_cast<std::size_t>(6 * x + c)] = w.curve[c][x];
            all.Add(w.curve[c][x]);
        }
    }
    return all.Range();
}

SetPoints CalcSetPoints(const WorkingData& w, std::uint16_t fieldT, int channels) {
    SetPoints r;
    r.T = fieldT;
    // A T above 99 would index past the last curve point; it is clamped and flagged so the caller
    // rewrites the field.
    if (r.T > kMaxTemp) {
        r.T = kMaxTemp;
        r.clamped = true;
    }
    // The c < kSixChannels bound keeps a larger channels argument inside the six-entry arrays.
    for (int c = 0; c < channels && c < kSixChannels; ++c) {
        const double v = w.curve[c][r.T];
        r.value[c] = v;
        r.setPoint[c] = comp::SaturateU16(v);
        if (!comp::FitsU16(v)) r.issues.push_back({RangeIssue::What::SetPoint, c + 1, r.T, v});
    }
    return r;
}

Factors CalcFactors(WorkingData& w, std::span<const std::uint16_t> setPoints) {
    // At most six tables are filled, whatever the length of the span.
    const int channels =
        static_cast<int>(setPoints.size()) > kSixChannels ? kSixChannels : static_cast<int>(setPoints.size());
    Factors r;
    MinMax all(true);
    for (int c = 0; c < channels; ++c) {
        MinMax m(true);
        for (int x = 0; x < comp::kTempPoints; ++x) {
            const double q = comp::FactorQuotient(setPoints[static_cast<std::size_t>(c)], w.curve[c][x]);
            const std::uint16_t f = comp::SaturateU16(q);
            w.cf[c][x] = f;
            // Only a count of exactly six fills the six-way interleave; any other count fills the
            // three-way one.
            if (channels == kSixChannels)
                w.dataCfRGBRDD[static_cast<std::size_t>(6 * x + c)] = f;
            else
                w.dataCfRGB[static_cast<std::size_t>(3 * x + c)] = f;
            m.Add(f);
            if (!comp::FitsU16(q)) r.issues.push_back({RangeIssue::What::Factor, c + 1, x, q});
        }
        // Only the first three channels have their own charts; channels 3..5 count only toward the
        // all-channel range.
        if (c < kThreeChannels) r.channel[c] = m.Range();
        all.Merge(m);
    }
    r.all = all.Range();
    return r;
}

// Any count other than six gets the three-channel array.
std::span<const double> Interleaved(const WorkingData& w, int channels) {
    if (channels == kSixChannels) return w.dataRGBRDD;
    return w.dataRGB;
}

std::span<const std::uint16_t> InterleavedFactors(const WorkingData& w, int channels) {
    if (channels == kSixChannels) return w.dataCfRGBRDD;
    return w.dataCfRGB;
}

}  // namespace v10
