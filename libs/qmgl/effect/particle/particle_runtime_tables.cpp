#include "qmgl/effect/particle/particle_runtime_tables.h"

#include "qmgl/effect/physics/particle_mover.h"

#include <atomic>
#include <cstring>

namespace qmgl {

namespace {

// 16 floats of the previous matrix, then 16 of its change per second.
constexpr uint32_t kTransformStateFloats = 32;

}  // namespace

namespace {
constexpr uint32_t kMaxMotionRows = 32;
std::atomic<const S_PARTICLE_MOVER_OPERATIONS*> g_motionRows[kMaxMotionRows];
}  // namespace

bool RegisterParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row)
{
    if (row == nullptr)
        return false;
    for (auto& slot : g_motionRows) {
        const S_PARTICLE_MOVER_OPERATIONS* expected = nullptr;
        if (slot.load(std::memory_order_acquire) == row)
            return true;
        if (slot.compare_exchange_strong(expected, row, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

void UnregisterParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row)
{
    for (auto& slot : g_motionRows) {
        const S_PARTICLE_MOVER_OPERATIONS* expected = row;
        slot.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }
}

bool IsParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row)
{
    if (row == nullptr)
        return false;
    if (IsParticleMoverRow(row))
        return true;
    for (const auto& slot : g_motionRows) {
        if (slot.load(std::memory_order_acquire) == row)
            return true;
    }
    return false;
}

void ParticleSpawnAtParticle(void*, ParticleEmitter*, void*) {}

void UpdateChildEmitterTransform(void* state, const float* worldMatrix, float dt)
{
    float values[kTransformStateFloats];
    std::memcpy(values, state, sizeof(values));
    if (dt > 0.0f) {
        for (int i = 0; i < 16; ++i)
            values[16 + i] = (worldMatrix[i] - values[i]) / dt;
    }
    std::memcpy(values, worldMatrix, 16 * sizeof(float));
    std::memcpy(state, values, sizeof(values));
}

}  // namespace qmgl
