/*
 * Turns a sensor's data file into correction-factor tables. FitChannel fits each channel's
 * readings over temperature, and CalcCurves evaluates the coefficients at every temperature point.
 * CalcSetPoint takes each channel's reference at one point, and CalcCfCurves forms the factor
 * tables from those references. Values outside 16 bits are still stored through ToU16 but are
 * listed as RangeIssues, and FirstUnsendable hands those lists to comp::FirstUnsendable.
 */
#include "compensation-scope-16/core/compensation.h"

#include "compensation/upload_plan.h"
#include "platform/analysis/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace v16 {

Coefficients FieldsToCoef(const CoefFields& fields) {
    Coefficients coef{};
    for (int k = 0; k < kMaxChannels; ++k) {
        for (int i = 0; i < kCoefPerChannel; ++i)
            coef[k][i] = fields[kCoefPerChannel * k + 4 - i];
    }
    return coef;
}

CoefFields CoefToFields(const Coefficients& coef) {
    CoefFields fields{};
    for (int k = 0; k < kMaxChannels; ++k) {
        for (int i = 0; i < kCoefPerChannel; ++i)
            fields[kCoefPerChannel * k + 4 - i] = coef[k][i];
    }
    return fields;
}

const char* FitStatusText(FitStatus s) {
    switch (s) {
        case FitStatus::NotFitted:
            return "not fitted";
        case FitStatus::Ok:
            return "fitted";
        case FitStatus::BadOrder:
            return "the order must be 0 to 4";
        case FitStatus::TooFewRows:
            return "too few data rows for the order";
        case FitStatus::Degenerate:
            return "too few different temperatures for the order";
        case FitStatus::NonFinite:
            return "the data hold a value that is not a number";
        case FitStatus::Failed:
            return "the fit failed";
    }
    // Reached only for a value outside the listed enumerators.
    return "the fit failed";
}

bool FitResult::AnyFailed() const {
    for (auto s : status) {
        // NotFitted marks a channel that was never fitted, so it does not count as a failure.
        if (s != FitStatus::Ok && s != FitStatus::NotFitted) return true;
    }
    return false;
}

std::string FitResult::FailureText() const {
    std::string text;
    for (int k = 0; k < kMaxChannels; ++k) {
        if (status[k] == FitStatus::Ok || status[k] == FitStatus::NotFitted) continue;
        if (!text.empty()) text += "\n";
        // Channels are numbered from 1 here, so status[0] is reported as Channel 1.
        text += "Channel " + std::to_string(k + 1) + ": " + FitStatusText(status[k]) + ".";
    }
    return text;
}

FitStatus FitChannel(std::span<const double> temperature, std::span<const double> values, int order,
                     std::array<double, kCoefPerChannel>& coefOut, double* mse) {
    // Zeroed first, so every failing return leaves all coefficients at zero.
    coefOut.fill(0.0);
    if (order < 0 || order > kMaxOrder) return FitStatus::BadOrder;
    if (temperature.size() != values.size()) return FitStatus::Failed;
    const auto n = temperature.size();
    // A fit of order m needs at least m+1 rows, so order 2 with only 2 rows is TooFewRows.
    if (n <= static_cast<std::size_t>(order)) return FitStatus::TooFewRows;
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max())) return FitStatus::Failed;
    double c[kCoefPerChannel] = {};
    double err = 0.0;
    const int rc =
        plat::PolyFit(temperature.data(), values.data(), static_cast<int>(n), order, nullptr, c, &err);
    switch (rc) {
        case plat::kAnalysisNoError:
            break;
        case plat::kAnalysisTooFewPoints:
            return FitStatus::TooFewRows;
        case plat::kAnalysisDegenerate:
            return FitStatus::Degenerate;
        case plat::kAnalysisNonFinite:
            return FitStatus::NonFinite;
        default:
            return FitStatus::Failed;
    }
    // Only powers 0..order are copied; the higher powers stay zero, so an order-2 fit leaves x^3
    // and x^4 at 0.
    for (int i = 0; i <= order; ++i)
        coefOut[i] = c[i];
    if (mse != nullptr) *mse = err;
    return FitStatus::Ok;
}

FitResult CalcPolyFit(const DataFileStore& store, const SensorProfile& profile,
                      const std::array<std::uint16_t, kMaxChannels>& orders) {
    FitResult r;
    r.status.fill(FitStatus::NotFitted);
    // Channels past anzChannel keep NotFitted; column c is 1-based, while status, coef, mse and
    // orders are 0-based.
    const int channels = std::min<int>(profile.anzChannel, kMaxChannels);
    const auto temp = TemperatureColumn(store, profile);
    for (int c = 1; c <= channels; ++c) {
        r.status[c - 1] =
            FitChannel(temp, ChannelColumn(store, profile, c), orders[c - 1], r.coef[c - 1], &r.mse[c - 1]);
    }
    return r;
}

Curves CalcCurves(const Coefficients& coef) {
    Curves curves{};
    for (int x = 0; x < kTempPoints; ++x) {
        for (int k = 0; k < kMaxChannels; ++k) {
            const auto& a = coef[k];
            // Coefficients are passed highest power first, the same order the panel fields use; x
            // is the temperature index.
            curves[k][x] = comp::CurveValue({a[4], a[3], a[2], a[1], a[0]}, x);
        }
    }
    return curves;
}

SetPointResult CalcSetPoint(std::uint16_t setPointField, const Curves& curves) {
    SetPointResult r;
    r.setPoint = setPointField;
    // A set point beyond kMaxSetPoint is clamped and flagged, so curves[k] is never read past that
    // index.
    if (r.setPoint > kMaxSetPoint) {
        r.setPoint = kMaxSetPoint;
        r.clamped = true;
    }
    for (int k = 0; k < kMaxChannels; ++k) {
        const double v = curves[k][r.setPoint];
        r.ref[k] = ToU16(v);
        // ToU16's result is stored either way; the issue records the 1-based channel, the point
        // and the unconverted value.
        if (!FitsU16(v)) r.issues.push_back({RangeIssue::What::Reference, k + 1, r.setPoint, v});
    }
    return r;
}

CfResult CalcCfCurves(const std::array<std::uint16_t, kMaxChannels>& ref, const Curves& curves,
                      std::uint16_t anzChannel, CfTables& dataCf) {
    CfResult r;
    const int channels = std::min<int>(anzChannel, kMaxChannels);
    for (int x = 0; x < kTempPoints; ++x) {
        // Only the profile's channels are written; the rest of dataCf keeps what the caller passed
        // in.
        for (int k = 0; k < channels; ++k) {
            const double q = comp::FactorQuotient(ref[k], curves[k][x]);
            dataCf[k][x] = ToU16(q);
            if (!FitsU16(q)) r.issues.push_back({RangeIssue::What::Factor, k + 1, x, q});
        }
    }
    return r;
}

std::optional<RangeIssue> FirstUnsendable(const SensorProfile& profile, const SetPointResult& setPoint,
                                          const CfResult& cf) {
    // The channel count is capped at kMaxChannels here, as in CalcPolyFit.
    return comp::FirstUnsendable(setPoint.issues, cf.issues, std::min<int>(profile.anzChannel, kMaxChannels),
                                 profile.cfTableLen);
}

}  // namespace v16
