// What the draw side asks of an emitter record: whether it is drawn at all,
// and the mesh part a type-7 emitter draws.
#include <cstdint>
#include <cstring>

#include "qmgl/effect/effect_model.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"

namespace qmgl {
namespace {

constexpr int32_t kFadesWithInstanceColumn = 37;

}  // namespace

bool ParticleEmitter::IsDrawable() const
{
    if (!(GetEmitterIntensity(this) < kParticleIntensityFloor))
        return true;
    const auto fades = reinterpret_cast<ParticleTypeQuery>(FindParticleTypeOperation(this, kFadesWithInstanceColumn));
    return fades == nullptr || !fades(const_cast<ParticleEmitter*>(this));
}

const void* ParticleEmitter::GetMeshPart() const
{
    if (typeIndex != kMeshEmitterType || TypeField<uint16_t>(kMeshEmitterFlagAt) == 0)
        return nullptr;
    const auto* model = TypeField<const CEffectModel*>(kMeshEmitterModelAt);
    const int32_t link = TypeField<int32_t>(kMeshEmitterPartIndexAt);
    if (model == nullptr || link == 0)
        return nullptr;
    int32_t index = 0;
    std::memcpy(&index, SelfRelative(reinterpret_cast<const uint8_t*>(this) + kMeshEmitterPartIndexAt, link), sizeof(index));
    return index >= 0 ? model->GetPart(static_cast<uint32_t>(index)) : nullptr;
}

void ClearEmitterRunTimeWords(ParticleEmitter* emitter)
{
    auto* bytes = reinterpret_cast<uint8_t*>(emitter);
    if (emitter->typeIndex == kMeshEmitterType || emitter->typeIndex == kMeshElementEmitterType)
        std::memset(bytes + kMeshEmitterModelAt, 0, sizeof(void*));
    else if (emitter->typeIndex == kRibbonEmitterType)
        std::memset(bytes + kRibbonEmitterContextAt, 0, kRibbonEmitterContextBytes);
    else if (emitter->typeIndex == 8) {
        // Type 8's point list pointer in its parameter block is made by its
        // storage allocation; the data's bytes there are no list.
        if (uint8_t* params = emitter->Params())
            std::memset(params + kType8PointListParamsAt, 0, sizeof(void*));
    }
}

}  // namespace qmgl
