// The effect shader's draw routines: which batch textures go to which
// texture semantics, the blend and alpha states, and the draw command of
// each routine kind (effect_draw_routines.h names them).
#include <cstdint>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/shader/effect_shader.h"

namespace qmgl {
namespace {

using Kind = EffectDrawRoutineKind;

// Texture semantics the routines bind.
constexpr int32_t kSemanticMask = 2, kSemanticSecond = 3, kSemanticFifth = 5, kSemanticFlow = 19,
                  kSemanticNormal = 21, kSemanticDetail = 41, kSemanticOverlayA = 63, kSemanticOverlayB = 64,
                  kSemanticSceneMask = 128, kSemanticExtra = 130;
// The scene-copy two-pass routine: its passes, the first pass's blend
// entry and the second pass's packed blend state.
constexpr int32_t kTwoPassFirst = 32, kTwoPassSecond = 33;
constexpr uint32_t kTwoPassBlendEntry = 14;
constexpr uint32_t kTwoPassSecondBlend = 0x114400;
// Cull codes: none, back (mode 1), front (the first of the two-sided pair).
constexpr uint32_t kCullNone = 1, kCullBack = 2, kCullFront = 3;

bool IsMeshKind(Kind kind)
{
    switch (kind) {
    case Kind::kMeshStandard:
    case Kind::kMeshAlternate:
    case Kind::kMeshLayered:
    case Kind::kSceneCopyMesh:
    case Kind::kSceneCopyMeshTwoMaps:
    case Kind::kSceneCopyMeshMask:
    case Kind::kMeshFourMaps:
    case Kind::kMeshDetailed:
    case Kind::kMeshMasked:
        return true;
    default:
        return false;
    }
}

void SetCull(CGraphicsDevice* device, uint32_t code)
{
    const uint32_t word = MakeCommand(DL_SET_CULL_MODE, code);
    device->RecordStateCommand(&word, 1);
}

void SetBlendFromTable(CEffectDrawContext* context, CGraphicsDevice* device, uint32_t entry)
{
    if (const int32_t* table = context->GetDrawBlendTable())
        SetEffectBlendFunction(device, static_cast<uint32_t>(table[entry]));
}

}  // namespace

bool CQMGLEffectShader::BindEntry(int32_t semantic, const S_EFFECT_DRAW_BATCH* batch, int32_t index)
{
    return BindSemantic(semantic, ResolveEffectTexture(batch, index, m_defaultTexture));
}

void CQMGLEffectShader::BindPixelSlot(uint32_t slot, const S_EFFECT_DRAW_BATCH* batch, int32_t index)
{
    GetDevice()->SetPixelTexture(slot, ResolveEffectTexture(batch, index, m_defaultTexture));
}

int32_t CQMGLEffectShader::BindOverlayTextures(const S_EFFECT_DRAW_BATCH* batch, int32_t first, int32_t offset)
{
    // Without the first overlay semantic neither is bound.
    const bool hasA = (batch->flags & kEffectBatchOverlayA) != 0;
    if (!BindSemantic(kSemanticOverlayA, hasA ? ResolveEffectTexture(batch, first + offset, m_defaultTexture)
                                              : m_defaultTexture))
        return offset;
    if (hasA)
        ++offset;
    const bool hasB = (batch->flags & kEffectBatchOverlayB) != 0;
    if (BindSemantic(kSemanticOverlayB,
                     hasB ? ResolveEffectTexture(batch, first + offset, m_defaultTexture) : m_defaultTexture) &&
        hasB)
        ++offset;
    return offset;
}

void CQMGLEffectShader::BindFourMaps(const S_EFFECT_DRAW_BATCH* batch, int32_t f)
{
    BindPixelSlot(0, batch, f);
    BindEntry(kSemanticSecond, batch, f + 1);
    BindEntry(kSemanticMask, batch, f + 2);
    const bool normal = BindEntry(kSemanticNormal, batch, f + 3);
    BindEntry(kSemanticFlow, batch, f + 3 + (normal ? 1 : 0));
}

int32_t CQMGLEffectShader::BindDetailedMaps(const S_EFFECT_DRAW_BATCH* batch, int32_t f)
{
    BindPixelSlot(0, batch, f);
    BindPixelSlot(1, batch, f + 1);
    BindEntry(kSemanticSecond, batch, f + 2);
    BindEntry(kSemanticFifth, batch, f + 3);
    int32_t k = 4;
    for (int32_t semantic : {kSemanticDetail, kSemanticFlow, kSemanticExtra})
        k += BindEntry(semantic, batch, f + k) ? 1 : 0;
    return k;
}

void CQMGLEffectShader::SetSpriteState(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch, bool alternate)
{
    CGraphicsDevice* device = GetDevice();
    SetBlendFromTable(context, device, EffectSpriteBlendIndex(batch->word0) + (alternate ? 7 : 0));
    SetEffectAlphaReference(device, batch->alphaReference);
}

void CQMGLEffectShader::SetMeshBlend(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch, bool alternate)
{
    SetBlendFromTable(context, GetDevice(), EffectMeshBlendIndex(batch->word0) + (alternate ? 7 : 0));
}

bool CQMGLEffectShader::BindMeshStream(const S_EFFECT_DRAW_BATCH* batch, uint32_t mode)
{
    CGraphicsDevice* device = GetDevice();
    const uint32_t depthWrite = MakeCommand(DL_SET_DEPTH_WRITE, EffectMeshDepthWrite(batch->word0) ? 1 : 0);
    device->RecordStateCommand(&depthWrite, 1);
    if (mode == 0 && batch->alphaReference != 0)
        SetEffectAlphaReference(device, batch->alphaReference);
    else if (mode == 1 && (batch->flags & kEffectBatchShiftTextures) != 0)
        SetEffectAlphaReference(device, 2);
    else
        SetEffectAlphaReference(device, 0);
    const auto* mesh = static_cast<const S_EFFECT_MESH_RECORD*>(batch->mesh);
    if (mesh == nullptr || mesh->stream == nullptr)
        return false;
    const uint32_t choice = (batch->flags & kEffectBatchExtendedLayout) != 0 ? 1 : 0;
    if (mesh->stream != m_streamCache || choice != m_streamLayoutChoice) {
        const S_EFFECT_MESH_STREAM& stream = *mesh->stream;
        device->BindVertexFormat(stream.layouts[choice]);
        device->BindIndexBuffer(stream.indexBuffer);
        device->BindVertexBuffer(0, stream.vertexBuffer, stream.stride, stream.offset);
    }
    m_streamCache = mesh->stream;
    m_streamLayoutChoice = choice;
    return true;
}

void CQMGLEffectShader::DrawMeshWithCull(const S_EFFECT_DRAW_BATCH* batch)
{
    CGraphicsDevice* device = GetDevice();
    switch (EffectMeshCullMode(batch->word0)) {
    case 1:
        SetCull(device, kCullBack);
        DrawEffectMesh(device, batch);
        break;
    case 2:
        SetCull(device, kCullFront);
        DrawEffectMesh(device, batch);
        SetCull(device, kCullBack);
        DrawEffectMesh(device, batch);
        break;
    default:
        SetCull(device, kCullNone);
        DrawEffectMesh(device, batch);
        break;
    }
}

void CQMGLEffectShader::DrawBatch(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch)
{
    if (context == nullptr || batch == nullptr || GetDevice() == nullptr || m_routineKind == Kind::kNothing)
        return;
    if (m_routineKind == Kind::kSceneCopySpriteTwoPass)
        DrawSceneCopyTwoPass(context, batch);
    else if (IsMeshKind(m_routineKind))
        DrawMeshRoutine(context, batch);
    else
        DrawSpriteRoutine(context, batch);
}

void CQMGLEffectShader::DrawMeshRoutine(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch)
{
    const int32_t f = batch->textureIndex;
    const int32_t b = (batch->flags & kEffectBatchShiftTextures) != 0 ? 1 : 0;
    uint32_t streamMode = 0;
    bool blendAfterStream = false;  // the +7 routines set the blend once the stream is bound
    bool blend = true;
    int32_t k = 0;
    switch (m_routineKind) {
    case Kind::kMeshStandard: {
        BindPixelSlot(0, batch, f);
        const bool normal = BindEntry(kSemanticNormal, batch, b != 0 ? f + 2 : f + 1);
        k = b != 0 ? 4 : normal ? 2 : 1;
        k += BindEntry(kSemanticFlow, batch, f + k) ? 1 : 0;
        k += BindEntry(kSemanticExtra, batch, f + k) ? 1 : 0;
        BindOverlayTextures(batch, f, k);
        break;
    }
    case Kind::kMeshAlternate:
    case Kind::kSceneCopyMesh: {
        BindPixelSlot(0, batch, f);
        const bool normal = BindEntry(kSemanticNormal, batch, f + b + 1);
        BindOverlayTextures(batch, f, 1 + 3 * b + (b == 0 && normal ? 1 : 0));
        blendAfterStream = m_routineKind == Kind::kMeshAlternate;
        blend = false;
        streamMode = m_routineKind == Kind::kSceneCopyMesh ? 1 : 0;
        break;
    }
    case Kind::kMeshLayered:
        BindPixelSlot(0, batch, f);
        BindEntry(kSemanticSecond, batch, f + b + 1);
        k = BindEntry(kSemanticNormal, batch, f + 2) ? 3 : 2;
        if (b != 0)
            k = 4;
        k += BindEntry(kSemanticExtra, batch, f + k) ? 1 : 0;
        BindOverlayTextures(batch, f, k);
        blendAfterStream = true;
        blend = false;
        break;
    case Kind::kMeshDetailed:
        BindEntry(kSemanticNormal, batch, f + 2);
        BindOverlayTextures(batch, f, BindDetailedMaps(batch, f));
        break;
    case Kind::kMeshFourMaps:
        BindFourMaps(batch, f);
        break;
    case Kind::kMeshMasked: {
        const bool normal = BindEntry(kSemanticNormal, batch, f + 2 * b);
        k = b != 0 ? 4 : normal ? 1 : 0;
        k += BindEntry(kSemanticFlow, batch, f + k) ? 1 : 0;
        BindOverlayTextures(batch, f, k);
        break;
    }
    case Kind::kSceneCopyMeshMask: {
        BindPixelSlot(0, batch, f);
        BindEntry(kSemanticSceneMask, batch, b != 0 ? f + 4 : f + 1);
        const bool normal = BindEntry(kSemanticNormal, batch, f + b + 1);
        BindOverlayTextures(batch, f, 4 * b + 1 + (b == 0 && normal ? 1 : 0));
        blend = false;
        streamMode = 1;
        break;
    }
    case Kind::kSceneCopyMeshTwoMaps: {
        BindPixelSlot(0, batch, f);
        BindEntry(kSemanticSecond, batch, f + b + 1);
        const bool normal = BindEntry(kSemanticNormal, batch, f + 2);
        BindOverlayTextures(batch, f, 2 * b + 2 + (b == 0 && normal ? 1 : 0));
        blend = false;
        streamMode = 1;
        break;
    }
    default: return;
    }
    if (blend)
        SetMeshBlend(context, batch, false);
    const bool hasMesh = BindMeshStream(batch, streamMode);
    if (blendAfterStream)
        SetMeshBlend(context, batch, true);
    if (hasMesh)
        DrawMeshWithCull(batch);
}

void CQMGLEffectShader::DrawSpriteRoutine(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch)
{
    CGraphicsDevice* device = GetDevice();
    const int32_t f = batch->textureIndex;
    const int32_t b = (batch->flags & kEffectBatchShiftTextures) != 0 ? 1 : 0;
    bool state = true;
    switch (m_routineKind) {
    case Kind::kSpriteStandard:
    case Kind::kSpriteMultiView: {
        BindPixelSlot(0, batch, f);
        const bool normal = BindEntry(kSemanticNormal, batch, b != 0 ? f + 2 : f + 1);
        int32_t k = b != 0 ? 4 : normal ? 2 : 1;
        k += BindEntry(kSemanticFlow, batch, f + k) ? 1 : 0;
        BindEntry(kSemanticExtra, batch, f + k);
        break;
    }
    case Kind::kSpriteTwoMaps:
    case Kind::kSceneCopySpriteTwoMaps:
        BindPixelSlot(0, batch, f);
        BindEntry(kSemanticSecond, batch, f + b + 1);
        BindEntry(kSemanticNormal, batch, f + 2);
        state = m_routineKind == Kind::kSpriteTwoMaps;
        break;
    case Kind::kSpriteTwoMapsAlternate:
        BindPixelSlot(0, batch, f);
        SetSpriteState(context, batch, true);
        BindEntry(kSemanticSecond, batch, f + b + 1);
        BindEntry(kSemanticNormal, batch, f + 2);
        state = false;
        break;
    case Kind::kSpriteDetailed:
        BindDetailedMaps(batch, f);
        BindEntry(kSemanticNormal, batch, f + 2);
        break;
    case Kind::kSpriteFourMaps:
        BindFourMaps(batch, f);
        break;
    case Kind::kSpriteMasked: {
        const bool normal = BindEntry(kSemanticNormal, batch, f + 2 * b);
        BindEntry(kSemanticFlow, batch, b != 0 ? f + 4 : normal ? f + 1 : f);
        break;
    }
    case Kind::kSceneCopySprite:
        BindPixelSlot(0, batch, f);
        BindEntry(kSemanticNormal, batch, f + b + 1);
        state = false;
        break;
    case Kind::kSceneCopySpriteMask:
        BindPixelSlot(0, batch, f);
        BindEntry(kSemanticSceneMask, batch, b != 0 ? f + 4 : f + 1);
        state = false;
        break;
    default: return;
    }
    if (state)
        SetSpriteState(context, batch, false);
    if (m_routineKind == Kind::kSpriteMultiView)
        m_multiViewLowBits = DrawEffectSpriteStencilSplit(device, batch, m_multiViewLowBits, m_multiViewMask);
    else
        DrawEffectSprite(device, batch);
}

void CQMGLEffectShader::DrawSceneCopyTwoPass(CEffectDrawContext* context, const S_EFFECT_DRAW_BATCH* batch)
{
    CGraphicsDevice* device = GetDevice();
    const int32_t f = batch->textureIndex;
    const int32_t b = (batch->flags & kEffectBatchShiftTextures) != 0 ? 1 : 0;
    EndPass();
    if (BeginPass(kTwoPassFirst)) {
        ApplyParameters();
        BindPixelSlot(0, batch, f);
        BindEntry(kSemanticNormal, batch, f + b + 1);
        SetBlendFromTable(context, device, kTwoPassBlendEntry);
        DrawEffectSprite(device, batch);
        EndPass();
    }
    if (BeginPass(kTwoPassSecond)) {
        ApplyParameters();
        BindPixelSlot(0, batch, f);
        SetEffectBlendFunction(device, kTwoPassSecondBlend);
        DrawEffectSprite(device, batch);
    }
}

}  // namespace qmgl
