// Small set-up helpers of light records: a spot light's cone factors, a
// light's distance attenuation, and time-clamping front ends of the light
// animation's track evaluators. Pure functions on plain records.
#pragma once
#include <cstdint>

namespace qmgl {

class CLightAnimation;

// The cone fields of a spot-light record (row 5 of the 96-byte record), in
// record order. Every spot record the light lists carry follows this one
// layout: the light cull reads the outer angle from the third lane to bound
// the lit cone, and the light shaders take offset - cos(angle) x scale, which
// is 1 on the inner cone and 0 on the outer one. The scale is negative.
struct S_SPOT_LIGHT_CONE {
    float offset;      // scale x cos(outer / 2)
    float innerAngle;  // radians, full cone
    float outerAngle;  // radians, full cone
    float scale;       // 1 / (cos(outer / 2) - cos(inner / 2))
};
static_assert(sizeof(S_SPOT_LIGHT_CONE) == 16);

// The attenuation fields of a light record: {1.0, 0} then k and r squared,
// so that the intensity 1 / (1 + k d^2) falls to v at distance r. Records of
// the second layout hold the same four words 16 bytes further on: pass their
// address.
struct S_LIGHT_ATTENUATION {
    float one;
    uint32_t zero;
    float k;
    float rangeSquared;
};
static_assert(sizeof(S_LIGHT_ATTENUATION) == 16);

// Callers pass an inner angle smaller than the outer one. Equal angles (no
// soft edge) give a finite, very steep edge instead of a division by zero.
void SetSpotLightCone(S_SPOT_LIGHT_CONE* record, float innerAngle, float outerAngle);

// r > 0 and 0 < v <= 1. A zero range or value gives a finite, very large k
// (the light falls off almost at once) instead of a division by zero.
void SetLightAttenuation(S_LIGHT_ATTENUATION* record, float range, float valueAtRange);

// Evaluate the direction (4 floats), matrix (16 floats) or spot-light track
// at t clamped to [0, the animation's length]; a negative t is 0.
void EvaluateDirectionTrackClamped(float* out, int32_t objectIndex, CLightAnimation* evaluator,
                                   int32_t trackIndex, float t);
void EvaluateMatrixTrackClamped(float* out, int32_t objectIndex, CLightAnimation* evaluator,
                                int32_t trackIndex, float t);
void EvaluateSpotTrackClamped(float* out, int32_t objectIndex, CLightAnimation* evaluator,
                              int32_t trackIndex, float t);

}  // namespace qmgl
