#include "graphics/shader/classes/hair_skin_wet_shaders.h"

#include "graphics/shader/parameter_range.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kWetPixel = 2;
constexpr uint8_t kWetNone = 0;
const qmgl::S_SHADER_PARAMETER_DESC kHairParameters[2] = {
    {"clSp2", kWetPixel, qmgl::kParameterFloat4, 0},
    {"spShif", kWetPixel, qmgl::kParameterFloat2, 0},
};
const qmgl::S_SHADER_PARAMETER_DESC kHairWetParameters[5] = {
    {"clSp2", kWetPixel, qmgl::kParameterFloat4, 0},
    {"clSp2Wet", kWetPixel, qmgl::kParameterFloat4, 0},
    {"spShif", kWetPixel, qmgl::kParameterFloat2, 0},
    {"vWetParam", kWetPixel, qmgl::kParameterFloat4, 0},
    {"cSpecWet", kWetPixel, qmgl::kParameterFloat4, 0},
};
const qmgl::S_SHADER_PARAMETER_DESC kSkinWetParameters[13] = {
    {"vDropColor", kWetPixel, qmgl::kParameterFloat4, 0},
    {"vDropFresnel", kWetPixel, qmgl::kParameterFloat4, 0},
    {"vDropSpecular", kWetPixel, qmgl::kParameterFloat4, 0},
    {"vDropSdwColorScale", kWetPixel, qmgl::kParameterFloat4, 0},
    {"vDropSdwColorBias", kWetPixel, qmgl::kParameterFloat3, 0},
    {"vMtrDropSpecular", kWetNone, qmgl::kParameterFloat4, 0},
    {"vUIWetRate", kWetNone, qmgl::kParameterFloat, 0},
    {"vUIDropColor", kWetNone, qmgl::kParameterFloat4, 0},
    {"vUIDropSdwDensity", kWetNone, qmgl::kParameterFloat, 0},
    {"vUIDropSpecColor", kWetNone, qmgl::kParameterFloat3, 0},
    {"vUIDropSpecDecay", kWetNone, qmgl::kParameterFloat, 0},
    {"vUIDropSpecFresnel", kWetNone, qmgl::kParameterFloat3, 0},
    {"vUIDropRoughFresnel", kWetNone, qmgl::kParameterFloat, 0},
};

constexpr float kDropMinimumMix = 1.0f / 65536.0f;  // 2^-16

// Sets a class parameter by name through the framework, as a material
// value would be.
void SetNamedParameter(qmgl::CShader* shader, const char* name, int32_t type, const float* value)
{
    shader->SetParameterByName(name, type, 1, value);
}

}  // namespace

const qmgl::S_SHADER_PARAMETER_TABLE* CTarq5HairShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 2, kHairParameters);
}

const qmgl::S_SHADER_PARAMETER_TABLE* HairWet00Shader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 5, kHairWetParameters);
}

const qmgl::S_SHADER_PARAMETER_TABLE* CTarq5SkinWet00Shader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 13, kSkinWetParameters);
}

bool CTarq5HairShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    const float shift[2] = {0.1f, 0.7f};
    const float specular[4] = {1, 1, 1, 5};
    SetNamedParameter(this, "spShif", qmgl::kParameterFloat2, shift);
    SetNamedParameter(this, "clSp2", qmgl::kParameterFloat4, specular);
    return true;
}

bool HairWet00Shader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    const float shift[2] = {-0.11f, 0.16f};
    const float specular[4] = {0.4f, 0.4f, 0.4f, 250};
    const float wetSpecular[4] = {0.78f, 0.7f, 0.6f, 250};
    const float specularWet[4] = {1, 0.93f, 0.84f, 600};
    SetNamedParameter(this, "spShif", qmgl::kParameterFloat2, shift);
    SetNamedParameter(this, "clSp2", qmgl::kParameterFloat4, specular);
    SetNamedParameter(this, "clSp2Wet", qmgl::kParameterFloat4, wetSpecular);
    SetNamedParameter(this, "cSpecWet", qmgl::kParameterFloat4, specularWet);
    wetColor[0] = wetColor[1] = wetColor[2] = 1.0f;
    wetRate = 0.0f;
    wetDirty = true;
    return true;
}

void HairWet00Shader::SetWetColor(float r, float g, float b)
{
    wetColor[0] = r;
    wetColor[1] = g;
    wetColor[2] = b;
    wetDirty = true;
}

void HairWet00Shader::SetWetRate(float rate)
{
    wetRate = rate;
    wetDirty = true;
}

void HairWet00Shader::ApplyParameters()
{
    if (wetDirty) {
        if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
            const float wet[4] = {wetColor[0], wetColor[1], wetColor[2], wetRate};
            set->SetFloatVector(static_cast<int32_t>(GetParameterRange()->firstIndex) + 3, qmgl::kParameterFloat4, wet);
        }
        wetDirty = false;
    }
    CShader::ApplyParameters();
}

void CTarq5SkinWet00Shader::ResetMembers()
{
    dropColor = {0, 0, 0, 0};
    dropFresnel = {0, 0, 0, 0};
    dropSpecularColor = {1, 1, 1, 1};
    dropSpecularDecay = 128.0f;
    dropWetRate = 0.0f;
    dropShadowDensity = 1.0f;
}

void CTarq5SkinWet00Shader::Destroy()
{
    ResetMembers();
    CShader::Destroy();
}

bool CTarq5SkinWet00Shader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    ResetMembers();
    return true;
}

void CTarq5SkinWet00Shader::ApplyParameters()
{
    const float d = dropShadowDensity * 0.75f;
    const float channels[3] = {dropColor.x, dropColor.y, dropColor.z};
    float s[3];
    for (int c = 0; c < 3; ++c) {
        float f = d * channels[c] + (1.0f - d);
        // Also catches a NaN mix: no division by zero or by NaN.
        if (!(f >= kDropMinimumMix))
            f = kDropMinimumMix;
        s[c] = (f * f + 1.0f) / (2.0f * f) * dropWetRate;
    }
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
        set->SetFloatVector(first + 0, qmgl::kParameterFloat4, &dropColor);
        set->SetFloatVector(first + 1, qmgl::kParameterFloat4, &dropFresnel);
        const float specular[4] = {dropSpecularColor.x, dropSpecularColor.y, dropSpecularColor.z, dropSpecularDecay};
        set->SetFloatVector(first + 2, qmgl::kParameterFloat4, specular);
        const float scale[4] = {s[0], s[1], s[2], dropWetRate};
        set->SetFloatVector(first + 3, qmgl::kParameterFloat4, scale);
        const float bias[3] = {1.0f - s[0], 1.0f - s[1], 1.0f - s[2]};
        set->SetFloatVector(first + 4, qmgl::kParameterFloat3, bias);
    }
    CShader::ApplyParameters();
}

}  // namespace Graphics
