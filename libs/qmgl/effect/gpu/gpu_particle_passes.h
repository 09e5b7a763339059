// The GPU passes of the particle types simulated by the compute shaders
// (every GPU type but 10 and 11): pass 0 initialises the particle buffer
// from the template, pass 1 emits the requested particles into the ring.
// RecordGpuParticlePass writes the commands into the device's display list;
// PrepareGpuParticlePass makes the same changes to the emitter (and draws
// the same random values) without recording, so that a step that is not
// recorded leaves the same state behind.
//
// The spawn count moves in three stages: requests from the update side are
// linked and accumulated, handed over once per drawn image (pending) and
// taken by the render side (create count), which pass 1 consumes.
//
// Thread rules: the passes and the last two spawn stages on the render
// thread while the display list is recorded; the link stage on the update
// side.
#pragma once
#include <cstdint>

namespace qmgl {

class CDisplayListContext;
struct ParticleEmitter;

enum GpuParticlePass : int32_t {
    kGpuPassInitialize = 0,
    kGpuPassEmit = 1,
    kGpuPassUpdateFirst = 2,
    kGpuPassUpdateLast = 4,
    kGpuPassDepthCollision = 5,
};

// Thread groups of 64 that cover `count` particles.
constexpr uint32_t GpuParticleGroups(uint32_t count) { return (count + 63) / 64; }

// The template's first 32 bytes with its flags word (bytes 6-7) cleared:
// every record starts dead.
void BuildGpuParticlePrototype(const ParticleEmitter* emitter, uint32_t out[8]);

// True when the pass recorded work; true without a GPU particle manager
// (nothing to do), false on an emitter that is not GPU-simulated and for a
// pass with nothing to do.
bool RecordGpuParticlePass(ParticleEmitter* emitter, CDisplayListContext* device, float dt, int32_t pass,
                           const void* volumeField);
bool PrepareGpuParticlePass(ParticleEmitter* emitter, CDisplayListContext* device, float dt, int32_t pass,
                            const void* volumeField);

// Stage 1: links the source and factory and adds the whole count to the
// accumulator; the float form adds a fractional amount.
void LinkGpuSpawnSource(ParticleEmitter* emitter, const void* source, const void* factory, uint32_t count);
void LinkGpuSpawnSourceF(ParticleEmitter* emitter, const void* source, const void* factory, float count);
// Stage 2: accumulator into pending. Stage 3: pending into the create
// count. `floatCounts` for an emitter fed by a screen source.
void MovePendingGpuSpawns(ParticleEmitter* emitter, bool floatCounts);
void TakePendingGpuSpawns(ParticleEmitter* emitter, bool floatCounts);

}  // namespace qmgl
