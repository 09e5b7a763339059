#include "effect/kinds/finder_filter_control_objects.h"

#include <algorithm>
#include <cstring>

#include "character/character_manager.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "character/target_set/target_entry.h"
#include "character/target_set/target_set.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

constexpr float kBloodFilterFirstStep = 1.0f / 30.0f;
constexpr const char* kKoroMikoFilterName = "091_cmn_G_PSA_A_finder_a00";
constexpr const char* kJishouKFilterName = "091_cmn_G_JIK_A_finder_a00";
constexpr const char* kJishouGFilterName = "091_cmn_G_JIG_A_finder_a00";
constexpr const char* kMagatBubbleNames[2] = {"420_MAGAT_00_bubble_a00", "420_MAGAT_00_bubble_a01"};
constexpr KindName kFilterNames[] = {
    {kKoroMikoFilter, kKoroMikoFilterName},          {kJishouKBloodFilter, kJishouKFilterName},
    {kJishouGBloodFilter, kJishouGFilterName},       {kMagat00bubble_a00, kMagatBubbleNames[0]},
    {kMagat00bubble_a01, kMagatBubbleNames[1]},
};

// Without a player object the filters count as dry.
float FilterWetness()
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    return player != nullptr ? player->GetWetness() : 0.0f;
}

// Without a player object the Finder counts as lowered.
bool IsFilterFinderRaised()
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    return player != nullptr && player->IsFinderRaised();
}

bool HasLockedCircle(const Character::CharacterObject& ghost)
{
    for (auto at = ghost.targetSet.Begin(); at != ghost.targetSet.End(); ++at) {
        if ((*at)->IsLockedOn())
            return true;
    }
    return false;
}

}  // namespace

float FilterFade::NextRemaining(float dt, float wetness) const
{
    return std::max(0.0f, remaining - dt * duration / (duration - (duration - wetDuration) * wetness));
}

void FilterFade::Step(float dt, float wetness)
{
    remaining = NextRemaining(dt, wetness);
    fadeFactor = remaining / duration;
}

// --- KoroMikoFilter ---

bool KoroMikoFilter::Initialize(EffectDataResource* data, const void* /*attach*/)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kKoroMikoFilterName);
    if (effectHandle == nullptr)
        return false;
    fade = FilterFade{1.0f, 15.0f, 0.0f, 15.0f, 8.0f};
    SetEffectHandleFade(effectHandle, 1.0f);
    SetEffectHandleShown(effectHandle, true);
    return true;
}

void KoroMikoFilter::Update(float dt)
{
    fade.remaining = fade.NextRemaining(dt, FilterWetness());
    UpdateEffectHandle(effectHandle, dt);
    // Shown by the factor of the previous step.
    SetEffectHandleShown(effectHandle, fade.fadeFactor > fade.threshold);
    fade.fadeFactor = fade.remaining / fade.duration;
    SetEffectHandleFade(effectHandle, fade.fadeFactor);
}

void KoroMikoFilter::QueueDraw(Graphics::RenderFrame* frame)
{
    if (IsFilterFinderRaised())
        PushEffectHandle(frame, kCameraFixedEffectQueue, effectHandle);
}

// --- blood filters ---

bool JishouKBloodFilter::Start(EffectDataResource* data, const void* attach, const char* name, float duration,
                               float wetDuration)
{
    if (attach == nullptr)
        return false;
    std::memcpy(&target, attach, sizeof(target));
    Character::CharacterKey key;
    key.type = target.type;
    key.category = target.category;
    key.id = target.id;
    const Character::CharacterObject* ghost = Character::CharacterManager::FindByKey(key);
    if (ghost == nullptr || !HasLockedCircle(*ghost))
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, name);
    if (effectHandle == nullptr)
        return false;
    fade = FilterFade{1.0f, duration, 0.0f, duration, wetDuration};
    SetEffectHandleMatrix(effectHandle, Math::IdentityMatrix());
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    SetEffectHandleFade(effectHandle, fade.fadeFactor);
    UpdateEffectHandle(effectHandle, kBloodFilterFirstStep);
    return true;
}

bool JishouKBloodFilter::Initialize(EffectDataResource* data, const void* attach)
{
    return Start(data, attach, kJishouKFilterName, 15.0f, 8.0f);
}

bool JishouGBloodFilter::Initialize(EffectDataResource* data, const void* attach)
{
    return Start(data, attach, kJishouGFilterName, 4.0f, 2.0f);
}

void JishouKBloodFilter::Update(float dt)
{
    SetEffectHandleFade(effectHandle, fade.fadeFactor);
    SetEffectHandleShown(effectHandle, fade.fadeFactor > fade.threshold);
    UpdateEffectHandle(effectHandle, dt);
    fade.Step(dt, FilterWetness());
}

void JishouKBloodFilter::QueueDraw(Graphics::RenderFrame* frame)
{
    if (IsFilterFinderRaised())
        PushEffectHandle(frame, kCameraFixedEffectQueue, effectHandle);
}

// --- screen bubbles ---

bool ScreenBubble::Initialize(EffectDataResource* data, const void* /*attach*/)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, m_name);
    if (effectHandle == nullptr)
        return false;
    SetEffectHandleMatrix(effectHandle, Math::IdentityMatrix());
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    SetEffectHandleFade(effectHandle, 1.0f);
    return true;
}

void ScreenBubble::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kCameraFixedEffectQueue, effectHandle);
}

Magat00bubble_a00::Magat00bubble_a00(int32_t kind, int32_t effectIndex, int32_t handle)
    : ScreenBubble(kind, effectIndex, handle, kMagatBubbleNames[0])
{
}
Magat00bubble_a01::Magat00bubble_a01(int32_t kind, int32_t effectIndex, int32_t handle)
    : ScreenBubble(kind, effectIndex, handle, kMagatBubbleNames[1])
{
}

// --- creators ---

bool FinderFilterEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kFilterNames, kind, sink);
}

ControlObject* CreateKoroMikoFilter(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KoroMikoFilter>(kKoroMikoFilter, effectIndex, handle);
}
ControlObject* CreateJishouKBloodFilter(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<JishouKBloodFilter>(kJishouKBloodFilter, effectIndex, handle);
}
ControlObject* CreateJishouGBloodFilter(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<JishouGBloodFilter>(kJishouGBloodFilter, effectIndex, handle);
}
ControlObject* CreateMagat00bubble_a00(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<Magat00bubble_a00>(kMagat00bubble_a00, effectIndex, handle);
}
ControlObject* CreateMagat00bubble_a01(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<Magat00bubble_a01>(kMagat00bubble_a01, effectIndex, handle);
}

}  // namespace Effect
