// The GPU path of the morph instance: its weight histories and buffer rings,
// and the per-frame dispatch of the shared morph kernel.
#include <cstring>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "qmgl/model/morph/morph_compute.h"
#include "qmgl/model/morph/morph_instance.h"
#include "qmgl/model/morph/morph_set.h"

namespace qmgl {
namespace {

// The weight buffers: floats (typed element 23) the CPU rewrites each frame.
constexpr int32_t kMorphWeightElementType = 23;
constexpr int32_t kMorphWeightAccess = 2;     // dynamic
constexpr int32_t kMorphWeightLockMode = 3;   // write, discarding the old contents
// The output buffers: written by the kernel, drawn as vertex buffers.
constexpr int32_t kMorphOutputAccess = 0;     // default
constexpr uint32_t kMorphOutputBind = host::gpu::kBindVertexBuffer | host::gpu::kBindUnorderedAccess;

uint64_t AlignMorphSize(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

}  // namespace

bool CMorphInstance::CreateGpuState(CGraphicsDevice* device)
{
    const int32_t sets = m_resource->GetEntryCount();
    const uint64_t copies = static_cast<uint64_t>(m_copyCount);
    uint64_t historyFloats = 0;
    for (int32_t i = 0; i < sets; ++i)
        if (const CMorphSet* set = m_resource->GetEntry(i); set != nullptr)
            historyFloats += static_cast<uint64_t>(m_frameCount) * static_cast<uint64_t>(set->GetTargetCount());
    const uint64_t setBytes = AlignMorphSize(sizeof(S_GPU_SET) * static_cast<uint64_t>(sets), 16);
    const uint64_t ringBytes = AlignMorphSize(2 * sizeof(CGpuBuffer*) * copies * static_cast<uint64_t>(sets), 16);
    const uint64_t bytes = setBytes + ringBytes + sizeof(float) * historyFloats;
    if (sets <= 0 || bytes > kMorphMaxGpuBufferBytes)
        return false;
    const S_ALLOCATION_TAG tag{kMorphAllocationCategory, 0};
    auto* block = static_cast<uint8_t*>(m_allocator->AllocateAligned(bytes, 16, &tag));
    if (block == nullptr)
        return false;
    std::memset(block, 0, bytes);
    m_device = device;
    m_gpuSets = reinterpret_cast<S_GPU_SET*>(block);
    auto* ring = reinterpret_cast<CGpuBuffer**>(block + setBytes);
    auto* history = reinterpret_cast<float*>(block + setBytes + ringBytes);
    bool ok = true;
    for (int32_t i = 0; i < sets; ++i) {
        S_GPU_SET& gpu = m_gpuSets[i];
        gpu.outputs = ring + 2 * copies * static_cast<uint64_t>(i);
        gpu.weights = gpu.outputs + copies;
        const CMorphSet* set = m_resource->GetEntry(i);
        if (set == nullptr)
            continue;
        gpu.history = history;
        history += static_cast<uint64_t>(m_frameCount) * static_cast<uint64_t>(set->GetTargetCount());
        // A set with nothing to morph (no stream, no input buffers) is never dispatched.
        const uint64_t vertices = set->GetGpuVertexCount();
        const uint64_t outputBytes = vertices * set->GetVertexStride();
        if (!set->IsNoCopy() || outputBytes == 0 ||
            (set->GetGpuBasePositions() == nullptr && set->GetGpuBaseNormals() == nullptr))
            continue;
        // Room for every target's weight, even where targets outnumber vertices.
        const uint64_t targets = static_cast<uint64_t>(set->GetTargetCount());
        const uint64_t weightBytes = 4 * (vertices > targets ? vertices : targets);
        for (uint64_t j = 0; ok && j < copies; ++j) {
            gpu.outputs[j] = device->CreateRawBuffer(nullptr, outputBytes, kMorphOutputAccess, kMorphOutputBind, false);
            gpu.weights[j] = device->CreateTypedBuffer(nullptr, weightBytes, kMorphWeightElementType,
                                                       kMorphWeightAccess, host::gpu::kBindShaderResource, false);
            ok = gpu.outputs[j] != nullptr && gpu.outputs[j]->GetVertexBuffer() != nullptr &&
                 gpu.weights[j] != nullptr;
        }
    }
    if (ok)
        m_compute = CMorphCompute::AcquireShared(device, m_allocator);
    return ok && m_compute != nullptr;
}

void CMorphInstance::ReleaseGpuState()
{
    if (m_gpuSets != nullptr) {
        for (int32_t i = 0; i < m_resource->GetEntryCount(); ++i) {
            for (int32_t j = 0; j < m_copyCount; ++j) {
                if (m_gpuSets[i].outputs[j] != nullptr)
                    m_gpuSets[i].outputs[j]->ReleaseReference();
                if (m_gpuSets[i].weights[j] != nullptr)
                    m_gpuSets[i].weights[j]->ReleaseReference();
            }
        }
        m_allocator->Free(m_gpuSets);
        m_gpuSets = nullptr;
    }
    if (m_compute != nullptr)
        CMorphCompute::ReleaseShared(m_compute);
    m_compute = nullptr;
}

const float* CMorphInstance::GetWeightHistory(int32_t setIndex, int32_t frame) const
{
    if (m_gpuSets == nullptr || setIndex < 0 || setIndex >= m_resource->GetEntryCount() || frame < 0 ||
        frame >= m_frameCount || m_gpuSets[setIndex].history == nullptr)
        return nullptr;
    const CMorphSet* set = m_resource->GetEntry(setIndex);
    return m_gpuSets[setIndex].history + static_cast<int64_t>(frame) * set->GetTargetCount();
}

void CMorphInstance::DispatchGpu(S_G1M_BUFFER_TABLE* modelTable, int32_t frame)
{
    if (m_gpuSets == nullptr || m_compute == nullptr)
        return;
    // A negative frame would read before the history as much as a large one after it.
    if (frame < 0 || frame >= m_frameCount)
        frame = NextFrame();
    const int32_t copy = m_copy;
    for (int32_t i = 0; i < m_resource->GetEntryCount(); ++i) {
        const CMorphSet* set = m_resource->GetEntry(i);
        CGpuBuffer* output = m_gpuSets[i].outputs[copy];
        CGpuBuffer* weights = m_gpuSets[i].weights[copy];
        if (set == nullptr || output == nullptr || weights == nullptr)
            continue;
        const int32_t targets = set->GetTargetCount();
        uint8_t* mapped = nullptr;
        if (weights->Lock(&mapped, kMorphWeightLockMode) != 0) {
            std::memcpy(mapped, GetWeightHistory(i, frame), sizeof(float) * static_cast<uint32_t>(targets));
            weights->Unlock();
        }
        m_compute->RecordDispatch(m_device, output, set->GetGpuBasePositions(), set->GetGpuBaseNormals(),
                                  set->GetGpuTargetPositions(), set->GetGpuTargetNormals(), weights,
                                  set->GetGpuVertexCount(), set->GetVertexStride(), set->GetPositionOffset(),
                                  set->GetNormalOffset(), static_cast<uint32_t>(targets));
        const int32_t index = set->GetTargetBuffer();
        if (modelTable == nullptr || index < 0 || static_cast<uint32_t>(index) >= modelTable->count)
            continue;
        S_G1M_BUFFER& entry = (*modelTable)[static_cast<uint32_t>(index)];
        CVertexBuffer* drawn = output->GetVertexBuffer();
        if (entry.buffer == drawn)
            continue;
        drawn->AddReference();
        if (entry.buffer != nullptr)
            entry.buffer->ReleaseReference();
        entry.buffer = drawn;
    }
    m_copy = (m_copy + 1) % m_copyCount;
}

}  // namespace qmgl
