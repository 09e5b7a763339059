#include "graphics/shader/classes/cctv_noise_filter_shader.h"

#include "graphics/shader/parameter_range.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kCctvPixel = 2;
const qmgl::S_SHADER_PARAMETER_DESC kCctvParameters[7] = {
    {"vColorTextureSize", kCctvPixel, qmgl::kParameterFloat4, 0},
    {"vSmallDistortionParam", kCctvPixel, qmgl::kParameterFloat4, 0},
    {"vMidiumDistortionParam0", kCctvPixel, qmgl::kParameterFloat4, 0},
    {"vMidiumDistortionParam1", kCctvPixel, qmgl::kParameterFloat4, 0},
    {"vWaveDistortionParam", kCctvPixel, qmgl::kParameterFloat4, 0},
    {"vWaveOffsetParam", kCctvPixel, qmgl::kParameterFloat4, 0},
    {"vOtherParam", kCctvPixel, qmgl::kParameterFloat4, 0},
};

}  // namespace

const qmgl::S_SHADER_PARAMETER_TABLE* CCTVNoiseFilterShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 7, kCctvParameters);
}

bool CCTVNoiseFilterShader::InitParameters()
{
    colorTextureSize = {0, 0, 0, 0};
    smallDistortion = {0.0015f, 0, 0, 0};
    mediumDistortion0 = {16.0f, 0.95f, 0, 0};
    mediumDistortion1 = {0.005f, 0.04f, 0, 0};
    waveDistortion = {0, 0, 0, 0};
    waveOffset = {0, 0, 0, 0};
    other = {0.75f, 2.0f, 7.0f, 0};
    colorSource = nullptr;
    stage1Texture = nullptr;
    stage2Texture = nullptr;
    return CShader::InitParameters();
}

void CCTVNoiseFilterShader::SetColorSource(qmgl::CTextureObject* source)
{
    colorSource = source;
    if (source != nullptr) {
        colorTextureSize.x = static_cast<float>(source->Record().width);
        colorTextureSize.y = static_cast<float>(source->Record().height);
    }
}

void CCTVNoiseFilterShader::ApplyParameters()
{
    qmgl::CGraphicsDevice* device = GetDevice();
    float targetHeight = colorTextureSize.w;
    if (device != nullptr) {
        const qmgl::CGraphicsContext& context = *device;
        if (const qmgl::CRenderTarget* target = context.GetRenderTarget(0)) {
            colorTextureSize.z = static_cast<float>(target->GetWidth());
            colorTextureSize.w = static_cast<float>(target->GetHeight());
            targetHeight = colorTextureSize.w;
        }
    }
    if (colorSource != nullptr)
        SetResourceSlot(0, &colorSource->Record());
    SetResourceSlot(1, stage1Texture);
    SetResourceSlot(2, stage2Texture);
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        const int32_t first = static_cast<int32_t>(GetParameterRange()->firstIndex);
        set->SetFloatVector(first + 0, qmgl::kParameterFloat4, &colorTextureSize);
        set->SetFloatVector(first + 1, qmgl::kParameterFloat4, &smallDistortion);
        if (mediumDistortion0.x != 0.0f) {
            const float medium[4] = {targetHeight / mediumDistortion0.x, mediumDistortion0.y, mediumDistortion0.z,
                                     mediumDistortion0.w};
            set->SetFloatVector(first + 2, qmgl::kParameterFloat4, medium);
        } else {
            // No period to divide by: the last upload stays.
            ++m_skippedDivisions;
        }
        set->SetFloatVector(first + 3, qmgl::kParameterFloat4, &mediumDistortion1);
        set->SetFloatVector(first + 4, qmgl::kParameterFloat4, &waveDistortion);
        set->SetFloatVector(first + 5, qmgl::kParameterFloat4, &waveOffset);
        set->SetFloatVector(first + 6, qmgl::kParameterFloat4, &other);
    }
    CShader::ApplyParameters();
}

}  // namespace Graphics
