#include "sound/bgm/bgm_control.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/vector_ops.h"
#include "sound/bgm/bgm_channel.h"
#include "sound/bgm/bgm_ghost_table.h"
#include "sound/game_sound_manager.h"
#include "sound/game_sound_services.h"
#include "sound/sound_system.h"

namespace Sound {
namespace {

// Distance attenuation of a nearby ghost.
constexpr float kNearGain = 0.25f;
constexpr float kNearSpan = 1100.0f;
// Doppler-like pitch: the speed of sound in units per second, and the
// closeness bend.
constexpr float kSoundSpeed = 34000.0f;
constexpr float kCloseRange = 475.0f;
constexpr float kCloseSpan = 474.9f;
// Steps and distances below these count as none.
constexpr float kTinyStep = 1.4210855e-10f;
constexpr float kTinySquare = 1.1920929e-5f;

}  // namespace

Math::Vector4 WorldPositionOf(const SoundCharacter* c)
{
    CharacterSoundRecord record;
    QueryCharacterRecord(c, &record);
    return record.world.r[3];
}

void BgmTarget::SetCharacter(SoundCharacter* c)
{
    character.Set(c);
}

void BgmTarget::CopyFrom(const BgmTarget& other)
{
    SetCharacter(other.character.Get());
    mode = other.mode;
    pitchCurrent = other.pitchCurrent;
    pitchTarget = other.pitchTarget;
    pitchValid = other.pitchValid;
    useGain = other.useGain;
    changed = other.changed;
}

bool BgmTarget::IsValid() const
{
    const SoundCharacter* c = character.Get();
    if (c == nullptr)
        return false;
    const CharacterSoundFacts facts = QueryCharacterFacts(c);
    if ((facts.record.flags & kBgmFlagsNotCounted) != 0 || facts.record.hitPoints <= 0)
        return false;
    return facts.specialTimer != 0.0f || !IsInactiveActMode(facts.actMode);
}

void BgmTarget::Clear()
{
    CharacterSoundRecord record;
    if (mode == kBgmModeGhostSpecial && QueryCharacterRecord(character.Get(), &record)) {
        if (GhostMusicRow* row = FindGhostMusicRow(record.type)) {
            ++row->rotation;
            if (row->rotation >= kGhostSpecialIds || row->specialIds[row->rotation] == -1)
                row->rotation = 0;
        }
    }
    SetCharacter(nullptr);
    mode = kBgmModeNone;
    pitchCurrent = pitchTarget = pitchValid = 0.0f;
    useGain = 0;
    changed = 0;
    SetLayoutStreamFactor(1.0f, kBgmLayoutFadeMs, kBgmLayoutFactorIndex);
}

void BgmPanState::Update(const GameSoundManager* owner, BgmChannel* channel, BgmTarget& target,
                         float dtSeconds)
{
    const SoundCharacter* c = target.character.Get();
    if (c == nullptr) {
        if (active) {
            gains.Init();
            channel->SetOutputMatrix(&gains.matrix[0][0], kBgmMatrixSize);
            channel->SetPitch(0.0f, 0);
            channel->SetGain(1.0f, 0);
            active = 0;
        }
        return;
    }
    const Math::Vector4 position = WorldPositionOf(c);
    if (c != lastCharacter) {
        lastCharacter = c;
        lastPosition = position;
    }
    if (dtSeconds > kTinyStep) {
        velocity = Math::Vector4{(position.x - lastPosition.x) / dtSeconds,
                                 (position.y - lastPosition.y) / dtSeconds,
                                 (position.z - lastPosition.z) / dtSeconds,
                                 (position.w - lastPosition.w) / dtSeconds};
        lastPosition = position;
    }
    const qmsl::QmslListener& listener = SoundSystem::GetInstance()->GetListener();
    const Math::Vector4 rel{lastPosition.x - listener.position.x, lastPosition.y - listener.position.y,
                            lastPosition.z - listener.position.z, 0.0f};
    const float dist = std::sqrt(Math::Vector3Dot(rel, rel));
    Math::Vector4 direction = rel;
    if (dist * dist >= kTinySquare && dist > kTinyStep)
        direction = Math::Vector4{rel.x / dist, rel.y / dist, rel.z / dist, 0.0f};

    float t = 1.0f;
    if (target.mode == kBgmModeGhostNearby)
        t = kNearGain + (1.0f - kNearGain) * std::clamp((kBgmGhostRange - dist) / kNearSpan, 0.0f, 1.0f);
    if (target.useGain) {
        channel->SetGain(t, 0);
    } else {
        const float a = Math::Vector3Dot(direction, listener.front);
        const float back = a >= 0.0f ? std::fabs(a) * 0.8f : std::fabs(a) * 0.7f;
        const float side = 1.0f - std::fabs(a);
        const float cFront = std::clamp(side + back, 0.0f, 1.0f);
        const float dBack = std::clamp(side * 0.1f + back, 0.0f, 1.0f);
        const float s = Math::Vector3Dot(direction, Math::Vector3Cross(listener.top, listener.front));
        const float p = s >= 0.0f ? cFront : dBack;
        const float q = s >= 0.0f ? dBack : cFront;
        float(&m)[kBgmMatrixSize][kBgmMatrixSize] = gains.matrix;
        m[0][0] = m[4][4] = p * t;
        m[1][1] = m[5][5] = q * t;
        m[0][1] = m[4][5] = (1.0f - q) * p * t;
        m[1][0] = m[5][4] = (1.0f - p) * q * t;
        channel->SetOutputMatrix(&m[0][0], kBgmMatrixSize);
    }
    float pitch = 0.0f;
    if (target.mode == kBgmModeGhostNearby) {
        const float vL = Math::Vector3Dot(listener.velocity, direction);
        const float vG = Math::Vector3Dot(velocity, direction);
        pitch = 8.0f - 8.0f * (vL + kSoundSpeed) / (vG + kSoundSpeed) +
                (0.07f * std::clamp((kCloseRange - dist) / kCloseSpan, -1.0f, 1.0f) - 0.06f);
    }
    pitch += owner != nullptr ? owner->GetCharacterPitch() : 0.0f;
    target.pitchTarget = pitch;
    target.pitchValid = 1.0f;
    if (pitch != target.pitchCurrent) {
        // A step shorter than 1 ms counts as 1 ms instead of dividing by 0.
        const uint32_t ms = std::max<uint32_t>(BgmStepMs(dtSeconds), 1);
        const float limit = 1.0f / static_cast<float>(ms);
        const float delta = std::clamp(pitch - target.pitchCurrent, -limit, limit);
        target.pitchCurrent += delta;
        channel->SetPitch(std::clamp(target.pitchCurrent, -2.0f, 1.0f), 0);
    }
    active = 1;
}

}  // namespace Sound
