#include "qmgl/model/ik/fbik_lu.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

CFbIkLuDecomposition::~CFbIkLuDecomposition() { Reset(); }

void CFbIkLuDecomposition::Reset()
{
    if (m_permutation != nullptr && m_lu.GetAllocator() != nullptr)
        m_lu.GetAllocator()->Free(m_permutation);
    m_permutation = nullptr;
    m_size = 0;
    m_parity = 1.0f;
    m_source = nullptr;
    m_pivotReplaced = false;
}

bool CFbIkLuDecomposition::Factor(const CFbIkMatrix& matrix)
{
    Reset();
    const int32_t n = matrix.Rows();
    if (matrix.Cols() != n || n == 0 || !m_lu.CopyPadded(matrix, 1))
        return false;
    const S_ALLOCATION_TAG tag{kFbIkAllocationCategory, 0};
    IMemoryAllocator* allocator = m_lu.GetAllocator();
    auto* scale = allocator != nullptr ? static_cast<float*>(allocator->Allocate(uint64_t(n) * 8, &tag)) : nullptr;
    if (scale == nullptr)
        return false;
    m_permutation = reinterpret_cast<int32_t*>(scale + n);
    // Implicit scaling: each row is weighed by its largest element.
    bool ok = true;
    for (int32_t i = 0; i < n && ok; ++i) {
        float largest = 0.0f;
        for (int32_t j = 0; j < n; ++j) {
            const float a = std::fabs(m_lu.At(i, j));
            largest = a > largest ? a : largest;
        }
        ok = largest != 0.0f;
        scale[i] = ok ? 1.0f / largest : 0.0f;
    }
    for (int32_t j = 0; j < n && ok; ++j) {
        int32_t pivot = j;
        float best = 0.0f;
        for (int32_t k = j; k < n; ++k) {
            const float candidate = std::fabs(m_lu.At(k, j)) * scale[k];
            if (candidate > best) {
                best = candidate;
                pivot = k;
            }
        }
        if (pivot != j) {
            for (int32_t l = 0; l < n; ++l) {
                const float t = m_lu.At(pivot, l);
                m_lu.At(pivot, l) = m_lu.At(j, l);
                m_lu.At(j, l) = t;
            }
            m_parity = -m_parity;
            scale[pivot] = scale[j];
        }
        m_permutation[j] = pivot;
        if (m_lu.At(j, j) == 0.0f) {
            m_lu.At(j, j) = kFbIkTinyPivot;
            m_pivotReplaced = true;
        }
        const float diagonal = m_lu.At(j, j);
        for (int32_t k = j + 1; k < n; ++k) {
            const float f = m_lu.At(k, j) / diagonal;
            m_lu.At(k, j) = f;
            for (int32_t l = j + 1; l < n; ++l)
                m_lu.At(k, l) -= f * m_lu.At(j, l);
        }
    }
    // The permutation shares the scale block: keep the block, move the
    // permutation to its front.
    std::memmove(scale, m_permutation, size_t(n) * sizeof(int32_t));
    m_permutation = reinterpret_cast<int32_t*>(scale);
    if (!ok) {
        const bool replaced = m_pivotReplaced;
        Reset();
        m_pivotReplaced = replaced;
        return false;
    }
    m_size = n;
    m_source = &matrix;
    return true;
}

bool CFbIkLuDecomposition::Solve(const CFbIkMatrix& b, CFbIkMatrix* x) const
{
    const int32_t n = m_size;
    if (n == 0 || x == nullptr || int64_t{b.Rows()} * b.Cols() != n)
        return false;
    if (x != &b && !x->CopyPadded(b, 1))
        return false;
    float* v = x->Data();
    // Forward: undo the row swaps while substituting; entries before the
    // first non-zero one are 0 and contribute nothing.
    int32_t first = -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = m_permutation[i];
        float sum = v[p];
        v[p] = v[i];
        if (first >= 0) {
            for (int32_t j = first; j < i; ++j)
                sum -= m_lu.At(i, j) * v[j];
        } else if (sum != 0.0f) {
            first = i;
        }
        v[i] = sum;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        float sum = v[i];
        for (int32_t j = i + 1; j < n; ++j)
            sum -= m_lu.At(i, j) * v[j];
        v[i] = sum / m_lu.At(i, i);
    }
    return true;
}

bool CFbIkLuDecomposition::Invert(CFbIkMatrix* out) const
{
    const int32_t n = m_size;
    if (n == 0 || out == nullptr || !out->Resize(0, n) || !out->Resize(n, n))
        return false;
    CFbIkMatrix column(m_lu.GetAllocator());
    if (!column.Resize(n, 1))
        return false;
    for (int32_t c = 0; c < n; ++c) {
        std::memset(column.Data(), 0, size_t(n) * sizeof(float));
        column.Data()[c] = 1.0f;
        if (!Solve(column, &column))
            return false;
        for (int32_t r = 0; r < n; ++r)
            out->At(r, c) = column.Data()[r];
    }
    return true;
}

}  // namespace qmgl
