// The four immutable state objects. Each creation makes a new object, even
// for a description seen before (the engine keeps its own caches); at most
// DeviceCore::kMaxLiveStateObjects of one kind may be alive at once.
#pragma once

#include "host/gpu/device_child.h"
#include "host/gpu/resource/state_desc.h"

namespace host::gpu {

class SamplerState final : public DeviceChild {
public:
    static Result Create(DeviceCore& core, const SamplerDesc& desc, SamplerState** out);
    const SamplerDesc& GetDesc() const { return m_desc; }

private:
    SamplerState(DeviceCore& core, const SamplerDesc& desc);
    SamplerDesc m_desc;
};

class RasterizerState final : public DeviceChild {
public:
    static Result Create(DeviceCore& core, const RasterizerDesc& desc, RasterizerState** out);
    const RasterizerDesc& GetDesc() const { return m_desc; }

private:
    RasterizerState(DeviceCore& core, const RasterizerDesc& desc);
    RasterizerDesc m_desc;
};

class BlendState final : public DeviceChild {
public:
    static Result Create(DeviceCore& core, const BlendDesc& desc, BlendState** out);
    const BlendDesc& GetDesc() const { return m_desc; }

private:
    BlendState(DeviceCore& core, const BlendDesc& desc);
    BlendDesc m_desc;
};

class DepthStencilState final : public DeviceChild {
public:
    static Result Create(DeviceCore& core, const DepthStencilDesc& desc, DepthStencilState** out);
    const DepthStencilDesc& GetDesc() const { return m_desc; }

private:
    DepthStencilState(DeviceCore& core, const DepthStencilDesc& desc);
    DepthStencilDesc m_desc;
};

}  // namespace host::gpu
