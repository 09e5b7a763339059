// Records the sound library engine takes and hands out: its creation
// parameters, the listener, equalizer bands, reverb settings, meter and
// submix records, and the library's result codes.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmsl {

// Library results.
constexpr int32_t kQmslOk = 0;
constexpr int32_t kQmslNotStarted = -1;
constexpr int32_t kQmslAlreadyStarted = -2;  // also: slot taken
constexpr int32_t kQmslMissing = -3;         // voice, effect, data or channel set absent
constexpr int32_t kQmslPlatformFailed = -4;  // platform call, resource or counter failed
constexpr int32_t kQmslBadArgument = -5;

// Configuration flag bits.
constexpr uint32_t kQmslMainLimiter = 1u << 19;
constexpr uint32_t kQmslMainEqualizer = 1u << 20;
constexpr uint32_t kQmslLevelMeters = 1u << 21;
constexpr uint32_t kQmslEightStreamPlayers = 1u << 25;

constexpr uint32_t kQmslMaxSubmixes = 4;
constexpr uint32_t kQmslMaxStreamPlayers = 8;
constexpr uint32_t kQmslSourceVoiceSlots = 8;

struct QmslEngineConfig {
    uint32_t flags = 0;
    uint32_t deviceIndex = 0;
    uint32_t channels = 2;  // 2, 6 or 8
    uint32_t reserved[3] = {};
    uint8_t submixCount = 0;  // 0..4
};

// Listener fields a SetListener mask selects.
constexpr uint32_t kListenerPosition = 0x1;
constexpr uint32_t kListenerVelocity = 0x2;
constexpr uint32_t kListenerFront = 0x4;
constexpr uint32_t kListenerTop = 0x8;
constexpr uint32_t kListenerDistanceScale = 0x10;
constexpr uint32_t kListenerFactor1 = 0x20;
constexpr uint32_t kListenerFactor2 = 0x40;
constexpr uint32_t kListenerOffset = 0x100;
constexpr uint32_t kListenerPanDistance = 0x200;
constexpr uint32_t kListenerMaskAll = 0x37F;

struct QmslListener {
    Math::Vector4 position;
    Math::Vector4 velocity;
    Math::Vector4 front;
    Math::Vector4 top;
    float distanceScale = 0.0f;
    float factor1 = 0.0f;  // rolloff
    float factor2 = 0.0f;  // Doppler
    Math::Vector4 offset;  // ear offset
    float panDistance = 0.0f;  // negative: none
};

struct QmslEqBand {
    float frequency = 0.0f;  // Hz
    float gain = 0.0f;       // linear
    float width = 0.0f;
};

struct QmslReverbSettings {
    float room;               // mB
    float roomHF;             // mB
    float decayTime;          // s
    float decayHFRatio;
    float reflections;        // mB
    float reflectionsDelay;   // s
    float reverb;             // mB
    float reverbDelay;        // s
    float diffusion;          // %
    float density;            // %
    float hfReference;        // Hz
};

struct QmslMeterRecord {
    uint32_t reserved = 0;
    float levels[8] = {};
};

// The five limiter values and a sixth: stored on set, the limiter's current
// gain on query.
struct QmslSubmixRecord {
    float values[6] = {};
};

struct QmslLevelDetectorSettings {
    float threshold = 0.0f;  // dB
    float hold = 0.0f;       // s
    float third = 0.0f;      // stored only
    float fourth = 0.0f;     // stored only
};

}  // namespace qmsl
