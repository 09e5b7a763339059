#include "character/collision/collision_body.h"

#include <cmath>

#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_spin_lock.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace Collision {

namespace {

// Below this squared length a row is too short to divide by.
constexpr float kBodyMinLengthSquared = 1.1920929e-05f;

const Math::Vector4 kNoPush{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

BodyRef::~BodyRef()
{
    if (object != nullptr)
        object->ReleaseReference();
    if (world != nullptr)
        world->ReleaseReference();
}

void BodyRef::Make(BodyRef* out, qmgl::CCollisionObject* object, qmgl::CCollisionWorld* world,
                   const Math::Quaternion& rotationOffset, const Math::Vector4& positionOffset,
                   const Math::Vector4& scale, int32_t value)
{
    if (object != nullptr)
        object->AddReference();
    if (world != nullptr)
        world->AddReference();
    // Drop what the body held before only after the new references are
    // taken, so making a body from its own object keeps it alive.
    out->Release();
    if (out->world != nullptr)
        out->world->ReleaseReference();
    out->object = object;
    out->world = world;
    out->value = value;
    out->rotationOffset = Math::Quaternion{-rotationOffset.x, -rotationOffset.y, -rotationOffset.z, rotationOffset.w};
    out->positionOffset =
        Math::Vector4{-positionOffset.x, -positionOffset.y, -positionOffset.z, -positionOffset.w};
    out->scale = scale;
    if (object != nullptr && world != nullptr)
        world->AddObject(object);
}

void BodyRef::MoveAssign(BodyRef& other)
{
    if (&other == this)
        return;
    Release();
    if (other.world != nullptr)
        other.world->AddReference();
    if (world != nullptr)
        world->ReleaseReference();
    world = other.world;
    object = other.object;
    other.object = nullptr;
    value = other.value;
    rotationOffset = other.rotationOffset;
    positionOffset = other.positionOffset;
    scale = other.scale;
}

void BodyRef::Release()
{
    if (object == nullptr)
        return;
    if (world != nullptr)
        world->RemoveObject(object);
    qmgl::CCollisionObject* held = object;
    object = nullptr;
    held->ReleaseReference();
}

void BodyRef::SetTransform(const Math::Matrix44& matrix)
{
    Math::Matrix44 rows = matrix;
    float lengths[3];
    for (int32_t i = 0; i < 3; ++i) {
        Math::Vector4& row = rows.r[i];
        const float squared = row.x * row.x + row.y * row.y + row.z * row.z;
        lengths[i] = std::sqrt(squared);
        if (squared >= kBodyMinLengthSquared) {
            row.x /= lengths[i];
            row.y /= lengths[i];
            row.z /= lengths[i];
        }
    }
    scale = Math::Vector4{lengths[0], lengths[1], lengths[2], 0.0f};
    rows.r[0].w = rows.r[1].w = rows.r[2].w = 0.0f;
    rows.r[3] = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Quaternion r;
    Math::QuaternionFromRotationRows(&r, rows);
    Place(matrix, r, LocalPosition());
}

void BodyRef::SetTransformScaled(const Math::Matrix44& matrix, const Math::Vector4& s)
{
    scale = s;
    Math::Quaternion r;
    Math::QuaternionFromRotationRows(&r, matrix);
    const Math::Vector4 local = LocalPosition();
    const Math::Vector4 p{local.x * s.x, local.y * s.y, local.z * s.z, 0.0f};
    Place(matrix, r, p);
}

Math::Vector4 BodyRef::LocalPosition() const
{
    return Math::Vector4{-positionOffset.x, -positionOffset.y, -positionOffset.z, -positionOffset.w};
}

void BodyRef::Place(const Math::Matrix44& m, const Math::Quaternion& rowsRotation, const Math::Vector4& p)
{
    // The offsets are kept inverted; the object sits at the given local
    // rotation and position in the owner's frame.
    const Math::Quaternion local = Math::QuaternionConjugate(rotationOffset);
    const Math::Quaternion rotation = Math::QuaternionMultiply(rowsRotation, local);
    const Math::Vector4 position{
        p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x,
        p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y,
        p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z,
        p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + m.r[3].w,
    };
    if (object == nullptr)
        return;
    object->SetPosition(position);
    object->SetRotation(rotation);
}

void CharacterBody::Init()
{
    body.Release();
    partyLink = nullptr;
    ClearPush();
}

void CharacterBody::Attach(BodyRef& other, PushNormalHandler* handler)
{
    Release();
    body.MoveAssign(other);
    qmgl::CCollisionObject* object = body.object;
    if (object == nullptr)
        return;
    {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        object->categoryBits = kCharacterKindMask;
    }
    for (uint64_t bit : kCharacterContactBits) {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        object->ignoreMask |= bit;
    }
    {
        qmgl::CCollisionSpinLockScope scope(&object->lock);
        object->userData = this;
    }
    if (handler == nullptr)
        return;
    const uint32_t groupBit = uint32_t{1} << (handler->groupIndex & 31u);
    if ((object->groupBits & groupBit) == 0 && handler->eventWorld != nullptr)
        handler->eventWorld->AddPartyEventMember(handler->groupIndex, object);
    partyLink = handler;
}

void CharacterBody::Release()
{
    qmgl::CCollisionObject* object = body.object;
    if (object != nullptr) {
        if (partyLink != nullptr && partyLink->eventWorld != nullptr &&
            (object->groupBits & (uint32_t{1} << (partyLink->groupIndex & 31u))) != 0)
            partyLink->eventWorld->RemoveObjectFromEventGroup(partyLink->groupIndex, object);
        // The record is going away: no later contact may write through it.
        if (object->userData == this)
            object->userData = nullptr;
        body.Release();
    }
    partyLink = nullptr;
    ClearPush();
}

void CharacterBody::ClearPush()
{
    push.pushMax = kNoPush;
    push.pushMin = kNoPush;
}

const ContactPushRecord* CharacterBody::GetPush() const
{
    return push.pushMax.w != 1.0f ? &push : nullptr;
}

bool MakeCharacterBody(CharacterBody* out, qmgl::CCollisionSystem* system, qmgl::CCollisionWorld* world,
                       PushNormalHandler* handler, const Math::Matrix44& matrix)
{
    if (system == nullptr)
        system = qmgl::CCollisionSystem::GetInstance();
    if (system == nullptr)
        return false;
    qmgl::CCollisionObject* capsule = system->CreateCapsule(
        Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}, Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, kCharacterCapsuleHalfLength,
        kCharacterCapsuleRadius);
    if (capsule == nullptr)
        return false;
    BodyRef made;
    BodyRef::Make(&made, capsule, world, Math::Quaternion{0.0f, 0.0f, 0.0f, 1.0f},
                  Math::Vector4{0.0f, kCharacterCapsuleHeight, 0.0f, 0.0f}, Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0);
    capsule->ReleaseReference();
    out->Attach(made, handler);
    out->body.SetTransform(matrix);
    return true;
}

}  // namespace Collision
