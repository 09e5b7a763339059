#include "graphics/shader/classes/screen_space_shaders.h"

#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/shader/parameter_range.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

constexpr uint8_t kScreenPixel = 2;
// Texture bindings of the full-screen steps.
constexpr int32_t kScreenFirstSource = 128;
constexpr int32_t kScreenSecondSource = 129;
constexpr int32_t kScreenTargetBinding = 130;
// The merge pass that reads the bound colour target.
constexpr int32_t kMargeTargetPass = 2;
constexpr uint16_t kColorConversionRows = 3;

const qmgl::S_SHADER_PARAMETER_DESC kMargeParameters[1] = {
    {"vScreenSize", kScreenPixel, qmgl::kParameterFloat2, 0},
};
enum ScreenConfigParameter : int32_t { kScColorConversion, kScClearColor, kScGamma, kScDepthInfo };
const qmgl::S_SHADER_PARAMETER_DESC kScreenConfigParameters[4] = {
    {"vColorConversion", kScreenPixel, qmgl::kParameterFloat4, kColorConversionRows},
    {"clClearColor", kScreenPixel, qmgl::kParameterFloat4, 0},
    {"gamma", kScreenPixel, qmgl::kParameterFloat, 0},
    {"vSampleDepthInfo", kScreenPixel, qmgl::kParameterFloat4, 0},
};
const qmgl::S_SHADER_PARAMETER_DESC kShrinkBlendParameters[1] = {
    {"vTexcoordOffset", kScreenPixel, qmgl::kParameterFloat4, 1},
};

int32_t FirstIndex(const qmgl::S_SHADER_PARAMETER_TABLE* range)
{
    return static_cast<int32_t>(range->firstIndex);
}

}  // namespace

// --- MargeRenderTargetShader --------------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* MargeRenderTargetShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 1, kMargeParameters);
}

bool MargeRenderTargetShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    sourceTexture0 = nullptr;
    sourceTexture1 = nullptr;
    return true;
}

void MargeRenderTargetShader::ApplyParameters()
{
    SetFlags(GetFlags() | qmgl::kShaderChoosePrograms);
    qmgl::CGraphicsDevice* device = GetDevice();
    if (GetCurrentPass() == kMargeTargetPass && device != nullptr) {
        const qmgl::CGraphicsContext& context = *device;
        const qmgl::CRenderTarget* target = context.GetRenderTarget(0);
        float size[2] = {};
        if (target != nullptr) {
            m_targetTexture = {};
            m_targetTexture.resource = target->GetTexture();
            m_targetTexture.shaderView = target->GetShaderView();
            m_targetTexture.width = static_cast<uint16_t>(target->GetWidth());
            m_targetTexture.height = static_cast<uint16_t>(target->GetHeight());
            m_targetTexture.count = 1;
            m_targetTexture.packed = qmgl::PackTextureDescription(target->GetEngineFormat(), 0, 1, false);
            WriteBindingTexture(this, kScreenTargetBinding, &m_targetTexture);
            size[0] = static_cast<float>(target->GetWidth());
            size[1] = static_cast<float>(target->GetHeight());
        } else {
            const qmgl::S_VIEWPORT viewport = context.GetViewport(0);
            size[0] = static_cast<float>(viewport.width);
            size[1] = static_cast<float>(viewport.height);
        }
        if (qmgl::CShaderParameterSet* set = GetOwnSet())
            set->SetFloatVector(FirstIndex(GetParameterRange()), qmgl::kParameterFloat2, size);
    } else {
        if (sourceTexture0 != nullptr)
            WriteBindingTexture(this, kScreenFirstSource, sourceTexture0);
        if (sourceTexture1 != nullptr)
            WriteBindingTexture(this, kScreenSecondSource, sourceTexture1);
    }
    CShader::ApplyParameters();
}

// --- ScreenConfigShader --------------------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* ScreenConfigShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 4, kScreenConfigParameters);
}

void ScreenConfigShader::ComputeColorConversion()
{
    const float s = displayVector[0] + displayVector[1];
    colorConversion[0] = {s, 0.0f, 0.0f, 0.0f};
    colorConversion[1] = {0.0f, s, 0.0f, 0.0f};
    colorConversion[2] = {0.0f, 0.0f, s, 0.0f};
}

bool ScreenConfigShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    screenTexture = nullptr;
    depthTexture = nullptr;
    ComputeColorConversion();
    if (qmgl::CShaderParameterSet* set = GetOwnSet())
        set->SetArrayPointer(FirstIndex(GetParameterRange()) + kScColorConversion, colorConversion,
                             sizeof(colorConversion));
    return true;
}

void ScreenConfigShader::ApplyParameters()
{
    SetFlags(GetFlags() | qmgl::kShaderChoosePrograms);
    ComputeColorConversion();
    WriteBindingTexture(this, kScreenFirstSource, screenTexture);
    WriteBindingTexture(this, kScreenSecondSource, depthTexture);
    const int32_t first = FirstIndex(GetParameterRange());
    if (qmgl::CShaderParameterSet* set = GetOwnSet()) {
        set->MarkDirtyRange(first + kScColorConversion, 0, kColorConversionRows);
        set->SetFloatVector(first + kScGamma, qmgl::kParameterFloat, &gamma);
        set->SetFloatVector(first + kScClearColor, qmgl::kParameterFloat4, &clearColor);
        // Without a depth texture the size keeps its last value.
        if (depthTexture != nullptr && depthTexture->width != 0 && depthTexture->height != 0) {
            const float w = depthTexture->width;
            const float h = depthTexture->height;
            depthInfo = {1.0f / w, 1.0f / h, 2.0f / w, 2.0f / h};
            set->SetFloatVector(first + kScDepthInfo, qmgl::kParameterFloat4, &depthInfo);
        }
    }
    CShader::ApplyParameters();
}

// --- ShrinkBlendShader ---------------------------------------------------------------------------------

const qmgl::S_SHADER_PARAMETER_TABLE* ShrinkBlendShader::GetParameterRange()
{
    static qmgl::S_SHADER_PARAMETER_TABLE range{};
    return LinkParameterRange(&range, qmgl::ClassParameterTable<qmgl::CShader>(), 1, kShrinkBlendParameters);
}

bool ShrinkBlendShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    shrinkSource = nullptr;
    texcoordOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    if (qmgl::CShaderParameterSet* set = GetOwnSet())
        set->SetArrayPointer(FirstIndex(GetParameterRange()), &texcoordOffset, sizeof(texcoordOffset));
    return true;
}

void ShrinkBlendShader::ApplyParameters()
{
    SetFlags(GetFlags() | qmgl::kShaderChoosePrograms);
    WriteBindingTexture(this, kScreenFirstSource, shrinkSource);
    if (qmgl::CShaderParameterSet* set = GetOwnSet())
        set->MarkDirtyRange(FirstIndex(GetParameterRange()), 0, 1);
    CShader::ApplyParameters();
}

}  // namespace Graphics
