// Base of every object a device makes. It keeps its device's shared core
// alive (logs, failure injection, live counts), so objects may outlive the
// device handle itself, as the engine's release order sometimes needs.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "host/gpu/object.h"
#include "host/gpu/result.h"

namespace host::gpu {

class DeviceCore;

enum class ObjectKind : uint8_t {
    Buffer,
    Texture1D,
    Texture2D,
    Texture3D,
    ShaderResourceView,
    RenderTargetView,
    DepthStencilView,
    UnorderedAccessView,
    SamplerState,
    RasterizerState,
    BlendState,
    DepthStencilState,
    Shader,
    InputLayout,
    Query,
    Context,
    CommandList,
    SwapChain,
    Count
};

constexpr uint32_t kObjectKindCount = static_cast<uint32_t>(ObjectKind::Count);

class DeviceChild : public Object {
public:
    // A number unique within the process, for call logs and tests.
    uint64_t GetObjectId() const { return m_id; }
    ObjectKind GetKind() const { return m_kind; }

    // The name graphics debuggers would show; kept for tests and logs.
    Result SetDebugName(std::string_view name);
    std::string GetDebugName() const;

    DeviceCore& Core() const { return *m_core; }

protected:
    DeviceChild(DeviceCore& core, ObjectKind kind);
    ~DeviceChild() override;

private:
    DeviceCore* m_core;  // one reference
    uint64_t m_id;
    ObjectKind m_kind;
    mutable std::mutex m_nameLock;
    std::string m_name;
};

}  // namespace host::gpu
