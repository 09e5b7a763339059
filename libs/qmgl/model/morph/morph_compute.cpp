#include "qmgl/model/morph/morph_compute.h"

#include <new>

#include "host/gpu/shader/cpu_program.h"
#include "host/gpu/device.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/model/morph/morph_compute_shader.h"
#include "qmgl/model/morph/morph_kernel.h"
#include "qmgl/model/morph/morph_set.h"

namespace qmgl {
namespace {

const char* const kConstantNames[kMorphConstantCount] = {"g_numVertex", "g_numTarget", "g_vertexStride",
                                                         "g_positionOffset", "g_normalOffset"};
// Shader-resource slots 0-4 and the output view's slot.
constexpr uint32_t kMorphResourceSlots = 5;
constexpr uint32_t kMorphOutputSlot = 0;

// Holds one reference; only the game's update thread makes and drops instances.
CMorphCompute* g_sharedMorphCompute = nullptr;

void RecordConstant(CGraphicsDevice* device, uint32_t handle, uint32_t value)
{
    if (handle == 0)
        return;
    uint32_t* words = device->ReserveCommand(3);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_CONSTANTS_CS, 1);
    words[1] = handle;
    words[2] = value;
}

void RecordResource(CGraphicsDevice* device, uint32_t slot, const void* view)
{
    uint32_t* words = device->ReserveCommand(3);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_SHADER_RESOURCE, kStageCompute | slot << 8);
    StorePointer(words + 1, view);
}

void RecordOutput(CGraphicsDevice* device, const void* view)
{
    uint32_t* words = device->ReserveCommand(3);
    if (words == nullptr)
        return;
    words[0] = MakeCommand(DL_SET_COMPUTE_UAV, kMorphOutputSlot);
    StorePointer(words + 1, view);
}

const void* ShaderViewOf(const CGpuBuffer* buffer)
{
    return buffer != nullptr ? buffer->GetShaderView() : nullptr;
}

}  // namespace

CMorphCompute* CMorphCompute::Create(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    if (device == nullptr || allocator == nullptr)
        return nullptr;
    const S_SHADER_BYTECODE bytecode = GetMorphComputeShaderBytecode();
    CComputeProgram* program = device->CreateComputeShader(bytecode.bytes, bytecode.size);
    if (program == nullptr)
        return nullptr;
    uint32_t handles[kMorphConstantCount];
    for (uint32_t i = 0; i < kMorphConstantCount; ++i) {
        handles[i] = program->FindConstant(kConstantNames[i]);
        if (handles[i] == 0) {
            program->ReleaseReference();
            return nullptr;
        }
    }
    const S_ALLOCATION_TAG tag{kMorphAllocationCategory, 0};
    void* memory = allocator->AllocateAligned(sizeof(CMorphCompute), alignof(CMorphCompute), &tag);
    if (memory == nullptr) {
        program->ReleaseReference();
        return nullptr;
    }
    auto* compute = new (memory) CMorphCompute();
    compute->m_allocator = allocator;
    compute->m_device = device;
    compute->m_program = program;
    for (uint32_t i = 0; i < kMorphConstantCount; ++i)
        compute->m_handles[i] = handles[i];
    compute->SetReferenceCount(1);
    // On the stand-in the kernel's work is done by its CPU form.
    if (host::gpu::Device* host = device->GetHostDevice(); host != nullptr) {
        compute->m_kernelHash = host::gpu::HashShaderBytecode(bytecode.bytes, bytecode.size);
        host->RegisterCpuProgram(compute->m_kernelHash, &RunMorphKernel, nullptr);
    }
    return compute;
}

CMorphCompute::~CMorphCompute()
{
    if (m_kernelHash != 0 && m_device != nullptr && m_device->GetHostDevice() != nullptr)
        m_device->GetHostDevice()->RegisterCpuProgram(m_kernelHash, nullptr, nullptr);
    if (m_program != nullptr)
        m_program->ReleaseReference();
}

void CMorphCompute::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CMorphCompute();
    allocator->Free(this);
}

CMorphCompute* CMorphCompute::AcquireShared(CGraphicsDevice* device, IMemoryAllocator* allocator)
{
    if (g_sharedMorphCompute == nullptr)
        g_sharedMorphCompute = Create(device, allocator);
    if (g_sharedMorphCompute != nullptr)
        g_sharedMorphCompute->AddReference();
    return g_sharedMorphCompute;
}

void CMorphCompute::ReleaseShared(CMorphCompute* compute)
{
    if (compute == nullptr)
        return;
    compute->ReleaseReference();
    if (compute == g_sharedMorphCompute && compute->GetReferenceCount() == 1) {
        g_sharedMorphCompute = nullptr;
        compute->ReleaseReference();
    }
}

CMorphCompute* CMorphCompute::GetShared() { return g_sharedMorphCompute; }

void CMorphCompute::RecordDispatch(CGraphicsDevice* device, CGpuBuffer* output, CGpuBuffer* basePositions,
                                   CGpuBuffer* baseNormals, CGpuBuffer* targetPositions, CGpuBuffer* targetNormals,
                                   CGpuBuffer* weights, uint32_t vertexCount, uint32_t stride, int32_t positionOffset,
                                   int32_t normalOffset, uint32_t targetCount)
{
    if (device == nullptr || output == nullptr || output->GetUnorderedView() == nullptr || vertexCount == 0)
        return;
    // The display list has no compute block of its own: the dispatch is
    // bracketed by binding everything it needs and clearing it afterwards.
    device->RecordStageProgram(kStageCompute, m_program);
    RecordConstant(device, m_handles[kMorphNumVertex], vertexCount);
    RecordConstant(device, m_handles[kMorphNumTarget], targetCount);
    RecordConstant(device, m_handles[kMorphVertexStride], stride);
    RecordConstant(device, m_handles[kMorphPositionOffset], static_cast<uint32_t>(positionOffset));
    RecordConstant(device, m_handles[kMorphNormalOffset], static_cast<uint32_t>(normalOffset));
    const void* resources[kMorphResourceSlots] = {ShaderViewOf(basePositions), ShaderViewOf(baseNormals),
                                                  ShaderViewOf(targetPositions), ShaderViewOf(targetNormals),
                                                  ShaderViewOf(weights)};
    for (uint32_t slot = 0; slot < kMorphResourceSlots; ++slot)
        RecordResource(device, slot, resources[slot]);
    RecordOutput(device, output->GetUnorderedView());
    if (uint32_t* words = device->ReserveCommand(4); words != nullptr) {
        words[0] = MakeCommand(DL_DISPATCH, 0);
        words[1] = (vertexCount + kMorphGroupThreads - 1) / kMorphGroupThreads;
        words[2] = 1;
        words[3] = 1;
        device->CountDrawCommand();
    }
    device->RecordStageProgram(kStageCompute, nullptr);
    RecordOutput(device, nullptr);
    for (uint32_t slot = 0; slot < kMorphResourceSlots; ++slot)
        RecordResource(device, slot, nullptr);
}

}  // namespace qmgl
