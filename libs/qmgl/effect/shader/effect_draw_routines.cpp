#include "qmgl/effect/shader/effect_draw_routines.h"

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/shader/effect_shader.h"

namespace qmgl {
namespace {


void RecordSwitch(CGraphicsDevice* device, uint32_t opcode, bool on)
{
    const uint32_t word = MakeCommand(opcode, on ? 1 : 0);
    device->RecordStateCommand(&word, 1);
}

void SetStencilFunction(CGraphicsDevice* device, uint32_t function, uint32_t reference, uint32_t mask)
{
    const uint32_t words[2] = {DL_SET_STENCIL_FUNCTION, (function & 0xFF) | (reference & 0xFF) << 8 | (mask & 0xFF) << 16};
    device->RecordStateCommand(words, 2);
}

void SetStencilOperations(CGraphicsDevice* device, uint32_t fail, uint32_t depthFail, uint32_t pass)
{
    const uint32_t words[2] = {DL_SET_STENCIL_OPS, (fail & 0xFF) | (depthFail & 0xFF) << 8 | pass << 16};
    device->RecordStateCommand(words, 2);
}

void SetDepthFunction(CGraphicsDevice* device, uint32_t function)
{
    const uint32_t word = MakeCommand(DL_SET_DEPTH_FUNCTION, function);
    device->RecordStateCommand(&word, 1);
}

void DrawVertices(CGraphicsDevice* device, uint32_t topology, uint32_t start, uint32_t count)
{
    const uint32_t words[3] = {MakeCommand(DL_DRAW, topology), start, count};
    device->RecordDrawCommand(words, 3);
}

using Kind = EffectDrawRoutineKind;

struct RoutineRange {
    int16_t first;
    int16_t last;
    Kind kind;
};

constexpr RoutineRange kRoutines[] = {
    {9, 10, Kind::kSpriteTwoMaps},
    {11, 16, Kind::kSpriteTwoMapsAlternate},
    {29, 30, Kind::kSceneCopySprite},
    {31, 31, Kind::kSceneCopySpriteTwoMaps},
    {33, 33, Kind::kSceneCopySpriteTwoPass},
    {34, 34, Kind::kSceneCopySpriteTwoMaps},
    {35, 36, Kind::kSceneCopySprite},
    {37, 37, Kind::kSceneCopySpriteTwoMaps},
    {38, 39, Kind::kSceneCopySprite},
    {40, 42, Kind::kSceneCopySpriteTwoMaps},
    {43, 45, Kind::kSceneCopySpriteMask},
    {52, 57, Kind::kSpriteFourMaps},
    {58, 71, Kind::kSpriteDetailed},
    {72, 74, Kind::kSpriteMasked},
    {83, 88, Kind::kSpriteFourMaps},
    {89, 102, Kind::kSpriteDetailed},
    {103, 106, Kind::kMeshStandard},
    {107, 107, Kind::kNothing},
    {108, 109, Kind::kMeshStandard},
    {110, 116, Kind::kMeshAlternate},
    {117, 120, Kind::kMeshLayered},
    {121, 124, Kind::kSceneCopyMesh},
    {125, 128, Kind::kMeshStandard},
    {129, 132, Kind::kMeshFourMaps},
    {133, 133, Kind::kSceneCopyMeshTwoMaps},
    {134, 134, Kind::kSceneCopyMesh},
    {135, 135, Kind::kSceneCopyMeshTwoMaps},
    {136, 137, Kind::kSceneCopyMesh},
    {138, 138, Kind::kSceneCopyMeshTwoMaps},
    {139, 139, Kind::kSceneCopyMesh},
    {140, 140, Kind::kSceneCopyMeshTwoMaps},
    {141, 142, Kind::kSceneCopyMeshMask},
    {143, 152, Kind::kMeshDetailed},
    {153, 154, Kind::kMeshMasked},
    {155, 160, Kind::kMeshStandard},
    {161, 164, Kind::kMeshFourMaps},
    {165, 178, Kind::kMeshDetailed},
    {179, 184, Kind::kSpriteDetailed},
    {185, 188, Kind::kMeshDetailed},
    {189, 192, Kind::kMeshStandard},
    {193, 193, Kind::kMeshLayered},
    {194, 196, Kind::kMeshDetailed},
    {201, 206, Kind::kSpriteDetailed},
    {215, 240, Kind::kSpriteDetailed},
    {241, 244, Kind::kMeshStandard},
    {245, 245, Kind::kMeshLayered},
    {246, 258, Kind::kMeshDetailed},
};

}  // namespace

EffectDrawRoutineKind SelectEffectDrawRoutineKind(int32_t technique, bool multiView)
{
    for (const RoutineRange& range : kRoutines) {
        if (technique >= range.first && technique <= range.last)
            return range.kind;
    }
    return multiView ? Kind::kSpriteMultiView : Kind::kSpriteStandard;
}

const S_TEXTURE* ResolveEffectTexture(const S_EFFECT_DRAW_BATCH* batch, int32_t index, const S_TEXTURE* fallback)
{
    if (index < 0)
        return nullptr;
    const auto* list = static_cast<const S_EFFECT_TEXTURE_LIST*>(batch->textureList);
    if (list == nullptr || list->textures == nullptr || static_cast<uint32_t>(index) >= list->count)
        return fallback;
    return list->textures[index];
}

void SetEffectBlendFunction(CGraphicsDevice* device, uint32_t function)
{
    const uint32_t words[2] = {MakeCommand(DL_SET_BLEND_FUNCTION, kBlendAllTargets), function};
    device->RecordStateCommand(words, 2);
}

void SetEffectAlphaReference(CGraphicsDevice* device, uint32_t reference)
{
    device->SetReferencePair(kEffectAlphaFunction, reference);
    RecordSwitch(device, DL_SET_ALPHA_TEST, reference != 0);
}

void DrawEffectSprite(CGraphicsDevice* device, const S_EFFECT_DRAW_BATCH* batch)
{
    const bool wide = (batch->flags & kEffectBatchWideVertex) != 0;
    if ((batch->flags & kEffectBatchIndirect) != 0) {
        const uint32_t offset = wide ? batch->firstUnit / 2 : batch->firstUnit;
        const uint32_t words[4] = {MakeCommand(DL_DRAW_INSTANCED_INDIRECT, batch->typeCode), offset,
                                   static_cast<uint32_t>(batch->argument), static_cast<uint32_t>(batch->argument >> 32)};
        device->RecordDrawCommand(words, 4);
        return;
    }
    DrawVertices(device, batch->typeCode, wide ? batch->firstUnit / 2 : batch->firstUnit,
                 wide ? batch->vertexCount / 2 : batch->vertexCount);
}

void DrawEffectMesh(CGraphicsDevice* device, const S_EFFECT_DRAW_BATCH* batch)
{
    const auto* mesh = static_cast<const S_EFFECT_MESH_RECORD*>(batch->mesh);
    if (mesh == nullptr || mesh->stream == nullptr)
        return;
    if ((batch->flags & kEffectBatchIndirect) != 0) {
        const uint32_t words[4] = {MakeCommand(DL_DRAW_INDEXED_INSTANCED_INDIRECT, mesh->topology), batch->firstUnit,
                                   static_cast<uint32_t>(batch->argument), static_cast<uint32_t>(batch->argument >> 32)};
        device->RecordDrawCommand(words, 4);
        return;
    }
    CGraphicsDevice::S_VERTEX_STREAM_BINDING instances = device->GetRecordedVertexStream(1);
    instances.stride = (batch->flags & kEffectBatchWideVertex) != 0 ? 128 : 64;
    instances.offset = batch->firstUnit * 32;
    device->RestoreVertexStream(1, instances);
    const uint32_t words[3] = {MakeCommand(DL_DRAW_INDEXED, mesh->topology),
                               mesh->stream->baseIndex + mesh->firstIndex, mesh->indexCount};
    device->RecordDrawCommand(words, 3);
}

uint32_t DrawEffectSpriteStencilSplit(CGraphicsDevice* device, const S_EFFECT_DRAW_BATCH* batch, uint32_t reference,
                                      uint32_t mask)
{
    uint32_t mode = EffectSpriteStencilMode(batch->word0);
    if (mode == 3)
        mode = 0;  // not a mode: drawn unsplit
    RecordSwitch(device, DL_SET_STENCIL_ENABLE, mode != 0);
    if (mode == 0) {
        DrawEffectSprite(device, batch);
        return reference;
    }
    if (mode == 1) {
        SetStencilFunction(device, kEffectStencilEqualFunction, reference, mask);
        SetStencilOperations(device, 0, 0, 2);
        DrawEffectSprite(device, batch);
        return ((reference == mask ? 0 : reference) - mask) & mask;
    }
    // Two passes per quad: first where the depth test would fail, then as usual.
    SetStencilFunction(device, kEffectStencilMaskFunction, reference, mask);
    const uint32_t start = (batch->flags & kEffectBatchWideVertex) != 0 ? batch->firstUnit / 2 : batch->firstUnit;
    const uint32_t depthFunction = device->GetDepthFunction();
    for (uint64_t s = start; s + 2 < uint64_t{start} + batch->vertexCount; s += 2) {
        SetDepthFunction(device, 0);
        SetStencilOperations(device, 2, 1, 1);
        DrawVertices(device, kStripTopology, static_cast<uint32_t>(s), 4);
        SetDepthFunction(device, depthFunction);
        SetStencilOperations(device, 1, 1, 1);
        DrawVertices(device, kStripTopology, static_cast<uint32_t>(s), 4);
    }
    return reference;
}

bool EffectRoutineGrabsScene(EffectDrawRoutineKind kind)
{
    switch (kind) {
    case Kind::kSceneCopySprite:
    case Kind::kSceneCopySpriteTwoMaps:
    case Kind::kSceneCopySpriteTwoPass:
    case Kind::kSceneCopySpriteMask:
    case Kind::kSceneCopyMesh:
    case Kind::kSceneCopyMeshTwoMaps:
    case Kind::kSceneCopyMeshMask:
        return true;
    default:
        return false;
    }
}

bool EffectRoutineTurnsAlphaOff(EffectDrawRoutineKind kind)
{
    return kind == Kind::kSceneCopySprite || kind == Kind::kSceneCopySpriteTwoMaps ||
           kind == Kind::kSceneCopySpriteTwoPass || kind == Kind::kSceneCopySpriteMask;
}

}  // namespace qmgl
