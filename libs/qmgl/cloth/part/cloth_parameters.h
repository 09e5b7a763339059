// The parameter record of a vertex-sheet (NUNV) part, as an entry carries it
// and as the game replaces it at run time, and the values a part derives
// from it. Plain data; no thread rules of its own.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ClothParameters {
    float gravityScale = 0.0f;         // gravity = scale x -980 x world up
    float totalDrag = 0.0f;            // d1
    float tangentialDrag = 0.0f;       // d2
    float damping = 0.0f;
    float rowStiffness = 0.0f;
    float columnStiffness = 0.0f;
    float shearStiffness = 0.0f;
    float azimuthLow = 0.0f;           // radians from the rest azimuth
    float azimuthHigh = 0.0f;
    float azimuthStrength = 0.0f;
    float polarLow = 0.0f;             // radians from the rest polar angle
    float polarHigh = 0.0f;
    float polarStrength = 0.0f;
    float collisionMargin = 0.0f;
    float stepsPerSecond = 0.0f;       // the rate of the fixed-step driver
    float warmUpTime = 0.0f;           // seconds
    float warmUpStep = 0.0f;           // seconds
    float windNoiseAmplitude = 0.0f;   // clamped to [0, 1] when applied
    float windNoiseScale = 0.0f;
    uint8_t neighbourPull = 0;
    uint8_t unused21 = 0;
    uint8_t constraintIterations = 0;
    uint8_t unused23 = 0;
    float windAttenuation = 0.0f;      // applied when in (0, 1]
};
static_assert(sizeof(ClothParameters) == 84, "nineteen floats, four bytes and a float");

// What SetParameters derives for the part.
struct ClothDerivedParameters {
    float stepsPerSecond = 0.0f;
    float normalDrag = 0.0f;      // (d1 - d2) x 30
    float tangentialDrag = 0.0f;  // d2 x 30
    float collisionMargin = 0.0f;
    float warmUpTime = 0.0f;
    float warmUpStep = 0.0f;
    float windNoiseAmplitude = 0.0f;
    float windNoiseScale = 0.0f;
    Math::Vector4 gravity;        // scale x -980 x world up, w 0
};

void DeriveClothParameters(const ClothParameters& parameters, ClothDerivedParameters* out);

// The record the game builds for a wet character: the floats blended as
// (1 - w) dry + w wet, the bytes of the dry record below w = 0.5 and of the
// wet one from there, the rest 0.
void BlendClothParameters(const ClothParameters& dry, const ClothParameters& wet, float wetness,
                          ClothParameters* out);

}  // namespace qmgl
