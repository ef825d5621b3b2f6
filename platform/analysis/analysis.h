#pragma once
// Numerical helpers of the run-time layer.

namespace plat {

// Result codes of the analysis functions: 0 on success, negative on failure.
inline constexpr int kAnalysisNoError = 0;
inline constexpr int kAnalysisBadArgument = -1;   // null pointer, negative count or order
inline constexpr int kAnalysisTooFewPoints = -2;  // n <= order
inline constexpr int kAnalysisNonFinite = -3;     // an x or y value is NaN or infinite
inline constexpr int kAnalysisDegenerate = -4;    // x has fewer than order+1 distinct values

// Least-squares polynomial fit of order `order` to the n points (x[i], y[i]).
// coefficients: order+1 values, the constant term first (coefficients[i] belongs to x^i).
// fitted: n values, the polynomial at each x[i] (may be null).
// mse: mean of the squared residuals, sum((y - fitted)^2) / n (may be null).
// Returns kAnalysisNoError or one of the negative codes above; on failure the outputs are
// left untouched.
int PolyFit(const double* x, const double* y, int n, int order, double* fitted, double* coefficients,
            double* mse);

// Shifts the n elements of `in` by shiftBy places into `out`: out[i] = in[i - shiftBy].
// A positive shift moves the elements towards higher indices, a negative one towards index 0;
// the vacated places become 0. `in` and `out` may be the same array (or overlap).
// Returns kAnalysisNoError, or kAnalysisBadArgument for a negative n or a null array.
int Shift(const double* in, int n, int shiftBy, double* out);

}  // namespace plat
