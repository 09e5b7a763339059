#include "qmgl/shader/accessory/decal_list_buffers.h"

#include <cmath>

#include "qmgl/device/buffer/buffers.h"

namespace qmgl {

namespace {

CGpuBuffer* g_decalBuffers[kDecalBufferCount] = {};
float g_decalFirstSlice = kDefaultDecalFirstSlice;
float g_decalLastSlice = kDefaultDecalLastSlice;

void ExchangeDecalBuffer(CGpuBuffer** slot, CGpuBuffer* buffer)
{
    // The new reference first: setting the buffer already held keeps it alive.
    if (buffer != nullptr)
        buffer->AddReference();
    if (*slot != nullptr)
        (*slot)->ReleaseReference();
    *slot = buffer;
}

}  // namespace

void SetDecalListBuffer(uint32_t role, CGpuBuffer* buffer)
{
    if (role < kDecalBufferCount)
        ExchangeDecalBuffer(&g_decalBuffers[role], buffer);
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
        ExchangeDecalBuffer(&buffer, nullptr);
    g_decalFirstSlice = kDefaultDecalFirstSlice;
    g_decalLastSlice = kDefaultDecalLastSlice;
}

}  // namespace qmgl
