// 3D positioning without a platform service: the listener record (prepared
// once per engine update) and the per-sound emitter record, and the
// calculation that gives an emitter its distance, gain, Doppler ratio,
// two-axis pan and distance low-pass cut-off.
//
// Thread rules: plain records; the engine changes its listener under its
// lock, and each emitter's owner runs Compute3D under its own.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmsl {

// The speed of sound in world units per second at distance scale 1.
constexpr float kSpeedOfSound = 343.5f;

struct ListenerRecord {
    Math::Matrix44 view;           // world -> listener space (UpdateListener)
    Math::Vector4 earOffsetLocal;  // ear offset in listener space (UpdateListener)
    Math::Vector4 position;
    Math::Vector4 front;
    Math::Vector4 top;
    Math::Vector4 velocity;  // units per second
    Math::Vector4 earOffset;  // world axes
    float distanceScale;
    float rolloffFactor;  // 0 or less: no attenuation
    float dopplerFactor;  // 0 or less: no Doppler
    float spreadOverride;  // used only when above 0
    float speedOfSound;
    // Sector boundaries, radians: front-left, front-right, rear-left, rear-right.
    float frontLeft;
    float frontRight;
    float rearLeft;
    float rearRight;
    float speakerCoefficient;  // (cos a + cos b) / (cos a - cos b); kept only
};

struct EmitterRecord {
    Math::Vector4 position;
    Math::Vector4 velocity;
    float minDistance;  // no attenuation below it; also the spread distance
    float maxDistance;  // attenuation stops growing here
    float lowPassFactor;  // 0: no distance filter
    float volume;
    // Results of Compute3D.
    float distance;
    float gain;
    float doppler;
    float panX;  // -1 left .. 1 right
    float panY;  // -1 front .. 1 back
    uint32_t lowPassCutoff;  // Hz, 0 = none
    bool panEnabled;
    bool listenerUnits;  // min and max distance are already scaled
};

void InitListenerRecord(ListenerRecord* listener);
void InitEmitterRecord(EmitterRecord* emitter);

// Builds the view matrix and the listener-space ear offset from the inputs.
void UpdateListener(ListenerRecord* listener);

void Compute3D(EmitterRecord* emitter, const ListenerRecord& listener);

// False, changing nothing, unless 0 < front < pi/2 and pi/2 < rear < pi.
bool SetSpeakerAngles(ListenerRecord* listener, float front, float rear);

}  // namespace qmsl
