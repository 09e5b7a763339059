// The placement of the spatial grid that a cloth set's strand objects share:
// its current and previous matrices and the inverse of the current one. The
// set sets it from the first strand object's root matrix before the grid is
// stepped.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CStrandGrid {
public:
    CStrandGrid();

    // The current matrix becomes the previous one and `matrix` the current
    // one; the inverse is rebuilt from its rotation rows by cofactors and
    // its translation. A singular matrix keeps the old inverse.
    void SetTransform(const Math::Matrix44& matrix);

    const Math::Matrix44& GetMatrix() const { return m_matrix; }
    const Math::Matrix44& GetPreviousMatrix() const { return m_previous; }
    const Math::Matrix44& GetInverseMatrix() const { return m_inverse; }

private:
    Math::Matrix44 m_matrix;
    Math::Matrix44 m_previous;
    Math::Matrix44 m_inverse;
};

}  // namespace qmgl
