#include "graphics/shader/classes/game_shader_classes.h"

#include <cstring>

#include "graphics/shader/parameter_range.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {


// The projection-to-world matrix goes to the vertex stage.
constexpr uint8_t kEffectVertex = 1;
const qmgl::S_SHADER_PARAMETER_DESC kTarq5EffectShaderParameters[1] = {
    {"mP2W", kEffectVertex, qmgl::kParameterMatrix, 0},
};
// Zero at start; identity after any instance is initialised.
Math::Matrix44 s_projectionToWorld{};
uint32_t s_projectionGeneration = 1;
const Math::Matrix44 kEffectIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
// Pixel stage only.
constexpr uint8_t kContactShadowStages = 2;
const qmgl::S_SHADER_PARAMETER_DESC kContactShadowShaderParameters[9] = {
    {"mP2W", kContactShadowStages, qmgl::kParameterMatrix, 0},
    {"mWorldToContactShadow", kContactShadowStages, qmgl::kParameterMatrix, 0},
    {"mContactShadowP2W", kContactShadowStages, qmgl::kParameterMatrix, 0},
    {"csmSM", kContactShadowStages, qmgl::kParameterFloat4, 0},
    {"csmSM2", kContactShadowStages, qmgl::kParameterFloat4, 0},
    {"fShadowAlpha", kContactShadowStages, qmgl::kParameterFloat, 0},
    {"vContactShadowTextureSize", kContactShadowStages, qmgl::kParameterFloat4, 0},
    {"vLightDir", kContactShadowStages, qmgl::kParameterFloat4, 0},
    {"fBlurWeightArray", kContactShadowStages, qmgl::kParameterFloat, 4},
};

}  // namespace

const qmgl::S_SHADER_PARAMETER_TABLE* Tarq5EffectShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CQMGLEffectShader>(), 1, kTarq5EffectShaderParameters);
}

const qmgl::S_SHADER_PARAMETER_TABLE* ContactShadowShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 9, kContactShadowShaderParameters);
}

void Tarq5EffectShader::SetProjectionToWorld(const Math::Matrix44& m)
{
    Math::Matrix44 transposed;
    for (int row = 0; row < 4; ++row) {
        transposed.r[row] = {(&m.r[0].x)[row], (&m.r[1].x)[row], (&m.r[2].x)[row], (&m.r[3].x)[row]};
    }
    if (std::memcmp(&transposed, &s_projectionToWorld, sizeof(transposed)) == 0)
        return;
    s_projectionToWorld = transposed;
    ++s_projectionGeneration;
}

const Math::Matrix44& Tarq5EffectShader::GetProjectionToWorld() { return s_projectionToWorld; }

bool Tarq5EffectShader::InitParameters()
{
    if (!CQMGLEffectShader::InitParameters())
        return false;
    s_projectionToWorld = kEffectIdentity;
    ++s_projectionGeneration;
    qmgl::CShaderParameterSet* set = GetOwnSet();
    const int32_t index = static_cast<int32_t>(GetParameterRange()->firstIndex);
    if (set != nullptr)
        set->SetValuePointer(index, &s_projectionToWorld, sizeof(s_projectionToWorld));
    return true;
}

void Tarq5EffectShader::ApplyParameters()
{
    SetFlags(GetFlags() | qmgl::kShaderChoosePrograms);
    qmgl::CShaderParameterSet* set = GetOwnSet();
    const int32_t index = static_cast<int32_t>(GetParameterRange()->firstIndex);
    if (set != nullptr && (set->m_useMask & qmgl::CShaderParameterSet::DirtyBit(index)) != 0) {
        // The value is copied when the storage is another's; a change of the
        // shared matrix itself must still reach the upload.
        set->SetFloatVector(index, qmgl::kParameterMatrix, &s_projectionToWorld);
        if (m_seenGeneration != s_projectionGeneration)
            set->m_dirtyMask |= qmgl::CShaderParameterSet::DirtyBit(index);
        m_seenGeneration = s_projectionGeneration;
    }
    CQMGLEffectShader::ApplyParameters();
}

}  // namespace Graphics
