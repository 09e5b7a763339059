#include "qmgl/scl/shader/layout_shader.h"

#include <cstring>

#include "qmgl/core/resource.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/shader/device_render_state.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl::scl {

namespace {

// The parameter table of the 24 constants, made once from the constant
// table: the class code is the stage mask, the value type and the array
// count are those of the declaration word.
struct S_LAYOUT_PARAMETER_TABLE {
    S_SHADER_PARAMETER_DESC entries[kLayoutConstantCount];
    S_SHADER_PARAMETER_TABLE table;

    S_LAYOUT_PARAMETER_TABLE()
    {
        uint32_t count = 0;
        const S_LAYOUT_SHADER_CONSTANT* constants = GetLayoutShaderConstants(&count);
        for (uint32_t n = 0; n < kLayoutConstantCount; ++n) {
            const uint32_t word = constants[n].declaration;
            const uint32_t elements = (word >> 16) & 0xFF;
            entries[n] = S_SHADER_PARAMETER_DESC{constants[n].name, static_cast<uint8_t>(word & 0xFF),
                                                 static_cast<uint8_t>(LayoutConstantType(word)),
                                                 static_cast<uint16_t>(elements > 1 ? elements : 0)};
        }
        table = S_SHADER_PARAMETER_TABLE{nullptr, 0, kLayoutConstantCount, entries};
    }
};

// Clears: every colour target, and every target with depth and stencil.
constexpr uint32_t kClearColours = 15;
constexpr uint32_t kClearEverything = 63;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kShaderQuadColour = 0xFFFFFFFFu;
constexpr uint32_t kShaderPopTargets = 1;
constexpr uint32_t kShaderAllTargets = 0xFF;
// 2D target constants of the device's 2D pixel programs.
constexpr uint32_t k2DPlainTarget = 0;
constexpr uint32_t k2DOpaqueCopy = 3;
constexpr float kWholeTexture[4] = {0.0f, 0.0f, 1.0f, 1.0f};

int32_t ScaledByTarget(int32_t value, double numerator, double denominator)
{
    return denominator != 0.0 ? static_cast<int32_t>(value * numerator / denominator) : 0;
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetLayoutShaderParameterTable()
{
    static const S_LAYOUT_PARAMETER_TABLE table;
    return &table.table;
}

// ---- CShader ----------------------------------------------------------------------

void CLayoutShader::Destroy()
{
    SetTextures(nullptr, nullptr, m_copySource != 0);
    NotifyAccessories(kAccessoryKind, nullptr, nullptr);
    m_third = nullptr;
    m_overlay = nullptr;
    CShader::Destroy();
}

bool CLayoutShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    SetFlags(GetFlags() | 1u);
    m_mode = kModeNone;
    m_rectangle[0] = 0;
    m_rectangle[1] = 0;
    m_rectangle[2] = 256;
    m_rectangle[3] = 256;
    m_coloursDirty = 1;
    m_gamma = 1.0f;
    m_white = 0xFFFFFF;
    m_black = 0;
    m_copySource = 1;
    m_texelScale = 1.0f;
    SetTextures(nullptr, nullptr, true);
    m_sourceSize[0] = m_sourceSize[1] = 0;
    m_regionFlag = 0;
    std::memset(m_region, 0, sizeof(m_region));
    std::memset(m_cachedWhite, 0, sizeof(m_cachedWhite));
    std::memset(m_cachedBlack, 0, sizeof(m_cachedBlack));
    std::memset(m_weights, 0, sizeof(m_weights));
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr && set->GetParameterCount() > kLayoutGaussianWeight)
        set->SetArrayPointer(kLayoutGaussianWeight, m_weights, sizeof(m_weights));
    m_third = nullptr;
    NotifyAccessories(kAccessoryKind, nullptr, nullptr);
    m_subArea = 0;
    std::memset(m_subRect, 0, sizeof(m_subRect));
    m_overlay = nullptr;
    return true;
}

bool CLayoutShader::Begin()
{
    if ((m_mode == 1 || m_mode == 2) && (m_source == nullptr || m_work == nullptr))
        return false;
    if (m_mode >= 4 && m_mode <= 6 && m_third == nullptr)
        return false;
    return CShader::Begin();
}

bool CLayoutShader::IsStateBlockEqual(const void* a, const void* b) const
{
    if (!CShader::IsStateBlockEqual(a, b))
        return false;
    for (uint32_t n = 0; n < kSwitchCount; ++n)
        if (ReadStateBlockWord(*this, a, n) != ReadStateBlockWord(*this, b, n))
            return false;
    return true;
}

void CLayoutShader::NotifyAccessories(int32_t kind, const void* data, void* object)
{
    if (kind != kAccessoryKind)
        return;
    auto* accessory = static_cast<CResource*>(object);
    if (accessory != nullptr)
        accessory->AddReference();
    if (m_accessory != nullptr)
        m_accessory->ReleaseReference();
    m_accessory = accessory;
    m_accessoryData = data;
}

// ---- render-target work --------------------------------------------------------------

void CLayoutShader::RecordBlend(bool on)
{
    const uint32_t word = MakeCommand(DL_SET_BLEND_ENABLE, on ? 0x0100u : 0x0000u);
    GetDevice()->RecordStateCommand(&word, 1);
}

void CLayoutShader::RecordAlphaTestOff()
{
    const uint32_t word = MakeCommand(DL_SET_ALPHA_TEST, 0);
    GetDevice()->RecordStateCommand(&word, 1);
}

void CLayoutShader::RecordBlendWord(uint32_t blendWord)
{
    const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, kShaderAllTargets), blendWord};
    GetDevice()->RecordStateCommand(words, 2);
}

bool CLayoutShader::PushTarget(CTextureObject* texture, uint32_t clearFlags, uint32_t clearColour)
{
    CRenderTarget* target = texture != nullptr ? texture->GetRenderTarget(0) : nullptr;
    if (target == nullptr)
        return false;
    return GetDevice()->PushRenderTargets(&target, 1, true, clearFlags, clearColour);
}

void CLayoutShader::DrawTargetQuad(const int32_t rect[4], const float uv[4])
{
    GetDevice()->DrawQuadI(rect, uv, kShaderQuadColour, 0.0f);
}

bool CLayoutShader::BeginBlurPass()
{
    CGraphicsDevice* device = GetDevice();
    if (m_source == nullptr || m_work == nullptr)
        return false;
    const int32_t sourceW = static_cast<int32_t>(m_sourceSize[0]);
    const int32_t sourceH = static_cast<int32_t>(m_sourceSize[1]);
    const int32_t wholeSource[4] = {0, 0, sourceW, sourceH};
    // 1. The screen into the source texture (or the overlay into a sub-area of it).
    if (m_copySource != 0) {
        if (m_subArea == 0) {
            CRenderTarget* source = m_source->GetRenderTarget(0);
            if (source != nullptr)
                device->BlitToRenderTarget(0, wholeSource, source, nullptr);
        } else if (PushTarget(m_source, kClearColours, 0)) {
            RecordTargetClear(device, kClearColours, kOpaqueBlack, 1.0f);
            if (device->Begin2D()) {
                device->SetPixelTexture(0, m_overlay != nullptr ? &m_overlay->Record() : nullptr);
                device->Set2DPixelShader(k2DOpaqueCopy, nullptr);
                RecordBlend(false);
                int32_t rect[4];
                GetSourceRect(rect);
                DrawTargetQuad(rect, kWholeTexture);
                device->Set2DVertexShader(nullptr);
                device->Set2DPixelShader(k2DPlainTarget, nullptr);
                RecordBlendWord(kOverlayBlendWord);
                RecordBlend(true);
                DrawTargetQuad(wholeSource, kWholeTexture);
                device->End2D();
            }
            device->PopRenderTargets(kShaderPopTargets);
        }
    }
    // 2. An effect rectangle smaller than the target: the source is fitted
    // into the work texture first.
    if (m_rectangle[2] - m_rectangle[0] != m_targetSize[0] || m_rectangle[3] - m_rectangle[1] != m_targetSize[1]) {
        if (PushTarget(m_work, kClearColours, kOpaqueBlack)) {
            if (device->Begin2D()) {
                device->Set2DPixelShader(k2DOpaqueCopy, nullptr);
                device->SetPixelTexture(0, &m_source->Record());
                RecordBlend(false);
                DrawTargetQuad(wholeSource, kWholeTexture);
                device->End2D();
            }
            device->PopRenderTargets(kShaderPopTargets);
        }
    }
    // 3. The pass draws into the work texture.
    if (!PushTarget(m_work, 0, 0))
        return false;
    RecordBlend(false);
    return true;
}

bool CLayoutShader::BeginPass(int32_t pass)
{
    switch (m_mode) {
    case 1:
        if (!BeginBlurPass())
            return false;
        break;
    case 2:
        if (m_subArea != 0) {
            if (!PushTarget(m_source, 0, 0))
                return false;
            RecordBlendWord(kSubAreaBlendWord);
        }
        break;
    case 4:
    case 5: {
        if (pass != 0 || m_third == nullptr)
            return false;
        CGraphicsDevice* device = GetDevice();
        const CRenderTarget* screen = device->GetRenderTarget(0);
        CRenderTarget* copy = m_third->GetRenderTarget(0);
        if (screen != nullptr && copy != nullptr) {
            const double w = screen->GetWidth();
            const double h = screen->GetHeight();
            const int32_t rect[4] = {ScaledByTarget(m_rectangle[0], w, m_targetSize[0]), ScaledByTarget(m_rectangle[1], h, m_targetSize[1]),
                                     ScaledByTarget(m_rectangle[2], w, m_targetSize[0]), ScaledByTarget(m_rectangle[3], h, m_targetSize[1])};
            device->BlitToRenderTarget(0, rect, copy, nullptr);
        }
        break;
    }
    default:
        break;
    }
    return CShader::BeginPass(m_mode);
}

void CLayoutShader::EndComposePass()
{
    CGraphicsDevice* device = GetDevice();
    device->PopRenderTargets(kShaderPopTargets);
    RecordTargetClear(device, kClearEverything, kOpaqueBlack, 1.0f);
    if (!device->Begin2D())
        return;
    device->Set2DPixelShader(k2DOpaqueCopy, nullptr);
    device->SetPixelTexture(0, &m_source->Record());
    RecordBlendWord(kComposeBlendWord);
    RecordBlend(true);
    int32_t source[4];
    GetSourceRect(source);
    const CRenderTarget* screen = device->GetRenderTarget(0);
    const int32_t whole[4] = {0, 0, screen != nullptr ? screen->GetWidth() : 0,
                              screen != nullptr ? screen->GetHeight() : 0};
    const float sw = m_sourceSize[0] != 0 ? static_cast<float>(m_sourceSize[0]) : 1.0f;
    const float sh = m_sourceSize[1] != 0 ? static_cast<float>(m_sourceSize[1]) : 1.0f;
    const float uv[4] = {source[0] / sw, source[1] / sh, source[2] / sw, source[3] / sh};
    DrawTargetQuad(whole, uv);
    device->End2D();
}

void CLayoutShader::EndPass()
{
    CShader::EndPass();
    if (m_mode == 1) {
        RecordBlend(false);
        RecordAlphaTestOff();
        GetDevice()->PopRenderTargets(kShaderPopTargets);
        m_mode = 2;
    } else if (m_mode == 2) {
        RecordBlend(false);
        RecordAlphaTestOff();
        if (m_subArea != 0 && m_source != nullptr)
            EndComposePass();
    }
}

// ---- parameters -------------------------------------------------------------------

void CLayoutShader::Upload(int32_t reg, const void* value)
{
    const uint32_t declaration = GetLayoutShaderConstants(nullptr)[reg].declaration;
    const auto type = static_cast<int32_t>(LayoutConstantType(declaration));
    const uint32_t count = LayoutConstantCount(declaration);
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr && set->GetParameterCount() > reg) {
        if (set->Records()[reg].elementCount != 0)
            set->SetConstant(reg, type, count, value);
        else
            set->SetFloatVector(reg, type, value);
        return;
    }
    SetParameter(static_cast<uint32_t>(reg), type, count, value, nullptr);
}

void CLayoutShader::UploadColours()
{
    S_LAYOUT_SHADER_SWITCHES switches = ReadSwitches();
    if (m_coloursDirty != 0) {
        switches.s20 = ConvertLayoutColours(m_white, m_black, m_gamma, m_cachedWhite, m_cachedBlack) ? 1 : 0;
        Upload(kLayoutBlackColour, m_cachedBlack);
        Upload(kLayoutWhiteColour, m_cachedWhite);
        Upload(kLayoutGamma, &m_gamma);
        m_coloursDirty = 0;
    } else if (m_cachedWhite[3] != 0.0f || m_cachedBlack[3] != 0.0f) {
        switches.s20 = 1;
        Upload(kLayoutBlackColour, m_cachedBlack);
        Upload(kLayoutWhiteColour, m_cachedWhite);
    } else {
        switches.s20 = 0;
    }
    WriteSwitches(switches);
}

void CLayoutShader::ApplyParameters()
{
    if (m_mode == 1 || m_mode == 2) {
        const float w = m_targetSize[0] != 0 ? m_texelScale / static_cast<float>(m_targetSize[0]) : 0.0f;
        const float h = m_targetSize[1] != 0 ? m_texelScale / static_cast<float>(m_targetSize[1]) : 0.0f;
        Upload(kLayoutPerPixelH, &w);
        Upload(kLayoutPerPixelV, &h);
        Upload(kLayoutBlurRegion, m_region);
    }
    UploadColours();
    RefreshStateBlockIfDirty();
    CShader::ApplyParameters();
    if (m_mode == 6 && GetDevice() != nullptr && m_accessorySlot != kNoSamplerSlot && m_accessorySlot >= 0)
        GetDevice()->SetStageTexture(kStagePixel, static_cast<uint32_t>(m_accessorySlot),
                                     static_cast<const S_TEXTURE*>(m_accessoryData));
}

// ---- switches and presets ----------------------------------------------------------

S_LAYOUT_SHADER_SWITCHES CLayoutShader::ReadSwitches() const
{
    S_LAYOUT_SHADER_SWITCHES switches;
    int32_t* words[kSwitchCount] = {&switches.s0,  &switches.s4,  &switches.s8, &switches.s12,
                                    &switches.s16, &switches.s20, &switches.s24};
    for (uint32_t n = 0; n < kSwitchCount; ++n)
        *words[n] = GetStateWord(*this, true, n);
    return switches;
}

void CLayoutShader::WriteSwitches(const S_LAYOUT_SHADER_SWITCHES& switches)
{
    const int32_t words[kSwitchCount] = {switches.s0,  switches.s4,  switches.s8, switches.s12,
                                         switches.s16, switches.s20, switches.s24};
    for (uint32_t n = 0; n < kSwitchCount; ++n)
        SetPendingStateWord(*this, n, words[n]);
}

void CLayoutShader::SetSwitch(uint32_t n, int32_t value)
{
    if (n < kSwitchCount)
        SetPendingStateWord(*this, n, value);
}

int32_t CLayoutShader::GetSwitch(uint32_t n) const
{
    return n < kSwitchCount ? GetStateWord(*this, true, n) : 0;
}

void CLayoutShader::SelectPreset(int32_t mode, int32_t a, int32_t b, int32_t flag)
{
    S_LAYOUT_SHADER_SWITCHES switches = ReadSwitches();
    if (ApplyLayoutModePreset(mode, a, b, flag, &switches) < 0)
        return;
    m_mode = mode;
    WriteSwitches(switches);
}

// ---- constant setters -----------------------------------------------------------------

void CLayoutShader::SetBlendModes(const S_LAYOUT_BLEND_MODES* texture1, const S_LAYOUT_BLEND_MODES* texture2)
{
    S_LAYOUT_SHADER_SWITCHES switches = ReadSwitches();
    constexpr int32_t kUnset = INT32_MIN;
    int32_t registers[4] = {kUnset, kUnset, kUnset, kUnset};
    ApplyLayoutBlendModes(texture1, texture2, registers, &switches);
    for (int32_t n = 0; n < 4; ++n)
        if (registers[n] != kUnset)
            Upload(kLayoutBlend1Colour + n, &registers[n]);
    WriteSwitches(switches);
}

void CLayoutShader::SetScaleForIndirect(const float pair[2]) { Upload(kLayoutIndirectScale, pair); }
void CLayoutShader::SetSaturation(float value) { Upload(kLayoutSaturation, &value); }

void CLayoutShader::SetGaussianSigma(float sigma)
{
    ComputeLayoutGaussianWeights(sigma, m_weights);
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr && set->GetParameterCount() > kLayoutGaussianWeight)
        set->MarkDirtyRange(kLayoutGaussianWeight, 0, 10);
    else
        Upload(kLayoutGaussianWeight, m_weights);
}

void CLayoutShader::SetContrast(int32_t a, int32_t b, int32_t c)
{
    const int32_t values[3] = {a, b, c};
    Upload(kLayoutContrast, values);
}

void CLayoutShader::SetDistortionFrequency(float value) { Upload(kLayoutDistortionFrequency, &value); }
void CLayoutShader::SetDistortionAmplitude(float value) { Upload(kLayoutDistortionAmplitude, &value); }
void CLayoutShader::SetDistortionSpeed(float value) { Upload(kLayoutDistortionSpeed, &value); }
void CLayoutShader::SetEffectStrength(float value) { Upload(kLayoutEffectStrength, &value); }
void CLayoutShader::SetEffectTime(float value) { Upload(kLayoutEffectTime, &value); }

void CLayoutShader::SetFxaa(float a, float b, float c, float d)
{
    const int32_t w = m_third != nullptr ? m_third->Record().width : 0;
    const int32_t h = m_third != nullptr ? m_third->Record().height : 0;
    const float stepH = w != 0 ? 1.0f / static_cast<float>(w) : 0.0f;
    const float stepV = h != 0 ? 1.0f / static_cast<float>(h) : 0.0f;
    const int32_t size[2] = {w, h};
    const float values[4] = {a, b, c, d};
    Upload(kLayoutPerPixelH, &stepH);
    Upload(kLayoutPerPixelV, &stepV);
    Upload(kLayoutFxaaSize, size);
    Upload(kLayoutFxaaParams, values);
}

void CLayoutShader::SetRadialBlur(float a, float b)
{
    float values[3];
    ComputeLayoutRadialBlur(a, b, values);
    Upload(kLayoutRadialBlur, values);
}

void CLayoutShader::SetFocalDepth(float value) { Upload(kLayoutFocalDepth, &value); }

void CLayoutShader::SetDepthOfField(float a, float b, float c, float d)
{
    const float values[4] = {a, b, c, d};
    Upload(kLayoutDepthOfField, values);
}

void CLayoutShader::SetWhiteColour(uint32_t rgb)
{
    if (((rgb ^ m_white) & 0xFFFFFF) == 0)
        return;
    m_white = rgb;
    m_coloursDirty = 1;
}

void CLayoutShader::SetBlackColour(uint32_t rgb)
{
    if (((rgb ^ m_black) & 0xFFFFFF) == 0)
        return;
    m_black = rgb;
    m_coloursDirty = 1;
}

void CLayoutShader::SetGamma(float gamma)
{
    const float value = NormaliseLayoutGamma(gamma);
    if (value == m_gamma)
        return;
    m_gamma = value;
    m_coloursDirty = 1;
}

void CLayoutShader::SetBlurRegion(bool flag)
{
    ComputeLayoutBlurRegion(m_rectangle, m_targetSize[0], m_targetSize[1], m_sourceSize[0], m_region);
    m_regionFlag = flag ? 1 : 0;
}

// ---- set-up ---------------------------------------------------------------------------

bool CLayoutShader::SetTextures(CTextureObject* source, CTextureObject* work, bool copySource)
{
    if (source != nullptr)
        source->AddReference();
    if (work != nullptr)
        work->AddReference();
    if (m_source != nullptr)
        m_source->ReleaseReference();
    if (m_work != nullptr)
        m_work->ReleaseReference();
    m_source = source;
    m_work = work;
    m_sourceSize[0] = source != nullptr ? source->Record().width : 0;
    m_sourceSize[1] = source != nullptr ? source->Record().height : 0;
    m_copySource = copySource ? 1 : 0;
    return true;
}

void CLayoutShader::SetOverlay(bool subArea, const int32_t rect[4], CTextureObject* overlay)
{
    m_subArea = subArea ? 1 : 0;
    for (int32_t n = 0; n < 4; ++n)
        m_subRect[n] = rect != nullptr ? rect[n] : 0;
    m_overlay = overlay;
}

void CLayoutShader::SetRectangle(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    m_rectangle[0] = x0;
    m_rectangle[1] = y0;
    m_rectangle[2] = x1;
    m_rectangle[3] = y1;
}

void CLayoutShader::SetTargetSize(int32_t width, int32_t height)
{
    m_targetSize[0] = width;
    m_targetSize[1] = height;
}

void CLayoutShader::GetSourceRect(int32_t out[4]) const
{
    const double sw = m_sourceSize[0];
    const double sh = m_sourceSize[1];
    if (m_subArea != 0) {
        out[0] = ScaledByTarget(m_subRect[0], sw, m_targetSize[0]);
        out[1] = ScaledByTarget(m_subRect[1], sh, m_targetSize[1]);
        out[2] = ScaledByTarget(m_subRect[2], sw, m_targetSize[0]);
        out[3] = ScaledByTarget(m_subRect[3], sh, m_targetSize[1]);
        return;
    }
    out[0] = 0;
    out[1] = 0;
    out[2] = static_cast<int32_t>(m_sourceSize[0]);
    out[3] = static_cast<int32_t>(m_sourceSize[1]);
}

}  // namespace qmgl::scl
