// The process-wide state of the clustered decal list: its four buffers
// (decal indices, bounding records, attributes, extended attributes) that
// the "ClusterDecalList" accessory binds, and the depth distances of its
// first and last slice. The decal culling pass sets them between frames;
// each buffer setter takes a reference on the new buffer and releases the
// old one.
//
// CreateDecalAttributeBuffer makes the typed buffers the attribute records
// go into.
//
// Thread rules: render thread only. ResetDecalListState releases the
// buffers and restores the default distances (tests and shutdown).
#pragma once
#include <cstdint>

namespace qmgl {

class CGpuBuffer;
class CGraphicsDevice;

enum : uint32_t {
    kDecalBufferIndices,
    kDecalBufferBounds,
    kDecalBufferAttributes,
    kDecalBufferExtended,
    kDecalBufferCount
};

constexpr float kDefaultDecalFirstSlice = 500.0f;    // far end of decal slice 0
constexpr float kDefaultDecalLastSlice = 50000.0f;   // far end of the last decal slice

// A role outside the four is ignored (null from the getter).
void SetDecalListBuffer(uint32_t role, CGpuBuffer* buffer);
CGpuBuffer* GetDecalListBuffer(uint32_t role);

// Both distances must be positive, finite and apart (the depth mapping
// divides by the difference of their logarithms); false keeps the old pair.
bool SetDecalSliceDistances(float first, float last);
void GetDecalSliceDistances(float* first, float* last);

void ResetDecalListState();

// `count` decal attribute records of 112, 64 or 128 bytes, viewed as
// elements of four 32-bit unsigned words (the records mix integer and float
// words), with the caller's access index and bind flags. Null for another
// record size, a count of 0, or a size beyond the largest device buffer
// (worked out in 64 bits).
CGpuBuffer* CreateDecalAttributeBuffer(CGraphicsDevice* device, uint32_t count, uint32_t recordBytes,
                                       int32_t accessIndex, uint32_t bindFlags);

}  // namespace qmgl
