#include "qmgl/model/ik/fbik_matrix.h"

#include <cstring>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/ik/fbik_lu.h"

namespace qmgl {
namespace {

// The smallest storage a matrix keeps.
constexpr int32_t kFbIkMinimumCapacity = 4;
// The storage alignment the eight-wide products load from.
constexpr uint64_t kFbIkAlignment = 16;
// Sweeps of the relaxed Gauss-Seidel solve, and its relaxation factor.
constexpr int32_t kFbIkSorSweeps = 10;
constexpr float kFbIkSorFactor = 1.5f;
// 1 / (4 pi^2): the damping lambda is given in turns of 2 pi.
constexpr float kFbIkDampingScale = 0.025330294f;

bool ValidShape(int64_t rows, int64_t cols)
{
    return rows >= 0 && cols >= 0 && rows * cols <= kFbIkMaxElements;
}

int32_t RoundUp(int32_t value, int32_t k) { return k <= 1 ? value : (value + k - 1) / k * k; }

}  // namespace

float FbIkDot8(const float* a, const float* b, int32_t length)
{
    float total = 0.0f;
    for (int32_t i = 0; i < length; i += kFbIkProductWidth) {
        const float low = (a[i] * b[i] + a[i + 1] * b[i + 1]) + (a[i + 2] * b[i + 2] + a[i + 3] * b[i + 3]);
        const float high = (a[i + 4] * b[i + 4] + a[i + 5] * b[i + 5]) + (a[i + 6] * b[i + 6] + a[i + 7] * b[i + 7]);
        total += low + high;
    }
    return total;
}

CFbIkMatrix::~CFbIkMatrix() { FreeStorage(m_data); }

IMemoryAllocator* CFbIkMatrix::Allocator()
{
    if (m_allocator == nullptr && GetEngineContext() != nullptr)
        m_allocator = GetEngineContext()->GetAllocator();
    return m_allocator;
}

float* CFbIkMatrix::NewStorage(int64_t elements)
{
    IMemoryAllocator* allocator = Allocator();
    if (allocator == nullptr || elements > kFbIkMaxElements)
        return nullptr;
    const S_ALLOCATION_TAG tag{kFbIkAllocationCategory, 0};
    return static_cast<float*>(
        allocator->AllocateAlignedCleared(uint64_t(elements) * sizeof(float), kFbIkAlignment, &tag));
}

void CFbIkMatrix::FreeStorage(float* data)
{
    if (data != nullptr && m_allocator != nullptr)
        m_allocator->Free(data);
}

bool CFbIkMatrix::Allocate(int32_t rows, int32_t cols, int32_t capacity)
{
    if (!ValidShape(rows, cols) || capacity < 0)
        return false;
    int64_t elements = int64_t{rows} * cols;
    elements = elements > capacity ? elements : capacity;
    elements = elements > kFbIkMinimumCapacity ? elements : kFbIkMinimumCapacity;
    float* data = NewStorage(elements);
    if (data == nullptr)
        return false;
    FreeStorage(m_data);
    m_data = data;
    m_rows = rows;
    m_cols = cols;
    m_capacity = static_cast<int32_t>(elements);
    return true;
}

bool CFbIkMatrix::Resize(int32_t rows, int32_t cols)
{
    if (!ValidShape(rows, cols))
        return false;
    if (m_data == nullptr)
        return Allocate(rows, cols, kFbIkMinimumCapacity);
    const int64_t elements = int64_t{rows} * cols;
    if (cols == m_cols) {
        if (rows > m_rows) {
            if (elements > m_capacity) {
                float* data = NewStorage(elements);
                if (data == nullptr)
                    return false;
                std::memcpy(data, m_data, size_t(m_rows) * size_t(m_cols) * sizeof(float));
                FreeStorage(m_data);
                m_data = data;
                m_capacity = static_cast<int32_t>(elements);
            } else {
                std::memset(m_data + int64_t{m_rows} * m_cols, 0,
                            size_t(rows - m_rows) * size_t(cols) * sizeof(float));
            }
        }
        m_rows = rows;
        return true;
    }
    const int64_t capacity = elements > m_capacity ? elements : m_capacity;
    float* data = NewStorage(capacity);
    if (data == nullptr)
        return false;
    const int32_t keepRows = rows < m_rows ? rows : m_rows;
    const int32_t keepCols = cols < m_cols ? cols : m_cols;
    for (int32_t i = 0; i < keepRows; ++i)
        std::memcpy(data + int64_t{i} * cols, m_data + int64_t{i} * m_cols, size_t(keepCols) * sizeof(float));
    FreeStorage(m_data);
    m_data = data;
    m_rows = rows;
    m_cols = cols;
    m_capacity = static_cast<int32_t>(capacity);
    return true;
}

bool CFbIkMatrix::CopyPadded(const CFbIkMatrix& source, int32_t k)
{
    if (&source == this) {
        CFbIkMatrix copy(m_allocator);
        return copy.CopyPadded(source, k) && CopyPadded(copy, 1);
    }
    const int32_t cols = RoundUp(source.m_cols, k);
    // Fresh zeroed storage when it must grow; otherwise the padding is cleared below.
    if (!Resize(0, cols) || !Resize(source.m_rows, cols))
        return false;
    for (int32_t i = 0; i < source.m_rows; ++i) {
        float* row = m_data + int64_t{i} * cols;
        std::memcpy(row, source.m_data + int64_t{i} * source.m_cols, size_t(source.m_cols) * sizeof(float));
        std::memset(row + source.m_cols, 0, size_t(cols - source.m_cols) * sizeof(float));
    }
    return true;
}

bool CFbIkMatrix::CopyTransposedPadded(const CFbIkMatrix& source, int32_t k)
{
    if (&source == this) {
        CFbIkMatrix copy(m_allocator);
        return copy.CopyPadded(source, 1) && CopyTransposedPadded(copy, k);
    }
    const int32_t cols = RoundUp(source.m_rows, k);
    if (!Resize(0, cols) || !Resize(source.m_cols, cols))
        return false;
    for (int32_t i = 0; i < source.m_cols; ++i) {
        float* row = m_data + int64_t{i} * cols;
        for (int32_t j = 0; j < source.m_rows; ++j)
            row[j] = source.m_data[int64_t{j} * source.m_cols + i];
        std::memset(row + source.m_rows, 0, size_t(cols - source.m_rows) * sizeof(float));
    }
    return true;
}

bool CFbIkMatrix::Product(const CFbIkMatrix& a, const CFbIkMatrix& b, bool symmetric)
{
    if (b.m_rows != a.m_cols || (symmetric && a.m_rows != b.m_cols))
        return false;
    CFbIkMatrix left(m_allocator != nullptr ? m_allocator : a.m_allocator);
    CFbIkMatrix right(left.m_allocator);
    if (!left.CopyPadded(a, kFbIkProductWidth) || !right.CopyTransposedPadded(b, kFbIkProductWidth))
        return false;
    const int32_t rows = a.m_rows;
    const int32_t cols = b.m_cols;
    if (!Resize(rows, cols))
        return false;
    const int32_t length = left.m_cols;
    for (int32_t i = 0; i < rows; ++i) {
        const float* row = left.m_data + int64_t{i} * length;
        for (int32_t j = symmetric ? i : 0; j < cols; ++j) {
            const float value = FbIkDot8(row, right.m_data + int64_t{j} * length, length);
            m_data[int64_t{i} * cols + j] = value;
            if (symmetric)
                m_data[int64_t{j} * cols + i] = value;
        }
    }
    return true;
}

bool CFbIkMatrix::Multiply(const CFbIkMatrix& a, const CFbIkMatrix& b) { return Product(a, b, false); }

bool CFbIkMatrix::MultiplyByTranspose(const CFbIkMatrix& a, const CFbIkMatrix& b) { return Product(a, b, true); }

void CFbIkMatrix::RowsDotVector(int32_t firstRow, const float* vector, uint32_t mask, Math::Vector4* out) const
{
    float result[3] = {0.0f, 0.0f, 0.0f};
    int32_t row = firstRow;
    for (int32_t c = 0; c < 3; ++c) {
        if ((mask & (1u << c)) == 0)
            continue;
        if (row >= 0 && row < m_rows) {
            const float* r = m_data + int64_t{row} * m_cols;
            float sum = 0.0f;
            for (int32_t j = 0; j < m_cols; ++j)
                sum += r[j] * vector[j];
            result[c] = sum;
        }
        ++row;
    }
    *out = Math::Vector4{result[0], result[1], result[2], 0.0f};
}

bool CFbIkMatrix::Inverse()
{
    CFbIkLuDecomposition lu(m_allocator);
    if (m_rows != m_cols || !lu.Factor(*this) || lu.PivotReplaced())
        return false;
    CFbIkMatrix inverse(m_allocator);
    if (!lu.Invert(&inverse))
        return false;
    return CopyPadded(inverse, 1);
}

bool CFbIkMatrix::Determinant(float* out) const
{
    *out = 0.0f;
    CFbIkLuDecomposition lu(m_allocator);
    if (m_rows != m_cols || !lu.Factor(*this) || lu.PivotReplaced())
        return false;
    float d = lu.GetParity();
    for (int32_t i = 0; i < m_rows; ++i)
        d *= lu.GetLu().At(i, i);
    *out = d;
    return true;
}

bool CFbIkMatrix::SolveSor(const CFbIkMatrix& m, const CFbIkMatrix& b, CFbIkMatrix* x, bool warmStart)
{
    const int32_t n = m.m_rows;
    if (x == nullptr || m.m_cols != n || b.m_rows * b.m_cols != n)
        return false;
    if (!warmStart || x->m_rows * x->m_cols != n) {
        if (!x->Resize(0, 1) || !x->Resize(n, 1))
            return false;
        std::memset(x->m_data, 0, size_t(n) * sizeof(float));
    }
    float* v = x->m_data;
    for (int32_t sweep = 0; sweep < kFbIkSorSweeps; ++sweep) {
        for (int32_t i = 0; i < n; ++i) {
            const float* row = m.m_data + int64_t{i} * n;
            if (row[i] == 0.0f)
                continue;
            float sum = 0.0f;
            for (int32_t j = 0; j < n; ++j)
                sum += row[j] * v[j];
            v[i] += kFbIkSorFactor / row[i] * (b.m_data[i] - sum);
        }
    }
    return true;
}

bool CFbIkMatrix::DampedPseudoInverse(const CFbIkMatrix& j, const CFbIkMatrix* weights, float lambda)
{
    CFbIkMatrix t(m_allocator != nullptr ? m_allocator : j.m_allocator);
    if (!t.CopyTransposedPadded(j, 1))
        return false;
    if (weights != nullptr && int64_t{weights->m_rows} * weights->m_cols == t.m_rows) {
        for (int32_t i = 0; i < t.m_rows; ++i) {
            const float w = weights->m_data[i];
            if (w == 0.0f)
                return false;
            for (int32_t c = 0; c < t.m_cols; ++c)
                t.At(i, c) /= w;
        }
    }
    CFbIkMatrix p(t.m_allocator);
    if (!p.MultiplyByTranspose(j, t))
        return false;
    if (lambda != 0.0f) {
        const float damping = lambda * lambda * kFbIkDampingScale;
        for (int32_t i = 0; i < p.m_rows; ++i)
            p.At(i, i) += damping;
    }
    if (!p.Inverse())
        return false;
    return Multiply(t, p);
}

}  // namespace qmgl
