// The companion's collision body and her step after the collision step.
#include <cmath>
#include <new>

#include "character/act/blackboard_keys.h"
#include "game/buddy/buddy_work.h"
#include "game/camera/camera_manager.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "system/memory/arenas.h"

namespace Game::Buddy {
namespace {

// The body's place in the game arena's books.
constexpr qmgl::S_ALLOCATION_TAG kBuddyBodyTag{48, 0};
// The behaviour mode in which a far, unseen companion holds still.
constexpr int32_t kHoldWhenUnseenMode = 68;
constexpr float kHoldWhenUnseenDistance = 1000.0f;
// Closer than this to her target she steps aside, half the shortfall.
constexpr float kMakeRoomDistance = 40.0f;
// The angle she steps off at, from the target's side, in degrees.
constexpr float kMakeRoomAngle = 130.0f;
constexpr float kMinusRadiansPerDegree = -0.0174533f;
// The act a held grapple asks for while she makes room.
constexpr int32_t kGraspCancelAct = 291;

// Whether any corner of the box (in character space) lands inside the
// view: w > 0 and x/w, y/w strictly inside (-1, 1).
bool AnyCornerOnScreen(const Character::CharacterObject& c, const qmgl::CCamera& view)
{
    const Math::Vector4& lo = c.boundsMin;
    const Math::Vector4& hi = c.boundsMax;
    const Math::Matrix44& world = c.GetWorldMatrix();
    for (int corner = 0; corner < 8; ++corner) {
        const Math::Vector4 local{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z,
                                  1.0f};
        const Math::Vector4 p = Math::Vector4Transform(local, world);
        const Math::Vector4 clip = Math::Vector4Transform(Math::Vector4{p.x, p.y, p.z, 1.0f}, view.viewProjection);
        if (clip.w > 0.0f && clip.x / clip.w > -1.0f && clip.x / clip.w < 1.0f && clip.y / clip.w > -1.0f &&
            clip.y / clip.w < 1.0f)
            return true;
    }
    return false;
}

}  // namespace

qmgl::CCollisionObject* BuddyWork::GetCollisionObject() const
{
    if (body != nullptr && body->body.object != nullptr)
        return body->body.object;
    return character != nullptr ? character->collisionBody : nullptr;
}

void BuddyWork::CreateCollisionBody(qmgl::CCollisionWorld* const* worldHolder, Collision::PushNormalHandler* handler,
                                    qmgl::CCollisionSystem* system)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    if (character == nullptr || arena == nullptr)
        return;
    void* memory = arena->AllocateAligned(sizeof(Collision::CharacterBody), alignof(Collision::CharacterBody),
                                          &kBuddyBodyTag);
    if (memory == nullptr)
        return;
    auto* made = ::new (memory) Collision::CharacterBody;
    made->Init();
    qmgl::CCollisionWorld* world = worldHolder != nullptr ? *worldHolder : nullptr;
    if (!Collision::MakeCharacterBody(made, system, world, handler,
                                      Character::CharacterObject::GetBodyMatrix(character))) {
        made->Release();
        made->~CharacterBody();
        arena->Free(made);
        return;
    }
    ReleaseCollisionBody();
    body = made;
    bodyAllocator = arena;
    // Thrown objects strike her where the walls stop her: the upright
    // cylinder round her capsule, from her feet to the capsule's top.
    hitVolumeRadius = Collision::kCharacterCapsuleRadius;
    hitVolumeHeight =
        Collision::kCharacterCapsuleHeight + Collision::kCharacterCapsuleHalfLength + Collision::kCharacterCapsuleRadius;
}

void BuddyWork::ReleaseCollisionBody()
{
    hitVolumeRadius = 0.0f;
    hitVolumeHeight = 0.0f;
    if (body == nullptr)
        return;
    body->Release();
    body->~CharacterBody();
    if (bodyAllocator != nullptr)
        bodyAllocator->Free(body);
    body = nullptr;
    bodyAllocator = nullptr;
}

void BuddyWork::PostCollisionStep()
{
    if (pushEnabled == 0 || body == nullptr || character == nullptr)
        return;
    Character::CharacterObject& c = *character;
    const float d = c.blackboard.FindFloat(Act::Keys::TargetHorizontalDistance);
    const int32_t mode = c.blackboard.FindInt(Act::Keys::ModeIndex);
    if (mode == kHoldWhenUnseenMode && d >= kHoldWhenUnseenDistance && !c.animation.IsMotionKind2()) {
        // Without a view nothing is known to be off screen.
        const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
        if (view != nullptr && !AnyCornerOnScreen(c, *view)) {
            body->ClearPush();
            return;
        }
    }
    Math::Matrix44 world = c.GetWorldMatrix();
    Math::Vector4 p = world.r[3];
    if (d < kMakeRoomDistance) {
        const float a = c.blackboard.FindFloat(Act::Keys::TargetSignedAngle);
        const float s = c.blackboard.FindFloat(Act::Keys::TargetFacingSignedAngle);
        const float t = s >= 0.0f ? a - kMakeRoomAngle : a + kMakeRoomAngle;
        const float angle = t * kMinusRadiansPerDegree;
        const float fx = world.r[2].x;
        const float fz = world.r[2].z;
        const float step = (kMakeRoomDistance - d) * 0.5f;
        p.x += (fx * std::cos(angle) + fz * std::sin(angle)) * step;
        p.z += (fz * std::cos(angle) - fx * std::sin(angle)) * step;
        if (c.blackboard.FindBool(Act::Keys::GrappleHeld))
            Character::CharacterObject::RequestAct(&c, kGraspCancelAct);
    }
    if (const Collision::ContactPushRecord* push = body->GetPush()) {
        p.x += push->pushMax.x + push->pushMin.x;
        p.y += push->pushMax.y + push->pushMin.y;
        p.z += push->pushMax.z + push->pushMin.z;
    }
    world.r[3] = Math::Vector4{p.x, p.y, p.z, world.r[3].w};
    c.SetWorldMatrix(world);
}

}  // namespace Game::Buddy
