#include "qmgl/effect/particle/particle_runtime_tables.h"

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/physics/particle_mover.h"

#include <atomic>
#include <cstring>

namespace qmgl {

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

void InitChildEmitterTransform(void* state)
{
    auto* bytes = static_cast<uint8_t*>(state);
    std::memset(bytes, 0, kChildTransformWordAt + 8);
    StoreField<uint32_t>(bytes, kChildTransformSizeAt, kChildTransformStateBytes);
    StoreField<uint16_t>(bytes, kChildTransformReleaseAt, 1);
    StoreField<uint32_t>(bytes, kChildTransformUseCountAt, 1);
    for (uint32_t i = 0; i < 4; ++i) {
        StoreField(bytes, kChildTransformMatrixAt + 20 * i, 1.0f);
        StoreField(bytes, kChildTransformInverseAt + 20 * i, 1.0f);
    }
}

void UpdateChildEmitterTransform(void* state, const float* worldMatrix, float dt)
{
    auto* bytes = static_cast<uint8_t*>(state);
    Math::Matrix44 previous;
    Math::Matrix44 world;
    std::memcpy(static_cast<void*>(&previous), bytes + kChildTransformMatrixAt, sizeof(previous));
    std::memcpy(static_cast<void*>(&world), worldMatrix, sizeof(world));
    if (dt > 0.0f) {
        const float* was = &previous.r[0].x;
        const float* now = &world.r[0].x;
        for (uint32_t i = 0; i < 16; ++i)
            StoreField(bytes, kChildTransformRateAt + 4 * i, (now[i] - was[i]) / dt);
    }
    std::memcpy(bytes + kChildTransformMatrixAt, &world, sizeof(world));
    // A matrix without an inverse keeps the previous inverse.
    Math::Matrix44 inverse;
    if (Matrix34InverseAffine(&inverse, world))
        std::memcpy(bytes + kChildTransformInverseAt, &inverse, sizeof(inverse));
}

}  // namespace qmgl
