// Drawing the GPU-simulated particle emitters of a queued effect instance:
// each drawable emitter becomes one indirect batch over its particle buffer,
// through the same shader bracket and state handling as the recorded batches.
#include <cstdint>
#include <cstring>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/draw/effect_batch_states.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_model.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {
namespace {

using namespace batch_states;

// The emitter's template: record size at 0, primitive kind at 4, the draw
// command from 32 (flags, four bytes, blend code, draw mode, first texture)
// and the colour word from 48.
constexpr uint32_t kDrawTemplateKindAt = 4;
constexpr uint32_t kTemplateFlagsAt = 34;
constexpr uint32_t kTemplateMaterialAt = 38;
constexpr uint32_t kTemplateBlendAt = 40;
constexpr uint32_t kTemplateModeAt = 42;
constexpr uint32_t kTemplateTextureAt = 44;
constexpr uint32_t kTemplateAlphaAt = 51;
constexpr int16_t kSpriteKindA = 0, kSpriteKindB = 2, kMeshKind = 6;

constexpr uint16_t kCommandAlphaTest = 0x08;
constexpr uint16_t kCommandShiftTextures = 0x100;
constexpr uint16_t kCommandDissolve = 0x800;
constexpr uint16_t kCommandThirdLayer = 0x1000;

template <typename T>
T TemplateField(const uint8_t* image, uint32_t at)
{
    T value;
    std::memcpy(&value, image + at, sizeof(value));
    return value;
}

CGpuBuffer* EmitterBuffer(const ParticleEmitter* emitter, int index)
{
    return static_cast<CGpuBuffer*>(static_cast<CResource*>(emitter->gpuBuffers[index]));
}

// A mesh part of an effect model as the streams and index range the mesh
// draw routines read.
bool MeshRecordOfPart(const EffectModelPart* part, S_EFFECT_MESH_STREAM* stream, S_EFFECT_MESH_RECORD* record)
{
    if (part == nullptr || part->mesh == nullptr)
        return false;
    const EffectModelMesh& mesh = *part->mesh;
    *stream = S_EFFECT_MESH_STREAM{{mesh.shortFormat, mesh.fullFormat}, mesh.indexBuffer, mesh.vertexBuffer,
                                   mesh.vertexStride, mesh.vertexOffset, mesh.indexOffset};
    *record = S_EFFECT_MESH_RECORD{stream, part->values[0], part->values[3], part->values[4]};
    return true;
}

}  // namespace

bool CEffectDrawContext::DrawGpuEmitter(CParticleEmitter* emitter, const void* textureList, IEffectShader* shader,
                                        const S_EFFECT_DRAW_LAYERS& layers, int32_t passType)
{
    if ((emitter->flags & kEmitterFlagGpu) == 0 || emitter->gpuBuffers[0] == nullptr ||
        emitter->gpuBuffers[1] == nullptr || !emitter->IsDrawable())
        return false;
    const uint8_t* image = emitter->Params();
    if (image == nullptr)
        return false;
    const auto kind = TemplateField<int16_t>(image, kDrawTemplateKindAt);
    if (kind != kSpriteKindA && kind != kSpriteKindB && kind != kMeshKind)
        return false;
    const bool mesh = kind == kMeshKind;
    const auto flags = TemplateField<uint16_t>(image, kTemplateFlagsAt);
    const auto blend = TemplateField<uint16_t>(image, kTemplateBlendAt);
    const auto mode = TemplateField<uint16_t>(image, kTemplateModeAt);
    const bool sorted = blend == kSortedBlendCode;
    const bool third = (flags & kCommandThirdLayer) != 0;
    if (layers.third) {
        if (!mesh || !sorted || !third)
            return false;
    } else if (sorted ? !layers.first : !layers.second) {
        return false;
    }
    // A draw mode outside the map (for sprites: outside the writer rows) is
    // refused and counted by the accessors.
    const int32_t modeByte = mode & 0xFF;
    int32_t technique = -1;
    if (mesh)
        technique = GetEffectTechniqueOfModeByte(modeByte);
    else if (GetEffectVertexWriterRow(modeByte) != nullptr)
        technique = GetEffectTechnique(modeByte);
    if (technique < 0)
        return false;
    if (sorted && !IsTechniqueInPass(passType, technique))
        return false;
    // The indirect arguments follow the particle records in the state buffer.
    const uint64_t start = uint64_t{emitter->Stride()} * emitter->capacity;
    if (start > UINT32_MAX)
        return false;
    SetNoCulling(m_device);
    SetBlendTarget0(m_device, !(sorted || third));
    SetDepthWrites(m_device, sorted || third);

    S_EFFECT_DRAW_BATCH batch{};
    batch.textureList = textureList;
    batch.textureIndex = TemplateField<uint16_t>(image, kTemplateTextureAt);
    batch.technique = static_cast<uint16_t>(technique);
    batch.flags = kEffectBatchIndirect | ((flags & kCommandShiftTextures) != 0 ? 1u << 2 : 0) |
                  ((flags & kCommandDissolve) != 0 ? 1u << 5 : 0);
    batch.alphaReference = (flags & kCommandAlphaTest) != 0 ? static_cast<uint8_t>(255 - image[kTemplateAlphaAt]) : 0;
    batch.firstUnit = static_cast<uint32_t>(start);
    batch.argument = reinterpret_cast<uintptr_t>(EmitterBuffer(emitter, 0)->GetBuffer());
    CGraphicsDevice::S_VERTEX_STREAM_BINDING particles{EmitterBuffer(emitter, 1)->GetBuffer(), 0, 0};
    S_EFFECT_MESH_STREAM stream{};
    S_EFFECT_MESH_RECORD record{};
    if (mesh) {
        batch.word0 = (blend & 7u) | ((mode >> 15) & 1u) << 3 | ((mode >> 8) & 3u) << 4 |
                      uint32_t{image[kTemplateMaterialAt]} << 6;
        if (MeshRecordOfPart(static_cast<const EffectModelPart*>(emitter->GetMeshPart()), &stream, &record))
            batch.mesh = &record;
        particles.stride = kInstanceStride;
        m_device->RestoreVertexStream(1, particles);
    } else {
        batch.word0 = (blend & 7u) * 8 + 3;
        particles.stride = kSpriteStride;
        m_device->RestoreVertexStream(0, particles);
        m_device->BindVertexFormat(m_formatA);
    }
    shader->PrepareBatch(&batch, nullptr, kSpriteStride);
    shader->SelectDrawRoutine(this, technique);
    shader->DrawBatch(this, &batch);
    shader->EndBatch(this);
    return true;
}

void CEffectDrawContext::DrawGpuParticles(CEffectInstance* instance, const void* textureList, IEffectShader* shader,
                                          const S_EFFECT_DRAW_LAYERS& layers, int32_t passType)
{
    for (uint32_t i = 0; i < instance->GetObjectCount(); ++i) {
        CEffectObject* object = instance->GetObject(i);
        if (object == nullptr)
            continue;
        for (uint32_t e = 0; e < object->GetEmitterCount(); ++e)
            if (CParticleEmitter* emitter = object->GetEmitter(e))
                DrawGpuEmitter(emitter, textureList, shader, layers, passType);
    }
}

bool CEffectDrawContext::DrawInstanceGpuParticles(CEffectInstance* instance, const void* textureList,
                                                  S_EFFECT_DRAW_SLOT* slot, IEffectShader* shader, const void* lights,
                                                  void* attachment, const int32_t* blendTable,
                                                  const float* cameraOverride, const S_EFFECT_DRAW_LAYERS& layers,
                                                  int32_t passType)
{
    if (m_device == nullptr || instance == nullptr || slot == nullptr)
        return false;
    const SavedStates saved(m_device);
    if (shader == nullptr)
        shader = GetDefaultEffectShader();
    m_drawBlendTable = blendTable;
    DrawInShaderBracket(this, slot, shader, lights, attachment, cameraOverride, [&] {
        m_device->BindVertexFormat(m_formatA);
        DrawGpuParticles(instance, textureList, shader, layers, passType);
    });
    m_drawBlendTable = nullptr;
    UnbindStream(m_device, 0);
    saved.Restore(m_device);
    UnbindStream(m_device, 1);
    return true;
}

}  // namespace qmgl
