#include "qmgl/shader/accessory/decal_list_buffers.h"

#include <cmath>

#include "qmgl/shader/accessory/light_list_buffers.h"

namespace qmgl {

namespace {

CGpuBuffer* g_decalBuffers[kDecalBufferCount] = {};
float g_decalFirstSlice = kDefaultDecalFirstSlice;
float g_decalLastSlice = kDefaultDecalLastSlice;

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

}  // namespace qmgl
