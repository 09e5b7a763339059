// The passes behind RecordGpuParticlePass and PrepareGpuParticlePass that
// live in files of their own. Each records into `list` when it is not null
// and otherwise makes only the changes to the emitter (and the random
// draws) that the recording would make. The caller has checked the emitter
// (GPU-simulated, with a manager) and resets the compute shader afterwards.
#pragma once
#include <cstdint>

namespace qmgl {

class CDisplayListContext;
class CGpuParticleManager;
struct ParticleEmitter;
struct S_GPU_VOLUME_FIELD;

const CGpuParticleManager* GpuPassManager(const ParticleEmitter* emitter);

// Pass 1 from a screen source (gpu_particle_screen_emit.cpp).
bool RunGpuScreenEmit(ParticleEmitter* emitter, CDisplayListContext* list);
// Passes 2-4 by update variant 0-2, and pass 5 (gpu_particle_update_passes.cpp).
bool RunGpuUpdatePass(ParticleEmitter* emitter, CDisplayListContext* list, float dt, int32_t variant,
                      const S_GPU_VOLUME_FIELD* field);
bool RunGpuDepthCollision(ParticleEmitter* emitter, CDisplayListContext* list, float dt);

// The placeholder target around a pass that reads scene images: pushed only
// when `list` is the manager's device; the pop only after a push.
bool PushGpuPassTarget(const ParticleEmitter* emitter, CDisplayListContext* list);
void PopGpuPassTarget(const ParticleEmitter* emitter, CDisplayListContext* list, bool pushed);

}  // namespace qmgl
