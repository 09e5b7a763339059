// CFbIkMatrix: the small dense float matrices of the full-body IK solver
// (Jacobians, weights, right-hand sides), whose sizes change every frame.
// Row-major: element (i, j) is Data()[i * Cols() + j]; a vector is a matrix
// of one column. Storage is 16-byte aligned, from the allocator given at
// construction (null: the engine context's allocator at first use), under
// the IK's allocation category, and is reused while it is large enough, so
// the solver's matrices settle after the first frames.
//
// Products pad both operands to a multiple of eight columns and sum eight
// products at a time in a fixed order, so results are reproducible from
// build to build. Sizes are at most kFbIkMaxElements elements.
//
// Not locked: one thread per matrix.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class IMemoryAllocator;

// The allocation category of the IK's storage.
constexpr int32_t kFbIkAllocationCategory = 18;
// The largest element count a matrix takes (its bytes stay far inside 32 bits).
constexpr int64_t kFbIkMaxElements = int64_t{1} << 24;
// The product lane width.
constexpr int32_t kFbIkProductWidth = 8;

class CFbIkMatrix {
public:
    explicit CFbIkMatrix(IMemoryAllocator* allocator = nullptr) : m_allocator(allocator) {}
    ~CFbIkMatrix();
    CFbIkMatrix(const CFbIkMatrix&) = delete;
    CFbIkMatrix& operator=(const CFbIkMatrix&) = delete;

    float* Data() { return m_data; }
    const float* Data() const { return m_data; }
    int32_t Rows() const { return m_rows; }
    int32_t Cols() const { return m_cols; }
    int32_t Capacity() const { return m_capacity; }
    float& At(int32_t row, int32_t col) { return m_data[int64_t{row} * m_cols + col]; }
    float At(int32_t row, int32_t col) const { return m_data[int64_t{row} * m_cols + col]; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

    // New zeroed storage of max(capacity, 4, rows x cols) elements replaces
    // the old. False (the matrix unchanged) for negative or oversized
    // shapes or a failed allocation.
    bool Allocate(int32_t rows, int32_t cols, int32_t capacity);
    // Keeps the overlapping contents and zeroes new elements; reallocates
    // only when the capacity is too small (same column count) or the column
    // count changes. Shrinking to 0 rows keeps the storage.
    bool Resize(int32_t rows, int32_t cols);
    // This = source with its columns rounded up to a multiple of k, the
    // extra columns 0; the transposed form pads the transpose's columns
    // (the source's rows). `source` may be this matrix.
    bool CopyPadded(const CFbIkMatrix& source, int32_t k);
    bool CopyTransposedPadded(const CFbIkMatrix& source, int32_t k);
    // This = a b (this may be a or b). False when b's rows differ from a's
    // columns. The second computes only the upper triangle of a product
    // known to be symmetric and mirrors it.
    bool Multiply(const CFbIkMatrix& a, const CFbIkMatrix& b);
    bool MultiplyByTranspose(const CFbIkMatrix& a, const CFbIkMatrix& b);
    // out.x, .y, .z (mask bits 1, 2, 4) = the dot products of consecutive
    // rows from `firstRow` with `vector` (Cols() floats); the others stay 0,
    // and so does a component whose row lies past the matrix.
    void RowsDotVector(int32_t firstRow, const float* vector, uint32_t mask, Math::Vector4* out) const;
    // Replaces a square matrix by its inverse; false (unchanged) when it is
    // singular, including a zero pivot the factorisation had to replace.
    bool Inverse();
    // The determinant; 0 and false when singular (as for Inverse).
    bool Determinant(float* out) const;
    // Relaxed Gauss-Seidel on M x = b: ten sweeps at factor 1.5, starting
    // from x when `warmStart`, else from 0. A row whose diagonal is 0 is left
    // as it stands (it would divide by zero). False when the sizes disagree.
    static bool SolveSor(const CFbIkMatrix& m, const CFbIkMatrix& b, CFbIkMatrix* x, bool warmStart);
    // This = W^-1 J^T (J W^-1 J^T + (lambda / 2 pi)^2 I)^-1, W the diagonal
    // of `weights` when it holds J's column count of elements. False when
    // that matrix is singular, a used weight is 0, or an allocation fails.
    bool DampedPseudoInverse(const CFbIkMatrix& j, const CFbIkMatrix* weights, float lambda);

private:
    IMemoryAllocator* Allocator();
    float* NewStorage(int64_t elements);
    void FreeStorage(float* data);
    bool Product(const CFbIkMatrix& a, const CFbIkMatrix& b, bool symmetric);

    IMemoryAllocator* m_allocator;
    float* m_data = nullptr;
    int32_t m_rows = 0;
    int32_t m_cols = 0;
    int32_t m_capacity = 0;
};

// The padded eight-wide dot product of the products: two groups of four
// partial sums added pairwise. `length` is a multiple of eight.
float FbIkDot8(const float* a, const float* b, int32_t length);

}  // namespace qmgl
