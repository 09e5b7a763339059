#include "qmgl/effect/gpu/gpu_pass_commands.h"

#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {
namespace {

constexpr uint32_t kGpuElementBytes = 16;

}  // namespace

void RecordGpuConstants(CDisplayListContext* list, uint32_t handle, uint32_t count, const void* values)
{
    if (handle == 0)
        return;
    if (uint32_t* words = list->ReserveCommand(2 + count)) {
        words[0] = MakeCommand(DL_SET_CONSTANTS_CS, count);
        words[1] = handle;
        std::memcpy(words + 2, values, 4ull * count);
    }
}

void RecordGpuWord(CDisplayListContext* list, uint32_t handle, uint32_t value)
{
    RecordGpuConstants(list, handle, 1, &value);
}

void RecordGpuFloat(CDisplayListContext* list, uint32_t handle, float value)
{
    RecordGpuConstants(list, handle, 1, &value);
}

void RecordGpuMatrix(CDisplayListContext* list, uint32_t handle, const float rows[16])
{
    float columns[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            columns[c * 4 + r] = rows[r * 4 + c];
    RecordGpuConstants(list, handle, 16, columns);
}

void RecordGpuElement(CDisplayListContext* list, uint32_t handle, const float values[4])
{
    RecordGpuElements(list, handle, kGpuElementBytes, 1, values);
}

void RecordGpuElements(CDisplayListContext* list, uint32_t handle, uint32_t elementBytes, uint32_t count,
                       const void* values)
{
    if (handle == 0)
        return;
    const uint64_t bytes = uint64_t{elementBytes} * count;
    if (uint32_t* words = list->ReserveCommand(static_cast<uint32_t>(3 + bytes / 4))) {
        words[0] = MakeCommand(DL_SET_CONSTANT_ARRAY_CS, elementBytes);
        words[1] = handle;
        words[2] = count << 16;  // `count` elements, from the first
        std::memcpy(words + 3, values, bytes);
    }
}

void RecordGpuUnorderedView(CDisplayListContext* list, uint32_t slot, const void* buffer)
{
    RecordGpuBufferUnorderedView(list, slot, static_cast<const CGpuBuffer*>(static_cast<const CResource*>(buffer)));
}

void RecordGpuBufferUnorderedView(CDisplayListContext* list, uint32_t slot, const CGpuBuffer* buffer)
{
    if (uint32_t* words = list->ReserveCommand(3)) {
        words[0] = MakeCommand(DL_SET_COMPUTE_UAV, slot);
        StorePointer(words + 1, buffer != nullptr ? buffer->GetUnorderedView() : nullptr);
    }
}

void RecordGpuBufferResource(CDisplayListContext* list, uint32_t slot, const CGpuBuffer* buffer)
{
    if (uint32_t* words = list->ReserveCommand(3)) {
        words[0] = MakeCommand(DL_SET_SHADER_RESOURCE, kStageCompute | slot << 8);
        StorePointer(words + 1, buffer != nullptr ? buffer->GetShaderView() : nullptr);
    }
}

void RecordGpuTexture(CDisplayListContext* list, uint32_t slot, const CTextureObject* texture)
{
    if (uint32_t* words = list->ReserveCommand(3)) {
        words[0] = MakeCommand(DL_SET_SHADER_RESOURCE, kStageCompute | slot << 8);
        StorePointer(words + 1, texture != nullptr ? SelectedShaderView(texture->Record()) : nullptr);
    }
}

void RecordGpuDispatch(CDisplayListContext* list, uint32_t groups)
{
    RecordGpuDispatch(list, groups, 1, 1);
}

// The countdown may hand the list over here, before the unbinds that follow.
void RecordGpuDispatch(CDisplayListContext* list, uint32_t x, uint32_t y, uint32_t z)
{
    if (uint32_t* words = list->ReserveCommand(4)) {
        words[0] = MakeCommand(DL_DISPATCH, 0);
        words[1] = x;
        words[2] = y;
        words[3] = z;
        list->CountDrawCommand();
    }
}

void ResetGpuComputeShader(CDisplayListContext* list)
{
    // The list's program cache skips the command when nothing is bound.
    list->RecordStageProgram(kStageCompute, nullptr);
}

uint32_t GpuEffectAddress(const ParticleEmitter* emitter, const void* record)
{
    const auto* header = emitter->Resolve<const uint8_t>(emitter->effectHeaderOffset);
    if (header == nullptr || record == nullptr)
        return 0;
    return static_cast<uint32_t>(static_cast<const uint8_t*>(record) - header);
}

}  // namespace qmgl
