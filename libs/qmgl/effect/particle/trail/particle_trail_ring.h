// The ring of trail points inside a particle record, as the history update,
// the smoothing and the trail draws walk it.
//
// Thread rules: the emitter's.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

struct TrailRing {
    uint8_t* points = nullptr;  // point 0
    uint32_t size = 0;          // N; 0 when the emitter has no usable ring
    uint32_t pointBytes = 0;
    uint8_t* head = nullptr;
    uint8_t* tail = nullptr;
    // Offsets in a point.
    uint32_t ageAt = 0;
    uint32_t alphaAt = 0;
    uint32_t colourAt = 0;
    uint32_t keyAt = 0;

    // Indices from the data may lie past the ring: they are taken modulo N.
    uint32_t Head() const { return *head % size; }
    uint32_t Tail() const { return *tail % size; }
    uint8_t* Point(uint32_t index) const { return points + uint64_t{index} * pointBytes; }
    // The next newer (towards the head) and next older index.
    uint32_t Newer(uint32_t index) const { return index == 0 ? size - 1 : index - 1; }
    uint32_t Older(uint32_t index) const { return index + 1 == size ? 0 : index + 1; }
    bool IsEmpty() const;
    // A new head one step down; the oldest point goes when the ring is full.
    void AdvanceHead();
};

// The rings of types 4-5 and of type 6 (size 0 when the point count lies
// outside 1-255, which binding refuses).
TrailRing OneEdgeTrailRing(const ParticleEmitter* emitter, void* particle);
TrailRing TwoEdgeTrailRing(const ParticleEmitter* emitter, void* particle);
// A type-6 particle's current edge point: position + width x edge direction.
void TwoEdgeTrailEdgePoint(const void* particle, float out[4]);

// trunc(alpha x 255 + 0.5) held to 0-255; NaN gives 0.
uint8_t TrailAlphaByte(float alpha);

}  // namespace qmgl
