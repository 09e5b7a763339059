// A plain double-precision solve of a dense square system (Gaussian
// elimination with partial pivoting), the reference the IK matrix tests and
// benchmarks measure the float solver against. Header-only.
#pragma once
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace testsupport {

// x of A x = b for the n x n row-major A.
inline std::vector<double> SolveDenseReference(std::vector<double> a, std::vector<double> b, size_t n)
{
    for (size_t c = 0; c < n; ++c) {
        size_t p = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c]))
                p = r;
        for (size_t k = 0; k < n; ++k)
            std::swap(a[c * n + k], a[p * n + k]);
        std::swap(b[c], b[p]);
        for (size_t r = c + 1; r < n; ++r) {
            const double f = a[r * n + c] / a[c * n + c];
            for (size_t k = c; k < n; ++k)
                a[r * n + k] -= f * a[c * n + k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (size_t i = n; i-- > 0;) {
        double sum = b[i];
        for (size_t k = i + 1; k < n; ++k)
            sum -= a[i * n + k] * x[k];
        x[i] = sum / a[i * n + i];
    }
    return x;
}

}  // namespace testsupport
