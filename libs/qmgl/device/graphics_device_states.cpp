// State objects made from packed keys; only the contexts' caches call these.
#include "host/gpu/device.h"
#include "host/gpu/resource/state_object.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/context/state_keys.h"

namespace qmgl {

host::gpu::SamplerState* CGraphicsDevice::CreateSamplerStateFromKey(uint64_t key)
{
    if (m_hostDevice == nullptr)
        return nullptr;
    host::gpu::SamplerState* state = nullptr;
    const int32_t result = m_hostDevice->CreateSamplerState(MakeSamplerDesc(key), &state);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    return state;
}

host::gpu::RasterizerState* CGraphicsDevice::CreateRasterizerStateFromKey(uint64_t key)
{
    if (m_hostDevice == nullptr)
        return nullptr;
    host::gpu::RasterizerState* state = nullptr;
    const int32_t result = m_hostDevice->CreateRasterizerState(MakeRasterizerDesc(key), &state);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    return state;
}

host::gpu::BlendState* CGraphicsDevice::CreateBlendStateFromKey(uint64_t key, const uint32_t* extension)
{
    if (m_hostDevice == nullptr)
        return nullptr;
    host::gpu::BlendState* state = nullptr;
    const int32_t result = m_hostDevice->CreateBlendState(MakeBlendDesc(key, extension), &state);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    return state;
}

host::gpu::DepthStencilState* CGraphicsDevice::CreateDepthStencilStateFromKey(uint64_t key)
{
    if (m_hostDevice == nullptr)
        return nullptr;
    host::gpu::DepthStencilState* state = nullptr;
    const int32_t result = m_hostDevice->CreateDepthStencilState(MakeDepthStencilDesc(key), &state);
    if (result < 0) {
        ReportError(result);
        return nullptr;
    }
    return state;
}

}  // namespace qmgl
