#include "platform/analysis/analysis.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// Highest order the fit accepts; far above what any caller needs, it keeps the
// back-conversion of the coefficients (binomial sums) well inside double range.
constexpr int kMaxOrder = 20;

}  // namespace

int PolyFit(const double* x, const double* y, int n, int order, double* fitted, double* coefficients,
            double* mse) {
    if (coefficients == nullptr || n < 0 || order < 0 || order > kMaxOrder) {
        return kAnalysisBadArgument;
    }
    if (n <= order) return kAnalysisTooFewPoints;
    if (x == nullptr || y == nullptr) return kAnalysisBadArgument;

    double xmin = x[0];
    double xmax = x[0];
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return kAnalysisNonFinite;
        xmin = std::min(xmin, x[i]);
        xmax = std::max(xmax, x[i]);
    }

    // A polynomial of order m is fixed only by m+1 distinct abscissae.
    {
        double seen[kMaxOrder + 1];
        int distinct = 0;
        for (int i = 0; i < n && distinct <= order; ++i) {
            bool known = false;
            for (int k = 0; k < distinct; ++k) {
                if (seen[k] == x[i]) {
                    known = true;
                    break;
                }
            }
            if (!known) seen[distinct++] = x[i];
        }
        if (distinct <= order) return kAnalysisDegenerate;
    }

    // Work in t = (x - centre) / scale, which lies in [-1, 1]: the columns 1, t, t^2, ...
    // then have comparable norms and the least-squares problem stays well conditioned even
    // for raw temperatures far from 0.
    const double centre = 0.5 * (xmin + xmax);
    double scale = 0.5 * (xmax - xmin);
    if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;  // order 0 with a single x value
    const int m = order + 1;
    auto basisRow = [&](int i, double* row) {
        const double t = (x[i] - centre) / scale;
        double p = 1.0;
        for (int j = 0; j < m; ++j) {
            row[j] = p;
            p *= t;
        }
    };

    // Householder QR of the augmented matrix [V | y], taken block by block (tall-skinny QR):
    // the triangle R of the rows so far is stacked on the next block of rows and factored
    // again. This is as stable as one QR of the whole matrix, but every step stays in cache
    // and no n-row matrix is ever allocated.
    constexpr int kBlockRows = 256;
    const int w = m + 1;
    Eigen::MatrixXd work(kBlockRows + w, w);
    Eigen::MatrixXd R = Eigen::MatrixXd::Zero(w, w);
    int carried = 0;  // rows of R in use (fewer than w only before the first factorisation)
    Eigen::HouseholderQR<Eigen::MatrixXd> hqr(kBlockRows + w, w);
    for (int first = 0; first < n; first += kBlockRows) {
        const int rows = std::min(kBlockRows, n - first);
        const int total = carried + rows;
        work.topRows(carried) = R.topRows(carried);
        double row[kMaxOrder + 1];
        for (int r = 0; r < rows; ++r) {
            basisRow(first + r, row);
            for (int j = 0; j < m; ++j)
                work(carried + r, j) = row[j];
            work(carried + r, m) = y[first + r];
        }
        hqr.compute(work.topRows(total));
        carried = std::min(total, w);
        R.topRows(carried) = hqr.matrixQR().topRows(carried).triangularView<Eigen::Upper>();
    }
    // R = [R11 r12; 0 rho]: the fit solves R11 b = r12. R11 has the singular values of V, so
    // a rank-revealing QR of it tells a degenerate problem.
    const Eigen::MatrixXd R11 = R.topLeftCorner(m, m);
    const Eigen::VectorXd r12 = R.topRightCorner(m, 1);
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(R11);
    if (qr.rank() < m) return kAnalysisDegenerate;
    const Eigen::VectorXd b = qr.solve(r12);
    if (!b.allFinite()) return kAnalysisDegenerate;

    // Back to powers of x:  sum_j b_j ((x - c)/s)^j
    //   = sum_i x^i * sum_{j>=i} b_j s^-j C(j,i) (-c)^(j-i).
    double a[kMaxOrder + 1] = {};
    {
        double binom[kMaxOrder + 1][kMaxOrder + 1] = {};
        for (int j = 0; j < m; ++j) {
            binom[j][0] = binom[j][j] = 1.0;
            for (int i = 1; i < j; ++i)
                binom[j][i] = binom[j - 1][i - 1] + binom[j - 1][i];
        }
        double invScalePow = 1.0;  // s^-j
        for (int j = 0; j < m; ++j) {
            const double bj = b(j) * invScalePow;
            double negCentrePow = 1.0;  // (-c)^(j-i), i running down from j
            for (int i = j; i >= 0; --i) {
                a[i] += bj * binom[j][i] * negCentrePow;
                negCentrePow *= -centre;
            }
            invScalePow /= scale;
        }
    }
    for (int i = 0; i < m; ++i) {
        if (!std::isfinite(a[i])) return kAnalysisDegenerate;
    }

    for (int i = 0; i < m; ++i)
        coefficients[i] = a[i];
    double sumSq = 0.0;
    double row[kMaxOrder + 1];
    for (int i = 0; i < n; ++i) {
        basisRow(i, row);
        double f = 0.0;
        for (int j = 0; j < m; ++j)
            f += row[j] * b(j);
        if (fitted != nullptr) fitted[i] = f;
        sumSq += (y[i] - f) * (y[i] - f);
    }
    if (mse != nullptr) *mse = sumSq / n;
    return kAnalysisNoError;
}

int Shift(const double* in, int n, int shiftBy, double* out) {
    if (n < 0 || (n > 0 && (in == nullptr || out == nullptr))) return kAnalysisBadArgument;
    if (n == 0) return kAnalysisNoError;
    // Work in 64 bits so that a shift of INT_MIN cannot overflow.
    const long long s = shiftBy;
    const long long len = n;
    if (s >= len || -s >= len) {
        std::fill(out, out + n, 0.0);
        return kAnalysisNoError;
    }
    const std::size_t kept = static_cast<std::size_t>(len - (s < 0 ? -s : s));
    if (s >= 0) {
        std::memmove(out + s, in, kept * sizeof(double));
        std::fill(out, out + s, 0.0);
    } else {
        std::memmove(out, in - s, kept * sizeof(double));
        std::fill(out + kept, out + n, 0.0);
    }
    return kAnalysisNoError;
}

}  // namespace plat
