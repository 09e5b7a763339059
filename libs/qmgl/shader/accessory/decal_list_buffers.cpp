#include "qmgl/shader/accessory/decal_list_buffers.h"

#include <cmath>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/shader/accessory/cluster_records.h"
#include "qmgl/shader/accessory/light_list_buffers.h"

namespace qmgl {

namespace {

CGpuBuffer* g_decalBuffers[kDecalBufferCount] = {};
float g_decalFirstSlice = kDefaultDecalFirstSlice;
float g_decalLastSlice = kDefaultDecalLastSlice;

constexpr int32_t kDecalAttributeElementType = 1;  // four 32-bit unsigned words

}  // namespace

void SetDecalListBuffer(uint32_t role, CGpuBuffer* buffer)
{
    if (role < kDecalBufferCount)
        ExchangeBufferReference(&g_decalBuffers[role], buffer);
}

CGpuBuffer* GetDecalListBuffer(uint32_t role)
{
    return role < kDecalBufferCount ? g_decalBuffers[role] : nullptr;
}

bool SetDecalSliceDistances(float first, float last)
{
    // Equal or non-positive distances would make the depth parameters divide by zero.
    if (!(first > 0.0f) || !(last > 0.0f) || !std::isfinite(first) || !std::isfinite(last) || first == last)
        return false;
    g_decalFirstSlice = first;
    g_decalLastSlice = last;
    return true;
}

void GetDecalSliceDistances(float* first, float* last)
{
    *first = g_decalFirstSlice;
    *last = g_decalLastSlice;
}

void ResetDecalListState()
{
    for (CGpuBuffer*& buffer : g_decalBuffers)
        ExchangeBufferReference(&buffer, nullptr);
    g_decalFirstSlice = kDefaultDecalFirstSlice;
    g_decalLastSlice = kDefaultDecalLastSlice;
}

CGpuBuffer* CreateDecalAttributeBuffer(CGraphicsDevice* device, uint32_t count, uint32_t recordBytes,
                                       int32_t accessIndex, uint32_t bindFlags)
{
    if (recordBytes != kClusterAttributeRecordBytes && recordBytes != kClusterPositionRecordBytes &&
        recordBytes != kClusterWideAttributeRecordBytes)
        return nullptr;
    // In 64 bits: a count near 2^32 / 112 would wrap to a buffer of a few records in 32.
    const uint64_t bytes = static_cast<uint64_t>(count) * recordBytes;
    if (device == nullptr || bytes == 0 || bytes > host::gpu::kMaxBufferBytes)
        return nullptr;
    return device->CreateTypedBuffer(nullptr, bytes, kDecalAttributeElementType, accessIndex, bindFlags, false);
}

}  // namespace qmgl
