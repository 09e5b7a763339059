// Drawing one entry of a package for a functor: every command goes through
// the device's recording operations, which compare with the recorded state
// and write only a change.
#include <cmath>
#include <cstring>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_constants.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_texture_table.h"
#include "qmgl/postfx/post_effect_vertex_program.h"

namespace qmgl {
namespace {

// Render-target slots a blend enable is applied to.
constexpr uint32_t kBlendSlots = 8;
// Clear flags of all four colour channels.
constexpr uint32_t kClearColourChannels = 15;
// Topology of the quad strip.
constexpr uint32_t kTriangleStrip = 4;
// Pop masks of one to four outputs.
constexpr uint32_t kPopMasks[kPostEffectMaxOutputs + 1] = {0, 1, 3, 7, 15};

bool IsScissorOn(const CGraphicsDevice* device)
{
    return (device->GetRasterizerKey() & rasterizer_key::kScissor) != 0;
}

bool IsBlendOn(const CGraphicsDevice* device, uint32_t slot)
{
    return (device->GetBlendKey() >> (blend_key::kEnable + slot) & 1u) != 0;
}

void RecordScissorSwitch(CGraphicsDevice* device, bool enable)
{
    const uint32_t word = MakeCommand(DL_SET_SCISSOR_ENABLE, enable ? 1 : 0);
    device->RecordStateCommand(&word, 1);
}

void RecordScissor(CGraphicsDevice* device, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    device->SetScissorRect(S_RECT{left, top, right - left, bottom - top});
}

int32_t TextureWidth(const CTexture* texture) { return texture->Record().width; }
int32_t TextureHeight(const CTexture* texture) { return texture->Record().height; }

}  // namespace

uint32_t CPostEffectPackage::EntryIndex(uint32_t pass, uint32_t entry) const
{
    if (pass >= m_passCount || entry >= m_passes[pass].entryCount)
        return UINT32_MAX;
    return m_passes[pass].firstEntry + entry;
}

CTexture* CPostEffectPackage::TableTexture(uint32_t target) const
{
    if (target == kQpsNoIndex16 || m_currentFunctor == nullptr || m_currentFunctor->GetTextureTable() == nullptr)
        return nullptr;
    return m_currentFunctor->GetTextureTable()->FindTexture(static_cast<int32_t>(target));
}

void CPostEffectPackage::ReleaseOutputs()
{
    for (uint32_t n = 0; n < kPostEffectMaxOutputs; ++n) {
        if (m_boundTargets[n] != nullptr)
            m_boundTargets[n]->ReleaseReference();
        m_boundTargets[n] = nullptr;
    }
    m_boundCount = 0;
}

void CPostEffectPackage::SetBlendOverride(uint8_t enable, uint32_t blendWord)
{
    m_blendOverride = true;
    m_overrideBlendEnable = enable;
    m_overrideBlendWord = blendWord;
}

void CPostEffectPackage::SetAlphaTestOverride(uint8_t enable, uint8_t reference, uint32_t function)
{
    m_alphaOverride = true;
    m_overrideAlphaEnable = enable;
    m_overrideAlphaReference = reference;
    m_overrideAlphaFunction = function;
}

bool CPostEffectPackage::BeginEntry(CPostEffectFunctor* functor, uint32_t pass, uint32_t entry,
                                    CTexture* const* outputs, uint32_t outputCount, bool clearPermitted)
{
    const uint32_t index = EntryIndex(pass, entry);
    if (functor == nullptr || m_device == nullptr || m_entryObjects == nullptr || index >= m_entryCount ||
        outputCount > kPostEffectMaxOutputs || (outputCount != 0 && outputs == nullptr))
        return false;
    CGraphicsDevice* device = m_device;
    S_QPS_ENTRY_STATE* state = GetEntryState(index);
    if (outputCount != 0) {
        CRenderTarget* views[kPostEffectMaxOutputs] = {};
        for (uint32_t n = 0; n < outputCount; ++n) {
            views[n] = outputs[n] != nullptr ? outputs[n]->GetRenderTarget(0) : nullptr;
            if (views[n] == nullptr)
                return false;
        }
        uint32_t clearFlags = 0, clearColour = 0;
        if (state != nullptr && state->clear != 0 && clearPermitted) {
            clearFlags = kClearColourChannels;
            clearColour = state->clearColour;
        }
        if (!device->PushRenderTargets(views, outputCount, true, clearFlags, clearColour))
            return false;
        // A clear-once entry clears on its first begin only.
        if (clearFlags != 0 && state->clearOnce != 0)
            state->clear = 0;
        ReleaseOutputs();
        for (uint32_t n = 0; n < outputCount; ++n) {
            outputs[n]->AddReference();
            m_boundTargets[n] = outputs[n];
        }
        m_boundCount = outputCount;
    }

    const S_QPS_RENDER_STATE* render = index < m_renderStateCount ? &m_renderStates[index] : nullptr;
    if (m_blendOverride || render != nullptr) {
        const uint8_t enable = m_blendOverride ? m_overrideBlendEnable : render->blendEnable;
        const uint32_t blendWord = m_blendOverride ? m_overrideBlendWord : render->blendWord;
        for (uint32_t slot = 0; slot < kBlendSlots; ++slot) {
            if (IsBlendOn(device, slot) == (enable != 0))
                continue;
            const uint32_t word = MakeCommand(DL_SET_BLEND_ENABLE, slot | (enable != 0 ? 1u : 0u) << 8);
            device->RecordStateCommand(&word, 1);
        }
        if (device->GetBlendFunction(0) != blendWord) {
            const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF), blendWord};
            device->RecordStateCommand(words, 2);
        }
    }
    if (m_alphaOverride || render != nullptr) {
        const bool enable = (m_alphaOverride ? m_overrideAlphaEnable : render->alphaTest) != 0;
        const uint32_t reference = m_alphaOverride ? m_overrideAlphaReference : render->alphaReference;
        const uint32_t function = (m_alphaOverride ? m_overrideAlphaFunction : render->alphaFunction) & 0xFF;
        if (device->IsAlphaTestEnabled() != enable) {
            const uint32_t word = MakeCommand(DL_SET_ALPHA_TEST, enable ? 1 : 0);
            device->RecordStateCommand(&word, 1);
        }
        if (device->GetAlphaFunction() != function || device->GetAlphaReference() != reference) {
            const uint32_t word = MakeCommand(DL_SET_ALPHA_FUNCTION, function | reference << 8);
            device->RecordStateCommand(&word, 1);
        }
    }

    const S_POST_EFFECT_ENTRY& object = m_entryObjects[index];
    device->RecordStageProgram(kStagePixel, object.pixelShader);
    if (object.vertexProgram != nullptr)
        object.vertexProgram->Bind(device);

    m_currentEntry = static_cast<int32_t>(index);
    functor->AddReference();
    if (m_currentFunctor != nullptr)
        m_currentFunctor->ReleaseReference();
    m_currentFunctor = functor;
    return true;
}

bool CPostEffectPackage::BeginDefaultEntry(CPostEffectFunctor* functor, uint32_t pass, uint32_t entry)
{
    const uint32_t index = EntryIndex(pass, entry);
    const S_QPS_ENTRY_STATE* state = index != UINT32_MAX ? GetEntryState(index) : nullptr;
    CTexture* output = nullptr;
    if (functor != nullptr && state != nullptr && state->target != kQpsNoIndex16 &&
        functor->GetTextureTable() != nullptr)
        output = functor->GetTextureTable()->FindTexture(state->target);
    return BeginEntry(functor, pass, entry, &output, output != nullptr ? 1 : 0, true);
}

bool CPostEffectPackage::BeginEntryWithTarget(CPostEffectFunctor* functor, uint32_t pass, uint32_t entry,
                                              CTexture* output, bool clearPermitted)
{
    return BeginEntry(functor, pass, entry, &output, output != nullptr ? 1 : 0, clearPermitted);
}

void CPostEffectPackage::SetTargetSize(int32_t width, int32_t height)
{
    if (m_currentEntry < 0 || width == 0 || height == 0)
        return;
    const S_QPS_ENTRY_STATE* state = GetEntryState(static_cast<uint32_t>(m_currentEntry));
    const S_POST_EFFECT_ENTRY& object = m_entryObjects[m_currentEntry];
    if (state == nullptr || state->texelOffsets == kQpsNoTexelOffsets || object.vertexProgram == nullptr)
        return;
    const S_QPS_PARAMETER& parameter = m_parameters[state->texelOffsets];
    uint32_t count = parameter.elementCount < kPostEffectMaxTexelOffsets ? parameter.elementCount
                                                                          : kPostEffectMaxTexelOffsets;
    // Never more rows than the value holds.
    if (count > parameter.size / 16)
        count = parameter.size / 16;
    if (count == 0)
        return;
    float rows[kPostEffectMaxTexelOffsets][4];
    std::memcpy(rows, m_parameterData + parameter.offset, 16ull * count);
    const float u = 1.0f / static_cast<float>(width);
    const float v = 1.0f / static_cast<float>(height);
    for (uint32_t n = 0; n < count; ++n) {
        rows[n][0] *= u;
        rows[n][1] *= v;
        rows[n][2] *= u;
        rows[n][3] *= v;
    }
    object.vertexProgram->SetOffsets(&rows[0][0], count);
}

void CPostEffectPackage::ApplyParameters(CPostEffectParameterSet* parameters)
{
    if (parameters == nullptr)
        return;
    for (uint32_t i = 0; i < m_parameterCount; ++i) {
        for (S_POST_EFFECT_PARAMETER_NODE* node = parameters->GetFirstNode(); node != nullptr; node = node->next) {
            if (node->index != i || node->type == kQpsTextureType)
                continue;
            if (node->changed != 0) {
                const S_QPS_PARAMETER& parameter = m_parameters[i];
                uint64_t length = uint64_t{GetPostEffectElementSize(parameter.type)} *
                                  (parameter.elementCount != 0 ? parameter.elementCount : 1);
                if (length > parameter.size)
                    length = parameter.size;
                if (length != 0)
                    std::memcpy(m_parameterData + parameter.offset, node->Value(), length);
                node->changed = 0;
            }
            break;
        }
    }
    for (uint32_t i = 0; i < m_targetCount; ++i) {
        for (S_POST_EFFECT_PARAMETER_NODE* node = parameters->GetFirstNode(); node != nullptr; node = node->next) {
            if (node->index != i || node->type != kQpsTextureType)
                continue;
            if (node->changed != 0) {
                m_bindings[i] = node->TextureValue();
                node->changed = 0;
            }
            break;
        }
    }
}

bool CPostEffectPackage::BindTextures(const CPostEffectTextureTable* table)
{
    if (table == nullptr || m_bindings == nullptr)
        return true;
    for (uint32_t i = 0; i < m_targetCount; ++i) {
        if (m_targets[i].kind == kQpsInputTargetKind)
            continue;
        CTexture* texture = table->FindTexture(static_cast<int32_t>(i));
        if (texture != nullptr)
            m_bindings[i] = &texture->Record();
    }
    return true;
}

void CPostEffectPackage::ComputeTexRect(float* out, const CTexture* source, const int32_t* sourceRect,
                                        const CTexture* destination, const int32_t* destinationRect)
{
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = 1.0f;
    out[3] = 1.0f;
    if (source != nullptr && sourceRect != nullptr && TextureWidth(source) > 0 && TextureHeight(source) > 0) {
        const float w = static_cast<float>(TextureWidth(source));
        const float h = static_cast<float>(TextureHeight(source));
        out[0] = static_cast<float>(sourceRect[0]) / w;
        out[1] = static_cast<float>(sourceRect[1]) / h;
        out[2] = 1.0f - (w - static_cast<float>(sourceRect[2])) / w;
        out[3] = 1.0f - (h - static_cast<float>(sourceRect[3])) / h;
    }
    if (destination != nullptr && destinationRect != nullptr && TextureWidth(destination) > 0 &&
        TextureHeight(destination) > 0) {
        const float w = static_cast<float>(TextureWidth(destination));
        const float h = static_cast<float>(TextureHeight(destination));
        out[0] -= static_cast<float>(destinationRect[0]) / w;
        out[1] -= static_cast<float>(destinationRect[1]) / h;
        out[2] += (w - static_cast<float>(destinationRect[2])) / w;
        out[3] += (h - static_cast<float>(destinationRect[3])) / h;
    }
}

void CPostEffectPackage::SetRects(const int32_t* source, const int32_t* destination)
{
    if (m_currentEntry < 0)
        return;
    const S_QPS_ENTRY_STATE* state = GetEntryState(static_cast<uint32_t>(m_currentEntry));
    const CTexture* sourceTexture = state != nullptr ? TableTexture(state->source) : nullptr;
    int32_t sourceRect[4];
    const int32_t* sourceUsed = source;
    if (sourceUsed == nullptr && sourceTexture != nullptr) {
        const int32_t mx = state->sourceMargin[0], my = state->sourceMargin[1];
        sourceRect[0] = -mx;
        sourceRect[1] = -my;
        sourceRect[2] = TextureWidth(sourceTexture) + mx;
        sourceRect[3] = TextureHeight(sourceTexture) + my;
        sourceUsed = sourceRect;
    }
    m_rectsChanged = false;
    const CTexture* output = m_boundCount != 0 ? m_boundTargets[0] : nullptr;
    int32_t destinationRect[4];
    const int32_t* destinationUsed = nullptr;
    if (output != nullptr) {
        const int32_t width = TextureWidth(output), height = TextureHeight(output);
        if (destination != nullptr) {
            std::memcpy(destinationRect, destination, sizeof(destinationRect));
        } else {
            const int32_t dx = state != nullptr ? state->destinationMargin[0] : 0;
            const int32_t dy = state != nullptr ? state->destinationMargin[1] : 0;
            destinationRect[0] = -dx;
            destinationRect[1] = -dy;
            destinationRect[2] = width + dx;
            destinationRect[3] = height + dy;
        }
        destinationUsed = destinationRect;
        if (destinationRect[0] != 0 || destinationRect[1] != 0 || destinationRect[2] != width ||
            destinationRect[3] != height) {
            m_rectsChanged = true;
            if (!IsScissorOn(m_device))
                RecordScissorSwitch(m_device, true);
            RecordScissor(m_device, destinationRect[0], destinationRect[1], destinationRect[2], destinationRect[3]);
        }
    }
    float rect[4];
    ComputeTexRect(rect, sourceTexture, sourceUsed, output, destinationUsed);
    CPostEffectVertexProgram* program = m_entryObjects[m_currentEntry].vertexProgram;
    if (program != nullptr)
        program->SetTexParam(rect[2] - rect[0], rect[3] - rect[1], rect[0], rect[1]);
}

void CPostEffectPackage::SetRectsNormalized(const float* rect)
{
    if (m_currentEntry < 0 || rect == nullptr)
        return;
    const S_QPS_ENTRY_STATE* state = GetEntryState(static_cast<uint32_t>(m_currentEntry));
    const CTexture* sourceTexture = state != nullptr ? TableTexture(state->source) : nullptr;
    const float x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    float su = x, sv = y, sw = w, sh = h;
    if (sourceTexture != nullptr && TextureWidth(sourceTexture) > 0 && TextureHeight(sourceTexture) > 0) {
        const float W = static_cast<float>(TextureWidth(sourceTexture));
        const float H = static_cast<float>(TextureHeight(sourceTexture));
        const float mx = state->sourceMargin[0], my = state->sourceMargin[1];
        const float px = std::floor(W * x + 0.5f), py = std::floor(H * y + 0.5f);
        const float pw = std::floor(W * w + 0.5f), ph = std::floor(H * h + 0.5f);
        su = (px - mx) / W;
        sv = (py - my) / H;
        sw = (mx + pw + px) / W - su;
        sh = (my + ph + py) / H - sv;
    }
    m_rectsChanged = false;
    float du = x, dv = y, dw = w, dh = h;
    const CTexture* output = m_boundCount != 0 ? m_boundTargets[0] : nullptr;
    if (output != nullptr && TextureWidth(output) > 0 && TextureHeight(output) > 0) {
        const int32_t width = TextureWidth(output), height = TextureHeight(output);
        const float W = static_cast<float>(width), H = static_cast<float>(height);
        const int32_t dx = state != nullptr ? state->destinationMargin[0] : 0;
        const int32_t dy = state != nullptr ? state->destinationMargin[1] : 0;
        const int32_t qx = static_cast<int32_t>(std::floor(W * x + 0.5f));
        const int32_t qy = static_cast<int32_t>(std::floor(H * y + 0.5f));
        const int32_t qw = static_cast<int32_t>(std::floor(W * w + 0.5f));
        const int32_t qh = static_cast<int32_t>(std::floor(H * h + 0.5f));
        du = static_cast<float>(qx - dx) / W;
        dv = static_cast<float>(qy - dy) / H;
        dw = static_cast<float>(dx + qw + qx) / W - du;
        dh = static_cast<float>(dy + qh + qy) / H - dv;
        if (qx - dx != 0 || qy - dy != 0 || dx + qw + qx != width || dy + qh + qy != height) {
            m_rectsChanged = true;
            if (!IsScissorOn(m_device))
                RecordScissorSwitch(m_device, true);
            m_device->SetScissorRect(S_RECT{qx - dx, qy - dy, qw + 2 * dx, qh + 2 * dy});
        }
    }
    CPostEffectVertexProgram* program = m_entryObjects[m_currentEntry].vertexProgram;
    if (program != nullptr && dw != 0.0f && dh != 0.0f) {
        const float scaleU = sw / dw, scaleV = sh / dh;
        program->SetTexParam(scaleU, scaleV, su - du * scaleU, sv - dv * scaleV);
    }
}

void CPostEffectPackage::CommitEntry()
{
    if (m_currentEntry < 0)
        return;
    const S_POST_EFFECT_ENTRY& object = m_entryObjects[m_currentEntry];
    if (object.vertexProgram != nullptr)
        object.vertexProgram->Apply(m_device);
    for (uint32_t n = 0; n < object.parameterUseCount; ++n) {
        const S_POST_EFFECT_PARAMETER_USE& use = object.parameterUses[n];
        const S_QPS_PARAMETER& parameter = m_parameters[use.parameter];
        if (parameter.size == 0)
            continue;
        const uint8_t* value = m_parameterData + parameter.offset;
        if (use.pixelLocation != 0)
            UploadPostEffectConstant(m_device, DL_SET_CONSTANT_ARRAY_PS, use.pixelLocation, value, use.type,
                                     use.elementCount, parameter.size);
        if (use.vertexLocation != 0)
            UploadPostEffectConstant(m_device, DL_SET_CONSTANT_ARRAY_VS, use.vertexLocation, value, use.type,
                                     use.elementCount, parameter.size);
    }
    for (uint32_t n = 0; n < object.samplerUseCount; ++n) {
        const S_POST_EFFECT_SAMPLER_USE& use = object.samplerUses[n];
        if (use.bound == 0)
            continue;
        const S_QPS_SAMPLER_STATE& sampler = m_samplerStates[use.sampler];
        if (sampler.source >= m_targetCount || m_bindings[sampler.source] == nullptr)
            continue;
        S_TEXTURE* texture = m_bindings[sampler.source];
        if (m_targets[sampler.source].kind != kQpsInputTargetKind) {
            // Address modes C and D, filters B and A; bits 4-9 stay.
            const uint32_t a = sampler.settings[0] & 3, b = sampler.settings[1] & 3;
            const uint32_t c = sampler.settings[2] & 3, d = sampler.settings[3] & 3;
            texture->sampler0 = static_cast<uint16_t>((texture->sampler0 & 0x03F0u) | c | d << 2 | b << 10 | a << 12);
        }
        m_device->SetPixelTexture(static_cast<uint32_t>(use.slot), texture);
    }
}

void CPostEffectPackage::DrawEntry()
{
    if (m_currentEntry < 0)
        return;
    const CPostEffectVertexProgram* program = m_entryObjects[m_currentEntry].vertexProgram;
    const uint32_t count = program != nullptr ? static_cast<uint32_t>(program->GetVertexCount())
                                              : static_cast<uint32_t>(kPostEffectQuadVertices);
    const uint32_t words[3] = {MakeCommand(DL_DRAW, kTriangleStrip), 0, count};
    m_device->RecordDrawCommand(words, 3);
}

bool CPostEffectPackage::EndEntry()
{
    if (m_rectsChanged && m_device != nullptr && IsScissorOn(m_device))
        RecordScissorSwitch(m_device, false);
    m_rectsChanged = false;
    if (m_boundCount != 0) {
        m_device->PopRenderTargets(kPopMasks[m_boundCount]);
        ReleaseOutputs();
    }
    if (m_currentFunctor != nullptr)
        m_currentFunctor->ReleaseReference();
    m_currentFunctor = nullptr;
    if (m_currentEntry >= 0) {
        const S_POST_EFFECT_ENTRY& object = m_entryObjects[m_currentEntry];
        for (uint32_t n = 0; n < object.samplerUseCount; ++n) {
            if (object.samplerUses[n].bound != 0)
                m_device->SetPixelTexture(static_cast<uint32_t>(object.samplerUses[n].slot), nullptr);
        }
        m_currentEntry = -1;
    }
    m_blendOverride = false;
    m_alphaOverride = false;
    return true;
}

bool CPostEffectPackage::UploadVertexConstant(CGraphicsDevice* device, uint32_t location, const void* data,
                                              uint32_t type, uint32_t arrayCount)
{
    return UploadPostEffectConstant(device, DL_SET_CONSTANT_ARRAY_VS, location, data, type, arrayCount, UINT64_MAX);
}

bool CPostEffectPackage::UploadPixelConstant(CGraphicsDevice* device, uint32_t location, const void* data,
                                             uint32_t type, uint32_t arrayCount)
{
    return UploadPostEffectConstant(device, DL_SET_CONSTANT_ARRAY_PS, location, data, type, arrayCount, UINT64_MAX);
}

}  // namespace qmgl
