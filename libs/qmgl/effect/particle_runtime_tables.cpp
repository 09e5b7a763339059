#include "qmgl/effect/particle_runtime_tables.h"

#include <cstring>

namespace qmgl {

namespace {

void ModuleUpdateNothing(void*, const void*, void*, float) {}
void ModuleNothing(void*) {}
void ModuleResetNothing(void*, ParticleEmitter*) {}
float ModuleNoFade(void*, const void*)
{
    return 1.0f;
}

void UvKeepCell(void*, float*) {}
float UvSameCell(void*, float current, float, float, float)
{
    return current;
}
uint64_t UvNoPair(void*, int32_t)
{
    return 0;
}
void UvNoRectangle(void*, float*, int32_t, float) {}
int32_t UvSameIndex(void*, int32_t index)
{
    return index;
}

constexpr S_PARTICLE_MODULE_CALLBACKS kNoModule = {ModuleUpdateNothing, ModuleNothing, ModuleNothing, ModuleNothing,
                                                   ModuleResetNothing, ModuleNothing, ModuleNoFade};
constexpr S_UV_ANIMATION_OPERATIONS kNoUvAnimation = {UvKeepCell, UvSameCell, UvNoPair, UvNoRectangle, UvSameIndex};

// 16 floats of the previous matrix, then 16 of its change per second.
constexpr uint32_t kTransformStateFloats = 32;

}  // namespace

S_PARTICLE_MODULE_CALLBACKS ParticleModuleTable[kParticleModuleKindCount] = {
    kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule,
    kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule,
    kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule,
    kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule, kNoModule};

S_UV_ANIMATION_OPERATIONS UvAnimationTable[kUvAnimationKindCount] = {kNoUvAnimation, kNoUvAnimation, kNoUvAnimation,
                                                                     kNoUvAnimation, kNoUvAnimation};

void SetParticleMotionHooked(void*, bool) {}

namespace {
void ParamsNotifyNothing(void*, uint32_t) {}
void ParamsNothing(void*) {}
constexpr S_PARTICLE_PARAM_OPERATIONS kNoParamOps = {ParamsNotifyNothing, ParamsNotifyNothing, ParamsNotifyNothing,
                                                     ParamsNothing};
}  // namespace

S_PARTICLE_PARAM_OPERATIONS ParticleParamOps[kParticleParamKindCount] = {
    kNoParamOps, kNoParamOps, kNoParamOps, kNoParamOps, kNoParamOps, kNoParamOps, kNoParamOps, kNoParamOps};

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
