#include "qmgl/shader/classes/mip_chain_blur_shader.h"

#include <algorithm>
#include <cmath>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_resource_slots.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

enum MipChainParameter : int32_t {
    kMcTexel = 0,
    kMcScale = 1,
    kMcWeight = 2,
    kMcLevel = 3,
    kMcInput = 4,
};
constexpr uint8_t kMcStages = 0x03;
const S_SHADER_PARAMETER_DESC kMipChainParameters[] = {
    {"mcTexel", kMcStages, kParameterFloat4, 0}, {"mcScale", kMcStages, kParameterFloat4, 0},
    {"mcWeight", kMcStages, kParameterFloat4, kMipChainMaxTaps + 1}, {"mcLevel", kMcStages, kParameterFloat4, 0},
    {"mcInput", kMcStages, kParameterFloat4, 0},
};
const S_SHADER_PARAMETER_TABLE kMipChainTable = {nullptr, 0, 5, kMipChainParameters};

constexpr uint32_t kMcModeWord = 0;
constexpr uint32_t kMcTapWord = 1;
constexpr int32_t kMcTwoPassMode = 1;
constexpr int32_t kMcSourceMode = 3;  // every pass reads the starting image
constexpr float kMcDefaultVariance = 25.0f;
// The weights span 256 texels of the chain's width.
constexpr float kMcWeightSpan = 256.0f;
constexpr float kMcWeightEpsilon = 1.1920929e-3f;
constexpr uint32_t kMcPopColourTarget = 1;
constexpr uint32_t kMcAllColours = 7;
constexpr uint32_t kMcAlphaBit = 8;
constexpr uint32_t kMcCullNone = 1;

int32_t McShifted(int32_t size, int32_t shift)
{
    return std::max(1, shift < 31 ? size >> shift : 0);
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetMipChainBlurParameterTable()
{
    return &kMipChainTable;
}

CMipChainBlurShader::CMipChainBlurShader()
{
    std::fill(m_levelIntegers, m_levelIntegers + kMipChainMaxLevels, 16);
}

void CMipChainBlurShader::ReleaseLevelTextures()
{
    for (CTextureObject*& texture : m_levelTextures) {
        if (texture != nullptr)
            texture->ReleaseReference();
        texture = nullptr;
    }
}

void CMipChainBlurShader::ReleaseInputs()
{
    if (m_heldSource != nullptr)
        m_heldSource->ReleaseReference();
    m_heldSource = nullptr;
    m_source = nullptr;
    if (m_chain != nullptr)
        m_chain->ReleaseReference();
    m_chain = nullptr;
    if (m_alternate != nullptr)
        m_alternate->ReleaseReference();
    m_alternate = nullptr;
    ReleaseLevelTextures();
}

void CMipChainBlurShader::Destroy()
{
    ReleaseInputs();
    CShader::Destroy();
}

void CMipChainBlurShader::SetTargetChain(CTextureObject* chain, uint32_t levelCount)
{
    if (chain != nullptr)
        chain->AddReference();
    if (m_chain != nullptr)
        m_chain->ReleaseReference();
    m_chain = chain;
    m_levelCount = levelCount;
}

void CMipChainBlurShader::SetAlternateTarget(CTextureObject* alternate)
{
    if (alternate != nullptr)
        alternate->AddReference();
    if (m_alternate != nullptr)
        m_alternate->ReleaseReference();
    m_alternate = alternate;
}

void CMipChainBlurShader::SetLevelTexture(uint32_t level, CTextureObject* texture)
{
    if (level >= kMipChainMaxLevels)
        return;
    if (texture != nullptr)
        texture->AddReference();
    if (m_levelTextures[level] != nullptr)
        m_levelTextures[level]->ReleaseReference();
    m_levelTextures[level] = texture;
}

void CMipChainBlurShader::SetLevelValues(uint32_t level, int32_t integer, float value)
{
    if (level >= kMipChainMaxLevels)
        return;
    m_levelIntegers[level] = integer;
    m_levelFloats[level] = value;
}

void CMipChainBlurShader::SetVariance(uint32_t set, float variance)
{
    if (set < kMipChainWeightSets)
        m_variances[set] = variance;
}

int32_t CMipChainBlurShader::GetMode() const
{
    return GetStateWord(*this, false, kMcModeWord);
}

int32_t CMipChainBlurShader::GetTapCount() const
{
    // A file's tap count never reaches past the eight taps of the weight block.
    return std::clamp(GetStateWord(*this, false, kMcTapWord), 0, kMipChainMaxTaps);
}

void CMipChainBlurShader::ComputeWeights(float variance, uint32_t set, int32_t size)
{
    if (set >= kMipChainWeightSets)
        return;
    const int32_t c = GetTapCount();
    const float step = size != 0 ? kMcWeightSpan / static_cast<float>(size) : 0.0f;
    float weights[kMipChainMaxTaps + 1] = {1.0f};
    if (std::fabs(variance) > kMcWeightEpsilon) {
        float sum = 1.0f;
        for (int32_t i = 1; i <= c; ++i) {
            const float d = static_cast<float>(i) * step;
            weights[i] = std::exp(-(d * d) / (2.0f * variance));
            sum += 2.0f * weights[i];
        }
        if (std::fabs(sum) > kMcWeightEpsilon) {
            for (int32_t i = 0; i <= c; ++i)
                weights[i] /= sum;
        }
    }
    for (int32_t i = 0; i <= c; ++i)
        (&m_weights[i].x)[set] = weights[i];
}

void CMipChainBlurShader::ComputeWeights(int32_t sourceWidth)
{
    for (uint32_t k = 0; k < kMipChainWeightSets; ++k)
        ComputeWeights(m_variances[k], k, sourceWidth);
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr)
        set->MarkDirtyRange(kMcWeight, 0, static_cast<uint32_t>(GetTapCount() + 1));
}

bool CMipChainBlurShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr)
        set->SetArrayPointer(kMcWeight, m_weights, sizeof(m_weights));
    std::fill(m_variances, m_variances + kMipChainWeightSets, kMcDefaultVariance);
    return true;
}

void CMipChainBlurShader::RecordWriteMask(uint32_t mask)
{
    // Target 0 in bits 16-23, red/green/blue in 24-26, alpha in 28-31.
    const uint32_t word = DL_SET_WRITE_MASK | (mask & kMcAllColours) << 24 | ((mask & kMcAlphaBit) != 0 ? 0xF0000000u : 0u);
    GetDevice()->RecordStateCommand(&word, 1);
}

bool CMipChainBlurShader::Begin()
{
    // A chain longer than the sixteen level slots (or than its texture) is refused.
    if (m_chain == nullptr || m_levelCount == 0 || (m_levelCount == 1 && !HasSource()) ||
        m_levelCount > kMipChainMaxLevels || m_levelCount > m_chain->GetRenderTargetCount())
        return false;
    if (!CShader::Begin())
        return false;
    for (uint32_t slot = 0; slot < kShaderTextureSlots; ++slot)
        SetResourceSlot(static_cast<int32_t>(slot), UnassignedResourceSlot());
    CGraphicsDevice* device = GetDevice();
    const uint64_t blend = device->GetBlendKey();
    m_saved.colourMask = static_cast<uint32_t>(blend & kMcAllColours);
    m_saved.alphaMask = static_cast<uint32_t>(blend & kMcAlphaBit);
    m_saved.blend = (blend >> blend_key::kEnable & 1) != 0;
    m_saved.alphaTest = device->IsAlphaTestEnabled();
    m_saved.depthTest = (device->GetDepthStencilKey() & depth_stencil_key::kDepthTest) != 0;
    m_saved.cull = device->GetCullMode();
    m_saved.viewport = device->GetViewport(0);

    if ((blend & (kMcAllColours | kMcAlphaBit)) != (kMcAllColours | kMcAlphaBit))
        RecordWriteMask(kMcAllColours | kMcAlphaBit);
    if (m_saved.blend)
        RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 0u);
    if (m_saved.alphaTest)
        RecordStateSwitch(device, DL_SET_ALPHA_TEST, 0u);
    if (m_saved.depthTest)
        RecordStateSwitch(device, DL_SET_DEPTH_TEST, 0u);
    if (m_saved.cull != kMcCullNone)
        RecordStateSwitch(device, DL_SET_CULL_MODE, kMcCullNone);
    return true;
}

void CMipChainBlurShader::End()
{
    CGraphicsDevice* device = GetDevice();
    const uint32_t colours = m_saved.colourMask != 0 ? kMcAllColours : 0u;
    if ((device->GetBlendKey() & (kMcAllColours | kMcAlphaBit)) != (colours | m_saved.alphaMask))
        RecordWriteMask(colours | m_saved.alphaMask);
    if (((device->GetBlendKey() >> blend_key::kEnable & 1) != 0) != m_saved.blend)
        RecordStateSwitch(device, DL_SET_BLEND_ENABLE, (m_saved.blend ? 1u : 0u) << 8);
    if (device->IsAlphaTestEnabled() != m_saved.alphaTest)
        RecordStateSwitch(device, DL_SET_ALPHA_TEST, m_saved.alphaTest ? 1u : 0u);
    if (((device->GetDepthStencilKey() & depth_stencil_key::kDepthTest) != 0) != m_saved.depthTest)
        RecordStateSwitch(device, DL_SET_DEPTH_TEST, m_saved.depthTest ? 1u : 0u);
    if (device->GetCullMode() != m_saved.cull)
        RecordStateSwitch(device, DL_SET_CULL_MODE, m_saved.cull);
    device->SetViewports(1, &m_saved.viewport);
    CShader::End();
}

int32_t CMipChainBlurShader::BeginPasses()
{
    CShader::BeginPasses();
    RefreshStateBlockIfDirty();
    const bool twoPass = GetMode() == kMcTwoPassMode;
    if (twoPass && m_chain != nullptr)
        ComputeWeights(m_chain->Record().width);
    const int32_t levels = static_cast<int32_t>(m_levelCount) - (HasSource() ? 0 : 1);
    return (twoPass ? 2 : 1) * std::max(levels, 0);
}

bool CMipChainBlurShader::BeginPass(int32_t pass)
{
    if (pass < 0 || m_chain == nullptr)
        return false;
    const bool twoPass = GetMode() == kMcTwoPassMode;
    const int32_t level = (twoPass ? pass / 2 : pass) + (HasSource() ? 0 : 1);
    if (level >= static_cast<int32_t>(m_levelCount))
        return false;
    CRenderTarget* levelTarget = m_chain->GetRenderTarget(static_cast<uint32_t>(level));
    if (levelTarget == nullptr)
        return false;
    const int32_t width = levelTarget->GetWidth();
    const int32_t height = levelTarget->GetHeight();
    CRenderTarget* target = levelTarget;
    const bool intoAlternate = twoPass && (pass & 1) == 0;
    if (intoAlternate) {
        target = m_alternate != nullptr ? m_alternate->GetRenderTarget(0) : nullptr;
        if (target == nullptr || target->GetWidth() < width || target->GetHeight() < height)
            return false;
    }
    CGraphicsDevice* device = GetDevice();
    if (!device->PushRenderTargets(&target, 1, false, 0, 0))
        return false;
    const S_VIEWPORT viewport{width, height, 0, 0, 0.0f, 1.0f};
    device->SetViewports(1, &viewport);
    if (!CShader::BeginPass(twoPass ? (pass & 1) : 0)) {
        device->PopRenderTargets(kMcPopColourTarget);
        return false;
    }
    if (CShaderParameterSet* set = GetOwnSet(); set != nullptr) {
        const Math::Vector4 texel = ReadParameterVector(set, kMcTexel);
        set->SetVector4(kMcTexel, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height), texel.z, texel.w);
    }
    m_pass = pass;
    m_level = level;
    m_intoAlternate = intoAlternate;
    return true;
}

void CMipChainBlurShader::EndPass()
{
    CShader::EndPass();
    GetDevice()->PopRenderTargets(kMcPopColourTarget);
    m_pass = -1;
}

void CMipChainBlurShader::ApplyParameters()
{
    RefreshStateBlockIfDirty();
    RefreshProgramOptions();
    const int32_t p = m_pass;
    const int32_t mode = GetMode();
    const bool twoPass = mode == kMcTwoPassMode;
    const int32_t chainWidth = m_chain != nullptr ? m_chain->Record().width : 1;
    const int32_t chainHeight = m_chain != nullptr ? m_chain->Record().height : 1;

    const CTextureObject* input = nullptr;
    int32_t w = 1;
    int32_t h = 1;
    if (twoPass && (p & 1) != 0) {
        input = m_alternate;
        if (m_alternate != nullptr) {
            w = m_alternate->Record().width;
            h = m_alternate->Record().height;
        }
    } else {
        const int32_t k = twoPass ? p / 2 : p;
        int32_t index = 0;
        if (HasSource()) {
            if (mode == kMcSourceMode || p == 0) {
                input = m_source;
                w = m_source->Record().width;
                h = m_source->Record().height;
                index = -1;
            } else {
                index = k - 1;
                w = McShifted(chainWidth, k - 1);
                h = McShifted(chainHeight, k - 1);
            }
        } else if (mode == kMcSourceMode) {
            w = chainWidth;
            h = chainHeight;
        } else {
            index = k;
            w = McShifted(chainWidth, k);
            h = McShifted(chainHeight, k);
        }
        if (index >= 0)
            input = index < static_cast<int32_t>(kMipChainMaxLevels) ? m_levelTextures[index] : nullptr;
    }
    m_input = input;
    w = std::max(w, 1);
    h = std::max(h, 1);
    SetResourceSlot(0, input != nullptr ? &input->Record() : nullptr);

    CShaderParameterSet* set = GetOwnSet();
    CGraphicsDevice* device = GetDevice();
    if (set != nullptr && twoPass) {
        if ((p & 1) != 0 && m_alternate != nullptr) {
            const CRenderTarget* target = device->GetRenderTarget(0);
            const float aw = static_cast<float>(std::max<int32_t>(m_alternate->Record().width, 1));
            const float ah = static_cast<float>(std::max<int32_t>(m_alternate->Record().height, 1));
            const float tw = target != nullptr ? static_cast<float>(target->GetWidth()) : 0.0f;
            const float th = target != nullptr ? static_cast<float>(target->GetHeight()) : 0.0f;
            set->SetVector4(kMcScale, 1.0f / ah, tw / aw, th / ah, 0.0f);
        } else if ((p & 1) == 0) {
            const int32_t viewportWidth = std::max(device->GetViewport(0).width, 1);
            set->SetVector4(kMcScale, 1.0f / static_cast<float>(viewportWidth), 0.0f, 0.0f, 0.0f);
        }
    }
    if (set != nullptr && !twoPass) {
        const int32_t i = HasSource() ? p : p + 1;
        if (i >= 0 && i < static_cast<int32_t>(kMipChainMaxLevels)) {
            const Math::Vector4 current = ReadParameterVector(set, kMcLevel);
            const float f = m_levelFloats[i];
            set->SetVector4(kMcLevel, current.x, current.y, static_cast<float>(m_levelIntegers[i]), f * f * f * f);
        }
    }
    if (set != nullptr) {
        const float fw = static_cast<float>(w);
        const float fh = static_cast<float>(h);
        set->SetVector4(kMcInput, fw, fh, 1.0f / fw, 1.0f / fh);
    }
    CShader::ApplyParameters();
}

bool CMipChainBlurShader::IsStateBlockEqual(const void* a, const void* b) const
{
    if (!CShader::IsStateBlockEqual(a, b))
        return false;
    const int32_t modeA = ReadStateBlockWord(*this, a, kMcModeWord);
    if (modeA != ReadStateBlockWord(*this, b, kMcModeWord))
        return false;
    return modeA != kMcTwoPassMode || ReadStateBlockWord(*this, a, kMcTapWord) == ReadStateBlockWord(*this, b, kMcTapWord);
}

}  // namespace qmgl
