// qmgl::CCollisionObject: one shape of one of eight shape types with its
// rotation, filter bits, owner and the world that holds it. Objects live in
// slots of the collision system's pool (collision_object_pool.h) and are
// shared by the intrusive count; the last release gives the slot back.
//
// Thread rules: the setters change the shape under the object's lock and
// queue the object once with its world; they may run on any thread between
// world steps, never during one. Game code writes the filter bits and the
// user data under `lock` too. The getters read without the lock.
#pragma once
#include <cstdint>

#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

class CCollisionWorld;
struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionHeightMap;
struct CCollisionMesh;
struct CCollisionPolyhedron;
struct CCollisionRay;
struct CCollisionSphere;
struct CCollisionTriangle;
struct S_RAY_OPTIONS;

// The shape types; every per-type table is indexed by them.
enum : uint8_t {
    kCollisionShapeBox = 0,
    kCollisionShapeSphere = 1,
    kCollisionShapeCylinder = 2,
    kCollisionShapeCapsule = 3,
    kCollisionShapeTriangle = 4,
    kCollisionShapePolyhedron = 5,
    kCollisionShapeMesh = 6,
    kCollisionShapeHeightMap = 7,
};
constexpr uint32_t kCollisionShapeTypeCount = 8;
// Room for the largest shape record (the polyhedron and the mesh).
constexpr uint32_t kCollisionShapeRecordSize = 112;

class CCollisionObject final : public CResource {
public:
    // Hands the slot back to the system's pool.
    void Destroy() override;

    bool SetPosition(const Math::Vector4& position);
    bool SetRotation(const Math::Quaternion& rotation);
    bool SetExtents(const Math::Vector4& extents);
    bool Scale(float factor);
    // With a flag, an object that was not queued is queued with its world
    // first. No lock.
    void SetQueued(uint8_t flag);

    Math::Vector4* GetPosition(Math::Vector4* out) const;
    void GetExtents(Math::Vector4* out) const;
    void GetLocalBounds(CCollisionAabb* out) const;
    void GetBoundingBox(CCollisionBox* out) const;
    void GetWorldBounds(CCollisionAabb* out) const;
    bool ContainsPoint(const Math::Vector4& point) const;
    bool RayCast(Math::Vector4* point, Math::Vector4* normal, const CCollisionRay& ray,
                 const S_RAY_OPTIONS* options) const;
    // Scale 1, the rotation and the shape's position.
    void GetWorldMatrix(Math::Matrix44* out) const;
    const Math::Quaternion& GetRotation() const { return rotation; }
    uint32_t GetShapeSize() const;
    uint8_t GetShapeType() const { return shapeType; }

    void* Shape() { return shape; }
    const void* Shape() const { return shape; }
    template <typename T>
    T& ShapeAs() { return *reinterpret_cast<T*>(shape); }
    template <typename T>
    const T& ShapeAs() const { return *reinterpret_cast<const T*>(shape); }

    uint64_t categoryBits = 0;
    uint64_t ignoreMask = 0;
    uint32_t groupBits = 0;
    uint32_t sideBits = 0;
    uint32_t partyBits = 0;
    uint8_t exclusive = 0;
    Math::Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    CCollisionSpinLock lock;
    void* userData = nullptr;
    // The game's per-object attribute record; copied by clones, read by
    // nothing in the collision layer.
    const void* attributes = nullptr;
    uint16_t listenerMask = 1;
    uint8_t shapeType = 0;
    // 1 while queued with the world, or while in no world.
    uint8_t queued = 1;
    CCollisionWorld* world = nullptr;
    int64_t worldIndex = -1;

private:
    friend class CCollisionSystem;
    friend class CCollisionObjectPool;
    explicit CCollisionObject(uint8_t type);
    ~CCollisionObject() override;

    // Queues the object once with its world after a change.
    void QueueAfterChange();

    alignas(16) uint8_t shape[kCollisionShapeRecordSize] = {};
};

}  // namespace qmgl
