#include "qmgl/collision/collision_world_queries.h"

#include <cfloat>
#include <cmath>

#include "qmgl/collision/collision_aabb.h"
#include "qmgl/collision/collision_lines.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_task.h"
#include "qmgl/collision/collision_tolerances.h"
#include "qmgl/collision/collision_world.h"
#include "qmgl/collision/collision_world_mt.h"
#include "qmgl/collision/shape_math.h"
#include "qmgl/collision/shape_pair_dispatch.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;

namespace collision {

namespace {

// Below this strip size the march has no segments.
constexpr float kMinStripSize = 1.1920929e-5f;
// A segment flat on an axis is widened to this share of the strip size.
constexpr float kFlatSegmentShare = 0.001f;

// The candidate bitsets of one query: the caller's (hint) or the world's.
struct S_QUERY_BITS {
    uint32_t* a = nullptr;
    uint32_t* b = nullptr;
};

S_QUERY_BITS BitsOf(const CCollisionWorldMT& world, uint64_t hint)
{
    S_QUERY_BITS bits;
    if (hint != 0) {
        bits.a = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(hint));
        const uint64_t words = (world.GetStripWordCount() + 3) & ~uint64_t{3};  // 16-byte rounding
        bits.b = bits.a + words;
    }
    return bits;
}

// Candidates of a box: the strips along both strip axes.
uint64_t Gather(CCollisionWorldMT& world, const CCollisionAabb& box, const S_QUERY_BITS& bits, const uint32_t** out)
{
    const int axis1 = world.GetStripAxis(0);
    const int axis2 = world.GetStripAxis(1);
    const float rect[4] = {Lane(box.min, axis1), Lane(box.max, axis1), Lane(box.min, axis2), Lane(box.max, axis2)};
    const uint64_t count = world.GatherStripCandidates(rect, bits.a, bits.b);
    // Without a hint the result sits in the world's first scratch bitset.
    *out = bits.a != nullptr ? bits.a : world.ScratchBitset();
    return count;
}

bool StrictlyOverlaps(const S_COLLISION_BOUNDS& record, const CCollisionAabb& box)
{
    for (int i = 0; i < 3; ++i) {
        if (!(record.min[i] < Lane(box.max, i) && Lane(box.min, i) < record.max[i]))
            return false;
    }
    return true;
}

CCollisionAabb BoxOf(const S_COLLISION_BOUNDS& record)
{
    return CCollisionAabb{Vector4{record.max[0], record.max[1], record.max[2], 0.0f},
                          Vector4{record.min[0], record.min[1], record.min[2], 0.0f}};
}

// Strictly inside the box grown by the tolerance on every side.
bool InsideGrown(const CCollisionAabb& box, const Vector4& p)
{
    for (int i = 0; i < 3; ++i) {
        if (!(Lane(box.min, i) - kCollisionTolerance < Lane(p, i) && Lane(p, i) < Lane(box.max, i) + kCollisionTolerance))
            return false;
    }
    return true;
}

// The slab parameters of a ray against a box: false when it misses.
bool Slab(const CCollisionAabb& box, const Vector4& origin, const Vector4& direction, float* enter, float* exit)
{
    float t0 = 0.0f;
    float t1 = FLT_MAX;
    for (int i = 0; i < 3; ++i) {
        const float o = Lane(origin, i);
        const float d = Lane(direction, i);
        const float lo = Lane(box.min, i);
        const float hi = Lane(box.max, i);
        if (d == 0.0f) {
            if (o < lo || o > hi)
                return false;
            continue;
        }
        float a = (lo - o) / d;
        float b = (hi - o) / d;
        if (a > b)
            std::swap(a, b);
        t0 = a > t0 ? a : t0;
        t1 = b < t1 ? b : t1;
        if (t0 > t1)
            return false;
    }
    *enter = t0;
    *exit = t1;
    return true;
}

// The box of a march segment, made usable as a candidate box.
CCollisionAabb SegmentBox(const Vector4& p0, const Vector4& p1, float stripSize)
{
    CCollisionAabb box;
    for (int i = 0; i < 3; ++i) {
        float lo = std::fmin(Lane(p0, i), Lane(p1, i));
        float hi = std::fmax(Lane(p0, i), Lane(p1, i));
        if (lo == hi) {
            lo -= 0.5f * kFlatSegmentShare * stripSize;
            hi += 0.5f * kFlatSegmentShare * stripSize;
        }
        Lane(box.min, i) = lo;
        Lane(box.max, i) = hi;
    }
    box.min.w = box.max.w = 0.0f;
    box.EnsureNonEmpty();
    for (int i = 0; i < 3; ++i) {
        const float lo = Lane(box.min, i);
        const float hi = Lane(box.max, i);
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo == FLT_MAX || hi == FLT_MAX) {
            box.max = box.min = Vector4{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f};
            break;
        }
    }
    return box;
}

// The march along a ray through the world box: start, covered length and
// the number of strip-long segments.
struct S_MARCH {
    Vector4 start;
    float length = 0.0f;
    float step = 0.0f;
    uint64_t segments = 0;
};

bool PlanMarch(const CCollisionWorldMT& world, const Vector4& origin, const Vector4& direction, float maxDistance,
               S_MARCH* march)
{
    const CCollisionAabb& box = world.GetWorldBox();
    float enter = 0.0f;
    float exit = 0.0f;
    if (!Slab(box, origin, direction, &enter, &exit))
        return false;
    // From outside, the march starts one direction vector before the entry.
    const float startAt = InsideGrown(box, origin) ? 0.0f : enter - 1.0f;
    if (startAt > maxDistance)
        return false;
    march->start = origin + direction * startAt;
    // The march ends where the ray leaves the box or reaches its maximum
    // distance from the origin, whichever comes first: a huge maximum from
    // outside no longer makes a huge number of segments, and distances
    // measured from the march start still stop at the maximum from the origin.
    march->length = std::fmin(maxDistance, exit) - startAt;
    march->start.w = 0.0f;
    march->step = world.GetStripSize(0);
    if (std::fabs(march->step) <= kMinStripSize || !(march->length == march->length) || march->length < 0.0f)
        return false;
    const double count = std::ceil(static_cast<double>(march->length) / march->step);
    march->segments = count > static_cast<double>(kMaxRaySegments) ? kMaxRaySegments : static_cast<uint64_t>(count);
    return march->segments > 0;
}

// Walks the set bits below `bitCount`, lowest slot first.
template <typename F>
void ForEachSetBit(const uint32_t* bits, uint64_t bitCount, F&& visit)
{
    for (uint64_t w = 0; w * 32 < bitCount; ++w) {
        uint32_t word = bits[w];
        const uint64_t left = bitCount - w * 32;
        if (left < 32)
            word &= (uint32_t{1} << left) - 1;
        while (word != 0) {
            const int bit = __builtin_ctz(word);
            word &= word - 1;
            if (!visit(w * 32 + static_cast<uint64_t>(bit)))
                return;
        }
    }
}

}  // namespace

bool PassesFilter(CCollisionObject* object, uint64_t mask, uint8_t maskMode, CCollisionCallback* filter)
{
    if (mask != 0) {
        const bool shares = (mask & object->categoryBits) != 0;
        if (maskMode == 0 ? shares : !shares)
            return false;
    }
    if (filter != nullptr && filter->Invoke(object, reinterpret_cast<void*>(uintptr_t{maskMode}), nullptr) == 0)
        return false;
    return true;
}

CCollisionObject* CastRayThreaded(CCollisionWorldMT& world, const S_COLLISION_OBJECT_VECTOR& registry,
                                  S_COLLISION_RAY_QUERY* query)
{
    query->hitObject = nullptr;
    const Vector4 origin = Math::WithW(query->origin, 0.0f);
    const Vector4 direction = Math::WithW(query->direction, 0.0f);
    S_MARCH march;
    if (!PlanMarch(world, origin, direction, query->maxDistance, &march))
        return nullptr;
    const S_COLLISION_BOUNDS* records = world.GetBounds();
    const S_QUERY_BITS bits = BitsOf(world, query->hint);
    const CCollisionRay ray{march.start, direction};
    for (uint64_t i = 0; i < march.segments; ++i) {
        const Vector4 p0 = march.start + direction * (static_cast<float>(i) * march.step);
        const Vector4 p1 = march.start + direction * (static_cast<float>(i + 1) * march.step);
        const CCollisionAabb box = SegmentBox(p0, p1, march.step);
        const uint32_t* candidates = nullptr;
        const uint64_t bitCount = Gather(world, box, bits, &candidates);
        const float reach = static_cast<float>(i + 1) * march.step;
        const float limit = std::fmin(reach * reach, march.length * march.length);
        float best = limit;
        CCollisionObject* bestObject = nullptr;
        Vector4 bestPoint;
        Vector4 bestNormal;
        ForEachSetBit(candidates, bitCount, [&](uint64_t slot) {
            if (slot >= registry.count || !StrictlyOverlaps(records[slot], box))
                return true;
            const CCollisionAabb recordBox = BoxOf(records[slot]);
            if (!InsideGrown(recordBox, march.start)) {
                float enter = 0.0f;
                float exit = 0.0f;
                if (!Slab(recordBox, march.start, direction, &enter, &exit) || enter * enter > best)
                    return true;
            }
            CCollisionObject* object = registry.objects[slot];
            if (object == nullptr || !PassesFilter(object, query->mask, query->maskMode, query->filter))
                return true;
            Vector4 point;
            Vector4 normal;
            if (!object->RayCast(&point, &normal, ray, &query->options))
                return true;
            const Vector4 d = Math::WithW(point - march.start, 0.0f);
            const float squared = Dot3(d, d);
            if (squared <= limit && (bestObject == nullptr ? squared <= best : squared < best)) {
                best = squared;
                bestObject = object;
                bestPoint = point;
                bestNormal = normal;
            }
            return true;
        });
        if (bestObject != nullptr) {
            query->hitPoint = Math::WithW(bestPoint, 0.0f);
            query->hitNormal = Math::WithW(bestNormal, 0.0f);
            query->hitObject = bestObject;
            return bestObject;
        }
    }
    return nullptr;
}

void CastRayHitsThreaded(CCollisionWorldMT& world, const S_COLLISION_OBJECT_VECTOR& registry,
                         S_COLLISION_RAY_HITS_QUERY* query)
{
    query->hitCount = 0;
    const Vector4 direction = Math::WithW(query->direction, 0.0f);
    S_MARCH march;
    if (query->maxHits <= 0 || !PlanMarch(world, Math::WithW(query->origin, 0.0f), direction, query->maxDistance, &march))
        return;
    const S_COLLISION_BOUNDS* records = world.GetBounds();
    const S_QUERY_BITS bits = BitsOf(world, query->hint);
    const CCollisionRay ray{march.start, direction};
    const auto listed = [query](const CCollisionObject* object) {
        for (int32_t k = 0; query->objects != nullptr && k < query->hitCount; ++k) {
            if (query->objects[k] == object)
                return true;
        }
        return false;
    };
    for (uint64_t i = 0; i < march.segments && query->hitCount < query->maxHits; ++i) {
        const Vector4 p0 = march.start + direction * (static_cast<float>(i) * march.step);
        const Vector4 p1 = march.start + direction * (static_cast<float>(i + 1) * march.step);
        const CCollisionAabb box = SegmentBox(p0, p1, march.step);
        const uint32_t* candidates = nullptr;
        const uint64_t bitCount = Gather(world, box, bits, &candidates);
        const float reach = static_cast<float>(i + 1) * march.step;
        const float limit = std::fmin(reach * reach, march.length * march.length);
        ForEachSetBit(candidates, bitCount, [&](uint64_t slot) {
            if (query->hitCount >= query->maxHits)
                return false;
            if (slot >= registry.count || !StrictlyOverlaps(records[slot], box))
                return true;
            const CCollisionAabb recordBox = BoxOf(records[slot]);
            float enter = 0.0f;
            float exit = 0.0f;
            if (!InsideGrown(recordBox, march.start) && !Slab(recordBox, march.start, direction, &enter, &exit))
                return true;
            CCollisionObject* object = registry.objects[slot];
            if (object == nullptr || listed(object) ||
                !PassesFilter(object, query->mask, query->maskMode, query->filter))
                return true;
            Vector4 point;
            Vector4 normal;
            if (!object->RayCast(&point, &normal, ray, &query->options))
                return true;
            const Vector4 d = Math::WithW(point - march.start, 0.0f);
            if (Dot3(d, d) > limit)
                return true;
            const int32_t k = query->hitCount++;
            if (query->objects != nullptr)
                query->objects[k] = object;
            if (query->points != nullptr)
                query->points[k] = Math::WithW(point, 1.0f);
            if (query->normals != nullptr)
                query->normals[k] = Math::WithW(normal, 0.0f);
            return true;
        });
    }
}

uint64_t OverlapObjectThreaded(CCollisionWorldMT& world, const S_COLLISION_OBJECT_VECTOR& registry,
                               S_COLLISION_OVERLAP_QUERY* query)
{
    if (query->object == nullptr || query->results == nullptr)
        return 0;
    CCollisionAabb bounds;
    query->object->GetWorldBounds(&bounds);
    if (!bounds.Overlaps(world.GetWorldBox()))
        return 0;
    const uint32_t* candidates = nullptr;
    const uint64_t bitCount = Gather(world, bounds, BitsOf(world, query->hint), &candidates);
    const S_COLLISION_BOUNDS* records = world.GetBounds();
    uint64_t count = 0;
    ForEachSetBit(candidates, bitCount, [&](uint64_t slot) {
        if (count >= query->maxResults)
            return false;
        if (slot >= registry.count || !StrictlyOverlaps(records[slot], bounds))
            return true;
        CCollisionObject* object = registry.objects[slot];
        if (object == nullptr || !PassesFilter(object, query->mask, query->maskMode, query->filter))
            return true;
        if (TestOverlap(*object, *query->object))
            query->results[count++] = object;
        return count < query->maxResults;
    });
    return count;
}

}  // namespace collision

CCollisionObject* CCollisionWorld::CastRay(S_COLLISION_RAY_QUERY* query)
{
    if (m_threaded == nullptr) {
        query->hitObject = nullptr;
        return nullptr;
    }
    return collision::CastRayThreaded(*m_threaded, m_objects, query);
}

CCollisionObject* CCollisionWorld::CastRayTo(Vector4* hitPoint, Vector4* hitNormal, const CCollisionRay& ray,
                                             float maxDistance)
{
    S_COLLISION_RAY_QUERY query;
    query.origin = ray.origin;
    query.direction = ray.direction;
    query.maxDistance = maxDistance;
    query.maskMode = 1;
    CCollisionObject* hit = CastRay(&query);
    if (hit != nullptr) {
        *hitPoint = query.hitPoint;
        *hitNormal = query.hitNormal;
    }
    return hit;
}

void CCollisionWorld::CastRayHits(S_COLLISION_RAY_HITS_QUERY* query)
{
    if (m_threaded == nullptr) {
        query->hitCount = 0;
        return;
    }
    collision::CastRayHitsThreaded(*m_threaded, m_objects, query);
}

uint64_t CCollisionWorld::OverlapObject(S_COLLISION_OVERLAP_QUERY* query)
{
    if (m_threaded == nullptr)
        return 0;
    return collision::OverlapObjectThreaded(*m_threaded, m_objects, query);
}

uint64_t CCollisionWorld::OverlapObjectOf(CCollisionObject* object, uint64_t maxResults, CCollisionObject** results)
{
    S_COLLISION_OVERLAP_QUERY query;
    query.object = object;
    query.maxResults = maxResults;
    query.results = results;
    query.maskMode = 1;
    return OverlapObject(&query);
}

float CCollisionWorld::GetGroundHeight(const S_COLLISION_HEIGHT_QUERY& query)
{
    return GetGroundHeightAt(query.x, query.z, query.mask, query.bottom, query.top, query.hint);
}

float CCollisionWorld::GetGroundHeightAt(float x, float z, uint64_t mask, float bottom, float top, uint64_t hint)
{
    if (!(top - bottom > 0.0f))
        return kNoGroundHeight;
    S_COLLISION_RAY_QUERY query;
    query.origin = Vector4{x, top, z, 0.0f};
    query.direction = Vector4{0.0f, -1.0f, 0.0f, 0.0f};
    query.maxDistance = top - bottom;
    query.mask = mask;
    query.maskMode = 0;
    query.hint = hint;
    return CastRay(&query) != nullptr ? query.hitPoint.y : kNoGroundHeight;
}

uint64_t CCollisionWorld::GetQueryHintSize() const
{
    if (m_threaded == nullptr)
        return 0;
    const uint64_t words = (m_threaded->GetStripWordCount() + 3) & ~uint64_t{3};
    return 2 * words * sizeof(uint32_t);
}

}  // namespace qmgl
