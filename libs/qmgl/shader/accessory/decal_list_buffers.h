// The process-wide state of the clustered decal list: its four buffers
// (decal indices, bounding records, attributes, extended attributes) that
// the "ClusterDecalList" accessory binds, and the depth distances of its
// first and last slice. The decal culling pass sets them between frames;
// each buffer setter takes a reference on the new buffer and releases the
// old one.
//
// Thread rules: render thread only. ResetDecalListState releases the
// buffers and restores the default distances (tests and shutdown).
#pragma once
#include <cstdint>

namespace qmgl {

class CGpuBuffer;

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

}  // namespace qmgl
