// Display-list commands of the compute stage as the GPU particle code writes
// them: a constant (skipped for handle 0: the shader does not take it), an
// unordered view, a buffer's shader view, a dispatch that counts towards the
// list's automatic submission. A null buffer unbinds.
//
// Thread rules: the recording thread of the list.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"

namespace qmgl {

inline void RecordComputeConstant(CDisplayListContext* list, uint32_t handle, uint32_t count, const void* values)
{
    if (handle == 0)
        return;
    if (uint32_t* words = list->ReserveCommand(2 + count)) {
        words[0] = MakeCommand(DL_SET_CONSTANTS_CS, count);
        words[1] = handle;
        std::memcpy(words + 2, values, 4ull * count);
    }
}

inline void RecordComputeUnorderedView(CDisplayListContext* list, uint32_t slot, const CGpuBuffer* buffer)
{
    if (uint32_t* words = list->ReserveCommand(3)) {
        words[0] = MakeCommand(DL_SET_COMPUTE_UAV, slot);
        StorePointer(words + 1, buffer != nullptr ? buffer->GetUnorderedView() : nullptr);
    }
}

inline void RecordComputeBufferResource(CDisplayListContext* list, uint32_t slot, const CGpuBuffer* buffer)
{
    if (uint32_t* words = list->ReserveCommand(3)) {
        words[0] = MakeCommand(DL_SET_SHADER_RESOURCE, kStageCompute | slot << 8);
        StorePointer(words + 1, buffer != nullptr ? buffer->GetShaderView() : nullptr);
    }
}

// The countdown may hand the list over here, before the unbinds that follow.
inline void RecordComputeDispatch(CDisplayListContext* list, uint32_t x, uint32_t y, uint32_t z)
{
    if (uint32_t* words = list->ReserveCommand(4)) {
        words[0] = MakeCommand(DL_DISPATCH, 0);
        words[1] = x;
        words[2] = y;
        words[3] = z;
        list->CountDrawCommand();
    }
}

}  // namespace qmgl
