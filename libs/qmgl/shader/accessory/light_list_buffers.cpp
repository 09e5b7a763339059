#include "qmgl/shader/accessory/light_list_buffers.h"

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/shader/accessory/light_list_options.h"

namespace qmgl {

namespace {

CGpuBuffer* g_tileBuffers[kLightBufferCount] = {};
CGpuBuffer* g_clusterBuffers[kLightBufferCount] = {};

}  // namespace

void ExchangeBufferReference(CGpuBuffer** slot, CGpuBuffer* buffer)
{
    // The new reference first: setting the buffer already held keeps it alive.
    if (buffer != nullptr)
        buffer->AddReference();
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = buffer;
}

void SetTileLightListBuffer(uint32_t role, CGpuBuffer* buffer)
{
    if (role < kLightBufferCount)
        ExchangeBufferReference(&g_tileBuffers[role], buffer);
}

CGpuBuffer* GetTileLightListBuffer(uint32_t role)
{
    return role < kLightBufferCount ? g_tileBuffers[role] : nullptr;
}

void SetClusterLightListBuffer(uint32_t role, CGpuBuffer* buffer)
{
    if (role < kLightBufferCount)
        ExchangeBufferReference(&g_clusterBuffers[role], buffer);
}

CGpuBuffer* GetClusterLightListBuffer(uint32_t role)
{
    return role < kLightBufferCount ? g_clusterBuffers[role] : nullptr;
}

void ResetLightListBuffers()
{
    for (uint32_t role = 0; role < kLightBufferCount; ++role) {
        ExchangeBufferReference(&g_tileBuffers[role], nullptr);
        ExchangeBufferReference(&g_clusterBuffers[role], nullptr);
    }
}

}  // namespace qmgl
