// CFbIkLuDecomposition: LU factorisation of a square CFbIkMatrix with
// implicit row scaling and partial pivoting, and the solves on it. A zero
// pivot is replaced by 1e-20 so that the solver's near-singular systems
// still give an answer; the replacement is recorded, and Inverse and
// Determinant treat such a matrix as singular.
//
// Not locked: one thread per decomposition.
#pragma once
#include <cstdint>

#include "qmgl/model/ik/fbik_matrix.h"

namespace qmgl {

// What a zero pivot becomes.
constexpr float kFbIkTinyPivot = 1.0e-20f;

class CFbIkLuDecomposition {
public:
    explicit CFbIkLuDecomposition(IMemoryAllocator* allocator = nullptr) : m_lu(allocator) {}
    ~CFbIkLuDecomposition();
    CFbIkLuDecomposition(const CFbIkLuDecomposition&) = delete;
    CFbIkLuDecomposition& operator=(const CFbIkLuDecomposition&) = delete;

    // False when the matrix is not square, a row is all zero, or an
    // allocation fails.
    bool Factor(const CFbIkMatrix& matrix);
    // x = the solution of A x = b (b a vector of n elements; x may be b).
    // False when the sizes differ or nothing is factored.
    bool Solve(const CFbIkMatrix& b, CFbIkMatrix* x) const;
    // out = A^-1, one solve per column of the identity.
    bool Invert(CFbIkMatrix* out) const;

    int32_t GetSize() const { return m_size; }
    float GetParity() const { return m_parity; }
    const CFbIkMatrix& GetLu() const { return m_lu; }
    const int32_t* GetPermutation() const { return m_permutation; }
    const CFbIkMatrix* GetSource() const { return m_source; }
    // True when a zero pivot was replaced by kFbIkTinyPivot.
    bool PivotReplaced() const { return m_pivotReplaced; }

private:
    void Reset();

    int32_t m_size = 0;
    CFbIkMatrix m_lu;
    int32_t* m_permutation = nullptr;
    float m_parity = 1.0f;
    const CFbIkMatrix* m_source = nullptr;
    bool m_pivotReplaced = false;
};

}  // namespace qmgl
