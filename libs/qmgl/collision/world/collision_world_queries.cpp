#include "qmgl/collision/world/collision_world_queries.h"

#include <cfloat>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_mt.h"
#include "qmgl/collision/world/collision_world_st.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"
#include "qmgl/collision/world/world_query_march.h"

namespace qmgl {

using Math::Lane;
using Math::Vector4;

namespace collision {

using namespace query;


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
    if (m_tree != nullptr)
        return collision::CastRayTree(*m_tree, query);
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
    if (m_tree != nullptr) {
        collision::CastRayHitsTree(*m_tree, query);
        return;
    }
    if (m_threaded == nullptr) {
        query->hitCount = 0;
        return;
    }
    collision::CastRayHitsThreaded(*m_threaded, m_objects, query);
}

uint64_t CCollisionWorld::OverlapObject(S_COLLISION_OVERLAP_QUERY* query)
{
    if (m_tree != nullptr)
        return collision::OverlapObjectTree(*m_tree, query);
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
