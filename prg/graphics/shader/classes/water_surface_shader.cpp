#include "graphics/shader/classes/water_surface_shader.h"

#include <cmath>
#include <cstring>

#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/shader/parameter_range.h"
#include "graphics/shader/water_shader_extension.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kSurfNone = 0;
constexpr uint8_t kSurfPixel = 2;
constexpr uint8_t kSurfBoth = 3;
const qmgl::S_SHADER_PARAMETER_DESC kWaterSurfaceParameters[27] = {
    {"wtW2T", kSurfBoth, qmgl::kParameterFloat4, 4},
    {"wtW2E", kSurfBoth, qmgl::kParameterFloat4, 3},
    {"vRefractAmpDampParam", kSurfPixel, qmgl::kParameterFloat4, 0},
    {"vReflectAmpDampParam", kSurfPixel, qmgl::kParameterFloat4, 0},
    {"vReflectColDampParam", kSurfPixel, qmgl::kParameterFloat4, 0},
    {"vBuildViewDepthParam", kSurfPixel, qmgl::kParameterFloat4, 0},
    {"wtAmp", kSurfPixel, qmgl::kParameterFloat4, 0},
    {"wtF0", kSurfPixel, qmgl::kParameterFloat4, 0},
    {"wtF1", kSurfPixel, qmgl::kParameterFloat4, 0},
    {"vRefractColorMatrix", kSurfPixel, qmgl::kParameterFloat4, 3},
    {"vReflectColorMatrix", kSurfPixel, qmgl::kParameterFloat4, 3},
    {"vWaterFogColor", kSurfPixel, qmgl::kParameterFloat3, 0},
    {"vWaterFogRateParam", kSurfPixel, qmgl::kParameterFloat2, 0},
    {"vMtrWaterFogColor", kSurfNone, qmgl::kParameterFloat3, 0},
    {"vMtrWaterFogDist", kSurfNone, qmgl::kParameterFloat2, 0},
    {"vUIRefractDefomScale", kSurfNone, qmgl::kParameterFloat, 0},
    {"vUIRefractColorSt", kSurfNone, qmgl::kParameterFloat, 0},
    {"vUIRefractColorContrast", kSurfNone, qmgl::kParameterFloat3, 0},
    {"vUIRefractColorContrastMed", kSurfNone, qmgl::kParameterFloat3, 0},
    {"vUIRefractColorScale", kSurfNone, qmgl::kParameterFloat3, 0},
    {"vUIRefractColorBias", kSurfNone, qmgl::kParameterFloat3, 0},
    {"vUIReflectDefomScale", kSurfNone, qmgl::kParameterFloat, 0},
    {"vUIReflectColorSt", kSurfNone, qmgl::kParameterFloat, 0},
    {"vUIReflectColorContrast", kSurfNone, qmgl::kParameterFloat3, 0},
    {"vUIReflectColorContrastMed", kSurfNone, qmgl::kParameterFloat3, 0},
    {"vUIReflectColorScale", kSurfNone, qmgl::kParameterFloat3, 0},
    {"vUIReflectColorBias", kSurfNone, qmgl::kParameterFloat3, 0},
};

enum : int32_t {
    kWsW2T = 0,
    kWsW2E = 1,
    kWsRefractRamp = 2,
    kWsReflectRamp = 3,
    kWsReflectColorRamp = 4,
    kWsViewDepth = 5,
    kWsAmp = 6,
    kWsF0 = 7,
    kWsF1 = 8,
    kWsRefractColor = 9,
    kWsReflectColor = 10,
    kWsFogColor = 11,
    kWsFogRate = 12,
    kWsMaterialFogColor = 13,
    kWsMaterialFogDist = 14,
};

constexpr int32_t kSurfaceFirstBinding = 128;
constexpr float kFogMinimumRange = 0.0011920929f;
constexpr float kFogSteepSlope = 838.8608f;
const Math::Matrix44 kSurfaceIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

Math::Matrix44 SurfaceTransposed(const Math::Matrix44& m)
{
    Math::Matrix44 out;
    Math::MatrixTranspose(&out, m);
    return out;
}

// A stored value of up to four floats (zero past what the record holds).
Math::Vector4 ReadStored(const qmgl::CShaderParameterSet* set, int32_t index)
{
    Math::Vector4 v{};
    if (set == nullptr || index < 0 || index >= set->GetParameterCount())
        return v;
    const qmgl::S_SHADER_PARAMETER& record = set->Records()[index];
    const uint8_t* data = qmgl::CShaderParameterSet::ValueData(record);
    const uint64_t bytes = qmgl::CShaderParameterSet::WritableBytes(record);
    if (data != nullptr)
        std::memcpy(&v, data, bytes < sizeof(v) ? bytes : sizeof(v));
    return v;
}

}  // namespace

const qmgl::S_SHADER_PARAMETER_TABLE* CTarq5WaterSuf00Shader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 27, kWaterSurfaceParameters);
}

void CTarq5WaterSuf00Shader::ResetMembers()
{
    rippleTexture = linearDepthTexture = refractionTexture = reflectionTexture = nullptr;
    worldToTexture = kSurfaceIdentity;
    worldToEye = kSurfaceIdentity;
    viewDepthParam = {1, 1, 1, 1};
    refractColorMatrix = kSurfaceIdentity;
    reflectColorMatrix = kSurfaceIdentity;
    amplitudeX = amplitudeZ = 1.0f;
    ResetTextureTransform();
    refractAmplitude = reflectAmplitude = reflectColorAmplitude = 1.0f;
    aspectRatio = 16.0f / 9.0f;
    qmgl::CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return;
    const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
    set->SetArrayPointer(first + kWsW2T, m_worldToTextureRows, sizeof(m_worldToTextureRows));
    set->SetArrayPointer(first + kWsW2E, m_worldToEyeRows, sizeof(m_worldToEyeRows));
    set->SetArrayPointer(first + kWsRefractColor, m_refractColorRows, sizeof(m_refractColorRows));
    set->SetArrayPointer(first + kWsReflectColor, m_reflectColorRows, sizeof(m_reflectColorRows));
}

void CTarq5WaterSuf00Shader::Destroy()
{
    ResetMembers();
    CShader::Destroy();
}

bool CTarq5WaterSuf00Shader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    ResetMembers();
    return true;
}

void CTarq5WaterSuf00Shader::OnStateBlockMiss()
{
    qmgl::DebugPrint("CTarq5WaterSuf00Shader Option setting failed.\n");
}

bool CTarq5WaterSuf00Shader::IsStateBlockEqual(const void* a, const void* b) const
{
    for (uint32_t n = 0; n < 3; ++n) {
        if (qmgl::ReadStateBlockWord(*this, a, n) != qmgl::ReadStateBlockWord(*this, b, n))
            return false;
    }
    return true;
}

bool CTarq5WaterSuf00Shader::Begin()
{
    const int32_t wanted[3] = {rippleTexture != nullptr ? 1 : 0,
                               refractionTexture != nullptr && linearDepthTexture != nullptr ? 1 : 0,
                               reflectionTexture != nullptr ? 1 : 0};
    bool differs = false;
    for (uint32_t n = 0; n < 3; ++n)
        differs = differs || qmgl::GetStateWord(*this, true, n) != wanted[n];
    if (differs) {
        for (uint32_t n = 0; n < 3; ++n)
            qmgl::SetPendingStateWord(*this, n, wanted[n]);
        if (!RefreshStateBlock())
            return false;
    }
    return CShader::Begin();
}

void CTarq5WaterSuf00Shader::ResetTextureTransform()
{
    textureScale = {0.5f, -0.5f, 1, 1};
    textureOffset = {0.5f, 0.5f, 0, 0};
}

void CTarq5WaterSuf00Shader::SetWorldToTexture(const Math::Matrix44& m)
{
    Math::Matrix44 scaled;
    for (int row = 0; row < 4; ++row) {
        const Math::Vector4& r = m.r[row];
        scaled.r[row] = {r.x * textureScale.x + r.w * textureOffset.x, r.y * textureScale.y + r.w * textureOffset.y,
                         r.z * textureScale.z + r.w * textureOffset.z, r.w};
    }
    worldToTexture = SurfaceTransposed(scaled);
}

void CTarq5WaterSuf00Shader::SetWorldToEye(const Math::Matrix44& viewProjection)
{
    if (reflectionTexture == nullptr)
        return;
    Math::Matrix44 toTexture;
    MakeClipToTextureMatrix(&toTexture, viewProjection);
    worldToEye = SurfaceTransposed(toTexture);
    worldToEye.r[2] = worldToEye.r[3];
}

void CTarq5WaterSuf00Shader::SetReflectColorMatrix(const Math::Matrix44& matrix)
{
    reflectColorMatrix = SurfaceTransposed(matrix);
}

void CTarq5WaterSuf00Shader::SetRefractColorMatrix(const Math::Matrix44& matrix)
{
    refractColorMatrix = SurfaceTransposed(matrix);
}

void CTarq5WaterSuf00Shader::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    RefreshProgramOptions();
    const qmgl::S_TEXTURE* textures[4] = {rippleTexture, linearDepthTexture, refractionTexture, reflectionTexture};
    for (int32_t n = 0; n < 4; ++n) {
        if (textures[n] != nullptr)
            WriteBindingTexture(this, kSurfaceFirstBinding + n, textures[n]);
    }
    const float r = 0.8f * refractAmplitude;
    const Math::Vector4 refract = ComputeAmpDampParam((1.0f - r / aspectRatio) * 0.5f, (1.0f - r) * 0.5f);
    const float l = 0.8f * reflectAmplitude;
    const Math::Vector4 reflect = ComputeAmpDampParam((1.0f - l / aspectRatio) * 0.5f, (1.0f - l) * 0.5f);
    const float c = 0.25f * reflectColorAmplitude;
    const Math::Vector4 reflectColor = ComputeAmpDampParam((1.0f - c / aspectRatio) * 0.5f, (1.0f - c) * 0.5f);

    qmgl::CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
        auto store = [&](int32_t k, int32_t type, const void* value) { set->SetFloatVector(first + k, type, value); };
        const Math::Vector4 fogColor = ReadStored(set, first + kWsMaterialFogColor);
        store(kWsFogColor, qmgl::kParameterFloat3, &fogColor);
        const Math::Vector4 fogDist = ReadStored(set, first + kWsMaterialFogDist);
        const float range = fogDist.y - fogDist.x;
        const float k = std::fabs(range) <= kFogMinimumRange ? kFogSteepSlope : 1.0f / range;
        const float fogRate[2] = {k, -k * fogDist.x};
        store(kWsFogRate, qmgl::kParameterFloat2, fogRate);
        store(kWsRefractRamp, qmgl::kParameterFloat4, &refract);
        store(kWsReflectRamp, qmgl::kParameterFloat4, &reflect);
        store(kWsReflectColorRamp, qmgl::kParameterFloat4, &reflectColor);
        store(kWsViewDepth, qmgl::kParameterFloat4, &viewDepthParam);
        const float amplitude[4] = {0.3f * amplitudeX, 0.0f, 0.3f * amplitudeZ, 0.0f};
        store(kWsAmp, qmgl::kParameterFloat4, amplitude);
        const float f0[4] = {0, 0, 0, -0.9f};
        const float f1[4] = {0, 0, 0, -0.1f};
        store(kWsF0, qmgl::kParameterFloat4, f0);
        store(kWsF1, qmgl::kParameterFloat4, f1);
        for (int row = 0; row < 4; ++row)
            m_worldToTextureRows[row] = worldToTexture.r[row];
        for (int row = 0; row < 3; ++row) {
            m_worldToEyeRows[row] = worldToEye.r[row];
            m_refractColorRows[row] = refractColorMatrix.r[row];
            m_reflectColorRows[row] = reflectColorMatrix.r[row];
        }
        set->MarkDirtyRange(first + kWsW2T, 0, 4);
        set->MarkDirtyRange(first + kWsW2E, 0, 3);
        set->MarkDirtyRange(first + kWsRefractColor, 0, 3);
        set->MarkDirtyRange(first + kWsReflectColor, 0, 3);
    }
    CShader::ApplyParameters();
}

}  // namespace Graphics
