// Graphics::ContactShadowShader: its matrices, texel constants and blur
// weights, and the upload before each draw.
#include <cmath>

#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {

namespace {

enum ContactShadowParameter : int32_t {
    kProjectionToWorldParameter,
    kWorldToContactShadowParameter,
    kContactShadowP2WParameter,
    kTexelConstants1Parameter,
    kTexelConstants2Parameter,
    kShadowAlphaParameter,
    kSourceSizeParameter,
    kLightDirectionParameter,
    kBlurWeightsParameter,
};
constexpr uint32_t kBlurWeightCount = 4;

Math::Matrix44 ContactTransposed(const Math::Matrix44& m)
{
    Math::Matrix44 out;
    Math::MatrixTranspose(&out, m);
    return out;
}

Math::Matrix44 ContactInverseTransposed(const Math::Matrix44& m)
{
    Math::Vector4 determinant;
    return ContactTransposed(Math::MatrixInverse(&determinant, m));
}

}  // namespace

bool ContactShadowShader::InitParameters()
{
    for (const qmgl::S_TEXTURE*& texture : stageTextures)
        texture = nullptr;
    shadowAlpha = 1.0f;
    SetBlurSigma(4.0f);
    if (!CShader::InitParameters())
        return false;
    projectionToWorld = Math::IdentityMatrix();
    worldToContactShadow = Math::IdentityMatrix();
    contactShadowProjectionToWorld = Math::IdentityMatrix();
    texelConstants1 = Math::Vector4{};
    texelConstants2 = Math::Vector4{};
    sourceTextureSize = Math::Vector4{};
    lightDirection = Math::Vector4{0.0f, -1.0f, 0.0f, 0.0f};
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
        set->SetValuePointer(first + kProjectionToWorldParameter, &projectionToWorld, sizeof projectionToWorld);
        set->SetValuePointer(first + kWorldToContactShadowParameter, &worldToContactShadow,
                             sizeof worldToContactShadow);
        set->SetValuePointer(first + kContactShadowP2WParameter, &contactShadowProjectionToWorld,
                             sizeof contactShadowProjectionToWorld);
        set->SetValuePointer(first + kBlurWeightsParameter, blurWeights, sizeof blurWeights);
    }
    return true;
}

void ContactShadowShader::SetShadowMap(qmgl::CTextureObject* target, const Math::Matrix44& m)
{
    stageTextures[1] = target != nullptr ? &target->Record() : nullptr;
    if (target != nullptr) {
        const float w = static_cast<float>(static_cast<uint16_t>(target->Record().width));
        const float h = static_cast<float>(static_cast<uint16_t>(target->Record().height));
        if (w != 0.0f && h != 0.0f) {
            texelConstants1 = Math::Vector4{1.0f / w, 1.0f / h, w, h};
            texelConstants2 = Math::Vector4{-1.5f / w, -1.5f / h, 2.0f / w, 2.0f / h};
        }
    }
    Math::Matrix44 toTexture;
    MakeClipToTextureMatrix(&toTexture, m);
    worldToContactShadow = ContactTransposed(toTexture);
    contactShadowProjectionToWorld = ContactInverseTransposed(m);
}

void ContactShadowShader::SetSourceTexture(qmgl::CTextureObject* source)
{
    stageTextures[2] = source != nullptr ? &source->Record() : nullptr;
    if (source == nullptr)
        return;
    const float w = static_cast<float>(static_cast<uint16_t>(source->Record().width));
    const float h = static_cast<float>(static_cast<uint16_t>(source->Record().height));
    if (w != 0.0f && h != 0.0f) {
        sourceTextureSize.x = 1.0f / w;
        sourceTextureSize.y = 1.0f / h;
    }
}

void ContactShadowShader::SetBlurSigma(float sigma)
{
    const float offsets[kBlurWeightCount] = {1.0f, 2.0f, 3.0f, 0.0f};
    float weights[kBlurWeightCount];
    float sum = 0.0f;
    const float twoSigmaSquared = 2.0f * sigma * sigma;
    for (uint32_t i = 0; i < kBlurWeightCount; ++i) {
        weights[i] = twoSigmaSquared != 0.0f ? std::exp(-offsets[i] * offsets[i] / twoSigmaSquared) : 0.0f;
        sum += weights[i];
    }
    if (twoSigmaSquared == 0.0f || !(sum > 0.0f) || !std::isfinite(sum)) {
        ++m_skippedDivisions;
        return;
    }
    blurSigma = sigma;
    for (uint32_t i = 0; i < kBlurWeightCount; ++i)
        blurWeights[i] = weights[i] / sum;
}

void ContactShadowShader::ApplyParameters()
{
    for (int32_t stage = 0; stage < 4; ++stage)
        SetResourceSlot(stage, stageTextures[stage]);
    CurrentViewBlock view;
    if (ReadCurrentViewBlock(GetRenderContext(), &view))
        projectionToWorld = ContactInverseTransposed(view.worldToProjection);
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
        SetMatrixParameterIfChanged(set, first + kProjectionToWorldParameter, projectionToWorld);
        SetMatrixParameterIfChanged(set, first + kWorldToContactShadowParameter, worldToContactShadow);
        SetMatrixParameterIfChanged(set, first + kContactShadowP2WParameter, contactShadowProjectionToWorld);
        set->SetFloatVector(first + kTexelConstants1Parameter, qmgl::kParameterFloat4, &texelConstants1);
        set->SetFloatVector(first + kTexelConstants2Parameter, qmgl::kParameterFloat4, &texelConstants2);
        set->SetFloatVector(first + kShadowAlphaParameter, qmgl::kParameterFloat, &shadowAlpha);
        set->SetFloatVector(first + kSourceSizeParameter, qmgl::kParameterFloat4, &sourceTextureSize);
        set->SetFloatVector(first + kLightDirectionParameter, qmgl::kParameterFloat4, &lightDirection);
        // The weights go up with every draw, changed or not.
        set->MarkDirtyRange(first + kBlurWeightsParameter, 0, kBlurWeightCount);
    }
    CShader::ApplyParameters();
}

}  // namespace Graphics
