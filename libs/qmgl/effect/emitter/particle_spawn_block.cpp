#include "qmgl/effect/emitter/particle_spawn_block.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/emitter/particle_attach_target.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"

namespace qmgl {

namespace {

// The owner's scale, handed to the spawner as its position scale.
constexpr int32_t kSpawnBlockScaleAttribute = 41;
// Emitter-particles: world matrix and child transform state.
constexpr uint32_t kType3WorldAt = 32;
constexpr uint32_t kType3StateAt = 96;
constexpr uint32_t kType8WorldAt = 64;
constexpr uint32_t kType8StateAt = 144;

// What a burst at one particle starts from.
struct SpawnFrame {
    Math::Matrix44 matrix;
    Math::Vector4 velocity;
    ParticleAttachTarget* attach;
};

bool AttributeFits(const ParticleEmitter* emitter, int32_t slot, uint64_t bytes, uint32_t* at)
{
    const int32_t offset = emitter->attributeOffsets[slot];
    if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + bytes > emitter->Stride())
        return false;
    *at = static_cast<uint32_t>(offset);
    return true;
}

// The velocity of the point p (w = 1) of a frame whose matrix changes by
// `rate` per second.
Math::Vector4 PointVelocity(const Math::Vector4& p, const Math::Matrix44& rate)
{
    Math::Vector4 out;
    float* o = &out.x;
    for (int c = 0; c < 4; ++c) {
        const float* column = &rate.r[0].x + c;
        o[c] = p.x * column[0] + p.y * column[4] + p.z * column[8] + column[12];
    }
    out.w = 0.0f;
    return out;
}

bool FrameOfParticle(const ParticleEmitter* emitter, uint8_t* particle, SpawnFrame* frame)
{
    frame->velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    frame->attach = nullptr;
    const int32_t type = emitter->typeIndex;
    if (type == 3 || type == 8) {
        const uint32_t worldAt = type == 3 ? kType3WorldAt : kType8WorldAt;
        const uint32_t stateAt = type == 3 ? kType3StateAt : kType8StateAt;
        std::memcpy(static_cast<void*>(&frame->matrix), particle + worldAt, sizeof(frame->matrix));
        Math::Matrix44 rate;
        std::memcpy(static_cast<void*>(&rate), particle + stateAt + kChildTransformRateAt, sizeof(rate));
        frame->velocity = PointVelocity(frame->matrix.r[3], rate);
        // The children hold the transform state, as those of child emission do.
        frame->attach = reinterpret_cast<ParticleAttachTarget*>(particle + stateAt);
        return true;
    }
    uint32_t at = 0;
    if (AttributeFits(emitter, kAttributeOrientation, sizeof(Math::Matrix44), &at)) {
        std::memcpy(static_cast<void*>(&frame->matrix), particle + at, sizeof(frame->matrix));
        return true;
    }
    if (AttributeFits(emitter, kAttributePosition, 3 * sizeof(float), &at)) {
        frame->matrix = Math::IdentityMatrix();
        frame->matrix.r[3] = {LoadField<float>(particle, at), LoadField<float>(particle, at + 4),
                              LoadField<float>(particle, at + 8), 1.0f};
        return true;
    }
    return false;
}

// The velocity the spawner's particles inherit: none unless its mode bit 4
// asks and its emitter keeps its points in the owner's space.
Math::Vector4 InheritedOffset(const CParticleSpawner* spawner, const Math::Vector4& velocity)
{
    const ParticleEmitter* target = spawner->Emitter();
    if ((spawner->mode & kSpawnerInheritOffset) == 0 || target == nullptr ||
        (target->flags & kEmitterNoInheritance) != 0)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float k = spawner->inheritFactor;
    return {velocity.x * k, velocity.y * k, velocity.z * k, 0.0f};
}

}  // namespace

Math::Matrix44 EmitterOwnerMatrix(const ParticleEmitter* emitter)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    const uint8_t* header = emitter != nullptr ? emitter->Resolve<uint8_t>(emitter->effectHeaderOffset) : nullptr;
    const auto* object = header != nullptr ? LoadField<const CEffectObject*>(header, kEmitterSetOwnerAt)
                                           : nullptr;
    if (object != nullptr && object->GetInstance() != nullptr)
        object->GetInstance()->GetMatrix(0, &m);
    return m;
}

void BindParticleSpawnBlock(void* block)
{
    auto* b = static_cast<S_PARTICLE_SPAWN_BLOCK*>(block);
    b->spawner.mode &= ~kSpawnerRuntimeReady;
    b->spawner.animationLink = nullptr;
    b->spawner.programBase = nullptr;
    b->reserved172 = 0;
    ResetParticleSpawner(block, Math::IdentityMatrix());
}

void ResetParticleSpawner(void* block, const Math::Matrix44& owner)
{
    auto* b = static_cast<S_PARTICLE_SPAWN_BLOCK*>(block);
    CParticleSpawner::Reset(&b->spawner);
    b->fraction = 0.0f;
    b->timer = 0.0f;
    b->reference = owner;
}

void AdvanceParticleSpawner(void* block, const Math::Matrix44& owner, float dt)
{
    auto* b = static_cast<S_PARTICLE_SPAWN_BLOCK*>(block);
    const Math::Vector4 from = b->reference.r[3];
    b->reference = owner;
    if (!std::isfinite(dt) || dt < 0.0f)
        return;
    b->timer += dt;
    const float total = b->rate * dt + b->fraction;
    // A rate that is not finite bursts nothing and carries nothing over.
    if (!std::isfinite(total) || !(b->rate > 0.0f)) {
        b->fraction = 0.0f;
        return;
    }
    const float whole = std::trunc(total);
    b->fraction = total - whole;
    if (whole < 1.0f)
        return;
    const uint32_t n = whole >= static_cast<float>(kMaxSpawnBlockBurstsPerStep) ? kMaxSpawnBlockBurstsPerStep
                                                                               : static_cast<uint32_t>(whole);
    Math::Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    if (dt > 0.0f) {
        const float inv = 1.0f / dt;
        const Math::Vector4& to = owner.r[3];
        velocity = {(to.x - from.x) * inv, (to.y - from.y) * inv, (to.z - from.z) * inv, 0.0f};
    }
    const Math::Vector4 offset = InheritedOffset(&b->spawner, velocity);
    for (uint32_t i = 0; i < n; ++i)
        CParticleSpawner::SpawnBurst(&b->spawner, owner, owner.r[3], offset, nullptr, nullptr, 0.0f);
}

void ParticleSpawnAtParticle(void* block, ParticleEmitter* emitter, void* particle)
{
    if (block == nullptr || emitter == nullptr || particle == nullptr)
        return;
    auto* b = static_cast<S_PARTICLE_SPAWN_BLOCK*>(block);
    auto* bytes = static_cast<uint8_t*>(particle);
    SpawnFrame frame;
    if (!FrameOfParticle(emitter, bytes, &frame))
        return;
    uint32_t at = 0;
    b->spawner.positionScale = AttributeFits(emitter, kSpawnBlockScaleAttribute, sizeof(float), &at)
                                   ? LoadField<float>(bytes, at)
                                   : 1.0f;
    // The particle is the record the burst's programs read.
    CParticleSpawner::SpawnBurst(&b->spawner, frame.matrix, frame.matrix.r[3],
                                 InheritedOffset(&b->spawner, frame.velocity), bytes, frame.attach, 0.0f);
}

bool ValidateParticleSpawnBlock(const void* block, const uint8_t* begin, const uint8_t* end, uint32_t ownerStride)
{
    const auto* b = static_cast<const uint8_t*>(block);
    if (b == nullptr || begin == nullptr || b < begin || b > end ||
        sizeof(S_PARTICLE_SPAWN_BLOCK) > static_cast<uint64_t>(end - b) ||
        reinterpret_cast<uintptr_t>(b) % kSpawnBlockAlignment != 0)
        return false;
    return ValidateParticleSpawner(&static_cast<const S_PARTICLE_SPAWN_BLOCK*>(block)->spawner, begin, end,
                                   SpawnBaseBytes(ownerStride), false);
}

}  // namespace qmgl
