// The description record game code hands the collision system when it makes
// a world of its own, and the adapter that turns it into the engine's world
// settings. The values are those of the ordinary game world: 32 objects to
// start with, growth and job sizes from the capacity, 8 and 4 strips, 3 and
// 3 reserved, no tree.
#pragma once
#include <cstdint>

namespace qmgl {
class CCollisionWorld;
}

namespace System {

struct CollisionWorldDescription {
    uint64_t capacity = 32;
    uint64_t growth = 0;
    uint64_t jobCapacity = 0;
    uint64_t jobGrowth = 0;
    uint64_t stripCount = 8;
    uint64_t stripCount2 = 4;
    uint32_t reserved1 = 3;
    uint32_t reserved2 = 3;
    uint32_t reserved3 = 0;
    uint8_t useTree = 0;
};

// The kind of world game code asks for; the engine makes one kind only.
constexpr int32_t kCollisionWorldKindGame = 1;

// A new world (one reference for the caller) from the collision system, or
// null without a system or memory.
qmgl::CCollisionWorld* CreateCollisionWorld(int32_t kind, const CollisionWorldDescription& description);

}  // namespace System
