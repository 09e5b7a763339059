#include "game/environment/area_box.h"

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace Game {
namespace {

constexpr float kAreaDegreesToRadians = 0.017453292f;

}  // namespace

qmgl::CCollisionObject* MakeAreaBox(const Math::Vector4& rotation, const Math::Vector4& scaling,
                                    const Math::Vector4& translation, float s, uint64_t kind, uint64_t mask,
                                    void* area)
{
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    if (system == nullptr)
        return nullptr;
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, Math::Vector4{rotation.x * kAreaDegreesToRadians, rotation.y * kAreaDegreesToRadians,
                                                rotation.z * kAreaDegreesToRadians, 0.0f});
    qmgl::CCollisionBox shape;
    shape.SetFromTransform(Math::Vector4{translation.x * s, translation.y * s, translation.z * s, 1.0f}, q,
                           Math::Vector4{scaling.x * 0.5f * s, scaling.y * 0.5f * s, scaling.z * 0.5f * s, 0.0f});
    qmgl::CCollisionObject* box = system->CreateBox(shape);
    if (box == nullptr)
        return nullptr;
    qmgl::CCollisionSpinLockScope scope(&box->lock);
    box->categoryBits = kind;
    box->ignoreMask = mask;
    box->userData = area;
    return box;
}

}  // namespace Game
