// CFbIkSvd: singular value decomposition A = U diag(w) V^T of an m x n
// CFbIkMatrix by Householder bidiagonalisation and implicit-shift QR, with
// the singular values sorted into decreasing order (columns of U and V
// carried along) and each column pair's sign chosen so that most of its
// components are not negative.
//
// Not locked: one thread per object.
#pragma once
#include <cstdint>

#include "qmgl/model/ik/fbik_matrix.h"

namespace qmgl {

// QR iterations allowed per singular value.
constexpr int32_t kFbIkSvdMaxIterations = 30;
// The relative tolerance of the rank threshold.
constexpr double kFbIkSvdEpsilon = 1.0e-14;

class CFbIkSvd {
public:
    explicit CFbIkSvd(IMemoryAllocator* allocator = nullptr) : m_u(allocator), m_v(allocator), m_w(allocator) {}

    // Decomposes `a` and copies U (m x n), w (n x 1) and V (n x n) out (any
    // of them may be null). False for an empty matrix, a failed allocation,
    // or a singular value that does not converge within
    // kFbIkSvdMaxIterations iterations (the outputs are then not written).
    bool Decompose(const CFbIkMatrix& a, CFbIkMatrix* u, CFbIkMatrix* w, CFbIkMatrix* v);
    // 0.5 sqrt(m + n + 1) w[0] epsilon: singular values below it count as 0.
    double GetThreshold() const { return m_threshold; }

private:
    bool Run();
    void Reorder();

    int32_t m_rowCount = 0;
    int32_t m_colCount = 0;
    CFbIkMatrix m_u;
    CFbIkMatrix m_v;
    CFbIkMatrix m_w;
    double m_threshold = 0.0;
};

}  // namespace qmgl
