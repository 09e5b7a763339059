// The geometry of the sound layout's shapes: point, line set, box, flat
// polygon with thickness (slab) and polygon prism. A shape is prepared once
// from its record (world matrix and inverse, bounds, plane); the queries then
// answer for a listener point: inside, nearest point, distance, and the
// virtual position a voice that stands for the whole shape takes.
//
// All functions are pure and may run on any thread. Records come from a
// checked layout (CSoundLayoutData): their payloads, indices and cell lists
// are known to lie inside the body.
//
// Tolerance: EPS = 1.1920929e-5; "within EPS" means -EPS <= v <= EPS.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/sound/sound_layout_records.h"

namespace qmgl::soundshape {

// The one tolerance of the shape tests.
constexpr float kEps = 1.1920929e-5f;

// A record's shape, prepared.
struct S_SOUND_SHAPE {
    SoundShape kind = SoundShape::None;
    const uint8_t* record = nullptr;
    bool valid = false;     // false: never plays, never answers
    bool identity = false;  // box, prism: no rotation (matrix products skipped)
    Math::Matrix44 world{};    // box, prism: rotation rows, position row
    Math::Matrix44 inverse{};
    Math::Vector4 boundsMin{};  // line set, slab
    Math::Vector4 boundsMax{};
    Math::Vector4 plane{};  // slab: unit normal and d
};

// Prepares `record`'s shape of `kind`; `quaternion` says the rotation is a
// quaternion. Returns shape->valid: false for a line set of fewer than 2
// points, a slab without a plane, a prism of fewer than 3 vertices or with
// an empty extent or grid, a singular rotation.
bool Prepare(S_SOUND_SHAPE* shape, SoundShape kind, const void* record, bool quaternion);

// Box, slab and prism; false for the others and for a degenerate slab.
bool IsInside(const Math::Vector4& p, const S_SOUND_SHAPE& shape);
// Box and prism; false on an empty prism cell.
bool NearestPoint(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* nearest);
// Every shape; -1 when it cannot be computed.
float Distance(const Math::Vector4& p, const S_SOUND_SHAPE& shape);
// Line set, box, slab, prism (and point): -1 when it cannot be computed.
float DistanceAndNearest(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* nearest);
// Line set and slab: the point at the shape's true distance from p, pulled
// towards the shape's farther parts, lifted along `top` when they cancel.
bool VirtualPosition(const Math::Vector4& p, const Math::Vector4& top, const S_SOUND_SHAPE& shape,
                     Math::Vector4* position);
// Adds (target - p) / (s + 1) for every target of the shape to
// `accumulator`; the smallest squared distance s, or -1.
float AccumulateDirection(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* accumulator);
// The end of a virtual position (accumulator v, smallest squared distance s).
bool FinishVirtualPosition(const Math::Vector4& p, const Math::Vector4& top, const Math::Vector4& v,
                           float s, Math::Vector4* position);

// Polygon vertices are rows of four floats (x, y, z, w) as the layout stores
// them.
// The plane of a polygon; with `checkAll` every edge pair is classified, so
// that a non-planar or self-crossing polygon fails.
bool FindPlane(const float* vertices, int32_t count, bool checkAll, Math::Vector4* plane);
bool SlabBounds(const float* vertices, int32_t count, float thickness, const Math::Vector4& plane,
                Math::Vector4* boundsMin, Math::Vector4* boundsMax);
// How the edge a-b lies against the ray (origin, direction): codes 0-13.
int32_t ClassifyRay(const Math::Vector4& origin, const Math::Vector4& direction, const Math::Vector4& a,
                    const Math::Vector4& b);
// How segment c-d lies against segment a-b: 0 not coplanar, 1 apart,
// 30 crossing, 5, 8-11 and 13-16 one end on the other's line, 2 both ends
// on the line ab.
int32_t ClassifySegments(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& c,
                         const Math::Vector4& d);
// Point q in the polygon's plane: 1 inside (boundary included), 0 outside,
// 255 when an edge is not coplanar with the test ray.
int32_t PolygonTest(const Math::Vector4& q, const float* vertices, int32_t count);

// 1 when rolloff <= 0 or d < near; else near / ((min(d, far) - near) * rolloff + near).
float DistanceGain(float distance, float nearDistance, float farDistance, float rolloff);
// 0 when b <= 0; else 16000 / ((a c - 2)(0.3 b) + 2) as an integer of at
// least 1 while that divisor is above 0.67, and 23880 otherwise.
int32_t FilterCutoff(float a, float b, float c);

}  // namespace qmgl::soundshape
