#include "graphics/shader/shader_extension_state.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kExtensionPixel = 2;
enum ExtensionParameter : int32_t {
    kDeferredFogParam,
    kHeightFog,
    kHeightFogColour,
    kFlashDirection,
    kFlashPosition,
    kFlashColour,
    kFlashAttenuation,
    kFlashCone,
    kFlashTextureMatrix,
    kFlashWorldToShadow,
    kFlashShadowSize,
    kFlashShadowOffset,
    kExtensionParameterCount
};
const qmgl::S_SHADER_PARAMETER_DESC kExtensionParameters[kExtensionParameterCount] = {
    {"vDeferredFogParam", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vHeightFog", kExtensionPixel, qmgl::kParameterFloat2, 0},
    {"vHeightFogColor", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLDir", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLPos", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLColor", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLAtt", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vFLCos", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"mFLTexMat", kExtensionPixel, qmgl::kParameterMatrix, 0},
    {"mW2SFlashLight", kExtensionPixel, qmgl::kParameterMatrix, 0},
    {"scFLSM", kExtensionPixel, qmgl::kParameterFloat4, 0},
    {"scFLSM2", kExtensionPixel, qmgl::kParameterFloat4, 0},
};

// Texel offset of the shadow filter's first tap and the span of its taps.
constexpr float kShadowTapOffset = -1.5f;
constexpr float kShadowTapSpan = 2.0f;

const Math::Matrix44 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
const Math::Vector4 kZero = {0, 0, 0, 0};

struct ExtensionState {
    Math::Matrix44 textureMatrix;
    Math::Matrix44 worldToShadow;
    Math::Vector4 shadowSize;
    Math::Vector4 shadowOffset;
    const FlashLightRecord* light;
    const qmgl::S_TEXTURE* shadowTarget;
    const ShaderFogRecord* fog;
};
// Zero at start, like any static record.
ExtensionState s_extension{};
// Counts the changes of the two matrices.
uint32_t s_matrixGeneration = 1;

// The exponential fog factors by mode: none, linear, exp, exp2. K makes the
// fog reach 95% at the end distance.
float FogFactor(int32_t mode)
{
    static const float k = static_cast<float>(-std::log(0.05) / std::log(2.0));
    static const float factors[4] = {0.0f, 1.0f, k, std::sqrt(k)};
    // Modes outside the table give no fog rather than reading past it.
    return mode >= 0 && mode < 4 ? factors[mode] : 0.0f;
}

class ExtensionWriter {
public:
    ExtensionWriter(qmgl::CShaderParameterSet* set, int32_t first) : m_set(set), m_first(first) {}
    bool Has(int32_t k) const
    {
        const int32_t index = m_first + k;
        return index >= 0 && index < m_set->GetParameterCount() &&
               (m_set->m_useMask & qmgl::CShaderParameterSet::DirtyBit(index)) != 0;
    }
    void Write(int32_t k, int32_t type, const void* value)
    {
        if (Has(k))
            m_set->SetFloatVector(m_first + k, type, value);
    }
    void Vector(int32_t k, const Math::Vector4& value) { Write(k, qmgl::kParameterFloat4, &value); }
    void Matrix(int32_t k, const Math::Matrix44& value) { Write(k, qmgl::kParameterMatrix, &value); }

private:
    qmgl::CShaderParameterSet* m_set;
    int32_t m_first;
};

}  // namespace

const qmgl::S_SHADER_PARAMETER_DESC* ShaderExtensionState::GetParameterTable() { return kExtensionParameters; }

bool ShaderExtensionState::InitParameters(qmgl::CShader* shader, int32_t first)
{
    s_extension.textureMatrix = kIdentity;
    s_extension.worldToShadow = kIdentity;
    ++s_matrixGeneration;
    qmgl::CShaderParameterSet* set = shader != nullptr ? shader->GetOwnSet() : nullptr;
    if (set != nullptr) {
        set->SetValuePointer(first + kFlashTextureMatrix, &s_extension.textureMatrix, sizeof(Math::Matrix44));
        set->SetValuePointer(first + kFlashWorldToShadow, &s_extension.worldToShadow, sizeof(Math::Matrix44));
    }
    return true;
}

void ShaderExtensionState::ApplyParameters(qmgl::CShader* shader, int32_t first, uint32_t* seenMatrices)
{
    qmgl::CShaderParameterSet* set = shader != nullptr ? shader->GetOwnSet() : nullptr;
    if (set == nullptr)
        return;
    ExtensionWriter out(set, first);
    if (seenMatrices != nullptr && *seenMatrices != s_matrixGeneration) {
        // The bound matrices changed under the parameters: upload them again.
        *seenMatrices = s_matrixGeneration;
        for (int32_t k : {kFlashTextureMatrix, kFlashWorldToShadow})
            if (out.Has(k))
                set->m_dirtyMask |= qmgl::CShaderParameterSet::DirtyBit(first + k);
    }
    const ShaderFogRecord* fog = s_extension.fog;
    if (fog != nullptr && fog->mode != 0)
        out.Write(kHeightFog, qmgl::kParameterFloat2, fog->heightFog);
    const qmgl::CRenderContext* context = shader->GetRenderContext();
    const bool heightFogColour = fog != nullptr && context != nullptr && context->m_environmentSwitch != 0;
    out.Vector(kHeightFogColour, heightFogColour ? fog->heightFogColour : kZero);
    if (fog != nullptr) {
        const float d = fog->end > fog->start ? 1.0f / (fog->end - fog->start) : FLT_MAX;
        const float f = FogFactor(fog->mode);
        out.Vector(kDeferredFogParam, {f * d, -(f * fog->start * d), 0.0f, 0.0f});
    }

    const FlashLightRecord* light = s_extension.light;
    if (light == nullptr) {
        for (int32_t k = kFlashDirection; k <= kFlashCone; ++k)
            out.Vector(k, kZero);
        out.Matrix(kFlashTextureMatrix, s_extension.textureMatrix);
        out.Matrix(kFlashWorldToShadow, s_extension.worldToShadow);
        out.Vector(kFlashShadowSize, kZero);
        out.Vector(kFlashShadowOffset, kZero);
        return;
    }
    out.Vector(kFlashDirection, light->direction);
    out.Vector(kFlashPosition, light->position);
    out.Vector(kFlashColour, light->colour);
    out.Vector(kFlashAttenuation, light->attenuation);
    out.Vector(kFlashCone, light->coneCosines);
    out.Matrix(kFlashTextureMatrix, s_extension.textureMatrix);
    if (const qmgl::CTextureSet* cookies = light->cookies; cookies != nullptr) {
        const bool valid = light->cookieIndex >= 0;
        shader->SetResourceSlot(shader->GetFlashLightCookieSlot(),
                                valid ? cookies->GetTexture(static_cast<uint32_t>(light->cookieIndex)) : nullptr);
    }
    if (s_extension.shadowTarget != nullptr)
        shader->SetResourceSlot(shader->GetFlashLightShadowSlot(), s_extension.shadowTarget);
    out.Vector(kFlashShadowSize, s_extension.shadowSize);
    out.Vector(kFlashShadowOffset, s_extension.shadowOffset);
    out.Matrix(kFlashWorldToShadow, s_extension.worldToShadow);
}

void ShaderExtensionState::SetFlashLight(const FlashLightRecord* light)
{
    s_extension.light = light;
    s_extension.textureMatrix = light != nullptr ? light->projection : kIdentity;
    ++s_matrixGeneration;
}

void ShaderExtensionState::SetFlashLightShadowMap(const qmgl::S_TEXTURE* target, const Math::Matrix44& viewProjection)
{
    s_extension.shadowTarget = target;
    ++s_matrixGeneration;
    if (target == nullptr) {
        s_extension.worldToShadow = kIdentity;
        return;
    }
    const float w = target->width;
    const float h = target->height;
    s_extension.shadowSize = {1.0f / w, 1.0f / h, w, h};
    s_extension.shadowOffset = {kShadowTapOffset / w, kShadowTapOffset / h, kShadowTapSpan / w, kShadowTapSpan / h};
    // Clip space to shadow-map texture space, row by row.
    for (int row = 0; row < 4; ++row) {
        const Math::Vector4& r = viewProjection.r[row];
        s_extension.worldToShadow.r[row] = {0.5f * r.x + 0.5f * r.w, 0.5f * r.w - 0.5f * r.y, r.z, r.w};
    }
}

void ShaderExtensionState::SetShadowMatrix(const Math::Matrix44& matrix)
{
    s_extension.shadowTarget = nullptr;
    s_extension.worldToShadow = matrix;
    ++s_matrixGeneration;
}

void ShaderExtensionState::SetFog(const ShaderFogRecord* fog) { s_extension.fog = fog; }
const ShaderFogRecord* ShaderExtensionState::GetFog() { return s_extension.fog; }
const FlashLightRecord* ShaderExtensionState::GetFlashLight() { return s_extension.light; }
const Math::Matrix44& ShaderExtensionState::GetTextureMatrix() { return s_extension.textureMatrix; }
const Math::Matrix44& ShaderExtensionState::GetWorldToShadow() { return s_extension.worldToShadow; }
const Math::Vector4& ShaderExtensionState::GetShadowSize() { return s_extension.shadowSize; }
const Math::Vector4& ShaderExtensionState::GetShadowOffset() { return s_extension.shadowOffset; }

}  // namespace Graphics
