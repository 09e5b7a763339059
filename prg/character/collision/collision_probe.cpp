#include "character/collision/collision_probe.h"

#include <cmath>

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "qmgl/collision/heightmap/height_map_resource.h"

namespace Collision {

namespace {

constexpr float kShortestDirection = 1.1920929e-05f;

}  // namespace

ProbeHit::~ProbeHit()
{
    if (hitObject != nullptr)
        hitObject->ReleaseReference();
}

void CastProbe(ProbeHit* out, qmgl::CCollisionWorld* world, const Math::Vector4& origin,
               const Math::Vector4& direction, float length, uint64_t kindMask, uint8_t include,
               const qmgl::S_RAY_OPTIONS& options)
{
    if (out->hitObject != nullptr) {
        out->hitObject->ReleaseReference();
        out->hitObject = nullptr;
    }
    out->attributeA = kNoSurfaceAttribute;
    out->attributeB = kNoSurfaceAttribute;
    if (world == nullptr)
        return;
    qmgl::S_COLLISION_RAY_QUERY query;
    query.origin = origin;
    query.direction = direction;
    query.maxDistance = length;
    query.mask = kindMask;
    query.maskMode = include;
    query.options = options;
    qmgl::CCollisionObject* hit = world->CastRay(&query);
    if (hit == nullptr)
        return;
    if (hit->GetShapeType() == qmgl::kCollisionShapeHeightMap) {
        hit->ShapeAs<qmgl::CCollisionHeightMap>().GetCellAttributes(&out->attributeA, &out->attributeB,
                                                                    query.hitPoint.x, query.hitPoint.z);
    }
    hit->AddReference();
    out->hitObject = hit;
    out->hitPosition = Math::Vector4{query.hitPoint.x, query.hitPoint.y, query.hitPoint.z, 0.0f};
    out->hitNormal = Math::Vector4{query.hitNormal.x, query.hitNormal.y, query.hitNormal.z, 0.0f};
}

void CastRay(ProbeHit* out, qmgl::CCollisionWorld* world, const Math::Vector4& origin, const Math::Vector4& direction,
             uint64_t kindMask, uint8_t include)
{
    const float squared = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    const float length = std::sqrt(squared);
    Math::Vector4 unit = direction;
    if (squared >= kShortestDirection)
        unit = Math::Vector4{direction.x / length, direction.y / length, direction.z / length, direction.w / length};
    CastProbe(out, world, origin, unit, length, kindMask, include, qmgl::S_RAY_OPTIONS{});
}

uint64_t ReadHitAttribute(const ProbeHit& hit, bool perCell, uint64_t fallback)
{
    const qmgl::CCollisionObject* object = hit.hitObject;
    if (object == nullptr || object->attributes == nullptr)
        return fallback;
    const auto* record = static_cast<const SurfaceAttributes*>(object->attributes);
    if (!perCell || record->cells == nullptr || object->GetShapeType() != qmgl::kCollisionShapeHeightMap)
        return record->word;
    const qmgl::CHeightMapResource* map = object->ShapeAs<qmgl::CCollisionHeightMap>().resource;
    if (map == nullptr)
        return record->word;
    // The cell words are the hit cell's column and row; a cell past the
    // record's table (or none, off the grid) reads the object's word instead.
    const uint64_t cell = uint64_t{hit.attributeB} * static_cast<uint64_t>(map->CellsX()) + hit.attributeA;
    if (cell >= record->cellCount)
        return record->word;
    return record->cells[cell];
}

}  // namespace Collision

namespace Character {

void ProbeGround(Collision::ProbeHit* out, qmgl::CCollisionWorld* world, const Math::Vector4& origin, float length,
                 uint64_t kindMask, uint8_t include)
{
    Collision::CastProbe(out, world, origin, Math::Vector4{0.0f, -1.0f, 0.0f, -0.0f}, length, kindMask, include,
                         qmgl::S_RAY_OPTIONS{});
}

}  // namespace Character
