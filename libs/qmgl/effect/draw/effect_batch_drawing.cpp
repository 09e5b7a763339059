// Drawing a render-queue slot's batches through an effect shader: the
// layers, the stream switches between sprite and mesh techniques, and the
// device states put back afterwards.
#include <cstdint>

#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/draw/effect_batch_states.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"

namespace qmgl {
namespace {

struct TechniqueRange {
    int16_t first;
    int16_t last;
};

constexpr TechniqueRange kMeshTechniques[] = {{103, 178}, {185, 196}, {241, 258}};
constexpr TechniqueRange kPassOne[] = {{52, 63},   {66, 71},   {83, 102},  {129, 132}, {143, 146},
                                       {149, 152}, {161, 188}, {194, 196}, {201, 206}};
constexpr TechniqueRange kPassTwo[] = {{0, 51},    {72, 82},   {103, 128}, {133, 142}, {153, 160},
                                       {189, 193}, {197, 200}, {207, 258}};
constexpr TechniqueRange kPassThree[] = {{64, 65}, {95, 96}, {147, 148}, {169, 170}};

template <size_t N>
bool InRanges(const TechniqueRange (&ranges)[N], int32_t technique)
{
    for (const TechniqueRange& range : ranges)
        if (technique >= range.first && technique <= range.last)
            return true;
    return false;
}

constexpr uint32_t kThirdLayerFlag = 1u << 6;
using namespace batch_states;

uint32_t BlendIndexOf(const S_EFFECT_DRAW_BATCH& batch)
{
    return IsMeshTechnique(batch.technique) ? EffectMeshBlendIndex(batch.word0) : EffectSpriteBlendIndex(batch.word0);
}

}  // namespace

bool IsMeshTechnique(int32_t technique)
{
    return InRanges(kMeshTechniques, technique);
}

bool IsTechniqueInPass(int32_t passType, int32_t technique)
{
    switch (passType) {
    case 0: return true;
    case 1: return InRanges(kPassOne, technique);
    case 2: return technique > 258 || InRanges(kPassTwo, technique);
    case 3: return InRanges(kPassThree, technique);
    default: return false;
    }
}

void CEffectDrawContext::BindSpriteStream(S_EFFECT_DRAW_SLOT* slot, const S_EFFECT_DRAW_BATCH& batch)
{
    const bool wide = (batch.flags & kEffectBatchWideVertex) != 0;
    m_device->BindVertexBuffer(0, slot->vertexBuffer, wide ? kSpriteWideStride : kSpriteStride, 0);
    m_device->BindVertexFormat(wide ? m_formatB : m_formatA);
}

void CEffectDrawContext::BindInstanceStream(S_EFFECT_DRAW_SLOT* slot)
{
    slot->vertexInput = 0;
    m_device->BindVertexBuffer(1, slot->vertexBuffer, kInstanceStride, 0);
}

void CEffectDrawContext::EndInstanceStream(S_EFFECT_DRAW_SLOT* slot)
{
    slot->vertexInput = 1;
    UnbindStream(m_device, 1);
}

void CEffectDrawContext::DrawNextBatch(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader,
                                       const S_EFFECT_DRAW_BATCH& batch, int32_t* technique, bool depthWritesOff)
{
    const bool changed = shader->PrepareBatch(&batch, slot->batches->vertexMemory, kSpriteStride);
    const bool mesh = IsMeshTechnique(batch.technique);
    if (batch.technique != *technique || changed) {
        shader->EndBatch(this);
        const bool wasMesh = *technique >= 0 && IsMeshTechnique(*technique);
        if (mesh && !wasMesh) {
            BindInstanceStream(slot);
        } else if (!mesh && wasMesh) {
            slot->vertexInput = 1;
            SetNoCulling(m_device);
            if (depthWritesOff)
                SetDepthWrites(m_device, false);
        }
        shader->SelectDrawRoutine(this, batch.technique);
        *technique = batch.technique;
    }
    if (!mesh)
        BindSpriteStream(slot, batch);
    shader->DrawBatch(this, &batch);
}

void CEffectDrawContext::DrawBatches(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader)
{
    const S_EFFECT_RECORDER_SLOT* recorded = slot->batches;
    const uint32_t n = recorded->frontCount <= recorded->batchCapacity ? recorded->frontCount : recorded->batchCapacity;
    if (n == 0)
        return;
    SetNoCulling(m_device);
    SetBlendTarget0(m_device, true);
    SetDepthWrites(m_device, false);
    const S_EFFECT_DRAW_BATCH& first = recorded->batches[0];
    if (IsMeshTechnique(first.technique))
        BindInstanceStream(slot);
    else
        BindSpriteStream(slot, first);
    shader->PrepareBatch(&first, recorded->vertexMemory, kSpriteStride);
    shader->SelectDrawRoutine(this, first.technique);
    shader->DrawBatch(this, &first);
    int32_t technique = first.technique;
    for (uint32_t i = 1; i < n; ++i)
        DrawNextBatch(slot, shader, recorded->batches[i], &technique, true);
    if (IsMeshTechnique(technique))
        EndInstanceStream(slot);
    shader->EndBatch(this);
}

void CEffectDrawContext::DrawBatchesOfPass(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader, int32_t passType)
{
    const S_EFFECT_RECORDER_SLOT* recorded = slot->batches;
    uint32_t n;
    switch (passType) {
    case 0: n = recorded->backCount; break;
    case 1: n = recorded->familyACount; break;
    case 2: n = recorded->backCount - recorded->familyACount - recorded->familyBCount; break;
    case 3: n = recorded->familyBCount; break;
    default: return;
    }
    if (n == 0 || recorded->backCount > recorded->batchCapacity || n > recorded->backCount)
        return;  // counts that do not fit the array draw nothing
    SetNoCulling(m_device);
    SetBlendTarget0(m_device, false);
    SetDepthWrites(m_device, true);
    const uint32_t start = recorded->batchCapacity - recorded->backCount;
    const S_EFFECT_DRAW_BATCH& first = recorded->batches[start];
    if (IsMeshTechnique(first.technique))
        BindInstanceStream(slot);
    else
        BindSpriteStream(slot, first);
    int32_t technique = -1;
    uint32_t i = start;
    if (IsTechniqueInPass(passType, first.technique)) {
        shader->PrepareBatch(&first, recorded->vertexMemory, kSpriteStride);
        shader->SelectDrawRoutine(this, first.technique);
        shader->DrawBatch(this, &first);
        technique = first.technique;
        --n;
    } else if (IsMeshTechnique(first.technique)) {
        technique = -2;  // no routine yet, but the instance stream is bound
    }
    // The walk ends at the array's end even when the counts promised more.
    for (++i; n > 0 && i < recorded->batchCapacity; ++i) {
        const S_EFFECT_DRAW_BATCH& batch = recorded->batches[i];
        if (!IsTechniqueInPass(passType, batch.technique))
            continue;
        if (technique == -2) {
            // The first batch was skipped: its mesh stream stays until a sprite technique.
            technique = -1;
            if (!IsMeshTechnique(batch.technique)) {
                slot->vertexInput = 1;
                SetNoCulling(m_device);
            }
        }
        DrawNextBatch(slot, shader, batch, &technique, false);
        --n;
    }
    if (technique >= 0 && IsMeshTechnique(technique))
        EndInstanceStream(slot);
    shader->EndBatch(this);
}

void CEffectDrawContext::DrawThirdLayerBatches(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader)
{
    const S_EFFECT_RECORDER_SLOT* recorded = slot->batches;
    uint32_t n = recorded->thirdLayerCount;
    if (n == 0 || recorded->backCount > recorded->batchCapacity)
        return;
    SetNoCulling(m_device);
    SetBlendTarget0(m_device, false);
    SetDepthWrites(m_device, true);
    BindInstanceStream(slot);
    int32_t technique = -1;
    for (uint32_t i = recorded->batchCapacity - recorded->backCount; n > 0 && i < recorded->batchCapacity; ++i) {
        const S_EFFECT_DRAW_BATCH& batch = recorded->batches[i];
        if (!IsMeshTechnique(batch.technique) || BlendIndexOf(batch) != kSortedBlendCode ||
            (batch.flags & kThirdLayerFlag) == 0)
            continue;
        const bool changed = shader->PrepareBatch(&batch, recorded->vertexMemory, kSpriteStride);
        if (batch.technique != technique || changed) {
            shader->EndBatch(this);
            shader->SelectDrawRoutine(this, batch.technique);
            technique = batch.technique;
        }
        shader->DrawBatch(this, &batch);
        --n;
    }
    shader->EndBatch(this);
    EndInstanceStream(slot);
}

bool CEffectDrawContext::DrawSlot(S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader, const void* lights,
                                  void* attachment, const int32_t* blendTable, const float* cameraOverride,
                                  const S_EFFECT_DRAW_LAYERS& layers, int32_t passType)
{
    if (m_device == nullptr || slot == nullptr || slot->vertexBuffer == nullptr || slot->batches == nullptr)
        return false;
    const SavedStates saved(m_device);
    if (shader == nullptr)
        shader = GetDefaultEffectShader();
    m_drawBlendTable = blendTable;
    DrawInShaderBracket(this, slot, shader, lights, attachment, cameraOverride, [&] {
        if (layers.first)
            DrawBatchesOfPass(slot, shader, passType);
        if (layers.second)
            DrawBatches(slot, shader);
        if (layers.third)
            DrawThirdLayerBatches(slot, shader);
    });
    m_drawBlendTable = nullptr;
    UnbindStream(m_device, 0);
    saved.Restore(m_device);
    return true;
}

}  // namespace qmgl
