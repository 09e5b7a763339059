// The records of the game's sound-effect slots: Sound::SeRamp (a value that
// moves linearly to a target in whole milliseconds), Sound::SeSlot (one
// sound the game started, its caller keys, the character it follows and its
// four ramps) and Sound::DelayedSe (a positional sound waiting to start).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_play_param.h"
#include "sound/sound_character.h"

namespace Sound {

struct SeRamp {
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;       // change per millisecond
    uint32_t remaining = 0;  // milliseconds

    // To v over t seconds (truncated to whole milliseconds; 0: at once).
    void Set(float v, float seconds);
    // Advances by dt seconds (truncated to whole milliseconds).
    void Advance(float dt);
};

// SeSlot::flags.
constexpr uint32_t kSlotFollows = 0x1;
constexpr uint32_t kSlotLoop = 0x2;
constexpr uint32_t kSlotCharacterPositional = 0x4;
constexpr uint32_t kSlotPositional = 0x8;

struct SeSlot {
    int32_t handle = 0;
    SeManager::Instance* instance = nullptr;
    int32_t key1 = -1;  // -1: free
    int32_t key2 = -1;
    float age = 0.0f;
    float baseVolume = 1.0f;
    SoundCharacterRef character;
    Math::Vector4 offset;
    int32_t bone = -1;
    float distance = 0.0f;
    Math::Vector4 position;
    float priorityGain = 1.0f;
    SeRamp volumeRamp{1.0f, 1.0f, 0.0f, 0};
    SeRamp gain2Ramp{1.0f, 1.0f, 0.0f, 0};
    SeRamp gain3Ramp{1.0f, 1.0f, 0.0f, 0};
    SeRamp pitchRamp;
    uint32_t flags = 0;

    bool IsBusy() const { return key1 != -1; }
    // Back to free; the sound itself is not stopped.
    void Reset();
};

struct DelayedSe {
    int32_t id = -1;
    SePlayParam3D param;
    float delay = -1.0f;  // negative: empty
    int32_t key1 = 0;
    int32_t key2 = 0;

    void Empty();
};

struct CharacterSeRequest {
    // A point in the character's (or bone's) space: the origin unless set.
    Math::Vector4 offset{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t bank = -1;
    int32_t index = 0;
    float volume = 1.0f;
    float unused = -1.0f;
    int32_t mode = 0;  // 0 no position; 3, 4 follow the character; else the start point only
    int32_t bone = -1;
};

}  // namespace Sound
