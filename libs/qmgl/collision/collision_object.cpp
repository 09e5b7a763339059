#include "qmgl/collision/collision_object.h"

#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_shape_operations.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/core/math/matrix_ops.h"

namespace qmgl {

CCollisionObject::CCollisionObject(uint8_t type) : shapeType(type) {}

CCollisionObject::~CCollisionObject()
{
    CResource* resource = nullptr;
    if (shapeType == kCollisionShapePolyhedron || shapeType == kCollisionShapeMesh)
        resource = ShapeAs<CCollisionPlacedShape>().data;
    else if (shapeType == kCollisionShapeHeightMap)
        resource = ShapeAs<CCollisionHeightMap>().resource;
    if (resource != nullptr)
        resource->ReleaseReference();
}

void CCollisionObject::Destroy()
{
    CCollisionSystem* system = CCollisionSystem::GetInstance();
    this->~CCollisionObject();
    if (system != nullptr)
        system->ReturnSlot(this);
}

void CCollisionObject::QueueAfterChange()
{
    if (queued == 0 && world != nullptr)
        world->QueueObject(this);
    queued = 1;
}

bool CCollisionObject::SetPosition(const Math::Vector4& position)
{
    CCollisionSpinLockScope scope(&lock);
    GetShapeTypeOperations(shapeType).setPosition(this, position);
    QueueAfterChange();
    return true;
}

bool CCollisionObject::SetRotation(const Math::Quaternion& q)
{
    CCollisionSpinLockScope scope(&lock);
    rotation = q;
    GetShapeTypeOperations(shapeType).rotate(this, q);
    QueueAfterChange();
    return true;
}

bool CCollisionObject::SetExtents(const Math::Vector4& extents)
{
    CCollisionSpinLockScope scope(&lock);
    GetShapeTypeOperations(shapeType).setExtents(this, extents);
    QueueAfterChange();
    return true;
}

bool CCollisionObject::Scale(float factor)
{
    CCollisionSpinLockScope scope(&lock);
    GetShapeTypeOperations(shapeType).scaleExtents(this, Math::Vector4{factor, factor, factor, 0.0f});
    QueueAfterChange();
    return true;
}

void CCollisionObject::SetQueued(uint8_t flag)
{
    if (flag != 0 && queued == 0 && world != nullptr)
        world->QueueObject(this);
    queued = flag;
}

Math::Vector4* CCollisionObject::GetPosition(Math::Vector4* out) const
{
    GetShapeTypeOperations(shapeType).getPosition(out, this);
    return out;
}

void CCollisionObject::GetExtents(Math::Vector4* out) const
{
    out->w = 0.0f;
    GetShapeTypeOperations(shapeType).getExtents(out, this);
}

void CCollisionObject::GetLocalBounds(CCollisionAabb* out) const
{
    GetShapeTypeOperations(shapeType).getLocalBounds(out, this);
}

void CCollisionObject::GetBoundingBox(CCollisionBox* out) const
{
    GetShapeTypeOperations(shapeType).getBoundingBox(out, this);
}

void CCollisionObject::GetWorldBounds(CCollisionAabb* out) const
{
    GetShapeTypeOperations(shapeType).getWorldBounds(out, this);
}

bool CCollisionObject::ContainsPoint(const Math::Vector4& point) const
{
    return GetShapeTypeOperations(shapeType).containsPoint(point, this);
}

bool CCollisionObject::RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                               const S_RAY_OPTIONS* options) const
{
    return GetShapeTypeOperations(shapeType).rayCast(point, normal, this, ray, options);
}

void CCollisionObject::GetWorldMatrix(Math::Matrix44* out) const
{
    Math::Vector4 position;
    GetPosition(&position);
    ComposeMatrix34(out, Math::Vector4{1.0f, 1.0f, 1.0f, 0.0f}, rotation, position);
}

uint32_t CCollisionObject::GetShapeSize() const
{
    return GetShapeRecordSize(shapeType);
}

}  // namespace qmgl
