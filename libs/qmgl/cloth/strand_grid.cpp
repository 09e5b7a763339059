#include "qmgl/cloth/strand_grid.h"

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"

namespace qmgl {

CStrandGrid::CStrandGrid()
    : m_matrix(Math::IdentityMatrix()), m_previous(Math::IdentityMatrix()), m_inverse(Math::IdentityMatrix())
{
}

void CStrandGrid::SetTransform(const Math::Matrix44& matrix)
{
    m_previous = m_matrix;
    m_matrix = matrix;
    // Matrix34InverseAffine leaves the inverse untouched for a singular matrix.
    (void)Matrix34InverseAffine(&m_inverse, matrix);
}

}  // namespace qmgl
