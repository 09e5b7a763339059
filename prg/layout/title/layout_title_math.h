// Small vector and range helpers first written for the title screen and
// shared by other screens (the Finder filaments and target circles, the search
// markers, the guide map and the map detail layouts).
//
// Thread rules: plain functions; any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Layout {

// max(value - from, 0) / (to - from), at most 1. A range of 0 gives 1 for a
// value past `from` and 0 otherwise.
float InverseLerpClamped(int32_t value, int32_t from, int32_t to);
// The same from the lower of a and b over their distance.
float InverseLerpClampedAnyOrder(int32_t value, int32_t a, int32_t b);
// The angle between a and b in the x-z plane sense: acos of the clamped dot
// of the normalised vectors, positive when a.z * b.x - a.x * b.z < 0.
float SignedAngleY(const Math::Vector4& a, const Math::Vector4& b);
// Sets the component to 0 and answers a copy.
Math::Vector4 FlattenY(Math::Vector4* v);
Math::Vector4 FlattenZ(Math::Vector4* v);

}  // namespace Layout
