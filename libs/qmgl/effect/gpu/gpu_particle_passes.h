// The GPU passes of the particle types simulated by the compute shaders
// (every GPU type but 10 and 11): pass 0 initialises the particle buffer
// from the template, pass 1 emits the requested particles into the ring (or,
// from a screen source, from the pixels of its two textures), passes 2-4 run
// the type's three update shaders and pass 5 collides the particles with the
// scene's depth and normal images.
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

#include "qmgl/effect/gpu/gpu_volume_field.h"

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
// (nothing to do), false on an emitter that is not GPU-simulated, for a
// pass with nothing to do and for a pass the emitter's type has no shader
// for. `volumeField` (an S_GPU_VOLUME_FIELD, or null for none) feeds passes
// 2-4. Passes that read scene images push the device's placeholder target
// around their dispatch when `device` is the manager's device.
bool RecordGpuParticlePass(ParticleEmitter* emitter, CDisplayListContext* device, float dt, int32_t pass,
                           const void* volumeField);
// The same changes to the emitter (and the same random draws) without
// recording; `device` and `volumeField` are not used.
bool PrepareGpuParticlePass(ParticleEmitter* emitter, CDisplayListContext* device, float dt, int32_t pass,
                            const void* volumeField);

// True when the emitter's spawn source (a generator) spawns from a kind-11
// shape: its counts are floats then, and pass 1 emits from screen pixels.
bool IsGpuScreenSource(const ParticleEmitter* emitter);

// Links deeper than this are not followed: a chain of linked emitters that
// leads back to itself ends here.
constexpr uint32_t kGpuLinkedEmitterDepth = 8;
// The emitter that shares this one's spawns and ring (the s-r link at byte
// 348, the last word of the attribute table), or null: 0 and the table's -1
// mean none.
ParticleEmitter* GetGpuLinkedEmitter(const ParticleEmitter* emitter);

// Stage 1: links the source and factory and adds the whole count to the
// accumulator, then repeats on the linked emitter, which takes this one's
// ring position; the float form adds a fractional amount to this emitter
// alone.
void LinkGpuSpawnSource(ParticleEmitter* emitter, const void* source, const void* factory, uint32_t count);
void LinkGpuSpawnSourceF(ParticleEmitter* emitter, const void* source, const void* factory, float count);
// Stage 2: accumulator into pending. Stage 3: pending into the create
// count. `floatCounts` for an emitter fed by a screen source.
void MovePendingGpuSpawns(ParticleEmitter* emitter, bool floatCounts);
void TakePendingGpuSpawns(ParticleEmitter* emitter, bool floatCounts);

}  // namespace qmgl
