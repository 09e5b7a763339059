// The detail map's geometry: the world-to-map matrix of a map area and its
// inverse, and the scroll of the plan under the fixed 740 x 380 window
// (limits from the move-range pane, centring with the part a limit cuts
// off, and moves that enforce a limit only in their own direction).
//
// Thread rules: pure functions on the caller's values; any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Layout {

struct DetailMapScroll {
    float x = 0.0f;
    float y = 0.0f;
    float maxX = 0.0f;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};

// The area's placement: map offset, world origin, map scale and rotation
// about the vertical axis in degrees.
struct DetailMapPlacement {
    float offset[3];
    float origin[3];
    float scale;
    float rotationDegrees;
};

// T(-origin) x Ry(R) x Scale(S) x MirrorX x T(offset), for row vectors.
Math::Matrix44 BuildWorldToMap(const DetailMapPlacement& placement);
// T(-offset) x MirrorX x Scale(1/S) x Ry(-R) x T(origin).
Math::Matrix44 BuildMapToWorld(const DetailMapPlacement& placement);
// The map position of a world position, flattened to (x, 0, z) first.
Math::Vector4 WorldToMapPoint(const Math::Matrix44& worldToMap, const Math::Vector4& world);

// Limits from the move-range pane's centre and size at the plan's scale: a
// range narrower than the window is fixed at its centre.
void SetDetailMapLimits(DetailMapScroll* scroll, float centreX, float centreY, float width, float height,
                        float planScale);
// Clamps x and y into the limits; the part cut off (limit minus wanted,
// truncated) goes to the excess outputs only when a limit cut it.
void ClampDetailMapScroll(DetailMapScroll* scroll, int32_t* excessX, int32_t* excessY);
// Moves by (dx, dy), clamping only against the limit in each move's
// direction.
void ScrollDetailMap(DetailMapScroll* scroll, float dx, float dy);

}  // namespace Layout
