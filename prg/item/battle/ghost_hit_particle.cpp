#include "item/battle/ghost_hit_particle.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "item/item_effects.h"
#include "item/item_game_services.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"

namespace Item {
namespace {

std::atomic<int32_t> g_liveParticles{0};  // read by the manager, changed on the update thread

// The gather point at the player while the Finder is down, in the frame of
// its joint 12.
constexpr int32_t kGatherJoint = 12;
const Math::Vector4 kGatherOffset{-3.0f, 5.0f, 10.0f, 1.0f};
// The raised-Finder gather point: off the view axis by these tangent factors.
constexpr float kGatherPitchFactor = 0.41944444f;
constexpr float kGatherYawFactor = -0.525f;
constexpr float kGatherDistance = -10.0f;
constexpr float kFadeSeconds = 0.1f;

void LinkParticleHandle(Character::CharacterHandle* handle, Character::CharacterObject* character)
{
    if (handle->character != nullptr)
        Character::CharacterHandle::Unlink(handle);
    handle->character = character;
    if (character != nullptr)
        Character::CharacterHandle::Link(handle);
}

// The joint's world matrix as a point transform; the character's position
// when the skeleton lacks the joint.
Math::Vector4 TransformAtJoint(const Character::CharacterObject* character, int32_t joint, const Math::Vector4& p)
{
    Math::Matrix44 m;
    if (Character::ReadJointMatrix(Character::ModelOf(*character), joint, &m))
        return Math::Vector4Transform(Math::WithW(p, 1.0f), m);
    return character->GetWorldMatrix().r[3];
}

}  // namespace

const WorkTypeTag GhostHitParticle::kTypeTag{"GhostHitParticle"};

GhostHitParticle::GhostHitParticle(const GhostHitParticleParam& param) : m_param(param)
{
    LinkParticleHandle(&m_source, param.source);
    m_param.source = nullptr;  // the handle follows the source from now on
    ++g_liveParticles;
    Publish();
    m_effectHandle = CreateEffect(0, this, kEffectKind, 0, 0);
}

GhostHitParticle::~GhostHitParticle()
{
    // The effect reads the particle: it goes first, by handle.
    if (m_effectHandle != -1)
        DestroyEffect(m_effectHandle);
    m_effectHandle = -1;
    --g_liveParticles;
    LinkParticleHandle(&m_source, nullptr);
}

int32_t GhostHitParticle::GetLiveCount()
{
    return g_liveParticles.load(std::memory_order_relaxed);
}

Math::Vector4 GhostHitParticle::ComputeGatherPoint()
{
    if (!IsPlayerFinderRaised()) {
        const Character::CharacterObject* character = Character::GetPlayerCharacter();
        return character != nullptr ? TransformAtJoint(character, kGatherJoint, kGatherOffset)
                                    : Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const qmgl::CCamera* view = GetActiveView();
    if (view == nullptr)
        return Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const float t = std::tan(view->fieldOfView * 0.5f);
    const float pitch = -2.0f * std::atan2(kGatherPitchFactor * t, 1.0f);
    const float yaw = -2.0f * std::atan2(kGatherYawFactor * t, 1.0f);
    Math::Vector4 v{0.0f, 0.0f, kGatherDistance, 0.0f};
    v = Math::Vector4Transform(v, Math::MatrixRotationY(yaw));
    v = Math::Vector4Transform(v, Math::RotationMatrixFromAxisAngle(Math::Vector4{1.0f, 0.0f, 0.0f, 0.0f}, pitch));
    // Times the transposed view rotation: back from view to world axes.
    const Math::Matrix44& m = view->view;
    const Math::Vector4 world{Math::Dot3(v, m.r[0]), Math::Dot3(v, m.r[1]), Math::Dot3(v, m.r[2]), 0.0f};
    return Math::Vector4{view->eye.x + world.x, view->eye.y + world.y, view->eye.z + world.z, 1.0f};
}

bool GhostHitParticle::Update(float dt, ItemObject*)
{
    switch (state) {
    case 1:
        if (clock > m_param.startDelay) {
            state = 3;
            startPosition = m_source.character != nullptr
                                ? TransformAtJoint(m_source.character, m_param.joint, m_param.startOffset)
                                : m_param.startOffset;
            position = startPosition;
            burstTimer = 0.0f;
        }
        break;
    case 3: {
        Math::Vector4 delta = startPosition + m_param.launch - position;
        if (m_param.smoothing > 1.0f)
            delta = delta * (1.0f / m_param.smoothing);
        position = position + delta;
        burstTimer += dt;
        snapshot = position;
        if (burstTimer > m_param.burstTime) {
            homingTimer = dt;
            state = 4;
        }
        break;
    }
    case 4: {
        const Math::Vector4 g = ComputeGatherPoint();
        progress = m_param.homingTime > 0.0f ? std::min(homingTimer / m_param.homingTime, 1.0f) : 1.0f;
        position = snapshot + (g - snapshot) * progress;
        homingTimer += dt;
        if (homingTimer > m_param.homingTime) {
            state = 2;
            fadeTimer = 0.0f;
        }
        break;
    }
    case 5:
        homingTimer += dt;
        if (homingTimer > m_param.homingTime) {
            state = 2;
            fadeTimer = 0.0f;
        }
        break;
    case 2:
        progress = 1.0f;
        position = ComputeGatherPoint();
        fadeTimer += dt;
        fadeValue = std::max(0.0f, 1.0f - fadeTimer / kFadeSeconds);
        if (fadeTimer > kFadeSeconds)
            state = 0;
        break;
    case 0:
        position = ComputeGatherPoint();
        break;
    default:
        break;
    }
    clock += dt;
    Publish();
    return true;
}

void GhostHitParticle::Publish()
{
    std::lock_guard<std::mutex> lock(m_publishLock);
    m_published.state = state;
    m_published.position = position;
    m_published.progress = progress;
    m_published.fadeValue = fadeValue;
}

GhostHitParticleView GhostHitParticle::ReadPublished() const
{
    std::lock_guard<std::mutex> lock(m_publishLock);
    return m_published;
}

}  // namespace Item
