// Sound::BgmControl: the part of the game sound manager through which the
// game plays music, on channel 0 of the BGM stream control.
//
// Music comes from two sources. An explicit request (Play, from scene flow,
// story events, cutscenes, menus) holds until one of the stops. Otherwise
// the control chooses by itself once per update step: the photo-mode music,
// the music of the most threatening ghost near the player (a second stream
// part opens while the ghost shows its alternate state; panning, distance
// attenuation and a Doppler-like pitch follow it), a ghost's special-state
// music in rotation, or the music of the player's wetness. Scene flow can
// stop and hold the music, and save the whole music state and restore it
// later at the same play position (inside the stream's loop).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/sound_character.h"

namespace Sound {

class BgmChannel;
class GameSoundManager;

// Character flags a music source must not have (bits 8 and 9).
constexpr uint32_t kBgmFlagsNotCounted = 0x300;

// Act modes 0 and 3 are inactive.
inline bool IsInactiveActMode(int32_t mode)
{
    return mode == 0 || mode == 3;
}

// The translation row of a character's world matrix (the origin without a
// record).
Math::Vector4 WorldPositionOf(const SoundCharacter* c);

// Target modes of the automatic choice.
constexpr int32_t kBgmModeNone = 0;
constexpr int32_t kBgmModeGhostNearby = 1;
constexpr int32_t kBgmModeWetness = 2;
constexpr int32_t kBgmModeWetLevel = 3;
constexpr int32_t kBgmModeGhostSpecial = 4;
// A ghost farther than this from the player plays nothing.
constexpr float kBgmGhostRange = 1300.0f;
// Music of the photo mode, the wet level and the wetness.
constexpr int32_t kBgmPhotoId = 42;
constexpr int32_t kBgmGhostWetLevelId = 8;
constexpr int32_t kBgmWetLevelId = 801;
constexpr int32_t kBgmWetnessId = 800;
// The stream gain factor of the sound layouts that the music ducks.
constexpr int32_t kBgmLayoutFactorIndex = 2;
constexpr uint32_t kBgmLayoutFadeMs = 1000;
// The bone whose position tells whether a ghost is on screen.
constexpr int32_t kBgmGhostBone = 12;
// The explicit speed correction of the cutscene player, at most this much.
constexpr float kBgmMaxSpeedCorrection = 0.02f;

// The automatically chosen music source.
struct BgmTarget {
    SoundCharacterRef character;
    int32_t mode = kBgmModeNone;
    float pitchCurrent = 0.0f;
    float pitchTarget = 0.0f;
    float pitchValid = 0.0f;
    uint8_t useGain = 0;
    uint8_t changed = 0;

    BgmTarget() = default;
    ~BgmTarget() = default;
    BgmTarget(const BgmTarget&) = delete;
    BgmTarget& operator=(const BgmTarget&) = delete;

    // Points the reference at `c` (null: at nothing).
    void SetCharacter(SoundCharacter* c);
    // Copies the fields, with a reference of its own.
    void CopyFrom(const BgmTarget& other);
    bool IsValid() const;
    // Drops the target: a special-state target's rotation moves on, and the
    // layouts' stream factor goes back to 1.
    void Clear();
};

struct BgmPanState {
    const SoundCharacter* lastCharacter = nullptr;
    Math::Vector4 lastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    BgmLayerGains gains;
    uint8_t active = 0;

    BgmPanState() { gains.Init(); }
    void Update(const GameSoundManager* owner, BgmChannel* channel, BgmTarget& target,
                float dtSeconds);
};

class BgmControl {
public:
    explicit BgmControl(GameSoundManager* owner);
    ~BgmControl() = default;
    BgmControl(const BgmControl&) = delete;
    BgmControl& operator=(const BgmControl&) = delete;

    // Plays `id` on channel 0 and turns the automatic choice off until a
    // stop; returns the start position.
    uint32_t Play(int32_t id, const BgmPlayParam& param);
    void Stop(float fadeMs);
    void StopDefault();
    void StopAndHold();
    void ReleaseHold() { m_hold = 0; }
    bool IsBusy() const;
    bool IsStreamActive() const;
    float GetPlayPositionMs() const;
    float GetPositionMs() const { return GetPlayPositionMs(); }
    void SetPitch(float octaves);
    // Channel 0's pitch: the control's own plus log2(1 + c) octaves, c
    // clamped to +-0.02.
    void SetSpeedCorrection(float correction);
    // The gain factor of the wetness music (1 at start), which scene flow
    // and the event scripts' layout volume set: callers pass GainFactor().
    void SetGainFactor(float* factor, float value) { *factor = value; }
    float* GainFactor() { return &m_gainFactor; }
    void SaveState();
    void RestoreState();
    void Update(float dtSeconds);
    void Pause();
    void Resume();
    // Channel 0 of the BGM stream control, or null.
    BgmChannel* GetChannel() const;

    void SetPhotoMode(bool open) { m_photoMode = open ? 1 : 0; }
    void SetPhotoMusic(bool on) { m_photoMusic = on ? 1 : 0; }
    bool IsPhotoMode() const { return m_photoMode != 0; }
    bool IsPhotoMusic() const { return m_photoMusic != 0; }

    int32_t GetCurrentId() const { return m_currentId; }
    uint32_t GetStartMs() const { return m_startMs; }
    const BgmTarget& GetTarget() const { return m_target; }
    int32_t GetLayer() const { return m_layer; }
    float GetAuxValue() const { return m_auxValue; }
    bool IsHeld() const { return m_hold != 0; }
    float GetResumeMs() const { return m_resumeMs; }
    int32_t GetSavedId() const { return m_savedId; }
    GameSoundManager* GetOwner() const { return m_owner; }

private:
    void SelectBgm(bool photoMode, bool photoMusic);
    void UpdateAux(float dtSeconds);
    void ApplyModeGain(BgmChannel* channel);

    GameSoundManager* m_owner;
    int32_t m_currentId = -1;
    uint32_t m_startMs = 0;
    BgmTarget m_target;
    int32_t m_layer = 0;
    float m_auxValue = 0.0f;
    int32_t m_auxMode = 0;
    BgmPanState m_pan;
    float m_gainFactor = 1.0f;
    int32_t m_savedId = -1;
    int32_t m_savedCurrentId = -1;
    BgmTarget m_savedTarget;
    float m_resumeMs = 0.0f;
    float m_savedPartVolumes[kBgmParts] = {};
    float m_savedGain = 1.0f;
    float m_savedTrimGain = 1.0f;
    float m_savedAuxValue = 0.0f;
    uint8_t m_savedHold = 0;
    uint8_t m_savedLoop = 0;
    float m_pausedGainFactor = 1.0f;
    float m_ownPitch = 0.0f;
    uint8_t m_hold = 0;
    uint8_t m_paused = 0;
    uint8_t m_photoMode = 0;
    uint8_t m_photoMusic = 0;
};

}  // namespace Sound
