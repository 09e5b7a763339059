// The natural cubic spline of unit spacing solved the slow, obvious way: the
// full n x n system (end rows M = 0, inner rows M[i-1] + 4 M[i] + M[i+1] =
// 3 (P[i-1] - 2 P[i] + P[i+1])) by Gaussian elimination in double precision.
// The oracle of the decal path's tridiagonal sweep in tests and benchmarks.
#pragma once
#include <cstddef>
#include <vector>

namespace testsupport {

// Quadratic terms M of one component of `values`.
inline std::vector<double> DenseNaturalSpline(const std::vector<double>& values)
{
    const size_t n = values.size();
    std::vector<double> matrix(n * n, 0.0);
    std::vector<double> rhs(n, 0.0);
    matrix[0] = 1.0;
    matrix[(n - 1) * n + (n - 1)] = 1.0;
    for (size_t i = 1; i + 1 < n; ++i) {
        matrix[i * n + i - 1] = 1.0;
        matrix[i * n + i] = 4.0;
        matrix[i * n + i + 1] = 1.0;
        rhs[i] = 3.0 * (values[i - 1] - 2.0 * values[i] + values[i + 1]);
    }
    for (size_t col = 0; col < n; ++col) {
        const double pivot = matrix[col * n + col];
        for (size_t row = col + 1; row < n; ++row) {
            const double factor = matrix[row * n + col] / pivot;
            if (factor == 0.0)
                continue;
            for (size_t k = col; k < n; ++k)
                matrix[row * n + k] -= factor * matrix[col * n + k];
            rhs[row] -= factor * rhs[col];
        }
    }
    std::vector<double> m(n, 0.0);
    for (size_t row = n; row-- > 0;) {
        double sum = rhs[row];
        for (size_t k = row + 1; k < n; ++k)
            sum -= matrix[row * n + k] * m[k];
        m[row] = sum / matrix[row * n + row];
    }
    return m;
}

}  // namespace testsupport
