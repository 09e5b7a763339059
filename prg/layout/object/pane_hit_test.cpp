#include "layout/object/pane_hit_test.h"

#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace Layout {

bool IsPointInPaneRect(const Math::Matrix44& screenMatrix, const PaneRect& rect, int x, int y)
{
    Math::Vector4 determinant;
    const Math::Matrix44 inverse = Math::MatrixInverse(&determinant, screenMatrix);
    // The inverse of a singular matrix holds infinities or NaNs: no hit.
    if (determinant.x == 0.0f || !std::isfinite(determinant.x))
        return false;
    const Math::Vector4 point{static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f};
    const Math::Vector4 local = Math::Vector4Transform(point, inverse);
    return rect.centerX - rect.halfWidth <= local.x && local.x < rect.centerX + rect.halfWidth &&
           rect.centerY - rect.halfHeight <= local.y && local.y < rect.centerY + rect.halfHeight;
}

}  // namespace Layout
