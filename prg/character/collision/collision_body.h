// Collision::BodyRef and Collision::CharacterBody: how characters and stage
// objects take part in a collision world. A BodyRef holds a counted
// reference to one collision object and to the world it was added to, with
// the object's fixed offset from its owner's transform; SetTransform puts
// the object where the owner's matrix says. A CharacterBody adds the
// per-step contact-push record that the push-normal handler fills (the
// object's user pointer points at it) and the handler's party group.
//
// Thread rules: made, synced and released on the update thread between
// world steps; the object setters take the object's lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/collision/world/contact_push.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
class CCollisionSystem;
class CCollisionWorld;
}  // namespace qmgl

namespace Collision {

template <typename E, template <typename> class M>
class ScopedEventHandler;
template <typename H>
struct PartyEvent;

class BodyRef {
public:
    BodyRef() = default;
    ~BodyRef();
    BodyRef(const BodyRef&) = delete;
    BodyRef& operator=(const BodyRef&) = delete;

    // Takes a reference to the object and to the world, stores the offsets
    // inverted; when both are given the object is added to the world.
    static void Make(BodyRef* out, qmgl::CCollisionObject* object, qmgl::CCollisionWorld* world,
                     const Math::Quaternion& rotationOffset, const Math::Vector4& positionOffset,
                     const Math::Vector4& scale, int32_t value);

    // Takes over the other's object (the other keeps no object but keeps its
    // world reference) and shares its world.
    void MoveAssign(BodyRef& other);
    // Removes the object from the world and drops it; the world reference
    // stays until the body is destroyed.
    void Release();

    // Per-frame sync from the owner's world matrix; the row lengths become
    // the scale and are divided out of the rotation. Allocates nothing.
    void SetTransform(const Math::Matrix44& matrix);
    // Sync with the given scale; the matrix rows are taken as a rotation as
    // they are.
    void SetTransformScaled(const Math::Matrix44& matrix, const Math::Vector4& scale);

    qmgl::CCollisionObject* object = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    int32_t value = 0;
    // Stored inverted: (x, y, z) negated.
    Math::Quaternion rotationOffset{0.0f, 0.0f, 0.0f, 1.0f};
    // Stored negated, all four components.
    Math::Vector4 positionOffset{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 scale{1.0f, 1.0f, 1.0f, 1.0f};

private:
    // The position offset as given at Make.
    Math::Vector4 LocalPosition() const;
    void Place(const Math::Matrix44& matrix, const Math::Quaternion& rowsRotation, const Math::Vector4& p);
};

// The push-normal handler the character bodies join.
using PushNormalHandler = ScopedEventHandler<PushNormal, PartyEvent>;

// The kind of every character body and the kinds it passes through.
constexpr uint64_t kCharacterKindMask = 0x80;
constexpr uint64_t kCharacterContactBits[8] = {0x80, 0x1, 0x4, 0x8, 0x10, 0x20, 0x40, 0x400};

// The standard character capsule: centre 80 above the origin, half length
// 50 and radius 30, so it spans heights 0 to 160.
constexpr float kCharacterCapsuleHalfLength = 50.0f;
constexpr float kCharacterCapsuleRadius = 30.0f;
constexpr float kCharacterCapsuleHeight = 80.0f;

struct CharacterBody {
    // First member: the object's user pointer is this record (the push-normal
    // response casts it to ContactPushRecord).
    ContactPushRecord push;
    BodyRef body;
    PartyEvent<PushNormalHandler>* partyLink = nullptr;

    void Init();
    // Releases the held body, takes `other` over and makes it a character
    // object; joins the handler's party group when one is given.
    void Attach(BodyRef& other, PushNormalHandler* handler);
    // Leaves the party group, releases the body, clears link and pushes.
    void Release();
    void ClearPush();
    // The push record when a push was recorded in this step (pushMax.w is
    // not exactly 1), else null.
    const ContactPushRecord* GetPush() const;
};
static_assert(offsetof(CharacterBody, push) == 0, "the user pointer of a character object is its push record");

// The standard capsule made with `system` (null: the engine's), placed in
// `world` with the character offsets, attached to `out` and synced with
// `matrix`. False when no capsule could be made.
bool MakeCharacterBody(CharacterBody* out, qmgl::CCollisionSystem* system, qmgl::CCollisionWorld* world,
                       PushNormalHandler* handler, const Math::Matrix44& matrix);

}  // namespace Collision
