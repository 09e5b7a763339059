#include "qmgl/shader/classes/gaussian_blur_shader.h"

#include <cmath>
#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"

namespace qmgl {
namespace {

enum GaussianParameter : int32_t {
    kVariance = 0,      // "gbDis"
    kSourceHalfTexel = 1,  // "gbPix"
    kBlurOffsets = 2,       // "gbOff"
    kWeights = 3,       // "gbW"
    kTargetHalfTexel = 4,  // "vLMOf"
};
const S_SHADER_PARAMETER_DESC kGaussianParameters[] = {
    {"gbDis", 0x00, kParameterFloat3, 0},
    {"gbPix", 0x03, kParameterFloat2, 0},
    {"gbOff", 0x03, kParameterFloat2, kGaussianRows},
    {"gbW", 0x02, kParameterFloat4, kGaussianRows},
    {"vLMOf", 0x03, kParameterFloat2, 0},
};
const S_SHADER_PARAMETER_TABLE kGaussianTable = {nullptr, 0, 5, kGaussianParameters};

// State-block words.
constexpr uint32_t kBlurTapWord = 0;
constexpr uint32_t kBlurFlagWord = 1;
constexpr uint32_t kBlurBlendWord = 2;
// The extended block's words: a plain word, and the pass-state override's blend and flag.
constexpr uint32_t kBlurExWord3 = 3;
constexpr uint32_t kBlurExBlendWord = 4;
constexpr uint32_t kBlurExFlagWord = 5;
// Variances at or below this keep only the centre; sums at or below it are not divided by.
constexpr float kVarianceEpsilon = 0.0011920929f;
constexpr float kDefaultVariance[3] = {25.0f, 5.0f, 0.0f};
// File passes of the blur.
constexpr int32_t kHorizontalFilePass = 1;
constexpr int32_t kVerticalFilePass = 2;
constexpr int32_t kSecondFilePass = 3;
// The input whose value turns blending on, and whose slot gets the destination.
constexpr int32_t kBlurBlendInputCode = 128;
// Targets are sampled clamped and unfiltered across the kept bits.
constexpr uint16_t kTargetSamplingBits = 0x1400;
constexpr uint32_t kClearAll = 15;
constexpr uint32_t kPopColourTargets = 1;
constexpr uint32_t kBlurPixelSlots = 16;
constexpr uint32_t kBlurNoCulling = 1;
constexpr uint32_t kAllChannels = 0xF;
constexpr uint32_t kBlurTriangleStrip = 4;

// The quad: position (three floats), texture coordinate (two floats).
constexpr uint32_t kQuadStride = 20;
constexpr float kBlurQuadVertices[4][5] = {
    {-1.0f, 1.0f, 0.5f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.5f, 1.0f, 0.0f},
    {-1.0f, -1.0f, 0.5f, 0.0f, 1.0f},
    {1.0f, -1.0f, 0.5f, 1.0f, 1.0f},
};
static_assert(sizeof(kBlurQuadVertices) == 4 * kQuadStride);
constexpr uint8_t kElementFloat3 = 2;
constexpr uint8_t kElementFloat2 = 1;
constexpr uint8_t kBlurSemanticPosition = 0;
constexpr uint8_t kBlurSemanticTexCoord = 5;
constexpr S_VERTEX_ELEMENT kGaussianQuadElements[2] = {
    {0, 0, kElementFloat3, 0, kBlurSemanticPosition, 0},
    {0, 12, kElementFloat2, 0, kBlurSemanticTexCoord, 0},
};

int32_t ClampTaps(int32_t taps)
{
    return taps < 1 ? 1 : taps > kGaussianMaxTaps ? kGaussianMaxTaps : taps;
}

void ChannelWeights(float variance, uint32_t channel, int32_t taps, int32_t width, bool flat,
                    Math::Vector4 weights[kGaussianRows])
{
    float* column[kGaussianRows];
    for (uint32_t i = 0; i < kGaussianRows; ++i)
        column[i] = &weights[i].x + channel;
    *column[0] = 1.0f;
    for (uint32_t i = 1; i < kGaussianRows; ++i)
        *column[i] = 0.0f;
    if (std::fabs(variance) <= kVarianceEpsilon)
        return;
    const float s = width != 0 ? 256.0f / static_cast<float>(width) : 0.0f;
    const float g = 1.0f / variance;
    float sum = 1.0f;
    for (int32_t i = 1; i <= taps; ++i) {
        const float distance = flat ? (2.0f * static_cast<float>(i - 1) + 1.5f) * s : static_cast<float>(i) * s;
        *column[i] = std::exp(-0.5f * distance * distance * g);
        sum += 2.0f * *column[i];
    }
    if (std::fabs(sum) > kVarianceEpsilon) {
        for (int32_t i = 0; i <= taps; ++i)
            *column[i] /= sum;
    }
}

CRenderTarget* TargetOf(CTextureObject* texture)
{
    return texture != nullptr ? texture->GetRenderTarget(0) : nullptr;
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetGaussianBlurParameterTable()
{
    return &kGaussianTable;
}

void ComputeGaussianWeights(const float variance[3], int32_t taps, int32_t sourceWidth, bool flat,
                            Math::Vector4 weights[kGaussianRows])
{
    const int32_t n = ClampTaps(taps);
    for (uint32_t c = 0; c < 3; ++c)
        ChannelWeights(variance[c], c, n, sourceWidth, flat, weights);
    float widest = variance[0];
    widest = variance[1] > widest ? variance[1] : widest;
    widest = variance[2] > widest ? variance[2] : widest;
    ChannelWeights(widest, 3, n, sourceWidth, flat, weights);
}

void ComputeGaussianOffsets(int32_t width, int32_t height, bool flat, float horizontal[kGaussianRows][2],
                            float vertical[kGaussianRows][2])
{
    const float w = width != 0 ? 1.0f / static_cast<float>(width) : 0.0f;
    const float h = height != 0 ? 1.0f / static_cast<float>(height) : 0.0f;
    const float step = flat ? 2.0f : 1.0f;
    const float start = flat ? 1.5f : 1.0f;
    for (uint32_t i = 0; i < kGaussianRows; ++i) {
        const float at = start + static_cast<float>(i) * step;
        horizontal[i][0] = at * w;
        horizontal[i][1] = 0.0f;
        vertical[i][0] = 0.0f;
        vertical[i][1] = at * h;
    }
}

// --- CGaussianBlurShader -------------------------------------------------------------------------

CGaussianBlurShader::CGaussianBlurShader()
{
    SetFlags(GetFlags() | 1u);
}

void CGaussianBlurShader::Destroy()
{
    if (m_quadFormat != nullptr)
        CSafeResource::Release(m_quadFormat);
    m_quadFormat = nullptr;
    if (m_quadBuffer != nullptr)
        m_quadBuffer->ReleaseReference();
    m_quadBuffer = nullptr;
    for (CTextureObject** texture : {&m_source, &m_intermediate, &m_destination}) {
        if (*texture != nullptr)
            (*texture)->ReleaseReference();
        *texture = nullptr;
    }
    CShader::Destroy();
}

bool CGaussianBlurShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr) {
        set->SetArrayPointer(kBlurOffsets, m_horizontal, sizeof(m_horizontal));
        set->SetArrayPointer(kWeights, m_weights, sizeof(m_weights));
        set->SetVector3(kVariance, kDefaultVariance[0], kDefaultVariance[1], kDefaultVariance[2]);
    }
    m_cachedWidth = 0;
    m_cachedHeight = 0;
    m_flat = 0;
    if (m_quadFormat == nullptr)
        m_quadFormat = GetDevice()->AcquireVertexFormat(kGaussianQuadElements, 2);
    if (m_quadBuffer == nullptr)
        m_quadBuffer = GetDevice()->CreateVertexBuffer(kBlurQuadVertices, sizeof(kBlurQuadVertices), 0);
    return m_quadFormat != nullptr && m_quadBuffer != nullptr;
}

bool CGaussianBlurShader::SetTargets(CTextureObject* source, CTextureObject* intermediate,
                                     CTextureObject* destination)
{
    if (intermediate == source || intermediate == destination)
        return false;
    CTextureObject* next[3] = {source, intermediate, destination};
    CTextureObject** held[3] = {&m_source, &m_intermediate, &m_destination};
    for (uint32_t n = 0; n < 3; ++n) {
        if (next[n] != nullptr) {
            S_TEXTURE& record = next[n]->Record();
            record.sampler0 = static_cast<uint16_t>((record.sampler0 & kShadowSamplerKeptBits) | kTargetSamplingBits);
            next[n]->AddReference();
        }
        if (*held[n] != nullptr)
            (*held[n])->ReleaseReference();
        *held[n] = next[n];
    }
    CShaderParameterSet* set = GetOwnSet();
    if (destination != nullptr && set != nullptr && destination->Record().width != 0 &&
        destination->Record().height != 0) {
        const float half[2] = {0.5f / destination->Record().width, 0.5f / destination->Record().height};
        set->SetFloatVector(kTargetHalfTexel, kParameterFloat2, half);
    }
    return true;
}

void CGaussianBlurShader::SetTapCount(int32_t taps)
{
    SetPendingStateWord(*this, kBlurTapWord, ClampTaps(taps));
}

void CGaussianBlurShader::SetFlag(bool on)
{
    SetPendingStateWord(*this, kBlurFlagWord, on ? 1 : 0);
}

void CGaussianBlurShader::SetBlend(int32_t blend)
{
    SetPendingStateWord(*this, kBlurBlendWord, blend);
}

void CGaussianBlurShader::SetFlatMode(bool flat)
{
    if ((m_flat != 0) == flat)
        return;
    m_flat = flat ? 1 : 0;
    if (CShaderParameterSet* set = GetOwnSet())
        set->m_dirtyMask |= CShaderParameterSet::DirtyBit(kVariance);
    m_cachedWidth = 0;
    m_cachedHeight = 0;
}

int32_t CGaussianBlurShader::GetTapCount() const
{
    return GetCurrentStateBlock() != nullptr ? ClampTaps(GetStateWord(*this, false, kBlurTapWord)) : 0;
}

bool CGaussianBlurShader::GetFlag() const
{
    return GetStateWord(*this, false, kBlurFlagWord) != 0;
}

int32_t CGaussianBlurShader::GetBlend() const
{
    return GetStateWord(*this, false, kBlurBlendWord);
}

void CGaussianBlurShader::UpdateWeights()
{
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return;
    float variance[3];
    std::memcpy(variance, set->Records()[kVariance].value, sizeof(variance));
    ComputeGaussianWeights(variance, GetTapCount(), m_cachedWidth, m_flat != 0, m_weights);
    set->MarkDirtyRange(kWeights, 0, kGaussianRows);
}

CGaussianBlurShader::SavedStates CGaussianBlurShader::CurrentStates() const
{
    const CGraphicsDevice& device = *GetDevice();
    SavedStates states;
    states.depthWrite = (device.GetDepthStencilKey() & depth_stencil_key::kDepthWrite) != 0;
    states.depthTest = (device.GetDepthStencilKey() & depth_stencil_key::kDepthTest) != 0;
    states.blendEnable = (device.GetBlendKey() >> blend_key::kEnable & 1) != 0;
    states.alphaTest = device.IsAlphaTestEnabled();
    states.cull = device.GetCullMode();
    states.writeMask = static_cast<uint32_t>(device.GetBlendKey() & kAllChannels);
    return states;
}

void CGaussianBlurShader::ApplyStates(const SavedStates& states)
{
    CGraphicsDevice* device = GetDevice();
    RecordStateSwitch(device, DL_SET_DEPTH_WRITE, states.depthWrite ? 1 : 0);
    RecordStateSwitch(device, DL_SET_DEPTH_TEST, states.depthTest ? 1 : 0);
    RecordStateSwitch(device, DL_SET_BLEND_ENABLE, 0u | (states.blendEnable ? 1u : 0u) << 8);
    RecordStateSwitch(device, DL_SET_ALPHA_TEST, states.alphaTest ? 1 : 0);
    RecordStateSwitch(device, DL_SET_CULL_MODE, states.cull);
    // Target 0 in bits 16-23, red/green/blue in 24-26, alpha in 28-31.
    const uint32_t mask = states.writeMask;
    const uint32_t maskWord = DL_SET_WRITE_MASK | (mask & 7u) << 24 | ((mask & 8u) != 0 ? 0xF0000000u : 0u);
    device->RecordStateCommand(&maskWord, 1);
}

int32_t CGaussianBlurShader::BeginPasses()
{
    for (uint32_t slot = 0; slot < kBlurPixelSlots; ++slot)
        GetDevice()->SetPixelTexture(slot, nullptr);
    return 2;
}

bool CGaussianBlurShader::BeginPass(int32_t pass)
{
    if (pass == 1)
        return CShader::BeginPass(kSecondFilePass);
    if (pass != 0)
        return false;
    CRenderTarget* source = TargetOf(m_source);
    if (source == nullptr || !GetDevice()->PushRenderTargets(&source, 1, true, kClearAll, 0))
        return false;
    if (!CShader::BeginPass(0)) {
        GetDevice()->PopRenderTargets(kPopColourTargets);
        return false;
    }
    m_saved = CurrentStates();
    ApplyStates({false, false, false, false, kBlurNoCulling, kAllChannels});
    return true;
}

bool CGaussianBlurShader::BlurPass(int32_t filePass, CTextureObject* target, CTextureObject* input,
                                   const float (*offsets)[2])
{
    CGraphicsDevice* device = GetDevice();
    if (!CShader::BeginPass(filePass))
        return false;
    CRenderTarget* color = TargetOf(target);
    if (color == nullptr || input == nullptr || !device->PushRenderTargets(&color, 1, true, 0, 0)) {
        CShader::EndPass();
        return false;
    }
    device->SetPixelTexture(0, &input->Record());
    const S_TEXTURE& record = input->Record();
    CShaderParameterSet* set = GetOwnSet();
    if (record.width != m_cachedWidth || record.height != m_cachedHeight) {
        m_cachedWidth = record.width;
        m_cachedHeight = record.height;
        ComputeGaussianOffsets(m_cachedWidth, m_cachedHeight, m_flat != 0, m_horizontal, m_vertical);
        if (set != nullptr && m_cachedWidth != 0 && m_cachedHeight != 0) {
            const float half[2] = {0.5f / static_cast<float>(m_cachedWidth), 0.5f / static_cast<float>(m_cachedHeight)};
            set->SetFloatVector(kSourceHalfTexel, kParameterFloat2, half);
        }
        UpdateWeights();
    }
    SetResourceSlot(0, &input->Record());
    ApplyStates({false, false, false, false, kBlurNoCulling, m_saved.writeMask});
    const uint32_t rows = static_cast<uint32_t>(GetTapCount() + 1) / 2;
    if (set != nullptr)
        set->SetArrayPointer(kBlurOffsets, offsets, static_cast<uint32_t>(rows * sizeof(float[2])));
    GetRenderContext()->ApplyParameters();
    const uint32_t draw[3] = {MakeCommand(DL_DRAW, kBlurTriangleStrip), 0, 4};
    device->RecordDrawCommand(draw, 3);
    CShader::EndPass();
    device->PopRenderTargets(kPopColourTargets);
    return true;
}

void CGaussianBlurShader::EndPass()
{
    const int32_t ended = GetCurrentPass();
    CShader::EndPass();
    if (ended != 0)
        return;
    CGraphicsDevice* device = GetDevice();
    device->PopRenderTargets(kPopColourTargets);
    const CGraphicsDevice::S_VERTEX_STREAM_BINDING keptStream = device->GetRecordedVertexStream(0);
    CVertexFormat* keptFormat = device->GetRecordedVertexFormat();
    const S_TEXTURE* keptView = GetResourceSlot(0);
    device->BindVertexBuffer(0, m_quadBuffer, kQuadStride, 0);
    device->BindVertexFormat(m_quadFormat);
    if (BlurPass(kHorizontalFilePass, m_intermediate, m_source, m_horizontal)) {
        device->SetPixelTexture(0, nullptr);
        BlurPass(kVerticalFilePass, m_destination, m_intermediate, m_vertical);
    }
    device->RestoreVertexStream(0, keptStream);
    device->BindVertexFormat(keptFormat);
    device->SetPixelTexture(0, keptView);
    SetResourceSlot(0, keptView);
    ApplyStates(m_saved);
}

void CGaussianBlurShader::ApplyParameters()
{
    if (HasSeveralOptions(kOptionStateBlock)) {
        const S_TEXTURE_SET_ELEMENT* input = FindRegisteredInput(*this, kBlurBlendInputCode);
        const bool keep = HasOption(kOptionTextureLayout) && (GetTextureLayout().flags & kTextureLayoutKeepsBlend) != 0;
        if (input != nullptr && input->texCoordSet != 0)
            SetPendingStateWord(*this, kBlurBlendWord, 1);
        else if (!keep)
            SetPendingStateWord(*this, kBlurBlendWord, 0);
        BuildSamplerNames();
    }
    CShaderParameterSet* set = GetOwnSet();
    if (set != nullptr && (set->m_dirtyMask & CShaderParameterSet::DirtyBit(kVariance)) != 0) {
        UpdateWeights();
        set->m_dirtyMask &= ~CShaderParameterSet::DirtyBit(kVariance);
    }
    CShader::ApplyParameters();
    if (GetCurrentPass() == kSecondFilePass && m_destination != nullptr) {
        const int32_t entry = ShaderBindingEntryIndex(kBlurBlendInputCode);
        const int32_t slot = entry >= 0 ? GetBindingTable().first[entry].sampler : kNoSamplerSlot;
        if (slot >= 0 && slot < static_cast<int32_t>(kShaderTextureSlots)) {
            SetResourceSlot(slot, &m_destination->Record());
            GetDevice()->SetPixelTexture(static_cast<uint32_t>(slot), &m_destination->Record());
        }
    }
}

bool CGaussianBlurShader::IsStateBlockEqual(const void* a, const void* b) const
{
    auto word = [this](const void* block, uint32_t i) { return ReadStateBlockWord(*this, block, i); };
    const int32_t blendA = word(a, kBlurBlendWord);
    const int32_t blendB = word(b, kBlurBlendWord);
    return CShader::IsStateBlockEqual(a, b) && ClampTaps(word(a, kBlurTapWord)) == ClampTaps(word(b, kBlurTapWord)) &&
           (word(a, kBlurFlagWord) != 0) == (word(b, kBlurFlagWord) != 0) &&
           (blendA == blendB || (blendA == 1 && blendB == 0));
}

// --- CGaussianBlurShaderEx -------------------------------------------------------------------

void CGaussianBlurShaderEx::ApplyParameters()
{
    ApplyPassStateOverride(*this, kBlurExBlendWord, kBlurExFlagWord);
    CGaussianBlurShader::ApplyParameters();
}

bool CGaussianBlurShaderEx::IsStateBlockEqual(const void* a, const void* b) const
{
    auto word = [this](const void* block, uint32_t i) { return ReadStateBlockWord(*this, block, i); };
    const int32_t blendA = word(a, kBlurExBlendWord);
    const int32_t blendB = word(b, kBlurExBlendWord);
    return CGaussianBlurShader::IsStateBlockEqual(a, b) && word(a, kBlurExWord3) == word(b, kBlurExWord3) &&
           (blendA == blendB || (blendA == 1 && blendB == 0)) &&
           (word(a, kBlurExFlagWord) != 0) == (word(b, kBlurExFlagWord) != 0);
}

}  // namespace qmgl
