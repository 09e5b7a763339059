#include "qmgl/effect/gpu/gpu_particle_buffers.h"

#include <limits>

#include "qmgl/core/resource.h"
#include "qmgl/effect/effect_model.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {
namespace {

// Draw values of a mesh part: the first index (from the mesh's own index
// offset) and the index count.
constexpr uint32_t kDrawRecordFirstIndex = 3;
constexpr uint32_t kDrawRecordIndexCount = 4;

}  // namespace

uint32_t GpuParticleStateOffset(const ParticleEmitter* emitter, uint32_t after)
{
    const uint64_t offset = uint64_t{emitter->Stride()} * emitter->capacity + after;
    return offset > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(offset);
}

void ReleaseGpuParticleBuffers(ParticleEmitter* emitter)
{
    for (void*& buffer : emitter->gpuBuffers) {
        if (buffer != nullptr)
            static_cast<CResource*>(buffer)->ReleaseReference();
        buffer = nullptr;
    }
}

const void* GetGpuDrawRecord(const ParticleEmitter* emitter)
{
    return emitter->GetMeshPart();
}

void GetGpuDrawRange(const ParticleEmitter* emitter, uint32_t* count, uint32_t* offset)
{
    *count = 0;
    *offset = 0;
    const auto* part = static_cast<const EffectModelPart*>(GetGpuDrawRecord(emitter));
    if (part == nullptr || part->mesh == nullptr)
        return;
    *count = part->values[kDrawRecordIndexCount];
    *offset = part->values[kDrawRecordFirstIndex] + part->mesh->indexOffset;
}

}  // namespace qmgl
