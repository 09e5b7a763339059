// The buffers of the cluster cull passes: bit masks of 32-bit words, 48-byte
// records, the one-word counter, the cluster list headers, offsets and
// 16-bit indices, all typed buffers of the device; and the fill of a bit
// mask with all ones or all zeros.
//
// Sizes are worked out in 64 bits; a count whose byte size is 0 or beyond
// the largest buffer the device makes gives null without asking the device.
// The creators take the device's access index (0-3) and bind flags.
//
// Thread rules: the render thread, like the device's creators.
#pragma once
#include <cstdint>

namespace qmgl {

class CGpuBuffer;
class CGraphicsDevice;

constexpr uint32_t kCullRecordBytes = 48;  // three float4

// Words of a mask of `bits` bits: (bits + 31) >> 5.
uint64_t BitMaskWordCount(uint32_t bits);

// Every word of the buffer (the bytes of a last partial word too) set to
// all ones or all zeros through a discarding write lock; false for a null
// buffer or a lock the device refuses.
bool FillBitMask(CGpuBuffer* buffer, bool ones);
// The same over BitMaskWordCount(bits) words at `words`.
void FillBitMask(uint32_t* words, uint32_t bits, bool ones);

// BitMaskWordCount(bits) 32-bit unsigned words.
CGpuBuffer* CreateBitMaskBuffer(CGraphicsDevice* device, uint32_t bits, int32_t accessIndex, uint32_t bindFlags);
// `count` 48-byte records viewed as float4 elements.
CGpuBuffer* CreateCullRecordBuffer(CGraphicsDevice* device, uint32_t count, int32_t accessIndex,
                                   uint32_t bindFlags);
// One 32-bit unsigned zero, default access, shader and unordered views.
CGpuBuffer* CreateCullCounterBuffer(CGraphicsDevice* device);
// The cluster list headers: leading + k x across x down x slices 16-bit
// elements, k = 3 with spot lists, else 2.
CGpuBuffer* CreateClusterHeaderBuffer(CGraphicsDevice* device, uint32_t leading, bool spotLists, uint32_t across,
                                      uint32_t down, uint32_t slices, int32_t accessIndex, uint32_t bindFlags);
// count + 1 32-bit unsigned offsets.
CGpuBuffer* CreateClusterOffsetBuffer(CGraphicsDevice* device, uint32_t count, int32_t accessIndex,
                                      uint32_t bindFlags);
// `count` 16-bit unsigned indices.
CGpuBuffer* CreateClusterIndexBuffer(CGraphicsDevice* device, uint32_t count, int32_t accessIndex,
                                     uint32_t bindFlags);

}  // namespace qmgl
