// The query records of a collision world and the threaded world's answers
// to them: the nearest hit of a ray, the objects overlapping an object, and
// the ground height under a point. Queries see the world as its last step
// left it; they read without locks and must not overlap a step or an add
// or remove. Queries whose hint is 0 share the world's scratch bitsets and
// must not run at the same time; with a hint (caller memory for two
// bitsets, GetQueryHintSize bytes) any number may run at once.
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CCollisionCallback;
class CCollisionObject;
class CCollisionWorldMT;
class CCollisionWorldST;
struct S_COLLISION_OBJECT_VECTOR;

struct S_COLLISION_RAY_QUERY {
    Math::Vector4 hitPoint;   // written, w 0
    Math::Vector4 hitNormal;  // written, w 0
    Math::Vector4 origin;
    Math::Vector4 direction;  // unit length
    S_RAY_OPTIONS options;
    CCollisionObject* hitObject = nullptr;  // written, null without a hit
    CCollisionCallback* filter = nullptr;
    uint64_t mask = 0;
    float maxDistance = 0.0f;
    uint8_t maskMode = 0;
    uint64_t hint = 0;
};

struct S_COLLISION_RAY_HITS_QUERY {
    Math::Vector4 origin;
    Math::Vector4 direction;  // unit length
    S_RAY_OPTIONS options;
    int32_t maxHits = 0;
    CCollisionObject** objects = nullptr;  // written; may be null
    int32_t hitCount = 0;                  // set to 0, then one per hit
    Math::Vector4* points = nullptr;       // written (w 1); may be null
    Math::Vector4* normals = nullptr;      // written (w 0); may be null
    CCollisionCallback* filter = nullptr;
    uint64_t mask = 0;
    float maxDistance = 0.0f;
    uint8_t maskMode = 0;
    uint64_t hint = 0;
};

struct S_COLLISION_SPHERE_SWEEP_QUERY {
    Math::Vector4 centre;     // at the start
    Math::Vector4 direction;  // unit length: t is a distance
    float maxDistance = 0.0f;
    float radius = 0.0f;
    uint64_t reserved = 0;  // no effect on the result
    int32_t maxHits = 0;
    CCollisionObject** objects = nullptr;  // written; required (searched so each object counts once)
    int32_t hitCount = 0;                  // set to 0, then one per hit
    Math::Vector4* points = nullptr;       // the point on the obstacle (w 1); may be null
    Math::Vector4* normals = nullptr;      // may be null
    CCollisionCallback* filter = nullptr;
    uint64_t mask = 0;
    uint8_t maskMode = 0;
    uint64_t hint = 0;
    // 1: a height map may add every hit at its nearest distance, up to the
    // maximum; 0: at most one.
    uint8_t allHeightMapHits = 0;
};

struct S_COLLISION_OVERLAP_QUERY {
    CCollisionObject* object = nullptr;
    uint64_t maxResults = 0;
    CCollisionObject** results = nullptr;
    CCollisionCallback* filter = nullptr;
    uint64_t mask = 0;
    uint8_t maskMode = 0;
    uint64_t hint = 0;
};

struct S_COLLISION_HEIGHT_QUERY {
    float x = 0.0f;
    float z = 0.0f;
    uint64_t mask = 0;
    float bottom = 0.0f;
    float top = 0.0f;
    uint64_t hint = 0;
};

// The answer of a height query that finds no ground.
constexpr float kNoGroundHeight = 3.4028235e38f;

namespace collision {

// Mask 0 passes; else mode 0 rejects objects sharing a category bit with
// the mask, any other mode rejects those sharing none. Then the callback.
bool PassesFilter(CCollisionObject* object, uint64_t mask, uint8_t maskMode, CCollisionCallback* filter);

// Segments of a ray march at most; a longer march is cut (it cannot cross
// more strips than the world box holds).
constexpr uint64_t kMaxRaySegments = 4096;

CCollisionObject* CastRayThreaded(CCollisionWorldMT& world, const S_COLLISION_OBJECT_VECTOR& registry,
                                  S_COLLISION_RAY_QUERY* query);
// Every object the ray hits within its maximum distance, in march order,
// each object once (its hit in the first segment that finds it; with an
// object array to search).
void CastRayHitsThreaded(CCollisionWorldMT& world, const S_COLLISION_OBJECT_VECTOR& registry,
                         S_COLLISION_RAY_HITS_QUERY* query);
// The objects a sphere moving along the query's direction touches within
// its maximum distance, in march order, each object once (a height map once
// per kept hit). No object array: no hits.
void SweepSphereThreaded(CCollisionWorldMT& world, const S_COLLISION_OBJECT_VECTOR& registry,
                         S_COLLISION_SPHERE_SWEEP_QUERY* query);
uint64_t OverlapObjectThreaded(CCollisionWorldMT& world, const S_COLLISION_OBJECT_VECTOR& registry,
                               S_COLLISION_OVERLAP_QUERY* query);

// The same queries over the tree of the last step: nothing found when
// nothing was built. The nearest hit keeps the earlier of equal distances.
CCollisionObject* CastRayTree(const CCollisionWorldST& tree, S_COLLISION_RAY_QUERY* query);
// Counts on from the caller's hit count (kept within 0 and the maximum).
// With a point array the hits are kept sorted by distance, the nearest
// first; without one the first hits in walk order fill the list.
void CastRayHitsTree(const CCollisionWorldST& tree, S_COLLISION_RAY_HITS_QUERY* query);
// Counts on from the caller's hit count, in walk order; the object array may
// be null. Triangle meshes are never hit; a height map is entered once per
// hit it keeps.
void SweepSphereTree(const CCollisionWorldST& tree, S_COLLISION_SPHERE_SWEEP_QUERY* query);
// Walks while the results are not full: every record in tree order whose box
// meets the object's and whose object passes the filter and overlaps.
uint64_t OverlapObjectTree(const CCollisionWorldST& tree, S_COLLISION_OVERLAP_QUERY* query);

}  // namespace collision
}  // namespace qmgl
