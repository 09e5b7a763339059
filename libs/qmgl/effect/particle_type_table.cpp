#include "qmgl/effect/particle_type_table.h"

namespace qmgl {

ParticleTypeOperation ParticleTypeTable[kParticleTypeCount][kParticleTypeOperationCount] = {};

ParticleTypeOperation FindParticleTypeOperation(const CParticleEmitter* emitter, int32_t column)
{
    if (emitter == nullptr || emitter->typeIndex < 0 || emitter->typeIndex >= kParticleTypeCount || column < 0 ||
        column >= kParticleTypeOperationCount)
        return nullptr;
    return ParticleTypeTable[emitter->typeIndex][column];
}

}  // namespace qmgl
