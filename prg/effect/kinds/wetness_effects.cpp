#include "effect/kinds/wetness_effects.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "game/environment/weather_state.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

constexpr WetPoint kWetDropTable[PlayerWetDrop::kPoints] = {
    {"100_cmn_H_VOZ_A_wetdrop_a00", 0, false},   {"100_cmn_H_VOZ_A_wetdrop_a01", 12, false},
    {"100_cmn_H_VOZ_A_wetdrop_a02", 15, false},  {"100_cmn_H_VOZ_A_wetdrop_a02", 16, true},
    {"100_cmn_H_VOZ_A_wetdrop_a03", 17, false},  {"100_cmn_H_VOZ_A_wetdrop_a03", 18, true},
    {"100_cmn_H_VOZ_A_wetdrop_a04", 10, false},  {"100_cmn_H_VOZ_A_wetdrop_a05", 200, false},
    {"100_cmn_H_VOZ_A_wetdrop_a05", 201, true},  {"100_cmn_H_VOZ_A_wetdrop_a06", 3, false},
    {"100_cmn_H_VOZ_A_wetdrop_a06", 4, false},   {"100_cmn_H_VOZ_A_wetdrop_a06", 5, false},
    {"100_cmn_H_VOZ_A_wetdrop_a06", 6, false},
};
constexpr WetPoint kBlackAuraTable[PlayerWetDrop::kPoints] = {
    {"101_cmn_H_VOZ_A_kuronure_a00", 12, false}, {"101_cmn_H_VOZ_A_kuronure_a01", 10, false},
    {"101_cmn_H_VOZ_A_kuronure_a02", 9, false},  {"101_cmn_H_VOZ_A_kuronure_a03", 13, false},
    {"101_cmn_H_VOZ_A_kuronure_a03", 14, true},  {"101_cmn_H_VOZ_A_kuronure_a04", 15, false},
    {"101_cmn_H_VOZ_A_kuronure_a04", 16, true},  {"101_cmn_H_VOZ_A_kuronure_a05", 17, false},
    {"101_cmn_H_VOZ_A_kuronure_a05", 18, true},  {"101_cmn_H_VOZ_A_kuronure_a06", 3, false},
    {"101_cmn_H_VOZ_A_kuronure_a06", 4, false},  {"101_cmn_H_VOZ_A_kuronure_a07", 5, false},
    {"101_cmn_H_VOZ_A_kuronure_a07", 6, false},
};
constexpr WetPoint kRainSplashTable[PlayerRainSplash::kHandles] = {
    {"100_cmn_H_VOZ_A_splash_b00", 12, false}, {"100_cmn_H_VOZ_A_splash_b01", 13, false},
    {"100_cmn_H_VOZ_A_splash_b01", 14, true},  {"100_cmn_H_VOZ_A_splash_c00", 12, false},
    {"100_cmn_H_VOZ_A_splash_c01", 13, false}, {"100_cmn_H_VOZ_A_splash_c01", 14, true},
};
constexpr const char* kRowCodes[4] = {"VOZ", "DIZ", "VUD", "ZAV"};
constexpr const char* kWetFinderName = "090_cmn_nure_finder_a00";
constexpr const char* kBlackWetFinderNames[2] = {"102_cmn_kuronure_finder_a00", "102_cmn_kuronure_finder_a01"};
constexpr float kRainSplashStep = 0.2f;
constexpr float kRainSplashThreshold = 0.1f;
constexpr float kBlackFinderApproach = 0.1f;

bool IsFinderUp()
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    return player != nullptr && player->IsFinderRaised();
}

bool IsRaining()
{
    const Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState();
    return weather != nullptr && weather->IsRainEnabled();
}

bool IsPlayerInRain()
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    return player != nullptr && player->IsRainExposed();
}

bool IsPlayerStandingOrWalking()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr && (player->animation.IsMotionKind0Or10() || player->animation.IsMotionKind1());
}

template <size_t N>
void MakeRowHandles(BodyPart (&parts)[N], const WetPoint* table, const EffectDataResource* data, int32_t row)
{
    for (size_t i = 0; i < N; ++i) {
        char name[48];
        WetnessName(name, table[i].name, row);
        ReleaseEffectHandle(parts[i].handle);
        parts[i].handle = CreateNamedEffectHandle(data, name);
    }
}

template <size_t N>
void RowNames(const WetPoint (&table)[N], int32_t row, const EffectNameSink& sink)
{
    for (const WetPoint& point : table) {
        char name[48];
        WetnessName(name, point.name, row);
        sink(name);
    }
}

template <size_t N>
void FollowPoints(BodyPart (&parts)[N], const WetPoint* table, const AttachTargetKey& key, bool bind)
{
    for (size_t i = 0; i < N; ++i) {
        ReadBodyJoint(key, table[i].joint, table[i].turned, &parts[i].attachment.matrix);
        if (bind)
            BindEffectInstances(parts[i].handle, &parts[i].attachment);
    }
}

}  // namespace

int32_t WetnessRowOfType(int32_t type)
{
    switch (type) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return 0;
    }
}

int32_t WetnessRow(const AttachTargetKey& key)
{
    return key.category == kCutsceneObjectCategory ? 0 : WetnessRowOfType(key.type);
}

void WetnessName(char (&out)[48], const char* rowZeroName, int32_t row)
{
    std::snprintf(out, sizeof(out), "%s", rowZeroName);
    if (row <= 0 || row > 3)
        return;
    if (char* code = std::strstr(out, "VOZ"))
        std::memcpy(code, kRowCodes[row], 3);
}

// --- the dripping kinds ---

PlayerWetDrop::~PlayerWetDrop()
{
    ReleaseParts(parts);
}

bool PlayerWetDrop::IsFinished()
{
    return !AnyPartRunning(parts);
}

void PlayerWetDrop::Stop(float)
{
    StopParts(parts);
    stopped = true;
}

bool PlayerWetDrop::Initialize(EffectDataResource* data, const void* attach)
{
    target = ReadTargetKey(attach);
    MakeRowHandles(parts, table, data, WetnessRow(target));
    bound = false;
    return AnyPartHasHandle(parts);
}

void PlayerWetDrop::Update(float dt)
{
    const BodyTarget found = FindBodyTarget(target);
    if (!found.found)
        Stop(-1.0f);
    const bool first = !bound;
    bound = true;
    if (found.found)
        FollowPoints(parts, table, target, first);
    const bool shown = !IsFinderUp() && found.visible;
    for (BodyPart& part : parts) {
        FadePart(part, shown, found.opacity, stopped);
        UpdateEffectHandle(part.handle, dt);
    }
}

void PlayerWetDrop::QueueDraw(Graphics::RenderFrame* frame)
{
    if (!hideWithBody || !BodyEffectsHidden())
        PushParts(frame, kMainEffectQueue, parts);
}

void PlayerWetDrop::SetVisible(bool visible)
{
    ShowParts(parts, visible);
}

// --- rain splash ---

PlayerRainSplash::~PlayerRainSplash()
{
    ReleaseParts(parts);
}

bool PlayerRainSplash::Initialize(EffectDataResource* data, const void* attach)
{
    target = ReadTargetKey(attach);
    MakeRowHandles(parts, kRainSplashTable, data, WetnessRow(target));
    for (BodyPart& part : parts) {
        SetEffectHandleMatrix(part.handle, Math::IdentityMatrix());
        RewindEffectHandle(part.handle);
        StartEffectHandle(part.handle);
        SetEffectHandleShown(part.handle, true);
        SetEffectHandleFade(part.handle, 1.0f);
        UpdateEffectHandle(part.handle, 1.0f / 30.0f);
        part.fade.threshold = kRainSplashThreshold;
        part.fade.Step(part.handle, 0.0f);
    }
    shown = false;
    bound = false;
    set = 0;
    finderRaised = false;
    return AnyPartHasHandle(parts);
}

void PlayerRainSplash::Update(float dt)
{
    const BodyTarget found = FindBodyTarget(target);
    if (!found.found) {
        shown = false;
    } else {
        shown = IsRaining() && IsPlayerInRain() && IsPlayerStandingOrWalking();
        finderRaised = IsFinderUp();
        if (shown || parts[0].fade.value > 0.0f) {
            const Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState();
            set = weather != nullptr && weather->GetRainCount() >= kHeavyRainCount ? 1 : 0;
            FollowPoints(parts, kRainSplashTable, target, !bound);
            bound = true;
        }
    }
    for (BodyPart& part : parts) {
        part.fade.Step(part.handle, part.fade.value + (shown ? kRainSplashStep : -kRainSplashStep));
        UpdateEffectHandle(part.handle, dt);
    }
}

void PlayerRainSplash::QueueDraw(Graphics::RenderFrame* frame)
{
    if ((!shown && !(parts[0].fade.value > 0.0f)) || finderRaised || BodyEffectsHidden())
        return;
    PushParts(frame, kMainEffectQueue, BodyParts(parts).subspan(static_cast<size_t>(set) * 3, 3));
}

void PlayerRainSplash::SetVisible(bool visible)
{
    ShowParts(parts, visible);
}

// --- Finder effects ---

bool PlayerWetFinder::Initialize(EffectDataResource* data, const void*)
{
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kWetFinderName);
    active = false;
    return effectHandle != nullptr;
}

void PlayerWetFinder::Update(float dt)
{
    active = false;
    if (!IsRaining() || !IsPlayerInRain())
        return;
    active = true;
    level = 1.0f;
    SetEffectHandleFade(effectHandle, level);
    SetEffectHandleShown(effectHandle, IsFinderUp());
    UpdateEffectHandle(effectHandle, dt);
}

void PlayerWetFinder::QueueDraw(Graphics::RenderFrame* frame)
{
    if (active)
        PushEffectHandle(frame, kCameraFixedEffectQueue, effectHandle);
}

PlayerBlackWetFinder::~PlayerBlackWetFinder()
{
    ReleaseParts(parts);
}

bool PlayerBlackWetFinder::IsFinished()
{
    return !AnyPartRunning(parts);
}

void PlayerBlackWetFinder::Stop(float)
{
    if (stopped)
        return;
    StopParts(parts);
    stopped = true;
}

bool PlayerBlackWetFinder::Initialize(EffectDataResource* data, const void* attach)
{
    for (int32_t i = 0; i < 2; ++i) {
        ReleaseEffectHandle(parts[i].handle);
        parts[i].handle = CreateNamedEffectHandle(data, kBlackWetFinderNames[i]);
    }
    target = ReadTargetKey(attach);
    goalLevel = kGoalLevel;
    return AnyPartHasHandle(parts);
}

void PlayerBlackWetFinder::Update(float dt)
{
    if (!FindBodyTarget(target).found)
        Stop(-1.0f);
    shownIndex = IsFinderUp() ? 1 : 0;
    for (int32_t i = 0; i < 2; ++i) {
        SetEffectHandleShown(parts[i].handle, i == shownIndex);
        UpdateEffectHandle(parts[i].handle, dt);
        if (!stopped)
            SetEffectHandleFade(parts[i].handle, level);
    }
    level += (goalLevel - level) * kBlackFinderApproach;
}

void PlayerBlackWetFinder::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kCameraFixedEffectQueue, parts[shownIndex].handle);
}

void PlayerBlackWetFinder::SetVisible(bool visible)
{
    ShowParts(parts, visible);
}

// --- names ---

bool WetnessEffectNames(int32_t kind, int32_t type, const EffectNameSink& sink)
{
    const int32_t row = WetnessRowOfType(type);
    switch (kind) {
    case kPlayerWetDrop: RowNames(kWetDropTable, row, sink); return true;
    case kPlayerBlackWetAura: RowNames(kBlackAuraTable, row, sink); return true;
    case kPlayerRainSplash: RowNames(kRainSplashTable, row, sink); return true;
    case kPlayerWetFinder: sink(kWetFinderName); return true;
    case kPlayerBlackWetFinder:
        for (const char* name : kBlackWetFinderNames)
            sink(name);
        return true;
    default: return false;
    }
}

// --- creators ---

ControlObject* CreatePlayerWetDrop(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerWetDrop>(kPlayerWetDrop, effectIndex, handle, kWetDropTable, true);
}

ControlObject* CreatePlayerBlackWetAura(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerWetDrop>(kPlayerBlackWetAura, effectIndex, handle, kBlackAuraTable, false);
}

ControlObject* CreatePlayerRainSplash(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerRainSplash>(kPlayerRainSplash, effectIndex, handle);
}

ControlObject* CreatePlayerWetFinder(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerWetFinder>(kPlayerWetFinder, effectIndex, handle);
}

ControlObject* CreatePlayerBlackWetFinder(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<PlayerBlackWetFinder>(kPlayerBlackWetFinder, effectIndex, handle);
}

}  // namespace Effect
