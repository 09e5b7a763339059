// Game::Camera::CameraShake: two slots of random camera wobble. Each slot
// runs five independent channels (an eye offset in the camera's own axes
// and the pitch, yaw, field-of-view and roll angles) started from a preset;
// the camera manager advances the slots once a frame and every camera adds
// the running slots to its output view.
//
// Units: frames for durations, intervals and steps; radians and world
// units for amplitudes. A slot is free while `remaining` is 0; a negative
// duration runs until StopAll. Fixed storage, no allocation.
//
// Thread rules: update thread only (plain globals, as the frame step is).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Camera {

struct CameraOrbit;

constexpr int32_t kShakePresetCount = 30;
constexpr int32_t kShakeSlotCount = 2;

struct ShakeChannel {
    float value = 0.0f;
    float target = 0.0f;
    float elapsed = 0.0f;
    float amplitude = 0.0f;
    float lowAmplitude = 0.0f;
    float maxAmplitude = 0.0f;
    float minAmplitude = 0.0f;
    float decay = 0.0f;
    float interval = 0.0f;  // frames per target; 0 or less: idle
    int32_t streak = 0;

    void Update(float dt);
};

struct ShakeOffsetChannel {
    Math::Vector4 offset;  // x right, y up, z backward (camera axes)
    Math::Vector4 targetOffset;
    float elapsed = 0.0f;
    Math::Vector4 amplitude;
    Math::Vector4 lowAmplitude;
    Math::Vector4 maxAmplitude;
    Math::Vector4 minAmplitude;
    float decay = 0.0f;
    float interval = 0.0f;

    void Update(float dt);
};

// 21 words; the last one is carried and never read.
struct CameraShakePreset {
    float offsetAmplitudeX = 0.0f;
    float offsetAmplitudeY = 0.0f;
    float offsetLowX = 0.0f;
    float offsetLowY = 0.0f;
    float offsetDecay = 0.0f;
    float offsetInterval = 0.0f;
    float pitchAmplitude = 0.0f;
    float pitchLow = 0.0f;
    float yawAmplitude = 0.0f;
    float yawLow = 0.0f;
    float angleDecay = 0.0f;  // pitch and yaw
    float angleInterval = 0.0f;
    float fovAmplitude = 0.0f;
    float fovLow = 0.0f;
    float fovDecay = 0.0f;
    float fovInterval = 0.0f;
    float rollAmplitude = 0.0f;
    float rollLow = 0.0f;
    float rollDecay = 0.0f;
    float rollInterval = 0.0f;
    int32_t unused = 0;

    void Clear() { *this = CameraShakePreset{}; }
};
static_assert(sizeof(CameraShakePreset) == 84, "a preset is 21 words");

// The preset table row (null outside 0-29).
const CameraShakePreset* GetShakePreset(int32_t index);

struct CameraShakeSlot {
    ShakeOffsetChannel offsetChannel;
    ShakeChannel pitchChannel;
    ShakeChannel yawChannel;
    ShakeChannel fovChannel;
    ShakeChannel rollChannel;
    float remaining = 0.0f;  // frames; 0 free, negative until stopped

    bool IsFree() const { return remaining == 0.0f; }
    bool Start(const CameraShakePreset& preset, int32_t duration);
    void Update(float dt);
    void Clear();
};

class CameraShake {
public:
    // Start in slot 0, else slot 1; false when both are busy or the preset
    // index is outside 0-29.
    static bool Start(int32_t preset, int32_t duration);
    // The same with the preset faded by the distance from the active view's
    // eye (unscaled when no view is active).
    static bool StartAt(int32_t preset, int32_t duration, const Math::Vector4& position);
    static bool StartWith(const CameraShakePreset& preset, int32_t duration);
    static bool IsAnyActive();
    static void StopAll();
    // Advances both slots by `frames` (0 in a paused frame still decays).
    static void Update(float frames);
    // Adds the busy slots to the orbit; nothing while every slot is free.
    static void ApplyIfActive(CameraOrbit* orbit);
    static void Apply(CameraOrbit* orbit);
    // The slots, for the cameras' tuning views and tests.
    static const CameraShakeSlot& GetSlot(int32_t index);
    // The shake's own generator: back to its start state (1).
    static void ResetRandom();
    // One draw in [0, 1].
    static float NextRandom();
};

}  // namespace Game::Camera
