// The GPU work of the sub-particle types 10 and 11: their particles follow
// the particles of a main emitter (another GPU-simulated emitter of the same
// effect data) and turn into lights. Each emitter owns one raw buffer
// (stride x capacity records, five words, the live counter); pass 6
// initialises it from the template, pass 7 emits into a ring that wraps at
// the main emitter's capacity, pass 8 updates from the main particles, and
// the instance pass writes the lights of the clustered light lists.
//
// Thread rules: the recording forms on the render thread while the display
// list is filled; the prepare form where nothing is recorded.
#pragma once
#include <cstdint>

namespace qmgl {

class CDisplayListContext;
struct ParticleEmitter;

enum GpuSubParticlePass : int32_t {
    kGpuSubPassInitialize = 6,
    kGpuSubPassEmit = 7,
    kGpuSubPassUpdate = 8,
};

// Byte offsets in a sub-particle emitter record and its parent transform
// state.
constexpr uint32_t kSubParticleMainLinkAt = 512;
constexpr uint32_t kSubParticleModuleCountAt = 516;
constexpr uint32_t kSubParticleProbabilityAt = 536;
constexpr uint32_t kSubParticleOcclusionAt = 540;
constexpr uint32_t kSubParticleScatterAt = 544;
constexpr uint32_t kParentTransformBytes = 224;
constexpr uint32_t kParentSubDistanceAt = 12;
constexpr uint32_t kParentToWorldAt = 16;
constexpr uint32_t kWorldToParentAt = 80;
constexpr uint32_t kParentVelocityAt = 144;

// The main emitter the sub-particles follow, or null.
const ParticleEmitter* GetSubParticleMainEmitter(const ParticleEmitter* emitter);
// The parent transform state when the parent attribute says there is one.
const uint8_t* GetSubParticleParentTransform(const ParticleEmitter* emitter);
// Whether the emitter's spawn source is a screen source (a kind-11 shape):
// its spawn counts are floats.
bool IsScreenSpawnSource(const ParticleEmitter* emitter);

// Column 15: stride x capacity + 24 (held to 32 bits).
uint32_t GpuSubParticleBufferSize(ParticleEmitter* emitter);
// Column 16: with a device and no buffer yet, the raw buffer with shader and
// unordered views; sets state bit 11 and clears the spawn accumulator and
// the ring position. A failed creation releases both buffers: false.
bool CreateGpuSubParticleBuffer(ParticleEmitter* emitter, void* context);
// Columns 26 and 27: true without a GPU particle manager, false when the
// main emitter is not GPU-simulated, else as the pass says.
bool RecordGpuSubParticlePass(ParticleEmitter* emitter, void* list, float dt, int32_t pass, void* ignored);
bool PrepareGpuSubParticlePass(ParticleEmitter* emitter, void* list, float dt, int32_t pass, void* ignored);
// Column 30: the light output, its first light at `first`; `extra` is the
// two words of extra attributes (flags, attenuation type) or null.
void RecordGpuSubParticleInstances(ParticleEmitter* emitter, void* list, uint32_t first, void* extra);

}  // namespace qmgl
