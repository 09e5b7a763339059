// What a plain mapper records around one slice: the target push (clearing a
// dirty slice), the depth bias and alpha test of the casters, the write
// masks, the border scissor and the light's view-projection; and the undoing
// of all of it at the end of the slice. Every device setter compares with
// the recorded state, so unchanged state costs no command.
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmgl/shader/shadow/shadow_target_rules.h"

namespace qmgl {

namespace {

// Pixel slots a slice unbinds, so no target is still bound as an input.
constexpr uint32_t kUnboundPixelSlots = 16;
// Colour entries of a pushed set, at most.
constexpr uint32_t kSliceTargetEntries = 8;
// Clear colour of a slice's colour targets: far and unshadowed.
constexpr uint32_t kSliceClearColour = 0xFFFFFF;
constexpr float kSliceClearDepth = 1.0f;
// The extra colour targets of a slice start at 0.
constexpr uint32_t kExtraTargetClearColour = 0;
// Pop-mask bit of a single pushed colour target.
constexpr uint32_t kPopFirstColourBit = 1;
// Clear-flag bits of the colour targets.
constexpr uint32_t kColourClearBits = 0xF;
// Pop-mask bit of a depth target.
constexpr uint32_t kPopDepthBit = 0x40000000;
// The casters' alpha test compares "greater or equal".
constexpr uint32_t kCasterAlphaFunction = 4;
// Write-mask words: target in the low argument byte, red, green, blue, alpha.
constexpr uint32_t kWriteRgbBits = 0x07000000;
constexpr uint32_t kSliceWriteAlphaBit = 0x10000000;
constexpr uint32_t kMaskRgb = 0x7;
constexpr uint32_t kMaskAlpha = 0x8;

void RecordWriteMask(CGraphicsDevice* device, uint32_t target, bool rgb, bool alpha)
{
    const uint32_t word = MakeCommand(DL_SET_WRITE_MASK, target) | (rgb ? kWriteRgbBits : 0u) |
                          (alpha ? kSliceWriteAlphaBit : 0u);
    device->RecordStateCommand(&word, 1);
}

void RecordSliceSwitch(CGraphicsDevice* device, uint32_t opcode, bool on)
{
    const uint32_t word = MakeCommand(opcode, on ? 1u : 0u);
    device->RecordStateCommand(&word, 1);
}

// The render target of a texture's layer (-1: its own view); null when the
// texture has no such view.
CRenderTarget* LayerTarget(CTextureObject* texture, int32_t layer)
{
    if (texture == nullptr)
        return nullptr;
    return texture->GetRenderTarget(layer < 0 ? 0u : static_cast<uint32_t>(layer));
}

void ExchangeSliceTexture(CTextureObject** slot, CTextureObject* next)
{
    if (next != nullptr)
        next->AddReference();
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = next;
}

}  // namespace

void CShadowMapper::ReleaseTextureObjects()
{
    for (uint32_t i = 0; i < kShadowMapperViews; ++i) {
        ExchangeSliceTexture(&m_targetObjects[i], nullptr);
        ExchangeSliceTexture(&m_companionObjects[i], nullptr);
    }
    for (CTextureObject*& target : m_colorTargets)
        ExchangeSliceTexture(&target, nullptr);
    m_colorTargetCount = 0;
    ReleaseJitterTexture();
    if (m_filterObject != nullptr && m_filterTexture == &m_filterObject->Record())
        m_filterTexture = nullptr;
    ExchangeSliceTexture(&m_filterObject, nullptr);
}

bool CShadowMapper::SetTargetTexture(CTextureObject* texture, CTextureObject* companion)
{
    // Held across SetTarget, which drops objects whose records it replaces.
    if (texture != nullptr)
        texture->AddReference();
    if (companion != nullptr)
        companion->AddReference();
    const bool taken = SetTarget(texture != nullptr ? &texture->Record() : nullptr,
                                 companion != nullptr ? &companion->Record() : nullptr);
    if (taken) {
        ExchangeSliceTexture(&m_targetObjects[0], texture);
        ExchangeSliceTexture(&m_companionObjects[0], companion);
    }
    if (texture != nullptr)
        texture->ReleaseReference();
    if (companion != nullptr)
        companion->ReleaseReference();
    return taken;
}

bool CShadowMapper::SliceRecords(CTextureObject* const* targets, CTextureObject* const* companions, uint32_t count,
                                 S_TEXTURE** records, const S_TEXTURE** companionRecords)
{
    if (targets == nullptr || count == 0 || count > kShadowMapperViews)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (targets[i] == nullptr)
            return false;
        records[i] = &targets[i]->Record();
        companionRecords[i] = companions != nullptr && companions[i] != nullptr ? &companions[i]->Record() : nullptr;
    }
    return true;
}

void CShadowMapper::AdoptSliceObjects(CTextureObject* const* targets, CTextureObject* const* companions,
                                      uint32_t count)
{
    for (uint32_t i = 0; i < count && i < kShadowMapperViews; ++i) {
        ExchangeSliceTexture(&m_targetObjects[i], targets[i]);
        ExchangeSliceTexture(&m_companionObjects[i], companions != nullptr ? companions[i] : nullptr);
    }
}

bool CShadowMapper::SetSliceTargetTextures(CTextureObject* const* targets, CTextureObject* const* companions,
                                           uint32_t count)
{
    S_TEXTURE* records[kShadowMapperViews] = {};
    const S_TEXTURE* companionRecords[kShadowMapperViews] = {};
    if (!SliceRecords(targets, companions, count, records, companionRecords) ||
        !SetSliceTargets(records, companionRecords, count))
        return false;
    AdoptSliceObjects(targets, companions, count);
    return true;
}

bool CShadowMapper::SetColorTargets(CTextureObject* const* targets, uint32_t count, int32_t layer)
{
    if (count > kShadowMapperColorTargets || (count != 0 && targets == nullptr))
        return false;
    for (uint32_t i = 0; i < kShadowMapperColorTargets; ++i)
        ExchangeSliceTexture(&m_colorTargets[i], i < count ? targets[i] : nullptr);
    m_colorTargetCount = count;
    m_colorTargetLayer = layer;
    return true;
}

CRenderTarget* CShadowMapper::SliceRenderTarget(uint32_t slice, CRenderTarget** companion) const
{
    const uint32_t source = slice < kShadowMapperViews && m_targetObjects[slice] != nullptr ? slice : 0u;
    *companion = LayerTarget(m_companionObjects[source], -1);
    return LayerTarget(m_targetObjects[source], m_arrayLayer);
}

bool CShadowMapper::PushSliceTargets(CGraphicsDevice* device, CRenderTarget* target, CRenderTarget* companion,
                                     bool clear, uint32_t* popMask)
{
    for (uint32_t i = 0; i < kUnboundPixelSlots; ++i)
        device->SetPixelTexture(i, nullptr);
    CRenderTarget* list[kSliceTargetEntries] = {};
    uint32_t entries = 0;
    if (!m_depthTarget)
        list[entries++] = target;
    else if (companion != nullptr)
        list[entries++] = companion;
    const uint32_t room = entries != 0 ? kSliceTargetEntries - 1 : kSliceTargetEntries;
    for (uint32_t i = 0; i < m_colorTargetCount && i < room; ++i)
        if (CRenderTarget* colour = LayerTarget(m_colorTargets[i], m_colorTargetLayer))
            list[entries++] = colour;
    uint32_t clearFlags = clear ? m_clearFlags : 0u;
    if (m_depthTarget && entries == 0)
        clearFlags &= ~kColourClearBits;
    if (!m_depthTarget && entries > 1 && (clearFlags & kColourClearBits) != 0) {
        // One clear colour serves one target: the slice target starts far
        // and unshadowed, every extra colour target at 0, each on its own.
        for (uint32_t i = 0; i < entries; ++i) {
            if (!device->PushRenderTargets(&list[i], 1, true, clearFlags & kColourClearBits,
                                           i == 0 ? kSliceClearColour : kExtraTargetClearColour))
                return false;
            device->PopRenderTargets(kPopFirstColourBit);
        }
        clearFlags &= ~kColourClearBits;
    }
    CRenderTarget* depth = m_depthTarget ? target : companion;
    if (!device->PushRenderTargetSet(entries != 0 ? list : nullptr, depth, entries, true, clearFlags,
                                     kSliceClearColour, kSliceClearDepth, 0))
        return false;
    m_saved.entries = entries;
    const uint32_t colourBits = entries != 0 ? (1u << entries) - 1u : 0u;
    *popMask = colourBits | (m_depthTarget ? kPopDepthBit : 0u) | m_popFlags;
    return true;
}

void CShadowMapper::SetCasterState(CGraphicsDevice* device)
{
    if (m_depthTarget) {
        const Math::Vector4 bias = SettingsRow(BiasRow());
        m_saved.slopeBias = device->GetDepthBiasSlope();
        m_saved.constantBias = device->GetDepthBiasConstant();
        m_saved.alphaFunction = device->GetAlphaFunction();
        m_saved.alphaReference = device->GetAlphaReference();
        m_saved.biasEnable = device->IsDepthBiasEnabled();
        RecordSliceSwitch(device, DL_SET_DEPTH_BIAS_ENABLE, true);
        device->SetDepthBias(bias.x * 2.0f, bias.y);
        device->SetReferencePair(kCasterAlphaFunction, static_cast<uint32_t>(ShadowAlphaReference(bias.w)));
    }
    // The casters write the colour entries they were given; a depth map
    // without extra colour targets writes no colour at all.
    const bool forceOn = m_colorTargetCount != 0 || !m_depthTarget;
    const uint32_t saved = forceOn && m_saved.entries != 0 ? m_saved.entries : 1u;
    m_saved.colorWrites = 0;
    m_saved.alphaWrites = 0;
    for (uint32_t i = 0; i < saved; ++i) {
        const uint32_t mask = device->GetColorWriteMask(i);
        m_saved.colorWrites |= static_cast<uint8_t>((mask & kMaskRgb) == kMaskRgb ? 1u << i : 0u);
        m_saved.alphaWrites |= static_cast<uint8_t>((mask & kMaskAlpha) != 0 ? 1u << i : 0u);
        RecordWriteMask(device, i, forceOn, forceOn);
    }
}

void CShadowMapper::RestoreCasterState(CGraphicsDevice* device)
{
    const uint32_t bound = device->GetRenderTargetCount();
    const uint32_t restored = bound != 0 ? (bound < kSliceTargetEntries ? bound : kSliceTargetEntries) : 1u;
    for (uint32_t i = 0; i < restored; ++i)
        RecordWriteMask(device, i, (m_saved.colorWrites >> i & 1u) != 0, (m_saved.alphaWrites >> i & 1u) != 0);
    if (m_depthTarget) {
        device->SetDepthBias(m_saved.slopeBias, m_saved.constantBias);
        RecordSliceSwitch(device, DL_SET_DEPTH_BIAS_ENABLE, m_saved.biasEnable);
        device->SetReferencePair(m_saved.alphaFunction, m_saved.alphaReference);
    }
    RecordSliceSwitch(device, DL_SET_SCISSOR_ENABLE, false);
}

void CShadowMapper::EnableSliceScissor(CGraphicsDevice* device, const S_SHADOW_RECT& rect)
{
    RecordSliceSwitch(device, DL_SET_SCISSOR_ENABLE, true);
    device->SetScissorRect(S_RECT{rect.x, rect.y, rect.w, rect.h});
}

uint32_t CShadowMapper::EndPopMask() const
{
    uint32_t colourEntries = m_colorTargetCount + (m_depthTarget ? 0u : 1u);
    if (colourEntries > kSliceTargetEntries)
        colourEntries = kSliceTargetEntries;
    return (colourEntries != 0 ? (1u << colourEntries) - 1u : 0u) | (m_depthTarget ? kPopDepthBit : 0u) | m_popFlags;
}

bool CShadowMapper::OpenSlice(CGraphicsDevice* device, CRenderContext* context, const S_SLICE_PASS& pass)
{
    uint32_t popMask = EndPopMask();
    bool open = !pass.push || PushSliceTargets(device, pass.target, pass.companion, pass.clear, &popMask);
    if (open && !pass.visible) {
        if (pass.pop)
            device->PopRenderTargets(popMask);
        open = false;
    }
    if (open) {
        SetCasterState(device);
        if (const S_SHADOW_RECT* r = pass.viewport) {
            const S_VIEWPORT current = device->GetViewport(0);
            const S_VIEWPORT viewport{r->w, r->h, r->x, r->y, current.minDepth, current.maxDepth};
            device->SetViewports(1, &viewport);
        }
        EnableSliceScissor(device, pass.scissor);
        m_saved.viewProjection = context->Storage().w2p;
        context->SetViewProjection(*pass.viewProjection);
        m_saved.open = true;
    }
    CSafeResource::Release(context);
    return open;
}

bool CShadowMapper::CloseSlice(CGraphicsDevice* device, bool pop)
{
    if (device == nullptr || !m_saved.open)
        return false;
    m_saved.open = false;
    if (CRenderContext* context = CRenderContext::AcquireCurrent()) {
        context->SetViewProjection(m_saved.viewProjection);
        CSafeResource::Release(context);
    }
    RestoreCasterState(device);
    if (pop)
        device->PopRenderTargets(EndPopMask());
    return true;
}

S_SHADOW_RECT CShadowMapper::OwnTextureScissor(const S_SHADOW_RECT& tile, bool first, bool last)
{
    S_SHADOW_RECT scissor = tile;
    if (!first) {
        scissor.y -= 1;
        scissor.h += 1;
    }
    if (!last)
        scissor.h += 1;
    return scissor;
}

bool CShadowMapper::RecordSliceBegin(CGraphicsDevice* device, uint32_t slice)
{
    if (slice >= static_cast<uint32_t>(m_viewCount) || slice >= kShadowMapperViews || m_targets[0] == nullptr ||
        m_saved.open)
        return false;
    CRenderTarget* companion = nullptr;
    CRenderTarget* target = SliceRenderTarget(slice, &companion);
    if (target == nullptr)
        return false;  // a bare record, or a layer the texture has no view of
    CRenderContext* context = CRenderContext::AcquireCurrent();
    if (context == nullptr)
        return false;
    bool dirty = false;
    bool visible = false;
    TakeSlice(slice, &dirty, &visible);
    if (!dirty && !visible) {
        CSafeResource::Release(context);
        return false;
    }
    if (m_depthTarget)
        ApplyAutomaticBias();
    const S_SLICE_PASS pass{target, companion, true, dirty, visible, true, nullptr,
                            ShadowSliceScissor(target->GetWidth(), target->GetHeight()), &m_outputMatrix};
    return OpenSlice(device, context, pass);
}

void CShadowMapper::RecordSliceEnd(CGraphicsDevice* device)
{
    CloseSlice(device, true);
}

}  // namespace qmgl
