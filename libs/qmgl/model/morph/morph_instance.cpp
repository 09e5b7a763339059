#include "qmgl/model/morph/morph_instance.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "qmgl/model/morph/morph_set.h"

namespace qmgl {

CMorphInstance* CMorphInstance::Create(CG1MModel* model, CG1HResource* resource, CGraphicsDevice* device,
                                       IMemoryAllocator* allocator, int32_t frameCount, int32_t copyCount)
{
    if (model == nullptr || resource == nullptr || allocator == nullptr)
        return nullptr;
    const bool gpu = resource->GetEntryCount() > 0 && resource->GetEntry(0)->IsNoCopy();
    // Without a frame or a copy the GPU path would index empty histories and
    // buffer rings.
    if (gpu && (device == nullptr || frameCount < 1 || copyCount < 1))
        return nullptr;
    const S_ALLOCATION_TAG tag{kMorphAllocationCategory, 0};
    void* memory = allocator->AllocateAligned(sizeof(CMorphInstance), alignof(CMorphInstance), &tag);
    if (memory == nullptr)
        return nullptr;
    auto* instance = new (memory) CMorphInstance();
    instance->m_allocator = allocator;
    instance->m_resource = resource;
    resource->AddReference();
    instance->m_frameCount = frameCount > 0 ? frameCount : 0;
    instance->m_copyCount = copyCount > 0 ? copyCount : 0;
    instance->SetReferenceCount(1);
    instance->m_table = resource->CopyMorphTargetBuffers(model);
    if (instance->m_table == nullptr || (gpu && !instance->CreateGpuState(device))) {
        instance->ReleaseReference();
        return nullptr;
    }
    return instance;
}

void CMorphInstance::Destroy()
{
    ReleaseGpuState();
    if (m_resource != nullptr) {
        m_resource->ReleaseBufferCopy(m_table);
        m_resource->ReleaseReference();
    }
    IMemoryAllocator* allocator = m_allocator;
    this->~CMorphInstance();
    allocator->Free(this);
}

int32_t CMorphInstance::NextFrame()
{
    const int32_t current = m_historyFrame;
    if (m_frameCount > 0)
        m_historyFrame = (m_historyFrame + 1) % m_frameCount;
    return current;
}

int32_t CMorphInstance::FindSet(const CMorphSet* set) const
{
    for (int32_t i = 0; i < m_resource->GetEntryCount(); ++i)
        if (m_resource->GetEntry(i) == set)
            return i;
    return -1;
}

void CMorphInstance::ApplyWeights(S_G1M_BUFFER_TABLE* modelTable, int32_t setIndex, const float* weights,
                                  int32_t weightCount)
{
    const CMorphSet* set = m_resource->GetEntry(setIndex);
    if (set == nullptr)
        return;
    if (set->IsNoCopy()) {
        // The GPU path keeps the weights for DispatchGpu; a longer list than
        // the set's targets would run into the next row.
        float* row = const_cast<float*>(GetWeightHistory(setIndex, m_historyFrame));
        const int32_t targets = set->GetTargetCount();
        const int32_t count = weightCount < targets ? weightCount : targets;
        if (row != nullptr && weights != nullptr && count > 0)
            std::memcpy(row, weights, sizeof(float) * static_cast<uint32_t>(count));
        return;
    }
    if (modelTable == nullptr || m_table == nullptr)
        return;
    const int32_t buffer = set->GetTargetBuffer();
    if (buffer < 0 || static_cast<uint32_t>(buffer) >= m_table->count ||
        static_cast<uint32_t>(buffer) >= modelTable->count)
        return;
    set->DeformBuffer(m_table, weights, weightCount);
    S_G1M_BUFFER& ours = (*m_table)[static_cast<uint32_t>(buffer)];
    S_G1M_BUFFER& theirs = (*modelTable)[static_cast<uint32_t>(buffer)];
    CVertexBuffer* drawn = theirs.buffer;
    theirs.buffer = ours.buffer;
    ours.buffer = drawn;
}

void CMorphInstance::ApplyPartWeights(S_G1M_BUFFER_TABLE* modelTable, const float* weights, int32_t weightCount,
                                      int32_t part)
{
    if (part < 0)
        return;
    const uint16_t* starts = m_resource->GetPartStarts();
    const uint16_t* sizes = m_resource->GetPartSizes();
    if (starts == nullptr || sizes == nullptr) {
        // Without a part table every set is a part of its own.
        ApplyWeights(modelTable, part, weights, weightCount);
        return;
    }
    if (part >= m_resource->GetPartCount())
        return;
    for (int32_t k = 0; k < sizes[part]; ++k)
        ApplyWeights(modelTable, starts[part] + k, weights, weightCount);
}

void CMorphInstance::ApplyG2AWeights(S_G1M_BUFFER_TABLE* modelTable, const CG2AAnimation* animation, float seconds)
{
    if (animation == nullptr || animation->GetKind() != kG2AKindMorphWeights)
        return;
    float weights[kMorphMaxWeights];
    int32_t entries = animation->GetEntryCount();
    if (3 * entries > kMorphMaxWeights)
        entries = kMorphMaxWeights / 3;
    animation->EvaluateFirstCurves(weights, entries, animation->PositionFromSeconds(seconds));
    ApplyPartWeights(modelTable, weights, 3 * entries, animation->GetTargetIndex());
}

void CMorphInstance::ApplyG1AWeights(S_G1M_BUFFER_TABLE* modelTable, const CG1AAnimation* animation, float seconds)
{
    if (animation == nullptr || animation->GetKind() != kG1AKindMorphWeights)
        return;
    const float time = animation->ClampTime(seconds);
    uint32_t channels = animation->GetWeightChannelCount();
    if (channels > static_cast<uint32_t>(kMorphMaxWeights))
        channels = kMorphMaxWeights;
    float weights[kMorphMaxWeights];
    for (uint32_t i = 0; i < channels; ++i) {
        weights[i] = 0.0f;  // a channel that is no scalar track weighs nothing
        animation->EvaluateScalar(&weights[i], i, time);
    }
    ApplyPartWeights(modelTable, weights, static_cast<int32_t>(channels), animation->GetTargetIndex());
}

CG1MModel* CMorphInstance::AttachToModel(CG1MModel* model)
{
    if (m_resource == nullptr || model == nullptr || model->GetSource() != nullptr)
        return nullptr;
    S_G1M_BUFFER_TABLE* copy = m_resource->CopyMorphTargetBuffers(model);
    if (copy == nullptr)
        return nullptr;
    CG1MModel* clone = model->Clone();
    if (clone == nullptr) {
        m_resource->ReleaseBufferCopy(copy);
        return nullptr;
    }
    // The clone referenced the shared buffers; it draws from the copy now.
    S_G1M_BUFFER_TABLE* shared = clone->GetVertexBufferTable();
    for (uint32_t i = 0; shared != nullptr && i < shared->count; ++i)
        if ((*shared)[i].buffer != nullptr)
            (*shared)[i].buffer->ReleaseReference();
    clone->ReplaceVertexBufferTable(copy);
    return clone;
}

CG1MModel* CMorphInstance::DetachFromModel(CG1MModel* clone)
{
    if (clone == nullptr)
        return nullptr;
    S_G1M_BUFFER_TABLE* table = clone->GetVertexBufferTable();
    if (table != nullptr && m_table != nullptr) {
        for (uint32_t i = 0; i < table->count && i < m_table->count; ++i) {
            S_G1M_BUFFER& theirs = (*table)[i];
            S_G1M_BUFFER& ours = (*m_table)[i];
            if (theirs.buffer != ours.buffer && ours.buffer != nullptr && ours.buffer->GetReferenceCount() != 1) {
                CVertexBuffer* swap = theirs.buffer;
                theirs.buffer = ours.buffer;
                ours.buffer = swap;
            }
        }
    }
    CG1MModel* source = const_cast<CG1MModel*>(clone->GetSource());
    if (source == nullptr)
        return clone;
    m_resource->ReleaseModelBufferCopy(clone);
    clone->ReleaseReference();
    return source;
}

}  // namespace qmgl
