// The player's collision capsule: made when the player joins a collision
// world, moved every frame, and the push-out the world writes through its
// user pointer applied to the character after the collision step.
#include "character/motion/animation/character_animation_object.h"
#include "game/player/player_object.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "game/touch/touchmode_manager.h"

namespace Game::Player {
namespace {

// The capsule stands above the character's feet, slightly forward.
constexpr Math::Vector4 kCapsuleOffset{0.0f, 80.0f, 5.0f, 0.0f};
constexpr Math::Vector4 kCapsuleAxis{0.0f, 1.0f, 0.0f, 0.0f};
constexpr float kCapsuleRadius = 50.0f;
constexpr float kCapsuleHalfHeight = 32.5f;
// The player's collision group, and the groups it passes through (the
// ground among them: she stands on it by her probes, not by its push).
constexpr uint64_t kPlayerGroup = 0x80;
constexpr uint64_t kPlayerMaskBits[] = {0x1, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x400};

Math::Vector4 Add(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

}  // namespace

void PlayerObject::ReleaseCapsule()
{
    if (m_capsule != nullptr) {
        if (qmgl::CCollisionWorld* in = m_capsule->world) {
            // A member of a group holds a reference: out of them first, so
            // that the capsule goes with this release.
            if (m_capsule->groupBits != 0)
                in->LeaveEventGroups(m_capsule);
            in->RemoveObject(m_capsule);
        }
        {
            qmgl::CCollisionSpinLockScope lock(&m_capsule->lock);
            if (m_capsule->userData == &m_push)
                m_capsule->userData = nullptr;
        }
        m_capsule->ReleaseReference();
        m_capsule = nullptr;
    }
    hitVolumeRadius = 0.0f;
    hitVolumeHeight = 0.0f;
    if (m_world != nullptr) {
        m_world->ReleaseReference();
        m_world = nullptr;
    }
}

bool PlayerObject::AttachToCollisionWorld(qmgl::CCollisionWorld* const* worldHolder, const Math::Vector4& position)
{
    ReleaseCapsule();
    qmgl::CCollisionWorld* world = worldHolder != nullptr ? *worldHolder : nullptr;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::GetInstance();
    qmgl::CCollisionObject* capsule =
        world != nullptr && system != nullptr
            ? system->CreateCapsule(Add(position, kCapsuleOffset), kCapsuleAxis, kCapsuleHalfHeight, kCapsuleRadius)
            : nullptr;
    // Without a capsule the player is not in the world: say so and hold
    // nothing, rather than report a push-out that can never come.
    if (capsule == nullptr)
        return false;
    world->AddReference();
    m_world = world;
    m_capsule = capsule;
    // Thrown objects strike her where the walls stop her: the upright
    // cylinder round her capsule, from her feet to the capsule's top.
    hitVolumeRadius = kCapsuleRadius;
    hitVolumeHeight = kCapsuleOffset.y + kCapsuleHalfHeight + kCapsuleRadius;
    {
        qmgl::CCollisionSpinLockScope lock(&capsule->lock);
        capsule->categoryBits = kPlayerGroup;
    }
    for (uint64_t bit : kPlayerMaskBits) {
        qmgl::CCollisionSpinLockScope lock(&capsule->lock);
        capsule->ignoreMask |= bit;
    }
    world->AddObject(capsule);
    {
        qmgl::CCollisionSpinLockScope lock(&capsule->lock);
        capsule->userData = &m_push;
    }
    // Into the groups that collect her category now (the stage world's
    // push-normal group), not at their next refresh: a body that joins a
    // world late is pushed all the same.
    world->JoinEventGroups(capsule);
    return true;
}

void PlayerObject::PlaceCapsule()
{
    if (m_capsule == nullptr || m_character == nullptr)
        return;
    const Math::Matrix44& m = m_character->GetWorldMatrix();
    const Math::Vector4& p = m.r[3];
    const auto joint = [this](int32_t index) {
        return m_character->GetTransformTable()->getJointPosition(m_character, index);
    };
    Math::Vector4 offset;
    for (int i = 0; i < 4; ++i) {
        const float* x = &m.r[0].x;
        const float* y = &m.r[1].x;
        const float* z = &m.r[2].x;
        (&offset.x)[i] = kCapsuleOffset.x * x[i] + kCapsuleOffset.y * y[i] + kCapsuleOffset.z * z[i];
    }
    Math::Vector4 centre = Add(offset, p);
    if (!m_finderRaised) {
        const Math::Vector4 j12 = joint(12);
        centre.x = offset.x + (j12.x + p.x) * 0.5f;
        centre.z = offset.z + (j12.z + p.z) * 0.5f;
    } else if (m_kind == 3) {
        const Math::Vector4 j12 = joint(12);
        const Math::Vector4 j19 = joint(19);
        const Math::Vector4& y = m.r[1];
        centre.x = 80.0f * y.x + (j12.x + j19.x + p.x) / 3.0f;
        centre.z = 80.0f * y.z + (j12.z + j19.z + p.z) / 3.0f;
    }
    m_capsule->SetPosition(centre);
    m_push = Collision::ContactPushRecord{};
    m_extraPushOut = Math::Vector4{};
}

Math::Vector4 PlayerObject::GetPushOut() const
{
    return Math::Vector4{m_push.pushMin.x + m_push.pushMax.x, m_push.pushMin.y + m_push.pushMax.y,
                         m_push.pushMin.z + m_push.pushMax.z, 0.0f};
}

void PlayerObject::UpdateCapsule()
{
    if (m_character == nullptr || m_capsule == nullptr || !m_capsuleFollow)
        return;
    const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
    if (touch->IsActive() && !touch->GetCapsuleFlag())
        return;
    if (m_character->animation.IsMotionKind15())
        return;
    const Math::Vector4 shift = Add(GetPushOut(), m_extraPushOut);
    Math::Matrix44 world = m_character->GetWorldMatrix();
    world.r[3] = Add(world.r[3], shift);
    m_character->SetWorldMatrix(world);
    Math::Vector4 at;
    m_capsule->GetPosition(&at);
    m_capsule->SetPosition(Add(at, shift));
}

}  // namespace Game::Player
