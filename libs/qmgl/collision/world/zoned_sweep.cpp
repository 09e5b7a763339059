#include "qmgl/collision/world/zoned_sweep.h"

#include <algorithm>
#include <cfloat>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/collision_object.h"

namespace qmgl {
namespace {

// Edge flags: inside, beyond the high end only, below the low end only,
// beyond both. Only two boxes that both reach below the low end sum to 18
// or more: their overlap started in an earlier zone.
constexpr uint8_t kEdgeInside = 0;
constexpr uint8_t kEdgeAbove = 1;
constexpr uint8_t kEdgeBelow = 9;
constexpr uint8_t kEdgeBoth = 10;
constexpr uint32_t kEdgeSumLimit = 18;

// Octile cuts of a normal distribution, in deviations from the mean.
constexpr float kCut1 = 1.15f;
constexpr float kCut2 = 0.67f;
constexpr float kCut3 = 0.32f;

bool Less(float a, float b)
{
    return OrderedFloat(a) < OrderedFloat(b);
}

uint8_t EdgeFlag(float mn, float mx, const S_COLLISION_INTERVAL& interval)
{
    const bool below = Less(mn, interval.low);
    const bool above = Less(interval.high, mx);
    if (below && above)
        return kEdgeBoth;
    if (below)
        return kEdgeBelow;
    return above ? kEdgeAbove : kEdgeInside;
}

void EmptyIntervals(S_COLLISION_INTERVAL* intervals, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        intervals[i] = S_COLLISION_INTERVAL{FLT_MAX, -FLT_MAX};
}

void FillIntervals(S_COLLISION_INTERVAL* out, const float* cuts, uint32_t cutCount, float lo, float hi)
{
    float previous = lo;
    for (uint32_t i = 0; i < cutCount; ++i) {
        out[i] = S_COLLISION_INTERVAL{previous, cuts[i]};
        previous = cuts[i];
    }
    out[cutCount] = S_COLLISION_INTERVAL{previous, hi};
}

bool RegionsOverlap(const S_COLLISION_BOUNDS& b, const S_SWEEP_CONTEXT& context)
{
    for (uint32_t r = 0; r < context.regionCount; ++r) {
        const CCollisionAabb& region = context.regions[r];
        const float rmax[3] = {region.max.x, region.max.y, region.max.z};
        const float rmin[3] = {region.min.x, region.min.y, region.min.z};
        bool overlaps = true;
        for (int k = 0; k < 3 && overlaps; ++k)
            overlaps = !(Less(b.max[k], rmin[k]) || Less(rmax[k], b.min[k]));
        if (overlaps)
            return true;
    }
    return false;
}

bool RegionsReachSubZone(const S_COLLISION_INTERVAL& sub, int axis, const S_SWEEP_CONTEXT& context)
{
    for (uint32_t r = 0; r < context.regionCount; ++r) {
        const CCollisionAabb& region = context.regions[r];
        const float rmax = axis == 0 ? region.max.x : region.max.z;
        const float rmin = axis == 0 ? region.min.x : region.min.z;
        if (!Less(rmax, sub.low) && !Less(sub.high, rmin))
            return true;
    }
    return false;
}

bool Record(const S_PAIR_OUTPUT& out, uint16_t a, uint16_t b, uint64_t* dropped)
{
    S_COLLISION_LIST<uint32_t>* list = out.list;
    if (list->count >= kMaxPairsPerList) {
        ++*dropped;
        return false;
    }
    if (list->count >= list->capacity && !out.grow(list, out.user)) {
        ++*dropped;
        return false;
    }
    const uint32_t larger = a > b ? a : b;
    const uint32_t smaller = a > b ? b : a;
    list->storage[list->count++] = larger | (smaller << 16);
    return true;
}

// The pair test of two items after the key test.
bool Pairs(const S_COLLISION_ZONE_ITEM& i, const S_COLLISION_ZONE_ITEM& j, const S_SWEEP_CONTEXT& c)
{
    if (uint32_t{i.zoneEdge} + j.zoneEdge >= kEdgeSumLimit || uint32_t{i.subZoneEdge} + j.subZoneEdge >= kEdgeSumLimit)
        return false;
    const CCollisionObject* a = c.objects[i.slot];
    const CCollisionObject* b = c.objects[j.slot];
    if ((a->categoryBits & b->ignoreMask) != 0 || (b->categoryBits & a->ignoreMask) != 0)
        return false;
    const int s = c.layout->subZoneAxis;
    const int z = c.layout->zoneAxis;
    return Less(j.bounds.min[s], i.bounds.max[s]) && Less(i.bounds.min[s], j.bounds.max[s]) &&
           Less(j.bounds.min[1], i.bounds.max[1]) && Less(i.bounds.min[1], j.bounds.max[1]) &&
           Less(i.bounds.min[z], j.bounds.max[z]) && (i.bounds.moved == 1 || j.bounds.moved == 1);
}

// Items of the zone list that reach the sub-zone (and a region), with their
// sub-zone edge flags; false when the regions miss the sub-zone.
template <typename Sink>
bool Select(const S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>& zoneList, uint32_t combination,
            const S_SWEEP_CONTEXT& context, Sink sink)
{
    const S_COLLISION_INTERVAL& sub = context.layout->subZones[combination % kSubZoneCount];
    const int s = context.layout->subZoneAxis;
    const bool regions = context.regions != nullptr && context.regionCount > 0;
    if (regions && !RegionsReachSubZone(sub, s, context))
        return false;
    for (uint64_t k = 0; k < zoneList.count; ++k) {
        S_COLLISION_ZONE_ITEM item = zoneList.storage[k];
        if (!(Less(sub.low, item.bounds.max[s]) && Less(item.bounds.min[s], sub.high)))
            continue;
        if (regions && !RegionsOverlap(item.bounds, context))
            continue;
        item.subZoneEdge = EdgeFlag(item.bounds.min[s], item.bounds.max[s], sub);
        sink(item);
    }
    return true;
}

void SortByKey(S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>* list)
{
    std::sort(list->storage, list->storage + list->count,
              [](const S_COLLISION_ZONE_ITEM& a, const S_COLLISION_ZONE_ITEM& b) { return Less(a.key, b.key); });
}

}  // namespace

void BuildZoneLayout(S_ZONE_LAYOUT* out, const float queuedMax[3], const float queuedMin[3], const float mean[3],
                     const float deviation[3])
{
    out->zoneAxis = !Less(queuedMax[0] - queuedMin[0], queuedMax[2] - queuedMin[2]) ? 0 : 2;
    out->subZoneAxis = 2 - out->zoneAxis;
    {
        const int a = out->zoneAxis;
        const float lo = queuedMin[a];
        const float hi = queuedMax[a];
        const float m = mean[a];
        const float d = deviation[a];
        if (!(lo < m && m < hi)) {
            EmptyIntervals(out->zones, kZoneCount);
        } else {
            float cuts[7];
            const float below = m - lo;
            if (below > kCut1 * d) {
                cuts[0] = m - kCut1 * d;
                cuts[1] = m - kCut2 * d;
                cuts[2] = m - kCut3 * d;
            } else {
                cuts[0] = lo + below / 4;
                cuts[1] = lo + below / 2;
                cuts[2] = lo + 3 * below / 4;
            }
            cuts[3] = m;
            const float above = hi - m;
            if (above > kCut1 * d) {
                cuts[4] = m + kCut3 * d;
                cuts[5] = m + kCut2 * d;
                cuts[6] = m + kCut1 * d;
            } else {
                cuts[4] = m + above / 4;
                cuts[5] = m + above / 2;
                cuts[6] = m + 3 * above / 4;
            }
            FillIntervals(out->zones, cuts, 7, lo, hi);
        }
    }
    {
        const int a = out->subZoneAxis;
        const float lo = queuedMin[a];
        const float hi = queuedMax[a];
        const float m = mean[a];
        const float d = deviation[a];
        if (!(lo < m && m < hi)) {
            EmptyIntervals(out->subZones, kSubZoneCount);
        } else {
            const float cuts[3] = {m - lo > kCut2 * d ? m - kCut2 * d : lo + (m - lo) / 2, m,
                                   hi - m > kCut2 * d ? m + kCut2 * d : m + (hi - m) / 2};
            FillIntervals(out->subZones, cuts, 3, lo, hi);
        }
    }
}

namespace {

void AssignSlot(S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> lists[kZoneCount], const S_COLLISION_BOUNDS& r, uint64_t s,
                const S_ZONE_LAYOUT& layout)
{
    const int a = layout.zoneAxis;
    const float mn = r.min[a];
    const float mx = r.max[a];
    for (uint32_t k = 0; k < kZoneCount && Less(layout.zones[k].low, mx); ++k) {
        if (!Less(mn, layout.zones[k].high))
            continue;
        S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>& list = lists[k];
        if (list.count >= list.capacity)
            continue;
        list.storage[list.count++] =
            S_COLLISION_ZONE_ITEM{r, mn, EdgeFlag(mn, mx, layout.zones[k]), 0, static_cast<uint16_t>(s)};
    }
}

}  // namespace

void AssignZones(S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> lists[kZoneCount], const S_COLLISION_BOUNDS* records,
                 uint64_t slotCount, const S_ZONE_LAYOUT& layout)
{
    for (uint32_t k = 0; k < kZoneCount; ++k)
        lists[k].count = 0;
    for (uint64_t s = 0; s < slotCount; ++s)
        AssignSlot(lists, records[s], s, layout);
}

void AssignZonesFromBits(S_COLLISION_LIST<S_COLLISION_ZONE_ITEM> lists[kZoneCount], const S_COLLISION_BOUNDS* records,
                         uint64_t slotCount, const S_ZONE_LAYOUT& layout, const uint32_t* candidates)
{
    for (uint32_t k = 0; k < kZoneCount; ++k)
        lists[k].count = 0;
    const uint64_t words = (slotCount + 31) / 32;
    for (uint64_t w = 0; w < words; ++w) {
        uint32_t bits = candidates[w];
        while (bits != 0) {
            const uint64_t s = w * 32 + static_cast<uint64_t>(__builtin_ctz(bits));
            bits &= bits - 1;
            if (s < slotCount)
                AssignSlot(lists, records[s], s, layout);
        }
    }
}

uint64_t SweepZone(const S_PAIR_OUTPUT& out, const S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>& zoneList,
                   S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>* scratch, uint32_t combination,
                   const S_SWEEP_CONTEXT& context)
{
    uint64_t dropped = 0;
    scratch->count = 0;
    if (scratch->storage == nullptr)
        return 0;
    const bool any = Select(zoneList, combination, context, [&](const S_COLLISION_ZONE_ITEM& item) {
        if (scratch->count < scratch->capacity)
            scratch->storage[scratch->count++] = item;
    });
    if (!any)
        return 0;
    SortByKey(scratch);
    const int z = context.layout->zoneAxis;
    for (uint64_t i = 0; i < scratch->count; ++i) {
        const S_COLLISION_ZONE_ITEM& a = scratch->storage[i];
        for (uint64_t j = i + 1; j < scratch->count; ++j) {
            const S_COLLISION_ZONE_ITEM& b = scratch->storage[j];
            if (!Less(b.key, a.bounds.max[z]))
                break;
            if (Pairs(a, b, context))
                Record(out, a.slot, b.slot, &dropped);
        }
    }
    return dropped;
}

uint64_t SweepZoneSplit(const S_PAIR_OUTPUT& out, const S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>& zoneList,
                        S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>* listA,
                        S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>* listB, uint32_t combination,
                        const S_SWEEP_CONTEXT& context)
{
    uint64_t dropped = 0;
    listA->count = 0;
    listB->count = 0;
    if (listA->storage == nullptr || listB->storage == nullptr)
        return 0;
    const bool any = Select(zoneList, combination, context, [&](const S_COLLISION_ZONE_ITEM& item) {
        S_COLLISION_LIST<S_COLLISION_ZONE_ITEM>* target = item.bounds.moved == 1 ? listB : listA;
        if (target->count < target->capacity)
            target->storage[target->count++] = item;
    });
    if (!any)
        return 0;
    SortByKey(listA);
    SortByKey(listB);
    const int z = context.layout->zoneAxis;
    for (uint64_t i = 0; i < listB->count; ++i) {
        const S_COLLISION_ZONE_ITEM& a = listB->storage[i];
        for (uint64_t j = i + 1; j < listB->count; ++j) {
            const S_COLLISION_ZONE_ITEM& b = listB->storage[j];
            if (!Less(b.key, a.bounds.max[z]))
                break;
            if (Pairs(a, b, context))
                Record(out, a.slot, b.slot, &dropped);
        }
        for (uint64_t j = 0; j < listA->count; ++j) {
            const S_COLLISION_ZONE_ITEM& b = listA->storage[j];
            if (!Less(b.key, a.bounds.max[z]))
                break;
            if (Pairs(a, b, context))
                Record(out, a.slot, b.slot, &dropped);
        }
    }
    return dropped;
}

}  // namespace qmgl
