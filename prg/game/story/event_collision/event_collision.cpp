#include "game/story/event_collision/event_collision.h"

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace Game::Story {

uint64_t MakeEventCollisionMask(bool first, bool second, bool third)
{
    uint64_t mask = kEventCollisionMaskBase;
    if (first)
        mask |= kEventCollisionMaskFirst;
    if (second)
        mask |= kEventCollisionMaskSecond;
    if (third)
        mask |= kEventCollisionMaskThird;
    return mask;
}

Math::Vector4 GetEventBoxCentre(const AreaBox& shape)
{
    const Math::Matrix44 r = MakeRotation(shape.rotation);
    const Math::Vector4 half{shape.size.x * 0.5f, shape.size.y * 0.5f, shape.size.z * 0.5f, 0.0f};
    const Math::Vector4 turned = Math::Vector4Transform(half, r);
    return Math::Vector4{shape.position.x + turned.x, shape.position.y + turned.y, shape.position.z + turned.z,
                         1.0f};
}

EventCollision::EventCollision(const EventBox& box, bool first, bool second, bool third)
    : m_box(box), m_first(first), m_second(second), m_third(third)
{
}

EventCollision::~EventCollision()
{
    if (m_object != nullptr)
        m_object->ReleaseReference();
    m_object = nullptr;
}

bool EventCollision::BuildCollisionObject()
{
    if (m_object != nullptr)
        m_object->ReleaseReference();
    m_object = nullptr;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    if (system == nullptr)
        return false;
    // The default box: a unit box at the origin, placed below.
    qmgl::CCollisionBox shape;
    shape.SetFromTransform(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Math::Quaternion{0.0f, 0.0f, 0.0f, 1.0f},
                           Math::Vector4{1.0f, 1.0f, 1.0f, 0.0f});
    qmgl::CCollisionObject* object = system->CreateBox(shape);
    if (object == nullptr)
        return false;
    {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        object->ignoreMask = MakeEventCollisionMask(m_first, m_second, m_third);
    }
    const AreaBox& box = m_box.shape;
    Math::Quaternion q;
    Math::QuaternionFromMatrix(&q, MakeRotation(box.rotation));
    object->SetRotation(q);
    object->SetPosition(GetEventBoxCentre(box));
    object->SetExtents(Math::Vector4{box.size.x * 0.5f, box.size.y * 0.5f, box.size.z * 0.5f, 0.0f});
    m_object = object;
    return true;
}

}  // namespace Game::Story
