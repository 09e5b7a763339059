#include "qmgl/effect/particle/particle_attribute_bytes.h"

#include <initializer_list>

#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {

namespace {

constexpr uint32_t kSlotMatrixBytes = 64;  // a 4x4 float matrix
constexpr uint32_t kSlotVectorBytes = 16;  // a float4
constexpr uint32_t kSlotPointerBytes = 8;  // a run-time pointer
constexpr uint32_t kSlotScalarBytes = 4;   // a float, an int32 or four packed bytes: every other slot

struct WideSlots {
    int32_t first;
    int32_t last;
    uint32_t bytes;
};

constexpr WideSlots kWideSlots[] = {
    {5, 5, kSlotMatrixBytes},     // world matrix
    {6, 6, kSlotVectorBytes},     // world position: the placement and the physics write all four floats
    {7, 8, kSlotMatrixBytes},     // local matrix and its inverse (rigid inverse, 64-byte copies)
    {9, 11, kSlotVectorBytes},    // local position, position and direction samples
    {12, 13, kSlotMatrixBytes},   // emitter frame at spawn, its stored copy (the physics orientation)
    {14, 17, kSlotVectorBytes},   // scaled template vectors, local offset, inertia
    {18, 19, kSlotMatrixBytes},   // orientation; the stored copy of slot 7
    {20, 26, kSlotVectorBytes},   // stored copies of slots 9-11 and 14-17
    {kAttributeResource, kAttributeResource, kSlotPointerBytes},        // attach target or resource record
    {kAttributeModelHandle, kAttributeModelHandle, kSlotPointerBytes},  // linked model handle
};

}  // namespace

uint32_t ParticleAttributeBytes(int32_t slot)
{
    if (slot < 0 || slot >= kAttributeFixedSize)
        return 0;
    for (const WideSlots& wide : kWideSlots) {
        if (slot >= wide.first && slot <= wide.last)
            return wide.bytes;
    }
    return kSlotScalarBytes;
}

bool ParticleSpanMissesPointerSlots(const ParticleEmitter* emitter, uint64_t at, uint64_t bytes)
{
    if (bytes == 0)
        return true;
    for (int32_t slot : {kAttributeResource, kAttributeModelHandle}) {
        const int32_t offset = emitter->attributeOffsets[slot];
        if (offset < 0)
            continue;
        const uint64_t begin = static_cast<uint32_t>(offset);
        if (at < begin + ParticleAttributeBytes(slot) && begin < at + bytes)
            return false;
    }
    return true;
}

}  // namespace qmgl
