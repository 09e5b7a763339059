// Stage::CollisionSet: the collision bodies of one stage object (or of the
// stage's terrain), one block from the stage arena. A set describes its
// bodies from its source (a run of collision records, a marker record or a
// height map) when it is built; the collision objects themselves exist only
// while the owner is active: CreateBodies puts them into a world,
// RemoveBodies takes them out again.
//
// A body's collision object has the body as its user pointer (the owner),
// the body's attribute word as its category and the body's surface masks
// as the attribute record its probes report.
//
// One shared empty set stands for "none"; it is never freed.
//
// Thread rules: update thread only; object fields are written under the
// object's lock because the world's workers may read them.
#pragma once
#include <cstdint>

#include "character/collision/collision_body.h"
#include "character/collision/collision_probe.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
class CCollisionSystem;
class CCollisionWorld;
class CHeightMapResource;
class IMemoryAllocator;
}  // namespace qmgl
namespace Collision {
struct CollisionData;
struct CollisionEntry;
}  // namespace Collision

namespace Stage {

struct StageMarkerRecord;

// Flag word bits a body can carry.
constexpr uint64_t kBodyFlagOwnerKindA = 0x200;          // attribute base 1
constexpr uint64_t kBodyFlagOwnerKindB = uint64_t{1} << 35;  // attribute base 2
constexpr uint64_t kBodyFlagSurface = 0x100;             // attribute 0x10 or 0x810

// The collision object's flag bits a stage body sets (0, 1, 2 and 4).
constexpr uint32_t kStageObjectFlags = 0x17;

// A terrain's height map and its per-cell surface masks (one per cell,
// row by row, as many as the map has cells; may be null).
struct StageHeightMapSource {
    qmgl::CHeightMapResource* resource = nullptr;
    const uint64_t* cellMasks = nullptr;
};

// A hit to test against a set: the object hit and the height-map cell,
// -1 when the hit has none.
struct CollisionSetHit {
    const qmgl::CCollisionObject* object = nullptr;
    int32_t cellX = -1;
    int32_t cellY = -1;
};

struct StageBody {
    Collision::BodyRef ref;  // the object and the world while active
    uint64_t flags = 0;
    uint64_t surfaceMask = 0;
    const uint64_t* cellMasks = nullptr;  // height-map bodies
    uint32_t cellWidth = 0;
    uint32_t cellHeight = 0;
    int32_t joint = -1;  // -1: the owner's world matrix
    // Written under the object's lock.
    uint32_t attributeWord = 0;
    uint32_t objectFlags = 0;
    // What the object's attribute record is for the probes that hit it: the
    // surface mask, and a height map's cell masks.
    Collision::SurfaceAttributes surface;
    const Collision::CollisionEntry* record = nullptr;  // list bodies
};

// Where body transforms come from: the owner's world matrix, and the
// matrix of a joint (false: no such joint, the world matrix is used).
struct BodyTransformSource {
    Math::Matrix44 world;
    bool (*jointMatrix)(const void* user, int32_t joint, Math::Matrix44* out) = nullptr;
    const void* user = nullptr;
};

class CollisionSet {
public:
    static constexpr uint32_t kCountMask = 0x3FFFFFFFu;
    static constexpr uint32_t kHeightMapKind = 1u << 30;
    static constexpr uint32_t kSingleMarkerKind = 1u << 31;

    static CollisionSet* Empty();

    // Null when the block cannot be allocated (the caller keeps Empty()).
    // A list set over [first, end); with `shared` (a list set of the same
    // run) the body descriptions are copied from it instead of read again.
    static CollisionSet* CreateList(qmgl::IMemoryAllocator* allocator, const Collision::CollisionData* data,
                                    const Collision::CollisionEntry* first, const Collision::CollisionEntry* end,
                                    const CollisionSet* shared);
    static CollisionSet* CreateMarker(qmgl::IMemoryAllocator* allocator, const StageMarkerRecord* marker);
    static CollisionSet* CreateHeightMap(qmgl::IMemoryAllocator* allocator, const StageHeightMapSource& source);
    // Removes the bodies and frees the block; nothing for Empty() or null.
    static void Destroy(CollisionSet* set);

    bool IsEmpty() const { return BodyCount() == 0; }
    uint32_t BodyCount() const { return m_word & kCountMask; }
    uint32_t Kind() const { return m_word & ~kCountMask; }
    StageBody* Bodies();
    const StageBody* Bodies() const;

    // Creates every body in `world` with `system` (null: the engine's);
    // false when a list set has no collision data. Bodies are made at the
    // origin; call SetTransforms next.
    bool CreateBodies(qmgl::CCollisionWorld* world, qmgl::CCollisionSystem* system,
                      const Collision::CollisionData* data);
    // Takes every body out of its world and drops the objects.
    void RemoveBodies();
    void SetTransforms(const BodyTransformSource& source);

    // True when the hit's body (a body of this set) shares a bit with the
    // mask: the cell's mask for a height-map hit with a cell, else the
    // body's surface mask. False for a hit on no body of this set.
    bool BodyMatchesMask(uint64_t mask, const CollisionSetHit& hit) const;

    const void* GetSource() const { return m_source; }

private:
    CollisionSet() = default;
    static CollisionSet* Allocate(qmgl::IMemoryAllocator* allocator, uint32_t count, uint32_t kind,
                                  const void* source);

    uint32_t m_word = 0;
    const void* m_source = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    void* m_extraShapes = nullptr;  // chain of extra shape blocks (none are built here)
};

// The attribute word of a body's flag word; `current` when no rule applies.
uint32_t AttributeWordOf(uint64_t flags, uint32_t current);
// The flag word of a marker kind value (bits 4, 5 and 6).
uint64_t MarkerBodyFlags(int32_t kindValue);

}  // namespace Stage
