#include "qmgl/model/ik/fbik_svd.h"

#include <cmath>
#include <cstring>

namespace qmgl {
namespace {

float Hypotenuse(float a, float b)
{
    const float x = std::fabs(a);
    const float y = std::fabs(b);
    if (x > y)
        return x * std::sqrt(1.0f + (y / x) * (y / x));
    return y == 0.0f ? 0.0f : y * std::sqrt(1.0f + (x / y) * (x / y));
}

float WithSign(float magnitude, float sign) { return sign >= 0.0f ? std::fabs(magnitude) : -std::fabs(magnitude); }

}  // namespace

bool CFbIkSvd::Decompose(const CFbIkMatrix& a, CFbIkMatrix* u, CFbIkMatrix* w, CFbIkMatrix* v)
{
    m_rowCount = a.Rows();
    m_colCount = a.Cols();
    m_threshold = 0.0;
    if (m_rowCount == 0 || m_colCount == 0 || !m_u.CopyPadded(a, 1) || !m_v.Resize(0, m_colCount) ||
        !m_v.Resize(m_colCount, m_colCount) || !m_w.Resize(0, 1) || !m_w.Resize(m_colCount, 1))
        return false;
    if (!Run())
        return false;
    Reorder();
    m_threshold = 0.5 * std::sqrt(double(m_rowCount) + m_colCount + 1.0) * m_w.Data()[0] * kFbIkSvdEpsilon;
    if ((u != nullptr && !u->CopyPadded(m_u, 1)) || (w != nullptr && !w->CopyPadded(m_w, 1)) ||
        (v != nullptr && !v->CopyPadded(m_v, 1)))
        return false;
    return true;
}

// Householder reduction to bidiagonal form, then implicit-shift QR on the
// bidiagonal matrix; U is built in place of the input.
bool CFbIkSvd::Run()
{
    const int32_t m = m_rowCount;
    const int32_t n = m_colCount;
    CFbIkMatrix& A = m_u;
    CFbIkMatrix& V = m_v;
    float* w = m_w.Data();
    CFbIkMatrix superdiagonal(m_u.GetAllocator());
    if (!superdiagonal.Resize(n, 1))
        return false;
    float* rv1 = superdiagonal.Data();
    float g = 0.0f, scale = 0.0f, anorm = 0.0f;
    int32_t l = 0;
    for (int32_t i = 0; i < n; ++i) {
        l = i + 1;
        rv1[i] = scale * g;
        g = 0.0f;
        float s = 0.0f;
        scale = 0.0f;
        if (i < m) {
            for (int32_t k = i; k < m; ++k)
                scale += std::fabs(A.At(k, i));
            if (scale != 0.0f) {
                for (int32_t k = i; k < m; ++k) {
                    A.At(k, i) /= scale;
                    s += A.At(k, i) * A.At(k, i);
                }
                const float f = A.At(i, i);
                g = -WithSign(std::sqrt(s), f);
                const float h = f * g - s;
                A.At(i, i) = f - g;
                for (int32_t j = l; j < n; ++j) {
                    float sum = 0.0f;
                    for (int32_t k = i; k < m; ++k)
                        sum += A.At(k, i) * A.At(k, j);
                    const float factor = sum / h;
                    for (int32_t k = i; k < m; ++k)
                        A.At(k, j) += factor * A.At(k, i);
                }
                for (int32_t k = i; k < m; ++k)
                    A.At(k, i) *= scale;
            }
        }
        w[i] = scale * g;
        g = 0.0f;
        s = 0.0f;
        scale = 0.0f;
        if (i < m && i != n - 1) {
            for (int32_t k = l; k < n; ++k)
                scale += std::fabs(A.At(i, k));
            if (scale != 0.0f) {
                for (int32_t k = l; k < n; ++k) {
                    A.At(i, k) /= scale;
                    s += A.At(i, k) * A.At(i, k);
                }
                const float f = A.At(i, l);
                g = -WithSign(std::sqrt(s), f);
                const float h = f * g - s;
                A.At(i, l) = f - g;
                for (int32_t k = l; k < n; ++k)
                    rv1[k] = A.At(i, k) / h;
                for (int32_t j = l; j < m; ++j) {
                    float sum = 0.0f;
                    for (int32_t k = l; k < n; ++k)
                        sum += A.At(j, k) * A.At(i, k);
                    for (int32_t k = l; k < n; ++k)
                        A.At(j, k) += sum * rv1[k];
                }
                for (int32_t k = l; k < n; ++k)
                    A.At(i, k) *= scale;
            }
        }
        const float size = std::fabs(w[i]) + std::fabs(rv1[i]);
        anorm = size > anorm ? size : anorm;
    }
    // The right-hand transformations.
    for (int32_t i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0.0f) {
                for (int32_t j = l; j < n; ++j)
                    V.At(j, i) = (A.At(i, j) / A.At(i, l)) / g;
                for (int32_t j = l; j < n; ++j) {
                    float sum = 0.0f;
                    for (int32_t k = l; k < n; ++k)
                        sum += A.At(i, k) * V.At(k, j);
                    for (int32_t k = l; k < n; ++k)
                        V.At(k, j) += sum * V.At(k, i);
                }
            }
            for (int32_t j = l; j < n; ++j)
                V.At(i, j) = V.At(j, i) = 0.0f;
        }
        V.At(i, i) = 1.0f;
        g = rv1[i];
        l = i;
    }
    // The left-hand transformations.
    for (int32_t i = (m < n ? m : n) - 1; i >= 0; --i) {
        l = i + 1;
        g = w[i];
        for (int32_t j = l; j < n; ++j)
            A.At(i, j) = 0.0f;
        if (g != 0.0f) {
            g = 1.0f / g;
            for (int32_t j = l; j < n; ++j) {
                float sum = 0.0f;
                for (int32_t k = l; k < m; ++k)
                    sum += A.At(k, i) * A.At(k, j);
                const float f = (sum / A.At(i, i)) * g;
                for (int32_t k = i; k < m; ++k)
                    A.At(k, j) += f * A.At(k, i);
            }
            for (int32_t j = i; j < m; ++j)
                A.At(j, i) *= g;
        } else {
            for (int32_t j = i; j < m; ++j)
                A.At(j, i) = 0.0f;
        }
        A.At(i, i) += 1.0f;
    }
    // Diagonalisation of the bidiagonal form.
    for (int32_t k = n - 1; k >= 0; --k) {
        for (int32_t iteration = 1;; ++iteration) {
            bool cancel = true;
            int32_t nm = 0;
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                // rv1[0] is always 0, so the walk stops at l = 0 at the latest.
                if (l == 0 || std::fabs(rv1[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w[nm]) + anorm == anorm)
                    break;
            }
            if (cancel) {
                float c = 0.0f;
                float s = 1.0f;
                for (int32_t i = l; i <= k; ++i) {
                    const float f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm)
                        break;
                    g = w[i];
                    float h = Hypotenuse(f, g);
                    w[i] = h;
                    h = 1.0f / h;
                    c = g * h;
                    s = -f * h;
                    for (int32_t j = 0; j < m; ++j) {
                        const float y = A.At(j, nm);
                        const float z = A.At(j, i);
                        A.At(j, nm) = y * c + z * s;
                        A.At(j, i) = z * c - y * s;
                    }
                }
            }
            float z = w[k];
            if (l == k) {
                if (z < 0.0f) {
                    w[k] = -z;
                    for (int32_t j = 0; j < n; ++j)
                        V.At(j, k) = -V.At(j, k);
                }
                break;
            }
            // A value that will not converge: the decomposition is not usable.
            if (iteration >= kFbIkSvdMaxIterations)
                return false;
            float x = w[l];
            nm = k - 1;
            float y = w[nm];
            g = rv1[nm];
            float h = rv1[k];
            float f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0f * h * y);
            g = Hypotenuse(f, 1.0f);
            f = ((x - z) * (x + z) + h * ((y / (f + WithSign(g, f))) - h)) / x;
            float c = 1.0f;
            float s = 1.0f;
            for (int32_t j = l; j <= nm; ++j) {
                const int32_t i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                z = Hypotenuse(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int32_t jj = 0; jj < n; ++jj) {
                    x = V.At(jj, j);
                    z = V.At(jj, i);
                    V.At(jj, j) = x * c + z * s;
                    V.At(jj, i) = z * c - x * s;
                }
                z = Hypotenuse(f, h);
                w[j] = z;
                if (z != 0.0f) {
                    z = 1.0f / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int32_t jj = 0; jj < m; ++jj) {
                    y = A.At(jj, j);
                    z = A.At(jj, i);
                    A.At(jj, j) = y * c + z * s;
                    A.At(jj, i) = z * c - y * s;
                }
            }
            rv1[l] = 0.0f;
            rv1[k] = f;
            w[k] = x;
        }
    }
    return true;
}

// Decreasing singular values (a Shell sort carrying the columns of U and
// V), then each column pair's sign flipped when most of its components
// are negative.
void CFbIkSvd::Reorder()
{
    const int32_t m = m_rowCount;
    const int32_t n = m_colCount;
    float* w = m_w.Data();
    int32_t increment = 1;
    do {
        increment = increment * 3 + 1;
    } while (increment <= n);
    CFbIkMatrix scratch(m_u.GetAllocator());
    if (!scratch.Resize(m + n, 1))
        return;
    float* su = scratch.Data();
    float* sv = su + m;
    do {
        increment /= 3;
        for (int32_t i = increment; i < n; ++i) {
            const float sw = w[i];
            for (int32_t k = 0; k < m; ++k)
                su[k] = m_u.At(k, i);
            for (int32_t k = 0; k < n; ++k)
                sv[k] = m_v.At(k, i);
            int32_t j = i;
            while (w[j - increment] < sw) {
                w[j] = w[j - increment];
                for (int32_t k = 0; k < m; ++k)
                    m_u.At(k, j) = m_u.At(k, j - increment);
                for (int32_t k = 0; k < n; ++k)
                    m_v.At(k, j) = m_v.At(k, j - increment);
                j -= increment;
                if (j < increment)
                    break;
            }
            w[j] = sw;
            for (int32_t k = 0; k < m; ++k)
                m_u.At(k, j) = su[k];
            for (int32_t k = 0; k < n; ++k)
                m_v.At(k, j) = sv[k];
        }
    } while (increment > 1);
    for (int32_t k = 0; k < n; ++k) {
        int32_t negative = 0;
        for (int32_t i = 0; i < m; ++i)
            negative += m_u.At(i, k) < 0.0f ? 1 : 0;
        for (int32_t j = 0; j < n; ++j)
            negative += m_v.At(j, k) < 0.0f ? 1 : 0;
        if (negative > (m + n) / 2) {
            for (int32_t i = 0; i < m; ++i)
                m_u.At(i, k) = -m_u.At(i, k);
            for (int32_t j = 0; j < n; ++j)
                m_v.At(j, k) = -m_v.At(j, k);
        }
    }
}

}  // namespace qmgl
