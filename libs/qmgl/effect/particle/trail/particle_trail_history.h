// The point histories of the trail particles: every particle keeps a ring of
// points sampled along its path every T seconds, each fading with its own
// age, which the trail draw joins into a strip.
//
// Single-edge trail (types 4 and 5): 32-byte points from particle byte 144.
// Two-edge trail (type 6): 48-byte points from byte 240, each with a centre
// (edge A) and an edge point (edge B), so that the strip has a width.
//
// The ring runs downward: a new point goes to (head - 1) mod N and becomes
// the head; when it meets the tail the tail moves down too, dropping the
// oldest point. An empty trail has head = tail = 0 and a negative age in
// point 0 (the template's value).
//
// The settings are checked when the emitter is bound (ValidateParticleEmitter):
// 1 <= N <= 255, T finite and above 0, and a stride that holds the ring.
//
// Thread rules: the emitter's (one thread updates one emitter at a time).
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

// Trail settings in the emitter record (types 4-6).
constexpr uint32_t kTrailFlagsAt = 560;       // uint16
constexpr uint32_t kTrailPointCountAt = 562;  // uint16, N
constexpr uint32_t kTrailIntervalAt = 564;    // float, T (seconds)
constexpr uint32_t kTrailFadeRateAt = 568;    // float, R
constexpr uint32_t kTrailSmoothingAt = 572;   // float, S
constexpr uint32_t kTrailMaxPoints = 255;     // ring indices are bytes

// Trail flag bits.
constexpr uint16_t kTrailHeadSprite = 1u << 0;
constexpr uint16_t kTrailFade = 1u << 1;         // alpha x the emitter set's fade level
constexpr uint16_t kTrailAlongV = 1u << 2;       // texture coordinates run along v
constexpr uint16_t kTrailReversed = 1u << 3;
constexpr uint16_t kTrailSmoothed = 1u << 4;     // a spline places the in-between points
constexpr uint16_t kTrailVisibility = 1u << 5;   // alpha x the emitter set's visibility

// Single-edge particle fields (types 4 and 5).
constexpr uint32_t kTrailPositionAt = 64;
constexpr uint32_t kTrailHeadAt = 80;
constexpr uint32_t kTrailTailAt = 81;
constexpr uint32_t kTrailFirstCellAt = 82;
constexpr uint32_t kTrailCurrentCellAt = 83;
constexpr uint32_t kTrailExtraAt = 84;      // colour word B, G, R, A
constexpr uint32_t kTrailInitialAlphaAt = 88;
constexpr uint32_t kTrailPointWAt = 92;     // the half-width, w of new points
constexpr uint32_t kTrailTimeStateAt = 96;  // {first cell, current cell, life, age}
constexpr uint32_t kTrailVelocityAt = 112;
constexpr uint32_t kTrailAccelerationAt = 128;
constexpr uint32_t kTrailPointsAt = 144;
constexpr uint32_t kTrailPointBytes = 32;
// In a single-edge point.
constexpr uint32_t kTrailPointAgeAt = 16;
constexpr uint32_t kTrailPointAlphaAt = 20;
constexpr uint32_t kTrailPointExtraAt = 24;
constexpr uint32_t kTrailPointKeyAt = 28;

// Two-edge particle fields (type 6): a 4x4 matrix at 64 whose row 1 is the
// edge direction and row 3 the position. The initial fade, the edge
// velocities and the edge accelerations lie in bytes no other field uses.
constexpr uint32_t kEdgeTrailDirectionAt = 80;
constexpr uint32_t kEdgeTrailPositionAt = 112;
constexpr uint32_t kEdgeTrailHeadAt = 128;
constexpr uint32_t kEdgeTrailTailAt = 129;
constexpr uint32_t kEdgeTrailFirstCellAt = 130;
constexpr uint32_t kEdgeTrailCurrentCellAt = 131;
constexpr uint32_t kEdgeTrailColourAt = 132;
constexpr uint32_t kEdgeTrailInitialFadeAt = 136;
constexpr uint32_t kEdgeTrailWidthAt = 140;
constexpr uint32_t kEdgeTrailSpriteSizeAt = 144;
constexpr uint32_t kEdgeTrailTimeStateAt = 160;
constexpr uint32_t kEdgeTrailVelocityAAt = 176;
constexpr uint32_t kEdgeTrailVelocityBAt = 192;
constexpr uint32_t kEdgeTrailAccelerationAAt = 208;
constexpr uint32_t kEdgeTrailAccelerationBAt = 224;
constexpr uint32_t kEdgeTrailPointsAt = 240;
constexpr uint32_t kEdgeTrailPointBytes = 48;
// In a two-edge point.
constexpr uint32_t kEdgePointBAt = 16;
constexpr uint32_t kEdgePointAgeAt = 32;
constexpr uint32_t kEdgePointFadeAt = 36;
constexpr uint32_t kEdgePointColourAt = 40;
constexpr uint32_t kEdgePointKeyAt = 44;

// Ages and fades the points of a type-4 or type-5 particle by dt, inserts
// the points due, caps the history at (N - 1) T seconds and, with
// kTrailSmoothed, smooths it.
void UpdateParticleTrail(ParticleEmitter* emitter, void* particle, float dt);
// The same for the two-edge points of a type-6 particle.
void UpdateTwoEdgeTrail(ParticleEmitter* emitter, void* particle, float dt);
// Spline smoothing of the points between the key (control) points.
void SmoothOneEdgeTrail(ParticleEmitter* emitter, void* particle);
void SmoothTwoEdgeTrail(ParticleEmitter* emitter, void* particle);

// The names the draw side uses for the two-edge update and the smoothing.
inline void UpdateParticleTrailEdges(ParticleEmitter* emitter, void* particle, float dt)
{
    UpdateTwoEdgeTrail(emitter, particle, dt);
}
inline void RefineTrailKeyPoints(ParticleEmitter* emitter, void* particle)
{
    SmoothOneEdgeTrail(emitter, particle);
}

// The number of points from the head to the tail (1 for an empty trail).
uint32_t TrailPointCount(uint32_t head, uint32_t tail, uint32_t ringSize);

}  // namespace qmgl
