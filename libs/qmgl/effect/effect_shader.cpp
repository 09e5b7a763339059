#include "qmgl/effect/effect_shader.h"

#include "qmgl/shader/shader_parameter_set.h"

namespace qmgl {
namespace {

// Both stages read the effect constants.
constexpr uint8_t kEffectStages = 3;
const S_SHADER_PARAMETER_DESC kEffectShaderParameters[kEffectShaderParameterCount] = {
    {"efx_0", kEffectStages, kParameterFloat4, 0},  {"efx_1", kEffectStages, kParameterFloat4, 0},
    {"efx_2", kEffectStages, kParameterFloat4, 0},  {"efx_3", kEffectStages, kParameterFloat4, 0},
    {"efx_4", kEffectStages, kParameterFloat4, 0},  {"efx_5", kEffectStages, kParameterFloat4, 0},
    {"efx_6", kEffectStages, kParameterFloat4, 0},  {"efx_7", kEffectStages, kParameterFloat4, 0},
    {"efx_8", kEffectStages, kParameterFloat4, 0},  {"efx_9", kEffectStages, kParameterFloat4, 0},
    {"efx_10", kEffectStages, kParameterFloat4, 0}, {"efx_11", kEffectStages, kParameterFloat4, 0},
    {"efx_12", kEffectStages, kParameterFloat4, 0}, {"efx_13", kEffectStages, kParameterFloat4, 0},
    {"efx_14", kEffectStages, kParameterFloat4, 0}, {"efx_15", kEffectStages, kParameterFloat4, 0},
    {"efx_16", kEffectStages, kParameterFloat4, 0}, {"efx_17", kEffectStages, kParameterFloat4, 0},
    {"efx_18", kEffectStages, kParameterFloat4, 0}, {"efx_19", kEffectStages, kParameterFloat4, 0},
    {"efx_20", kEffectStages, kParameterFloat4, 0}, {"efx_21", kEffectStages, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_TABLE kEffectShaderTable = {nullptr, 0, kEffectShaderParameterCount,
                                                     kEffectShaderParameters};

}  // namespace

const S_SHADER_PARAMETER_TABLE* CQMGLEffectShader::GetParameterRange() { return &kEffectShaderTable; }

}  // namespace qmgl
