// The hit test of a pane: a screen point is taken into the pane's space by
// the inverse of its screen matrix and compared with the pane's rectangle
// around its position; the left and top edges are inside, the right and
// bottom edges outside.
//
// Thread rules: pure; any thread.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Layout {

struct PaneRect {
    float centerX;
    float centerY;
    float halfWidth;   // width x x-scale x 0.5
    float halfHeight;  // height x y-scale x 0.5
};

// False for a singular screen matrix (a pane scaled to nothing covers no point).
bool IsPointInPaneRect(const Math::Matrix44& screenMatrix, const PaneRect& rect, int x, int y);

}  // namespace Layout
