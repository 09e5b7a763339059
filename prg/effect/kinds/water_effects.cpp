#include "effect/kinds/water_effects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "system/milestone_report.h"

namespace Effect {
namespace {

constexpr int32_t kRightLeg[3] = {4, 6, 8};
constexpr int32_t kLeftLeg[3] = {3, 5, 7};
constexpr int32_t kLegTop = 10;
constexpr uint64_t kWaterAttributes = 0x4000000 | 0x80;
constexpr char kClassLetters[3] = {'a', 'b', 'c'};
// A fall's splash has a class of its own.
constexpr char kFallLetter = 'd';
// A ripple dies away in half a second.
constexpr float kRippleFadeRate = 2.0f;

Math::Vector4 JointPosition(const Character::CharacterObject& character, int32_t joint)
{
    Math::Matrix44 matrix = character.GetWorldMatrix();
    ReadCharacterJoint(character, joint, &matrix);
    return matrix.r[3];
}

// "004_cmn_splash_a00" or "005_cmn_kuromizu_a00" with the class's letter
// and the use's number.
void WaterName(char (&out)[32], bool black, char letter, int32_t use)
{
    std::snprintf(out, sizeof(out), black ? "005_cmn_kuromizu_%c%02d" : "004_cmn_splash_%c%02d", letter,
                  static_cast<int>(use));
}

// The right leg's deep ripple is the left leg's.
int32_t RippleUse(int32_t row, int32_t depth)
{
    return row == 0 || depth == 2 ? 2 : 3;
}

void SetHandleActive(qmgl::CEffectHandle* handle, bool active)
{
    if (handle == nullptr)
        return;
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i)
        if (qmgl::CEffectInstance* instance = handle->GetInstance(i))
            instance->SetEnabled(active);
}

const Character::GroundProbe& WaterSurface(const Character::CharacterObject& character)
{
    return character.moveState.surfaceBelow;
}

}  // namespace

LegCrossing CrossLeg(const Math::Vector4& upper, const Math::Vector4& middle, const Math::Vector4& lower,
                     const Math::Vector4& top, float height)
{
    const Math::Vector4* low = &lower;
    const Math::Vector4* high = &middle;
    LegCrossing crossing;
    if (middle.y > height) {
        crossing.depthClass = 0;
    } else if (upper.y > height) {
        low = &middle;
        high = &upper;
        crossing.depthClass = 1;
    } else {
        low = &upper;
        high = &top;
        crossing.depthClass = 2;
    }
    // Mended: a segment of no height crosses at its lower joint instead of
    // dividing by zero.
    const float span = high->y - low->y;
    const float t = span != 0.0f ? (height - low->y) / span : 1.0f;
    crossing.point = {t * low->x + (1.0f - t) * high->x, height, t * low->z + (1.0f - t) * high->z, 1.0f};
    return crossing;
}

LegCrossing CrossCharacterLeg(const Character::CharacterObject& character, bool right, float height)
{
    const int32_t* leg = right ? kRightLeg : kLeftLeg;
    return CrossLeg(JointPosition(character, leg[0]), JointPosition(character, leg[1]),
                    JointPosition(character, leg[2]), JointPosition(character, kLegTop), height);
}

bool IsPlayerBlackWet()
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    return player != nullptr && player->GetWetLevel();
}

bool IsPlayerInWater()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return false;
    const Character::GroundProbe& surface = WaterSurface(*player);
    return surface.flag != 0 && (surface.attribute & kWaterAttributes) != 0;
}

// --- WaterRipple ---

WaterRipple::~WaterRipple()
{
    ReleaseParts(parts);
}

void WaterRipple::Stop(float)
{
    StopParts(parts);
}

bool WaterRipple::Initialize(EffectDataResource* data, const void* attach)
{
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t column = 0; column < kRow; ++column) {
            const bool black = column >= 3;
            const int32_t depth = column % 3;
            char name[32];
            WaterName(name, black, kClassLetters[depth], RippleUse(row, depth));
            BodyPart& part = parts[row * kRow + column];
            ReleaseEffectHandle(part.handle);
            part.handle = CreateNamedEffectHandle(data, name);
            RewindEffectHandle(part.handle);
            SetHandleActive(part.handle, false);
        }
    }
    key = ReadTargetKey(attach);
    return AnyPartHasHandle(parts);
}

bool WaterRipple::AnyRippleRunning()
{
    for (int32_t i = 0; i < 2 * kRow; ++i) {
        const bool rightDeep = i == kRow + 2 || i == kRow + 5;
        if (!rightDeep && IsEffectHandleRunning(parts[i].handle))
            return true;
    }
    return false;
}

void WaterRipple::Restart()
{
    if (!AnyPartRunning(parts)) {
        for (BodyPart& part : parts) {
            RewindEffectHandle(part.handle);
            SetHandleActive(part.handle, true);
        }
    } else {
        for (BodyPart& part : parts)
            SetEffectHandleFade(part.handle, 1.0f);
    }
    fadeLevel = 1.0f;
}

void WaterRipple::Update(float dt)
{
    const Character::CharacterObject* character = FindBodyCharacter(key);
    if (character == nullptr) {
        Stop(-1.0f);
        state = kGone;
    }
    const bool inWater = IsPlayerInWater();
    switch (state) {
    case kNew:
        BindParts(parts);
        state = kWaiting;
        break;
    case kWaiting:
        if (inWater) {
            state = kInWater;
            Restart();
            if (character != nullptr)
                System::ReportMilestone("effect: water ripples start on a character of type %d",
                                        static_cast<int>(character->GetType()));
        }
        break;
    case kInWater:
        if (!inWater) {
            state = kLeaving;
            fadeLevel = 1.0f;
        }
        break;
    case kLeaving:
        if (!AnyPartRunning(parts)) {
            state = kWaiting;
        } else if (inWater) {
            state = kInWater;
            Restart();
        } else {
            fadeLevel = std::max(fadeLevel - kRippleFadeRate * dt, 0.0f);
            for (BodyPart& part : parts)
                SetEffectHandleFade(part.handle, fadeLevel);
        }
        break;
    case kGone:
        if (!AnyPartRunning(parts))
            state = kFinished;
        break;
    default: break;
    }
    if (character != nullptr && AnyRippleRunning()) {
        const Character::GroundProbe& surface = WaterSurface(*character);
        const float height = surface.point.y;
        const LegCrossing right = CrossCharacterLeg(*character, true, height);
        const LegCrossing left = CrossCharacterLeg(*character, false, height);
        depthClass = right.depthClass;
        const Math::Matrix44& world = character->GetWorldMatrix();
        const Math::Matrix44 rightMatrix = GroundMatrix(surface.normal, false, world, right.point);
        const Math::Matrix44 leftMatrix = GroundMatrix(surface.normal, false, world, left.point);
        for (int32_t column = 0; column < kRow; ++column) {
            parts[column].attachment.matrix = leftMatrix;
            parts[kRow + column].attachment.matrix = rightMatrix;
        }
    }
    UpdateParts(parts, dt);
}

void WaterRipple::QueueDraw(Graphics::RenderFrame* frame)
{
    if (!AnyRippleRunning())
        return;
    const int32_t column = (IsPlayerBlackWet() ? 3 : 0) + depthClass;
    PushEffectHandle(frame, kHeightmapEffectQueue, parts[column].handle);
    if (depthClass != 2)
        PushEffectHandle(frame, kHeightmapEffectQueue, parts[kRow + column].handle);
}

void WaterRipple::SetVisible(bool visible)
{
    ShowParts(parts, visible);
}

// --- splashes ---

RFootWaterSplash::~RFootWaterSplash()
{
    ReleaseEffectHandle(spray.handle);
    ReleaseEffectHandle(ring.handle);
}

bool RFootWaterSplash::IsFinished()
{
    return !IsEffectHandleRunning(spray.handle) && !IsEffectHandleRunning(ring.handle);
}

void RFootWaterSplash::Stop(float)
{
    StopEffectHandle(spray.handle);
    StopEffectHandle(ring.handle);
}

bool RFootWaterSplash::Initialize(EffectDataResource* data, const void* attach)
{
    return InitializeLeg(data, attach, true);
}

bool RFootWaterSplash::InitializeLeg(EffectDataResource* data, const void* attach, bool right)
{
    const Character::CharacterObject* character = FindBodyCharacter(ReadTargetKey(attach));
    if (character == nullptr)
        return false;
    const Character::GroundProbe& surface = WaterSurface(*character);
    const LegCrossing crossing = CrossCharacterLeg(*character, right, surface.point.y);
    const bool black = IsPlayerBlackWet();
    char name[32];
    WaterName(name, black, kClassLetters[crossing.depthClass], 0);
    ReleaseEffectHandle(spray.handle);
    spray.handle = CreateNamedEffectHandle(data, name);
    WaterName(name, black, kClassLetters[crossing.depthClass], 1);
    ReleaseEffectHandle(ring.handle);
    ring.handle = CreateNamedEffectHandle(data, name);
    const Math::Matrix44 matrix = GroundMatrix(surface.normal, true, character->GetWorldMatrix(), crossing.point);
    for (BodyPart* part : {&spray, &ring}) {
        SetEffectHandleMatrix(part->handle, matrix);
        // Started by their own start delay, not here.
        RewindEffectHandle(part->handle);
    }
    return spray.handle != nullptr || ring.handle != nullptr;
}

void RFootWaterSplash::Update(float dt)
{
    UpdateEffectHandle(spray.handle, dt);
    UpdateEffectHandle(ring.handle, dt);
}

void RFootWaterSplash::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kMainEffectQueue, spray.handle);
    PushEffectHandle(frame, kHeightmapEffectQueue, ring.handle);
}

void RFootWaterSplash::SetVisible(bool visible)
{
    SetEffectHandleShown(spray.handle, visible);
    SetEffectHandleShown(ring.handle, visible);
}

bool LFootWaterSplash::Initialize(EffectDataResource* data, const void* attach)
{
    return InitializeLeg(data, attach, false);
}

bool DownWaterSplash::Initialize(EffectDataResource* data, const void* attach)
{
    key = ReadTargetKey(attach);
    placed = false;
    if (FindBodyCharacter(key) == nullptr)
        return false;
    const bool black = IsPlayerBlackWet();
    char name[32];
    WaterName(name, black, kFallLetter, 0);
    ReleaseEffectHandle(spray.handle);
    spray.handle = CreateNamedEffectHandle(data, name);
    WaterName(name, black, kFallLetter, 1);
    ReleaseEffectHandle(ring.handle);
    ring.handle = CreateNamedEffectHandle(data, name);
    for (BodyPart* part : {&spray, &ring}) {
        RewindEffectHandle(part->handle);
        StartEffectHandle(part->handle);
    }
    return spray.handle != nullptr || ring.handle != nullptr;
}

void DownWaterSplash::Update(float dt)
{
    if (!placed) {
        if (const Character::CharacterObject* character = FindBodyCharacter(key)) {
            const Character::GroundProbe& surface = WaterSurface(*character);
            const Math::Vector4 body = JointPosition(*character, kLegTop);
            const Math::Matrix44 matrix = GroundMatrix(surface.normal, true, character->GetWorldMatrix(),
                                                       {body.x, surface.point.y, body.z, 1.0f});
            SetEffectHandleMatrix(spray.handle, matrix);
            SetEffectHandleMatrix(ring.handle, matrix);
            placed = true;
        }
    }
    RFootWaterSplash::Update(dt);
}

bool WaterEffectNames(int32_t kind, const EffectNameSink& sink)
{
    char name[32];
    for (const bool black : {false, true}) {
        switch (kind) {
        case kWaterRipple:
            for (int32_t row = 0; row < 2; ++row)
                for (int32_t depth = 0; depth < 3; ++depth) {
                    WaterName(name, black, kClassLetters[depth], RippleUse(row, depth));
                    sink(name);
                }
            break;
        case kRFootWaterSplash:
        case kLFootWaterSplash:
            for (const char letter : kClassLetters)
                for (int32_t use = 0; use < 2; ++use) {
                    WaterName(name, black, letter, use);
                    sink(name);
                }
            break;
        case kDownWaterSplash:
            for (int32_t use = 0; use < 2; ++use) {
                WaterName(name, black, kFallLetter, use);
                sink(name);
            }
            break;
        default: return false;
        }
    }
    return true;
}

ControlObject* CreateWaterRipple(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<WaterRipple>(kWaterRipple, effectIndex, handle);
}

ControlObject* CreateRFootWaterSplash(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<RFootWaterSplash>(kRFootWaterSplash, effectIndex, handle);
}

ControlObject* CreateLFootWaterSplash(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<LFootWaterSplash>(kLFootWaterSplash, effectIndex, handle);
}

ControlObject* CreateDownWaterSplash(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<DownWaterSplash>(kDownWaterSplash, effectIndex, handle);
}

}  // namespace Effect
