// The context's state caches and sampler slots.
#include <cstring>

#include "host/gpu/context/context.h"
#include "host/gpu/resource/state_object.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

host::gpu::ShaderStage ToHostStage(uint32_t stage)
{
    return static_cast<host::gpu::ShaderStage>(stage);
}

uint64_t WithField(uint64_t key, uint32_t shift, uint64_t width, uint64_t value)
{
    const uint64_t mask = ((1ull << width) - 1) << shift;
    return (key & ~mask) | ((value << shift) & mask);
}

}  // namespace

host::gpu::SamplerState* CGraphicsContext::GetSamplerState(uint64_t key)
{
    if (auto* found = m_samplerCache.Find(key, nullptr))
        return static_cast<host::gpu::SamplerState*>(found);
    if (m_samplerCache.IsFull())
        m_samplerCache.Flush();
    CGraphicsDevice* device = GetDevice();
    host::gpu::SamplerState* state = device != nullptr ? device->CreateSamplerStateFromKey(key) : nullptr;
    if (state != nullptr && !m_samplerCache.Insert(key, nullptr, state)) {
        state->Release();
        return nullptr;
    }
    return state;
}

host::gpu::RasterizerState* CGraphicsContext::GetRasterizerState(uint64_t key)
{
    if (auto* found = m_rasterizerCache.Find(key, nullptr))
        return static_cast<host::gpu::RasterizerState*>(found);
    if (m_rasterizerCache.IsFull())
        m_rasterizerCache.Flush();
    CGraphicsDevice* device = GetDevice();
    host::gpu::RasterizerState* state = device != nullptr ? device->CreateRasterizerStateFromKey(key) : nullptr;
    if (state != nullptr && !m_rasterizerCache.Insert(key, nullptr, state)) {
        state->Release();
        return nullptr;
    }
    return state;
}

host::gpu::BlendState* CGraphicsContext::GetBlendState(uint64_t key, const uint32_t* extension)
{
    if (auto* found = m_blendCache.Find(key, extension))
        return static_cast<host::gpu::BlendState*>(found);
    if (m_blendCache.IsFull())
        m_blendCache.Flush();
    CGraphicsDevice* device = GetDevice();
    host::gpu::BlendState* state = device != nullptr ? device->CreateBlendStateFromKey(key, extension) : nullptr;
    if (state != nullptr && !m_blendCache.Insert(key, extension, state)) {
        state->Release();
        return nullptr;
    }
    return state;
}

host::gpu::DepthStencilState* CGraphicsContext::GetDepthStencilState(uint64_t key)
{
    if (auto* found = m_depthStencilCache.Find(key, nullptr))
        return static_cast<host::gpu::DepthStencilState*>(found);
    if (m_depthStencilCache.IsFull())
        m_depthStencilCache.Flush();
    CGraphicsDevice* device = GetDevice();
    host::gpu::DepthStencilState* state = device != nullptr ? device->CreateDepthStencilStateFromKey(key) : nullptr;
    if (state != nullptr && !m_depthStencilCache.Insert(key, nullptr, state)) {
        state->Release();
        return nullptr;
    }
    return state;
}

void CGraphicsContext::FlushSamplerCache()
{
    m_samplerCache.Flush();
}

void CGraphicsContext::FlushRasterizerCache()
{
    m_rasterizerCache.Flush();
}

void CGraphicsContext::FlushBlendCache()
{
    m_blendCache.Flush();
}

void CGraphicsContext::FlushDepthStencilCache()
{
    m_depthStencilCache.Flush();
}

void CGraphicsContext::BeginSamplerBatch(uint32_t stage)
{
    if (stage >= kShaderStages)
        return;
    StageBindings& bindings = m_stages[stage];
    if (bindings.samplerBatch++ == 0)
        bindings.samplerDirty = 0;
}

void CGraphicsContext::EndSamplerBatch(uint32_t stage)
{
    if (stage >= kShaderStages)
        return;
    StageBindings& bindings = m_stages[stage];
    if (bindings.samplerBatch <= 0 || --bindings.samplerBatch > 0)
        return;
    for (uint32_t slot = 0; slot < kSamplerSlots && bindings.samplerDirty != 0; ++slot) {
        const uint32_t bit = 1u << slot;
        if ((bindings.samplerDirty & bit) == 0)
            continue;
        const uint64_t key = bindings.samplerKeys[slot];
        host::gpu::SamplerState* state = key != kUnusedSamplerKey ? GetSamplerState(key) : nullptr;
        if (m_hostContext != nullptr)
            m_hostContext->SetSamplers(ToHostStage(stage), slot, 1, &state);
        bindings.samplerDirty &= ~bit;
    }
}

void CGraphicsContext::BindDefaultSamplers(uint32_t stage)
{
    if (stage >= kShaderStages)
        return;
    host::gpu::SamplerState* samplers[kSamplerSlots];
    for (uint32_t slot = 0; slot < kSamplerSlots; ++slot) {
        m_stages[stage].samplerKeys[slot] = kUnusedSamplerKey;
        samplers[slot] = m_defaultSampler;
    }
    m_stages[stage].samplerDirty = 0;
    if (m_hostContext != nullptr)
        m_hostContext->SetSamplers(ToHostStage(stage), 0, kSamplerSlots, samplers);
}

void CGraphicsContext::SetSamplerKey(uint32_t stage, uint32_t slot, uint64_t key)
{
    if (stage >= kShaderStages || slot >= kSamplerSlots)
        return;
    StageBindings& bindings = m_stages[stage];
    if (bindings.samplerKeys[slot] == key)
        return;
    BeginSamplerBatch(stage);
    bindings.samplerKeys[slot] = key;
    bindings.samplerDirty |= 1u << slot;
    EndSamplerBatch(stage);
}

uint64_t CGraphicsContext::GetSamplerKey(uint32_t stage, uint32_t slot) const
{
    if (stage >= kShaderStages || slot >= kSamplerSlots)
        return kUnusedSamplerKey;
    return m_stages[stage].samplerKeys[slot];
}

void CGraphicsContext::OverrideSamplerField(uint32_t stage, uint32_t shift, uint32_t width, uint64_t value,
                                            bool floatField)
{
    if (stage >= kShaderStages)
        return;
    BeginSamplerBatch(stage);
    StageBindings& bindings = m_stages[stage];
    for (uint32_t slot = 0; slot < kSamplerSlots; ++slot) {
        const uint64_t key = bindings.samplerKeys[slot];
        if (key == kUnusedSamplerKey)
            continue;
        const uint64_t changed = WithField(key, shift, width, value);
        bool same = changed == key;
        if (floatField) {
            // Compared as floats: a NaN bias never equals, so it always counts as a change.
            const auto oldBits = static_cast<uint32_t>(key >> shift);
            const auto newBits = static_cast<uint32_t>(value);
            float oldValue;
            float newValue;
            std::memcpy(&oldValue, &oldBits, sizeof(oldValue));
            std::memcpy(&newValue, &newBits, sizeof(newValue));
            same = oldValue == newValue;
        }
        if (same)
            continue;
        bindings.samplerKeys[slot] = changed;
        bindings.samplerDirty |= 1u << slot;
    }
    EndSamplerBatch(stage);
}

void CGraphicsContext::SetStageSamplerAnisotropy(uint32_t stage, uint32_t anisotropyIndex)
{
    OverrideSamplerField(stage, sampler_key::kAnisotropy, 3, anisotropyIndex, false);
}

void CGraphicsContext::SetStageSamplerMinLod(uint32_t stage, uint32_t minLod)
{
    OverrideSamplerField(stage, sampler_key::kMinLod, 4, minLod, false);
}

void CGraphicsContext::SetStageSamplerLodBias(uint32_t stage, float bias)
{
    uint32_t bits;
    std::memcpy(&bits, &bias, sizeof(bits));
    OverrideSamplerField(stage, sampler_key::kLodBias, 32, bits, true);
}

void CGraphicsContext::SetStageSamplerAddress(uint32_t stage, uint32_t u, uint32_t v, uint32_t w)
{
    OverrideSamplerField(stage, sampler_key::kAddressU, 6, (u & 3) | (v & 3) << 2 | (w & 3) << 4, false);
}

void CGraphicsContext::SetStageSamplerFilter(uint32_t stage, uint32_t magnification, uint32_t minification,
                                             uint32_t mip)
{
    OverrideSamplerField(stage, sampler_key::kMagFilter, 6,
                         (magnification & 3) | (minification & 3) << 2 | (mip & 3) << 4, false);
}

}  // namespace qmgl
