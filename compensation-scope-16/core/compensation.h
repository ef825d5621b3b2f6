#pragma once
// Polynomial fit per channel, curves over the temperature index 0..99, set point, reference
// values and correction-factor tables (1024 stands for the factor 1.0).

#include "compensation-scope-16/core/data_file.h"
#include "compensation-scope-16/core/sensor_profile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace v16 {

inline constexpr int kMaxOrder = 4;
inline constexpr int kCoefFields = kMaxChannels * kCoefPerChannel;  // main-panel fields 6..35
inline constexpr int kFirstCoefField = 6;
inline constexpr std::uint16_t kMaxSetPoint = 99;
inline constexpr int kFactorOne = comp::kFactorOne;

// coef[k][i]: coefficient of x^i of channel k+1.
using Coefficients = std::array<std::array<double, kCoefPerChannel>, kMaxChannels>;
// The 30 coefficient fields in field order: channel c (1..6) holds a4, a3, a2, a1, a0 at
// indices 5(c-1) .. 5(c-1)+4 (panel controls 5c+1 .. 5c+5). Equation files use this order too.
using CoefFields = std::array<double, kCoefFields>;
// dataCurve[k][x]: curve value of channel k+1 at x = 0..99.
using Curves = std::array<std::array<double, kTempPoints>, kMaxChannels>;
// dataCf[k][x]: correction factor of channel k+1 at x = 0..99.
using CfTables = std::array<std::array<std::uint16_t, kTempPoints>, kMaxChannels>;

// ---- 16-bit conversion (shared with the 1.0 scope) ----------------------------------------

using comp::FitsU16;
using comp::ToU16;

// ---- field order <-> coefficients -----------------------------------------------------------

Coefficients FieldsToCoef(const CoefFields& fields);
CoefFields CoefToFields(const Coefficients& coef);

// ---- fit -----------------------------------------------------------------------------------

enum class FitStatus {
    NotFitted,  // channel above the profile's channel count: coefficients 0.0
    Ok,
    BadOrder,    // order above 4
    TooFewRows,  // fewer rows than the order needs (rows <= order), including no rows at all
    Degenerate,  // too few distinct temperatures for the order (e.g. all equal)
    NonFinite,   // a non-finite value among the rows
    Failed,      // any other failure of the solver
};

struct FitResult {
    Coefficients coef{};  // 0.0 wherever no fit succeeded
    std::array<FitStatus, kMaxChannels> status{};
    std::array<double, kMaxChannels> mse{};  // mean squared error of each successful fit

    // True when a channel of the profile (1..anzChannel) did not fit.
    bool AnyFailed() const;
    // "Channel 2: too few data rows for order 3." lines for every failed channel; empty if none.
    std::string FailureText() const;
};

// Fits, for each channel c = 1..profile.anzChannel, the polynomial of order orders[c-1] to the
// channel's column against the temperature column of the rows read (least squares). Channels
// above anzChannel, and every coefficient above a channel's order, stay 0.0.
FitResult CalcPolyFit(const DataFileStore& store, const SensorProfile& profile,
                      const std::array<std::uint16_t, kMaxChannels>& orders);

// The same for one channel's arrays.
FitStatus FitChannel(std::span<const double> temperature, std::span<const double> values, int order,
                     std::array<double, kCoefPerChannel>& coefOut, double* mse = nullptr);

const char* FitStatusText(FitStatus s);

// ---- curves, set point, factors ------------------------------------------------------------

// Curve of every channel (all six, whatever the profile) at x = 0..99:
// a4*x4 + a3*x3 + a2*x2 + a1*x + a0, summed in this order, with x2, x3, x4 the exact integer
// powers of x.
Curves CalcCurves(const Coefficients& coef);

// A value that cannot be stored in its 16 bits without being wrapped or substituted.
using RangeIssue = comp::RangeIssue;

struct SetPointResult {
    std::uint16_t setPoint = 0;                     // the set point used, clamped to 99
    bool clamped = false;                           // the field held more than 99 and must now show 99
    std::array<std::uint16_t, kMaxChannels> ref{};  // reference values, converted to 16 bits
    std::vector<RangeIssue> issues;                 // references (any of the six channels) that do not fit
};

// Reference value of every channel: its curve value at the set point (clamped to 99).
SetPointResult CalcSetPoint(std::uint16_t setPointField, const Curves& curves);

struct CfResult {
    std::vector<RangeIssue> issues;  // factors (of the recomputed channels) that do not fit
};

// Recomputes dataCf for channels 1..anzChannel (the others keep their tables):
// dataCf[k][x] = (ref[k] * 1024) / curve[k][x], the product an integer and the quotient a real,
// converted to 16 bits. A curve value of 0 gives 0 (reported as an issue).
CfResult CalcCfCurves(const std::array<std::uint16_t, kMaxChannels>& ref, const Curves& curves,
                      std::uint16_t anzChannel, CfTables& dataCf);

// comp::FirstUnsendable for the upload of `profile`: among `setPoint.issues` and `cf.issues`, a
// reference of a channel 1..anzChannel, or a factor of such a channel at a temperature index below
// cfTableLen.
std::optional<RangeIssue> FirstUnsendable(const SensorProfile& profile, const SetPointResult& setPoint,
                                          const CfResult& cf);

}  // namespace v16
