#include "graphics/shader/water_shader_extension.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_texture_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kWaterExtensionPixel = 2;
const qmgl::S_SHADER_PARAMETER_DESC kWaterExtensionParameters[kWaterExtensionParameterCount] = {
    {"vSP2T", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vBuildViewDepthParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vBuildViewXYFromUVParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vBuildViewXYFromUVParamOpt", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vWaterHeightParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vInteractionParam", kWaterExtensionPixel, qmgl::kParameterFloat3, 0},
    {"vRefractAmpDampParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vReflectAmpDampParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
    {"vReflectColDampParam", kWaterExtensionPixel, qmgl::kParameterFloat4, 0},
};

// Parameter offsets from the first water index.
enum : int32_t {
    kWxScreenToTexture = 0,
    kWxViewDepth = 1,
    kWxViewXY = 2,
    kWxViewXYOpt = 3,
    kWxWaterHeight = 4,
    kWxInteraction = 5,
    kWxRefractRamp = 6,
    kWxReflectRamp = 7,
    kWxReflectColorRamp = 8,
};

// Variant words.
constexpr uint32_t kWordReflection = 0;
constexpr uint32_t kWordRefraction = 1;
constexpr uint32_t kWordFixed = 2;
constexpr uint32_t kWordScale = 3;
constexpr uint32_t kWordRipple = 4;
constexpr int32_t kReflectionMaterial = 0;
constexpr int32_t kReflectionObject = 3;
constexpr int32_t kReflectionNone = 5;
// A material texture of this usage replaces the reflection object.
constexpr uint16_t kReflectionUsage = 6;
constexpr float kRampEpsilon = 2.3283064e-10f;  // 2^-32
constexpr float kRampLimit = -4294967296.0f;     // -2^32

float s_interactionOverride = -1.0f;

float RampSlope(float edge)
{
    const float distance = 0.5f - edge;
    return std::fabs(distance) > kRampEpsilon ? -1.0f / distance : kRampLimit;
}

// The ramp of one amplitude: s = factor x amplitude.
Math::Vector4 AmplitudeRamp(float s, float aspect)
{
    const float a = (1.0f - s / aspect) * 0.5f;
    const float b = (1.0f - s) * 0.5f;
    return ComputeAmpDampParam(a, b);
}

const qmgl::S_TEXTURE* TexturePart(qmgl::CTextureObject* object)
{
    return object != nullptr ? &object->Record() : nullptr;
}

}  // namespace

const qmgl::S_SHADER_PARAMETER_DESC* GetWaterExtensionParameters() { return kWaterExtensionParameters; }

Math::Vector4 ComputeAmpDampParam(float a, float b)
{
    const float slopeA = RampSlope(a);
    const float slopeB = RampSlope(b);
    return {slopeA, slopeB, -0.5f * slopeA, -0.5f * slopeB};
}

void BuildViewXYFromUVParams(const Math::Matrix44& p, Math::Vector4* xy, Math::Vector4* option)
{
    *xy = {2.0f / p.r[0].x, -2.0f / p.r[1].y, -1.0f / p.r[0].x, 1.0f / p.r[1].y};
    *option = {p.r[2].w, p.r[3].w, 0.0f, 0.0f};
}

void SetWaterInteractionOverride(float value) { s_interactionOverride = value; }
float GetWaterInteractionOverride() { return s_interactionOverride; }

namespace water_extension {

void Reset(WaterExtensionData* data)
{
    const uint32_t skipped = data->skippedDivisions;
    *data = WaterExtensionData{};
    data->skippedDivisions = skipped;
    s_interactionOverride = -1.0f;
    const Math::Matrix44 identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    SetWaterHeightFromMatrix(data, identity);
}

void SetWaterHeightFromMatrix(WaterExtensionData* data, const Math::Matrix44& matrix)
{
    const Math::Matrix44 inverse = Math::MatrixInverse(nullptr, matrix);
    data->waterHeight = {inverse.r[0].y, inverse.r[1].y, inverse.r[2].y, inverse.r[3].y};
}

void SetRippleTexture(qmgl::CWaterShaderBase* shader, WaterExtensionData* data, const qmgl::S_TEXTURE* texture)
{
    data->rippleTexture = texture;
    qmgl::SetPendingStateWord(*shader, kWordRipple, texture != nullptr ? 1 : 0);
}

void SetRefraction(qmgl::CWaterShaderBase* shader, WaterExtensionData* data, qmgl::CTextureObject* refraction,
                   qmgl::CTextureObject* depthTarget)
{
    shader->SetSecondTextureSource(refraction);
    data->depthTexture = TexturePart(depthTarget);
    qmgl::SetPendingStateWord(*shader, kWordRefraction, refraction != nullptr && depthTarget != nullptr ? 2 : 0);
}

void SetReflection(qmgl::CWaterShaderBase* shader, qmgl::CTextureObject* reflection)
{
    shader->SetReflectionSource(TexturePart(reflection), reflection);
    qmgl::SetPendingStateWord(*shader, kWordReflection, reflection != nullptr ? kReflectionObject : kReflectionNone);
}

void SetReflectionFromTextureSet(qmgl::CWaterShaderBase* shader, qmgl::CTextureSet* set, int32_t index)
{
    if (set == nullptr) {
        shader->SetReflectionSource(nullptr, nullptr);
        return;
    }
    // A table without entries: only the texture, its scale and the reference.
    const qmgl::S_WATER_TEXTURE_TABLE table{set, 0, nullptr};
    shader->SelectWaterTexture(&table, index);
}

bool Init(qmgl::CWaterShaderBase* shader, WaterExtensionData* data)
{
    Reset(data);
    SetRippleTexture(shader, data, nullptr);
    SetRefraction(shader, data, nullptr, nullptr);
    SetReflection(shader, nullptr);
    SetReflectionFromTextureSet(shader, nullptr, 0);
    qmgl::SetPendingStateWord(*shader, kWordFixed, qmgl::kWaterAnyTextureKind);
    qmgl::SetPendingStateWord(*shader, kWordScale, 0);
    return true;
}

void Apply(qmgl::CWaterShaderBase* shader, WaterExtensionData* data, int32_t firstIndex)
{
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    if (set != nullptr) {
        const int32_t index = firstIndex + kWxInteraction;
        if (index >= 0 && index < set->GetParameterCount()) {
            const qmgl::S_SHADER_PARAMETER& record = set->Records()[index];
            const uint8_t* value = qmgl::CShaderParameterSet::ValueData(record);
            if (value != nullptr && qmgl::CShaderParameterSet::WritableBytes(record) >= sizeof(float))
                std::memcpy(&data->interaction[0], value, sizeof(float));
        }
        data->interaction[1] = 2.0f;
    }
    const qmgl::S_TEXTURE_SET_DESC& inputs = shader->GetTextureSet();
    const uint32_t count = inputs.elementCount < qmgl::kTextureSetElements ? inputs.elementCount
                                                                            : qmgl::kTextureSetElements;
    for (uint32_t n = 0; n < count; ++n) {
        const qmgl::S_TEXTURE_SET_ELEMENT& element = inputs.elements[n];
        if (element.firstBinding != kReflectionUsage && element.secondBinding != kReflectionUsage)
            continue;
        qmgl::CTextureSet* bound = shader->GetBoundTextures();
        SetReflectionFromTextureSet(shader, bound, element.resourceIndex);
        qmgl::SetPendingStateWord(*shader, kWordReflection, bound != nullptr ? kReflectionMaterial : kReflectionNone);
        break;
    }
    shader->RefreshStateBlockIfDirty();
    shader->RefreshProgramOptions();
    UpdateParameters(shader, data, firstIndex, shader->GetSamplerCount());
}

void UpdateParameters(qmgl::CWaterShaderBase* shader, WaterExtensionData* data, int32_t firstIndex,
                      int32_t extraBase)
{
    if (shader->GetDevice() == nullptr)
        return;
    shader->SetResourceSlot(extraBase + 4, data->depthTexture);
    shader->SetResourceSlot(extraBase + 5, data->rippleTexture);
    qmgl::CShaderParameterSet* set = shader->GetOwnSet();
    if (set == nullptr)
        return;
    auto store = [&](int32_t k, int32_t type, const void* value) { set->SetFloatVector(firstIndex + k, type, value); };
    if (data->screenWidth != 0 && data->screenHeight != 0) {
        const float toTexture[4] = {data->screenToTexture[0] / static_cast<float>(data->screenWidth),
                                    data->screenToTexture[2] / static_cast<float>(data->screenHeight),
                                    data->screenToTexture[1], data->screenToTexture[3]};
        store(kWxScreenToTexture, qmgl::kParameterFloat4, toTexture);
    } else {
        // Drawn without the view set-up: the last mapping stays.
        ++data->skippedDivisions;
    }
    store(kWxViewDepth, qmgl::kParameterFloat4, &data->viewDepthParam);
    store(kWxViewXY, qmgl::kParameterFloat4, &data->viewXYFromUV);
    store(kWxViewXYOpt, qmgl::kParameterFloat4, &data->viewXYFromUVOpt);
    store(kWxWaterHeight, qmgl::kParameterFloat4, &data->waterHeight);
    const float x = s_interactionOverride >= 0.0f ? s_interactionOverride : data->interaction[0];
    const float interaction[3] = {x, data->interaction[1], 0.0f};
    store(kWxInteraction, qmgl::kParameterFloat3, interaction);
    const Math::Vector4 refract = AmplitudeRamp(0.8f * data->refractionAmplitude, data->aspect);
    const Math::Vector4 reflect = AmplitudeRamp(0.8f * data->reflectionAmplitude, data->aspect);
    const Math::Vector4 reflectColor = AmplitudeRamp(0.25f * data->reflectionColorDamping, data->aspect);
    store(kWxRefractRamp, qmgl::kParameterFloat4, &refract);
    store(kWxReflectRamp, qmgl::kParameterFloat4, &reflect);
    store(kWxReflectColorRamp, qmgl::kParameterFloat4, &reflectColor);
}

bool IsStateBlockEqual(const qmgl::CWaterShaderBase& shader, const void* a, const void* b)
{
    return shader.qmgl::CWaterShaderBase::IsStateBlockEqual(a, b) &&
           qmgl::ReadStateBlockWord(shader, a, kWordRipple) == qmgl::ReadStateBlockWord(shader, b, kWordRipple);
}

}  // namespace water_extension
}  // namespace Graphics
