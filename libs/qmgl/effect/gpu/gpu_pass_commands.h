// The display-list commands the GPU particle passes record, in one place:
// compute constants (skipped for a handle of 0, the shader's way of saying
// it does not take that input), matrices by columns (the shaders read them
// column-major), 16-byte constant elements, the unordered views of an
// emitter's buffers, compute-stage textures, the dispatch with its countdown
// and the reset of the compute shader at the end of a pass.
//
// Thread rules: the thread that fills the display list.
#pragma once
#include <cstdint>

namespace qmgl {

class CDisplayListContext;
class CGpuBuffer;
class CTextureObject;
struct ParticleEmitter;

// Command 61: `count` words at `handle`.
void RecordGpuConstants(CDisplayListContext* list, uint32_t handle, uint32_t count, const void* values);
void RecordGpuWord(CDisplayListContext* list, uint32_t handle, uint32_t value);
void RecordGpuFloat(CDisplayListContext* list, uint32_t handle, float value);
// Command 61 with sixteen words: the engine's row-major matrix transposed.
void RecordGpuMatrix(CDisplayListContext* list, uint32_t handle, const float rows[16]);
// Command 67: one 16-byte element.
void RecordGpuElement(CDisplayListContext* list, uint32_t handle, const float values[4]);
// Command 67: `count` elements of `elementBytes` each (a multiple of 4),
// from the first element of the array at `handle`.
void RecordGpuElements(CDisplayListContext* list, uint32_t handle, uint32_t elementBytes, uint32_t count,
                       const void* values);
// Command 32 at `slot`: the unordered view of an emitter buffer slot (a
// CGpuBuffer held as a CResource), null unbinding.
void RecordGpuUnorderedView(CDisplayListContext* list, uint32_t slot, const void* buffer);
// Command 33 for the compute stage at `slot`: the texture's selected shader
// view, null unbinding.
void RecordGpuTexture(CDisplayListContext* list, uint32_t slot, const CTextureObject* texture);
// Command 55 (x, 1, 1), counted down: a countdown reaching 0 hands the list
// to the dispatcher here, before the caller's unbind commands.
void RecordGpuDispatch(CDisplayListContext* list, uint32_t groups);
// Command 55 with x, y and z groups, counted as the one above.
void RecordGpuDispatch(CDisplayListContext* list, uint32_t x, uint32_t y, uint32_t z);
// Command 32 at `slot`: a buffer's unordered view; command 33 for the
// compute stage: a buffer's shader view. Null unbinds.
void RecordGpuBufferUnorderedView(CDisplayListContext* list, uint32_t slot, const CGpuBuffer* buffer);
void RecordGpuBufferResource(CDisplayListContext* list, uint32_t slot, const CGpuBuffer* buffer);
// Command 18 with null, when the list's compute shader is not null already.
void ResetGpuComputeShader(CDisplayListContext* list);

// The byte offset of `record` from the effect header the emitter lives in:
// the address at which the compute shaders see it (0 without either).
uint32_t GpuEffectAddress(const ParticleEmitter* emitter, const void* record);

}  // namespace qmgl
