#include "qmgl/effect/draw/particle_draw_kinds.h"

#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"

namespace qmgl {

namespace {

// The composite type whose children the walk follows.
constexpr int32_t kChildWalkType = 3;
// Mesh shapes take their kind from the GPU-style mode byte.
constexpr uint16_t kMeshShape = 6;
constexpr uint16_t kMaterialShape = 10;
// Mode bytes past the map's GPU-style entries have kind 0.
constexpr int32_t kModeByteLast = 255;
constexpr uint32_t kHighKindFirst = 256;
constexpr uint32_t kHighKindWord = 9;

void CollectDrawKindsAt(const ParticleEmitter* emitter, uint32_t mask[kDrawKindCollectWords], uint32_t depth);

void CollectChildrenAt(const ParticleEmitter* composite, uint32_t mask[kDrawKindCollectWords], uint32_t depth)
{
    const uint32_t count = GetChildEmitterCount(composite);
    for (uint32_t i = 0; i < count; ++i) {
        if (const ParticleEmitter* child = GetChildEmitter(composite, i))
            CollectDrawKindsAt(child, mask, depth + 1);
    }
}

void CollectDrawKindsAt(const ParticleEmitter* emitter, uint32_t mask[kDrawKindCollectWords], uint32_t depth)
{
    if (emitter == nullptr || depth > kEmitterValidationMaxDepth)
        return;
    if (const uint8_t* image = emitter->Params()) {
        const auto shape = LoadField<uint16_t>(image, kTemplateShapeWordAt);
        const auto vertex = LoadField<uint16_t>(image, kTemplateVertexWordAt);
        AddParticleDrawKind(mask, GetParticleDrawKind(shape, vertex));
    }
    if (emitter->typeIndex == kChildWalkType)
        CollectChildrenAt(emitter, mask, depth);
}

}  // namespace

int32_t GetParticleDrawKind(uint16_t shapeWord, uint16_t vertexWord)
{
    const int32_t modeByte = vertexWord & 0xFF;
    if (shapeWord == kMeshShape || shapeWord == kMaterialShape) {
        if (modeByte > kEffectGpuModeByteLast && modeByte <= kModeByteLast)
            return 0;
        return GetEffectTechniqueOfModeByte(modeByte);
    }
    if (modeByte >= kEffectDrawModeCount) {
        CountEffectRefusal(EffectRefusal::TechniqueIndex);
        return -1;
    }
    return GetEffectTechnique(modeByte);
}

void AddParticleDrawKind(uint32_t mask[kDrawKindCollectWords], int32_t kind)
{
    if (kind < 0)
        return;
    auto k = static_cast<uint32_t>(kind);
    uint32_t word = 0;
    if (k >= kHighKindFirst) {
        k -= kHighKindFirst;
        word = kHighKindWord;
    }
    word += k / 32;
    if (word < kDrawKindCollectWords)
        mask[word] |= 1u << (k % 32);
}

void CollectEmitterDrawKinds(const ParticleEmitter* emitter, uint32_t mask[kDrawKindCollectWords])
{
    CollectDrawKindsAt(emitter, mask, 0);
}

void CollectChildDrawKinds(const ParticleEmitter* composite, uint32_t mask[kDrawKindCollectWords])
{
    if (composite != nullptr)
        CollectChildrenAt(composite, mask, 0);
}

}  // namespace qmgl
