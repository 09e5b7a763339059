#include "effect/kinds/follower_control_objects.h"

#include <cstring>

#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "game/battle/fragment_manager.h"
#include "game/player/player_object.h"
#include "item/battle/ghost_hit_particle.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

constexpr const char* kGhostAttractName = "010_cmn_ghostpiece_a_04";
constexpr const char* kCmnICamAName = "001_cmn_hit_a00";
constexpr const char* kKubiKRopeName = "130_cmn_G_KBK_A_rope_a00";
constexpr const char* kMusubiSpiritName = "120_cmn_G_MSW_A_soul_a01";
constexpr const char* kTadasumeSpiritName = "120_cmn_G_MSB_A_soul_a01";
constexpr const char* kKagomeHairBallName = "120_cmn_G_KAG_A_hairball_a00";
constexpr const char* kHakomeKBubbleName = "304_G_ISA_A_bubble_a00";
constexpr const char* kHakomeGBubbleName = "318_G_RUV_A_bubble_a00";
constexpr KindName kFollowerNames[] = {
    {kGhostAttract, kGhostAttractName},   {kCmnICamA, kCmnICamAName},
    {kKubiKRope, kKubiKRopeName},         {kMusubiSpirit, kMusubiSpiritName},
    {kTadasumeSpirit, kTadasumeSpiritName}, {kKagomeHairBall, kKagomeHairBallName},
    {kHakomeKBubble, kHakomeKBubbleName}, {kHakomeGBubble, kHakomeGBubbleName},
};
constexpr int32_t kRopeJoint = 12;
constexpr int32_t kBubbleJoint = 2;

// A handle of the named effect, only with the follower reserve free.
qmgl::CEffectHandle* CreateReservedFollowerHandle(const EffectDataResource* data, const char* name)
{
    if (data == nullptr)
        return nullptr;
    const int32_t index = data->FindEffect(name);
    if (index < 0) {
        ReportMissingEffect(name);
        return nullptr;
    }
    return CreateEffectHandleIfMemory(data->GetEffect(index), kFollowerBudgetClass);
}

void StartFollowerHandle(qmgl::CEffectHandle* handle)
{
    SetEffectHandleMatrix(handle, Math::IdentityMatrix());
    RewindEffectHandle(handle);
    StartEffectHandle(handle);
}

bool IsFinderDown()
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    return player == nullptr || !player->IsFinderRaised();
}

}  // namespace

// --- item followers ---

bool ItemFollowEffect::Initialize(EffectDataResource* data, const void* attach)
{
    return StartNamed(data, attach, m_name);
}

void ItemFollowEffect::Update(float dt)
{
    Math::Matrix44 matrix;
    FollowItem(&matrix);
    UpdateEffectHandle(effectHandle, dt);
}

void ItemFollowEffect::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kMainEffectQueue, effectHandle);
}

MusubiSpirit::MusubiSpirit(int32_t kind, int32_t effectIndex, int32_t handle)
    : ItemFollowEffect(kind, effectIndex, handle, kMusubiSpiritName)
{
}
TadasumeSpirit::TadasumeSpirit(int32_t kind, int32_t effectIndex, int32_t handle)
    : ItemFollowEffect(kind, effectIndex, handle, kTadasumeSpiritName)
{
}
KagomeHairBall::KagomeHairBall(int32_t kind, int32_t effectIndex, int32_t handle)
    : ItemFollowEffect(kind, effectIndex, handle, kKagomeHairBallName)
{
}

// --- GhostAttract ---

bool GhostAttract::Initialize(EffectDataResource* data, const void* attach)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateReservedFollowerHandle(data, kGhostAttractName);
    if (effectHandle == nullptr)
        return false;
    fragment = static_cast<const Game::Battle::SpiritFragment*>(attach);
    if (fragment != nullptr)
        fragmentId = fragment->id;
    return true;
}

void GhostAttract::Update(float dt)
{
    // The record handed at creation may be gone: the fragment's place is
    // copied from the manager by id, while the manager still has it.
    Game::Battle::SpiritFragment now;
    if (fragment != nullptr && Game::Battle::FragmentManager::FindFragment(fragmentId, &now)) {
        placement = Math::IdentityMatrix();
        placement.r[3] = Math::Vector4{now.position.x, now.position.y, now.position.z, 1.0f};
        SetEffectHandleMatrix(effectHandle, placement);
    }
    UpdateEffectHandle(effectHandle, dt);
}

// --- CmnICamA ---

void CmnICamA::Stop(float /*time*/)
{
    if (stopped)
        return;
    StopEffectHandle(effectHandle);
    stopped = true;
}

void CmnICamA::Hide()
{
    SetEffectHandleShown(effectHandle, false);
    shown = false;
}

bool CmnICamA::Initialize(EffectDataResource* data, const void* attach)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateReservedFollowerHandle(data, kCmnICamAName);
    if (effectHandle == nullptr)
        return false;
    Hide();
    if (attach != nullptr)
        particle = static_cast<const Item::GhostHitParticle*>(attach);
    lastState = particle != nullptr ? particle->ReadPublished().state : 0;
    stopped = false;
    finished = false;
    return true;
}

void CmnICamA::Update(float dt)
{
    if (stopped) {
        Hide();
        UpdateEffectHandle(effectHandle, dt);
        return;
    }
    if (particle == nullptr) {
        Hide();
        RewindEffectHandle(effectHandle);
        UpdateEffectHandle(effectHandle, dt);
        finished = true;
        return;
    }
    // A copy of what the particle last published: the update thread moves
    // it while this runs.
    const Item::GhostHitParticleView seen = particle->ReadPublished();
    const int32_t state = seen.state;
    if (state == 0) {
        const bool wasActive = lastState != 0;
        if (wasActive)
            finished = true;
        Hide();
        UpdateEffectHandle(effectHandle, dt);
        if (wasActive)
            Stop(-1.0f);
    } else if (state == 1) {
        // Waiting to be released: hidden and frozen.
        Hide();
    } else if (state < 0 || state > 5) {
        Hide();
        RewindEffectHandle(effectHandle);
        UpdateEffectHandle(effectHandle, dt);
    } else {
        const float scale = (1.0f - seen.progress * 0.97f) * 0.3f;
        Math::Matrix44 matrix = Math::IdentityMatrix();
        matrix.r[0].x = scale;
        matrix.r[1].y = scale;
        matrix.r[2].z = scale;
        matrix.r[3] = Math::Vector4{seen.position.x, seen.position.y, seen.position.z, 1.0f};
        SetEffectHandleMatrix(effectHandle, matrix);
        UpdateEffectHandle(effectHandle, dt);
        SetEffectHandleShown(effectHandle, true);
        shown = true;
        if (IsFinderDown())
            SetEffectHandleFade(effectHandle, 1.0f - seen.progress);
        else if (state == 2)
            SetEffectHandleFade(effectHandle, seen.fadeValue);
    }
    lastState = state;
}

void CmnICamA::QueueDraw(Graphics::RenderFrame* frame)
{
    if (shown)
        PushEffectHandle(frame, kMainEffectQueue, effectHandle);
}

// --- rope and bubbles ---

bool KubiKRope::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kKubiKRopeName);
    if (effectHandle == nullptr)
        return false;
    bound = false;
    std::memcpy(&target, attach, sizeof(target));
    joint = kRopeJoint;
    StartFollowerHandle(effectHandle);
    return true;
}

void KubiKRope::QueueDraw(Graphics::RenderFrame* frame)
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    if (player != nullptr && !player->IsFinderRaised())
        PushEffectHandle(frame, kMainEffectQueue, effectHandle);
}

const char* HakomeKBubble::EffectName() const
{
    return kHakomeKBubbleName;
}

const char* HakomeGBubble::EffectName() const
{
    return kHakomeGBubbleName;
}

bool HakomeKBubble::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, EffectName());
    if (effectHandle == nullptr)
        return false;
    std::memcpy(&target, attach, sizeof(target));
    joint = kBubbleJoint;
    StartFollowerHandle(effectHandle);
    return true;
}

bool FollowerEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kFollowerNames, kind, sink);
}

// --- creators ---

ControlObject* CreateMusubiSpirit(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<MusubiSpirit>(kMusubiSpirit, effectIndex, handle);
}
ControlObject* CreateTadasumeSpirit(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<TadasumeSpirit>(kTadasumeSpirit, effectIndex, handle);
}
ControlObject* CreateKagomeHairBall(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KagomeHairBall>(kKagomeHairBall, effectIndex, handle);
}
ControlObject* CreateGhostAttract(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<GhostAttract>(kGhostAttract, effectIndex, handle);
}
ControlObject* CreateCmnICamA(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnICamA>(kCmnICamA, effectIndex, handle);
}
ControlObject* CreateKubiKRope(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KubiKRope>(kKubiKRope, effectIndex, handle);
}
ControlObject* CreateHakomeKBubble(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<HakomeKBubble>(kHakomeKBubble, effectIndex, handle);
}
ControlObject* CreateHakomeGBubble(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<HakomeGBubble>(kHakomeGBubble, effectIndex, handle);
}

}  // namespace Effect
