// The pair-finding core of the threaded world step: the horizontal plane is
// cut into 8 zones along one horizontal axis and 4 sub-zones along the
// other, placed by the statistics of the objects that changed; every object
// is listed in the zones its box reaches; each of the 32 zone and sub-zone
// combinations sorts and sweeps on its own and writes its own pair list.
// Edge flags make each overlapping pair come out of exactly one combination.
//
// Boxes only touching (a shared face) do not pair. Pair entries hold the
// larger slot in the low 16 bits and the smaller in the high 16 bits.
//
// Thread rules: combinations read the zone lists, the records and the
// objects' masks and write only their own pair list and scratch lists, so
// all 32 may run at once.
#pragma once
#include <cstdint>

namespace qmgl {

class CCollisionObject;
struct CCollisionAabb;

// One slot's world bounds; all six values FLT_MAX when its object's bounds
// were not finite.
struct S_COLLISION_BOUNDS {
    float max[3];
    float min[3];
    uint8_t moved;
};

struct S_COLLISION_ZONE_ITEM {
    S_COLLISION_BOUNDS bounds;
    float key;  // min along the zone axis
    uint8_t zoneEdge;
    uint8_t subZoneEdge;
    uint16_t slot;
};

// An interval {low, high}; an empty one is {FLT_MAX, -FLT_MAX}.
struct S_COLLISION_INTERVAL {
    float low;
    float high;
};

// A growable list; `storage` is caller-owned.
template <typename T>
struct S_COLLISION_LIST {
    uint64_t count = 0;
    uint64_t capacity = 0;
    T* storage = nullptr;
};

constexpr uint32_t kZoneCount = 8;
constexpr uint32_t kSubZoneCount = 4;
constexpr uint32_t kZoneCombinations = kZoneCount * kSubZoneCount;
// A pair list holds at most this many entries; later pairs are dropped.
constexpr uint64_t kMaxPairsPerList = 4096;
// Pair lists grow by this many entries.
constexpr uint64_t kPairListGrowth = 128;

// The zones from the queued box and the statistics of the queued centres.
struct S_ZONE_LAYOUT {
    int zoneAxis = 0;     // 0 (x) or 2 (z)
    int subZoneAxis = 2;  // the other
    S_COLLISION_INTERVAL zones[kZoneCount];
    S_COLLISION_INTERVAL subZones[kSubZoneCount];
};

void BuildZoneLayout(S_ZONE_LAYOUT* out, const float queuedMax[3], const float queuedMin[3], const float mean[3],
                     const float deviation[3]);

// Lists every slot below `slotCount` in the zones it reaches (lists emptied
// first). Records with FLT_MAX bounds reach no zone.
void AssignZones(S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> lists[kZoneCount], const S_COLLISION_BOUNDS* records,
                 uint64_t slotCount, const S_ZONE_LAYOUT& layout);
// The same for the slots whose bit is set in `candidates` (one bit per
// slot, 32 to a word), in increasing slot order.
void AssignZonesFromBits(S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> lists[kZoneCount], const S_COLLISION_BOUNDS* records,
                         uint64_t slotCount, const S_ZONE_LAYOUT& layout, const uint32_t* candidates);

// What a sweep needs besides its lists.
struct S_SWEEP_CONTEXT {
    const S_ZONE_LAYOUT* layout;
    CCollisionObject* const* objects;
    const CCollisionAabb* regions;  // null or regionCount boxes
    uint32_t regionCount;
};

// Appends to `pairs`; grows it through `grow` (false: the entry is
// dropped). Answers the number of dropped pairs.
using PairListGrowFunction = bool (*)(S_COLLISION_LIST<uint32_t>* list, void* user);
struct S_PAIR_OUTPUT {
    S_COLLISION_LIST<uint32_t>* list;
    PairListGrowFunction grow;
    void* user;
};

// One combination (0-31) with one sorted scratch list (capacity = slots).
uint64_t SweepZone(const S_PAIR_OUTPUT& out, const S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>& zoneList,
                   S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>* scratch, uint32_t combination,
                   const S_SWEEP_CONTEXT& context);
// The same with moved items in B and unmoved ones in A.
uint64_t SweepZoneSplit(const S_PAIR_OUTPUT& out, const S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>& zoneList,
                        S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>* scratchA,
                        S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>* scratchB, uint32_t combination,
                        const S_SWEEP_CONTEXT& context);

// Floats as sign-corrected integers: orders finite values as floats do.
inline int32_t OrderedFloat(float value)
{
    int32_t bits;
    __builtin_memcpy(&bits, &value, sizeof(bits));
    return bits < 0 ? bits ^ 0x7FFFFFFF : bits;
}

}  // namespace qmgl
