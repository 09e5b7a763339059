// Character::WallHitHandler: the collision probe of a spectral character.
// It is a capsule that follows the character's body matrix in the scene's
// collision world and reports, through the world's event handler group,
// how far the walls push the character; the character's placement applies
// that displacement after the collision step. The capsule is a character
// object (kind 0x80, passing through what character bodies pass through)
// whose user record is the handler's push record, so the push-normal group
// it joins writes each step's wall pushes there; ResolvePush, after the
// collision step, makes them the resolved displacement.
//
// A handler is never built or released inside the character update: the
// update queues a setup or reset command on the act command queue, which
// runs after every character has been updated and before the collision
// step (ActCommandQueue::PushWallHitHandlerSetup / PushWallHitHandlerReset).
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>

#include "qmgl/collision/world/contact_push.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
class CCollisionWorld;
class IMemoryAllocator;
}

namespace Character {

class WallHitHandler {
public:
    // The probe's capsule: half the length of its axis and its radius.
    static constexpr float kCapsuleHalfLength = 50.0f;
    static constexpr float kCapsuleRadius = 30.0f;
    // Where the probe sits above the body's origin.
    static constexpr float kProbeHeight = 80.0f;

    WallHitHandler() = default;
    ~WallHitHandler() { TearDown(); }
    WallHitHandler(const WallHitHandler&) = delete;
    WallHitHandler& operator=(const WallHitHandler&) = delete;

    // Takes the shape as the probe's collision object (one reference of its
    // own) in `world` (another), placed by offset, pivot and scale; false
    // for a null shape or world, or one already built.
    bool Build(qmgl::CCollisionObject* shape, qmgl::CCollisionWorld* world, const Math::Vector4& offset,
               const Math::Vector4& pivot, const Math::Vector4& scale);
    // Adds the probe to its world and, for a group of 0 or more, to that
    // event handler group.
    bool AddToWorld(int64_t eventGroup);
    // Moves the probe to the body matrix (the offset taken along its axes);
    // the pushes of the step start afresh there.
    void SetBodyMatrix(const Math::Matrix44& body);
    // Leaves the world and drops both references; a second call does
    // nothing.
    void TearDown();

    // The displacement the last collision step resolved: false until one
    // was recorded (a.w is 1 while none is).
    bool GetDisplacement(Math::Vector4* a, Math::Vector4* b) const;
    // The collision step's report.
    void RecordDisplacement(const Math::Vector4& a, const Math::Vector4& b);
    // After the collision step: the walls' pushes of the step (the push
    // record's two ranges) become the resolved displacement, or none when
    // no wall touched the probe, so that an old push is never applied again.
    void ResolvePush();

    qmgl::CCollisionObject* GetCollisionObject() const { return m_object; }
    qmgl::CCollisionWorld* GetWorld() const { return m_world; }
    const Math::Matrix44& GetBodyMatrix() const { return m_body; }
    bool IsInWorld() const { return m_inWorld; }

private:
    qmgl::CCollisionObject* m_object = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    int64_t m_eventGroup = -1;
    bool m_inWorld = false;
    Math::Vector4 m_offset{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 m_pivot{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 m_scale{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Matrix44 m_body{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // The probe's user record: the push-normal response writes it.
    Collision::ContactPushRecord m_push;
    Math::Vector4 m_displacementA{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 m_displacementB{0.0f, 0.0f, 0.0f, 0.0f};
};

// A character's handler and the arena it came from; both null when empty.
struct WallHitHandlerSlot {
    WallHitHandler* handler = nullptr;
    qmgl::IMemoryAllocator* allocator = nullptr;
};

// What a setup command carries: the slot to fill, the world and event
// group to build in, and the character's body matrix when it was queued.
struct WallHitHandlerSetup {
    WallHitHandlerSlot* slot = nullptr;
    qmgl::CCollisionWorld* world = nullptr;
    int64_t eventGroup = -1;
    Math::Matrix44 bodyMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

// Once per frame after the collision world's update: every character's
// handler resolves the step's pushes and the character is placed by them
// (CharacterObject::SyncFromWallHitHandler).
void SyncCharactersFromWallHits();

// Tears the handler down and frees it through the allocator; nothing for a
// null handler.
void ReleaseWallHitHandler(WallHitHandler* handler, qmgl::IMemoryAllocator* allocator);

// Fills the slot from the request (the body of the setup command): a
// handler still in the slot is released first, the new one comes from the
// character arena. The slot is left empty when the capsule or the memory
// cannot be had. Nothing for a null slot.
void CreateWallHitHandler(const WallHitHandlerSetup& request);

}  // namespace Character
