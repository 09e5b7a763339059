// The process-wide light-list buffers the light-list accessories bind: one
// set of six for the tile lists and a separate set of six for the cluster
// lists, in the roles of light_list_options.h (indices, positions,
// attributes, extended attributes, spot attributes, spot extended
// attributes). The owner of the lists (the light culling pass) sets them;
// each setter takes a reference on the new buffer and releases the old one.
//
// Thread rules: render thread only (set between draws, read while drawing).
// ResetLightListBuffers releases all twelve (tests and shutdown).
#pragma once
#include <cstdint>

namespace qmgl {

class CGpuBuffer;

// A role outside the six is ignored (null from the getter).
void SetTileLightListBuffer(uint32_t role, CGpuBuffer* buffer);
CGpuBuffer* GetTileLightListBuffer(uint32_t role);
void SetClusterLightListBuffer(uint32_t role, CGpuBuffer* buffer);
CGpuBuffer* GetClusterLightListBuffer(uint32_t role);
void ResetLightListBuffers();
// The reference exchange of every process-wide buffer slot: the new buffer
// gains a reference first, then the old one loses its own.
void ExchangeBufferReference(CGpuBuffer** slot, CGpuBuffer* buffer);

}  // namespace qmgl
