// Emitter-set component blocks whose emitters run on the GPU path, built byte
// by byte: the 80-byte header, the emitter array, then each emitter record
// (608 bytes) with its parameter block and, when asked for, a parent
// transform state. Every emitter's effect header is the block itself.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport {

struct GpuEmitterSpec {
    int32_t type = 0;
    uint32_t capacity = 100;
    uint32_t stride = 192;
    bool gpu = true;
    // Types 10 and 11: the emitter (index in the list) whose particles they
    // follow; -1 none.
    int32_t mainEmitter = -1;
    // Types 10 and 11: a parent transform state (sub-distance 2.5, matrices
    // filled with 100 + index, 200 + index, 300 + index) and the parent
    // attribute that names it.
    bool parentTransform = false;
    float spawnProbability = 0.5f;
    float occlusionRate = 0.25f;
    float scatter[2] = {3.0f, 4.0f};
};

// Byte offsets of the emitters in the block (for tests that patch them).
std::vector<uint8_t> BuildGpuEmitterSetBlock(const std::vector<GpuEmitterSpec>& emitters,
                                             std::vector<uint32_t>* emitterOffsets = nullptr);
// The same block as an effect object record of kind 1.
std::vector<uint8_t> BuildGpuEmitterSetRecord(const std::vector<GpuEmitterSpec>& emitters);

}  // namespace testsupport
