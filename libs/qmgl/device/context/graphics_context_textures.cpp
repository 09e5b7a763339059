// Binding of the engine's texture records: the selected (linear or sRGB)
// shader view together with the record's own sampler key, the view alone,
// and removal of a resource from every stage that shows it.
#include "host/gpu/context/context.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/texture/texture_format.h"

namespace qmgl {

void CGraphicsContext::BindTexture(uint32_t stage, uint32_t slot, const S_TEXTURE* texture)
{
    // Sampler slots end at 16: a texture beyond them would have no sampler of its own.
    if (stage >= kShaderStages || slot >= kSamplerSlots)
        return;
    StageBindings& bindings = m_stages[stage];
    if (texture == nullptr) {
        if (bindings.views[slot] != nullptr)
            FlushBatch();
        SetShaderResourceView(stage, slot, nullptr);
        SetSamplerKey(stage, slot, kUnusedSamplerKey);
        return;
    }
    host::gpu::ShaderResourceView* view = SelectedShaderView(*texture);
    if (view == nullptr)
        return;
    const uint64_t key = RecordSamplerKey(*texture);
    if (key != bindings.samplerKeys[slot])
        SetSamplerKey(stage, slot, key);
    SetShaderResourceView(stage, slot, view);
}

void CGraphicsContext::BindTextureInFormat(uint32_t stage, uint32_t slot, S_TEXTURE* texture, int32_t format)
{
    if (texture == nullptr || format == texture->EngineFormat()) {
        BindTexture(stage, slot, texture);
        return;
    }
    if (stage >= kShaderStages || slot >= kSamplerSlots)
        return;
    if (texture->alternateFormat != format || texture->alternateView == nullptr) {
        if (texture->alternateView != nullptr)
            texture->alternateView->Release();
        texture->alternateView = nullptr;
        texture->alternateFormat = kNoAlternateFormat;
        CGraphicsDevice* device = GetDevice();
        if (device == nullptr || texture->resource == nullptr || !IsEngineFormatSupported(format))
            return;
        const bool srgb = texture->IsSrgb();
        const uint32_t mips = texture->MipCount();
        host::gpu::ShaderResourceView* view = nullptr;
        switch (texture->Kind()) {
        case kTextureKind2D: view = device->CreateShaderViewFmt(texture->resource, format, srgb, mips, false); break;
        case kTextureKind2DArray:
            view = device->CreateShaderViewFmt(texture->resource, format, srgb, mips, true);
            break;
        case kTextureKindCube: view = device->CreateCubeShaderView(texture->resource, format, srgb, mips, false); break;
        case kTextureKindCubeArray:
            view = device->CreateCubeShaderView(texture->resource, format, srgb, mips, true);
            break;
        case kTextureKindVolume: view = device->CreateVolumeShaderView(texture->resource, format, srgb, mips); break;
        default: break;
        }
        if (view == nullptr)
            return;
        texture->alternateView = view;
        texture->alternateFormat = static_cast<uint8_t>(format);
    }
    const uint64_t key = RecordSamplerKey(*texture);
    if (key != m_stages[stage].samplerKeys[slot])
        SetSamplerKey(stage, slot, key);
    SetShaderResourceView(stage, slot, texture->alternateView);
}

void CGraphicsContext::BindTextureWithView(uint32_t stage, uint32_t slot, const S_MATERIAL_TEXTURE* texture,
                                           uint32_t view)
{
    if (texture == nullptr || texture->views == nullptr || view >= texture->viewCount ||
        texture->views[view] == nullptr)
        return;
    // A copy of the record carries the replacement, so the material's own
    // linear view is never touched.
    S_TEXTURE record = texture->record;
    record.shaderView = texture->views[view];
    BindTexture(stage, slot, &record);
}

void CGraphicsContext::BindTextureView(uint32_t stage, uint32_t slot, const S_TEXTURE* texture)
{
    if (stage >= kShaderStages || slot >= kShaderResourceSlots)
        return;
    SetShaderResourceView(stage, slot, texture != nullptr ? SelectedShaderView(*texture) : nullptr);
}

void CGraphicsContext::UnbindTexture(const host::gpu::Resource* resource)
{
    if (resource == nullptr)
        return;
    for (uint32_t stage = 0; stage < kShaderStages; ++stage) {
        for (uint32_t slot = 0; slot < kSamplerSlots; ++slot) {
            host::gpu::ShaderResourceView* view = m_stages[stage].views[slot];
            if (view == nullptr)
                continue;
            host::gpu::Resource* shown = nullptr;
            view->GetResource(&shown);
            if (shown != nullptr)
                shown->Release();
            if (shown != resource)
                continue;
            SetShaderResourceView(stage, slot, nullptr);
            SetSamplerKey(stage, slot, kUnusedSamplerKey);
        }
    }
}

void CGraphicsContext::SetViewport(const S_VIEWPORT& viewport)
{
    SetViewports(1, &viewport);
}

void CGraphicsContext::CopyTextureResource(CTextureObject* destination, CTextureObject* source)
{
    if (destination == nullptr || source == nullptr || destination == source || m_hostContext == nullptr ||
        destination->Record().resource == nullptr || source->Record().resource == nullptr)
        return;
    FlushBatch();
    m_hostContext->CopyResource(destination->Record().resource, source->Record().resource);
}

}  // namespace qmgl
