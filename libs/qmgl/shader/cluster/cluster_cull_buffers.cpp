#include "qmgl/shader/cluster/cluster_cull_buffers.h"

#include <cstring>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {

namespace {

// Typed-buffer element types.
constexpr int32_t kCullElementFloat4 = 0;
constexpr int32_t kCullElementUint32 = 24;
constexpr int32_t kCullElementUint16 = 32;
constexpr uint32_t kCullFloat4Bytes = 16;
constexpr uint64_t kCullHeadersPerCluster = 2;
constexpr uint64_t kCullSpotHeadersPerCluster = 3;

// `elements` of `elementBytes` each; null for no bytes or more than the
// device holds (`elements` may be near 2^64 for the header count).
CGpuBuffer* CreateCullTyped(CGraphicsDevice* device, uint64_t elements, uint32_t elementBytes, int32_t elementType,
                            int32_t accessIndex, uint32_t bindFlags, const void* data = nullptr)
{
    if (device == nullptr || elements == 0 || elements > host::gpu::kMaxBufferBytes / elementBytes)
        return nullptr;
    return device->CreateTypedBuffer(data, elements * elementBytes, elementType, accessIndex, bindFlags, false);
}

// a x b, or a value past every buffer when the product would not fit 64 bits.
uint64_t CappedProduct(uint64_t a, uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

}  // namespace

uint64_t BitMaskWordCount(uint32_t bits)
{
    // In 64 bits: bits + 31 wraps in 32 for the top 31 counts.
    return (static_cast<uint64_t>(bits) + 31) >> 5;
}

bool FillBitMask(CGpuBuffer* buffer, bool ones)
{
    if (buffer == nullptr)
        return false;
    uint8_t* bytes = nullptr;
    const uint64_t size = buffer->Lock(&bytes, kLockWriteDiscard);
    if (size == 0)
        return false;
    // Filling by bytes sets the same bits as by words and stops at the
    // buffer's end when its size is not a whole number of words.
    std::memset(bytes, ones ? 0xFF : 0, size);
    buffer->Unlock();
    return true;
}

void FillBitMask(uint32_t* words, uint32_t bits, bool ones)
{
    if (words != nullptr)
        std::memset(words, ones ? 0xFF : 0, BitMaskWordCount(bits) * sizeof(uint32_t));
}

CGpuBuffer* CreateBitMaskBuffer(CGraphicsDevice* device, uint32_t bits, int32_t accessIndex, uint32_t bindFlags)
{
    return CreateCullTyped(device, BitMaskWordCount(bits), sizeof(uint32_t), kCullElementUint32, accessIndex,
                           bindFlags);
}

CGpuBuffer* CreateCullRecordBuffer(CGraphicsDevice* device, uint32_t count, int32_t accessIndex,
                                   uint32_t bindFlags)
{
    return CreateCullTyped(device, static_cast<uint64_t>(count) * (kCullRecordBytes / kCullFloat4Bytes),
                           kCullFloat4Bytes, kCullElementFloat4, accessIndex, bindFlags);
}

CGpuBuffer* CreateCullCounterBuffer(CGraphicsDevice* device)
{
    const uint32_t zero = 0;
    return CreateCullTyped(device, 1, sizeof(zero), kCullElementUint32, 0,
                           host::gpu::kBindShaderResource | host::gpu::kBindUnorderedAccess, &zero);
}

CGpuBuffer* CreateClusterHeaderBuffer(CGraphicsDevice* device, uint32_t leading, bool spotLists, uint32_t across,
                                      uint32_t down, uint32_t slices, int32_t accessIndex, uint32_t bindFlags)
{
    const uint64_t perCluster = spotLists ? kCullSpotHeadersPerCluster : kCullHeadersPerCluster;
    // Three 32-bit factors and k overflow even 64 bits.
    const uint64_t headers = CappedProduct(CappedProduct(perCluster * across, down), slices);
    const uint64_t elements = headers > UINT64_MAX - leading ? UINT64_MAX : headers + leading;
    return CreateCullTyped(device, elements, sizeof(uint16_t), kCullElementUint16, accessIndex, bindFlags);
}

CGpuBuffer* CreateClusterOffsetBuffer(CGraphicsDevice* device, uint32_t count, int32_t accessIndex,
                                      uint32_t bindFlags)
{
    return CreateCullTyped(device, static_cast<uint64_t>(count) + 1, sizeof(uint32_t), kCullElementUint32,
                           accessIndex, bindFlags);
}

CGpuBuffer* CreateClusterIndexBuffer(CGraphicsDevice* device, uint32_t count, int32_t accessIndex,
                                     uint32_t bindFlags)
{
    return CreateCullTyped(device, count, sizeof(uint16_t), kCullElementUint16, accessIndex, bindFlags);
}

}  // namespace qmgl
