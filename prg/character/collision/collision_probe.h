// Ray probes into a collision world: the nearest hit of a ray, with the two
// attribute words of the height-map cell it hit (0xFFFFFFFF for any other
// shape), and the straight-down ground probe the characters use.
//
// Kind mask and include flag select objects as the world's ray query does:
// mask 0 lets every object be hit; include 1 only objects whose kind mask
// shares a bit with it, include 0 only those that share none.
//
// Probes allocate nothing. They read the world as its last step left it, on
// the update thread.
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
class CCollisionWorld;
}  // namespace qmgl

namespace Collision {

constexpr uint32_t kNoSurfaceAttribute = 0xFFFFFFFFu;

// A probe's result. It holds a reference to the hit object, dropped when the
// record goes or is probed into again.
struct ProbeHit {
    ProbeHit() = default;
    ~ProbeHit();
    ProbeHit(const ProbeHit&) = delete;
    ProbeHit& operator=(const ProbeHit&) = delete;

    qmgl::CCollisionObject* hitObject = nullptr;  // null: no hit
    Math::Vector4 hitPosition{0.0f, 0.0f, 0.0f, 0.0f};  // written on a hit only (w 0)
    Math::Vector4 hitNormal{0.0f, 0.0f, 0.0f, 0.0f};    // written on a hit only (w 0)
    uint32_t attributeA = kNoSurfaceAttribute;
    uint32_t attributeB = kNoSurfaceAttribute;
};

// The nearest hit along a unit direction within `length`. `options` is the
// query's ray-option word (back-face culling for meshes, a length limit for
// height maps).
void CastProbe(ProbeHit* out, qmgl::CCollisionWorld* world, const Math::Vector4& origin,
               const Math::Vector4& direction, float length, uint64_t kindMask, uint8_t include,
               const qmgl::S_RAY_OPTIONS& options);
// The same along `direction`, whose length is the ray's length.
void CastRay(ProbeHit* out, qmgl::CCollisionWorld* world, const Math::Vector4& origin, const Math::Vector4& direction,
             uint64_t kindMask, uint8_t include);

// The game's attribute record of a collision object (the object's
// `attributes` pointer, null for none): the object's attribute word and,
// for a height map, an optional per-cell table of cellsX x cellsZ words,
// row by row.
struct SurfaceAttributes {
    uint64_t word = 0;
    const uint64_t* cells = nullptr;
    uint64_t cellCount = 0;
};

// The attribute of a hit: `fallback` when the object has no record, else
// its word; with `perCell`, a height-map hit on a map whose record has a
// cell table reads the entry of the hit cell (attributeB rows of the map's
// width, plus attributeA). A cell outside the table reads the word.
uint64_t ReadHitAttribute(const ProbeHit& hit, bool perCell, uint64_t fallback);

}  // namespace Collision

namespace Character {

// A probe straight down from `origin`.
void ProbeGround(Collision::ProbeHit* out, qmgl::CCollisionWorld* world, const Math::Vector4& origin, float length,
                 uint64_t kindMask, uint8_t include);

}  // namespace Character
