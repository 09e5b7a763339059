// Small result records of the shape queries: support features, ray hits,
// slab hits and the options of a ray query. Plain values, no behaviour.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// The points of a shape that touch a plane facing a direction: a face (4),
// a side line or an edge (2) or one point (1). Points past `count` keep
// what the caller had there.
struct S_SUPPORT_FEATURE {
    Math::Vector4 points[4];
    uint64_t count = 0;
};

// The output of a ray cast: the point (w 1) and the outward normal (w 0).
struct S_RAY_HIT {
    Math::Vector4 point;
    Math::Vector4 normal;
};

// The options a ray query passes to the shapes' ray casts. A null options
// pointer means both 0.
struct S_RAY_OPTIONS {
    uint8_t cullBackFaces = 0;  // used by triangle meshes
    float maxLength = 0.0f;     // used by height maps; <= 0 means unlimited
};

// The result of the slab tests: the ray parameter in the first lane of `t`.
struct S_SLAB_HIT {
    Math::Vector4 t;
    Math::Vector4 normal;
};

static_assert(sizeof(S_SUPPORT_FEATURE) == 80, "four points and a 64-bit count");
static_assert(sizeof(S_RAY_HIT) == 32, "point and normal");
static_assert(sizeof(S_RAY_OPTIONS) == 8, "flag byte and length");
static_assert(sizeof(S_SLAB_HIT) == 32, "parameter vector and normal");

}  // namespace qmgl
