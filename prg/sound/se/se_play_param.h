// The play parameters of a sound effect: Sound::SePlayParam for a sound
// without position, Sound::SePlayParam3D for a positional one. Init sets
// the defaults (full volume, note 60 = the cue's own pitch, a cool-down of
// 1/15 s, flags' low four bits cleared).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Sound {

// SePlayParam::flags.
constexpr uint32_t kSeForce = 0x1;        // no per-id limit, may displace, skips the cool-down
constexpr uint32_t kSeNoCooldown = 0x2;
constexpr uint32_t kSeDetectorOutput = 0x4;  // output selector 2 (also feeds the level detector)
constexpr uint32_t kSeIgnoreMute = 0x8;
constexpr uint32_t kSeParamFlagMask = 0xF;

// The shortest time between two starts of one id unless a request says otherwise.
constexpr float kSeDefaultCooldown = 1.0f / 15.0f;
// Distances handed to the voice pool when a request names none: its limits.
constexpr float kSeNoMinDistance = 1.17548998e-37f;
constexpr float kSeNoMaxDistance = 3.4028235e38f;

// The fields both kinds share, in their order.
struct SePlayParamBase {
    float volume;
    float gain2;
    float gain3;
    int32_t note;
    float pitch;     // octaves
    float cooldown;  // seconds
    int32_t reserved;
    uint32_t flags;

    SePlayParamBase() : flags(0) { InitBase(); }
    void InitBase()
    {
        volume = 1.0f;
        gain2 = 1.0f;
        gain3 = 1.0f;
        note = 60;
        pitch = 0.0f;
        cooldown = kSeDefaultCooldown;
        reserved = 0;
        flags &= ~kSeParamFlagMask;
    }
};

struct SePlayParam : SePlayParamBase {
    float pan = 0.0f;

    void Init()
    {
        InitBase();
        pan = 0.0f;
    }
};

struct SePlayParam3D : SePlayParamBase {
    Math::Vector4 position;
    Math::Vector4 velocity;  // units per second
    float minDistance = 1.0f;
    float maxDistance = 1e9f;
    int32_t useDistances = 0;

    void Init()
    {
        InitBase();
        position = Math::Vector4{};
        velocity = Math::Vector4{};
        minDistance = 1.0f;
        maxDistance = 1e9f;
        useDistances = 0;
    }
};

}  // namespace Sound
