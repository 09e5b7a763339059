#include "qmgl/scl/pane/picture_pane.h"

#include <new>

#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_kind_creation.h"
#include "qmgl/scl/render/layout_renderer.h"

namespace qmgl::scl {

namespace {

// Track groups a picture takes curves for.
constexpr uint32_t kPictureGroups = 0x47F;        // 0-6 and 10
constexpr uint32_t kEffectPictureGroups = 0x57F;  // 0-6, 8 and 10

bool PictureAcceptsGroup(uint32_t groups, int32_t target, int32_t category)
{
    return target == 0 && category >= 0 && category < 32 && (groups & (1u << category)) != 0;
}

}  // namespace

// ---- CPicturePane ----

CPicturePane::CPicturePane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_item(this, 0, nullptr, kKind),
      m_geometry(this)
{
    InitPicture();
}

void CPicturePane::InitPicture()
{
    for (uint32_t& colour : m_colours)
        colour = kWhiteColour;
    SShaderParameters::Init(&m_shaderParameters);
    SRenderState::Init(&m_renderState);
    m_textureScale[0] = 1.0f;
    m_textureScale[1] = 1.0f;
    InitTextureMapSet(&m_material, this);
    // Pictures always draw their texture transforms.
    m_geometry.SetApplyTransforms(true);
}

CPicturePane::~CPicturePane()
{
    ReleaseTextureMaps(&m_material);
}

CPicturePane* CPicturePane::Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                   int16_t height, bool ownStorage)
{
    return CreateSizedPane<CPicturePane>(arena, name, userString, width, height, ownStorage);
}

CPane* CPicturePane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                      const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    return CreateSizedPaneForFactory<CPicturePane>(factory, name, userString, params, ownStorage);
}

bool CPicturePane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source, CLayout* /*target*/,
                                CAllocatorHolder* /*holder*/)
{
    auto* to = static_cast<CPicturePane*>(copy);
    const auto& from = static_cast<const CPicturePane&>(source);
    for (int32_t corner = 0; corner < kQuadCorners; ++corner)
        to->m_colours[corner] = from.m_colours[corner];
    to->m_shaderParameters = from.m_shaderParameters;
    to->m_renderState = from.m_renderState;
    to->m_textureScale[0] = from.m_textureScale[0];
    to->m_textureScale[1] = from.m_textureScale[1];
    for (int32_t layer = 0; layer < kTexCoordSets; ++layer) {
        const S_TEXTURE_MAP* source_map = from.m_material.maps[layer];
        S_TEXTURE_MAP* target_map = to->m_material.maps[layer];
        if (source_map == nullptr || target_map == nullptr)
            continue;
        for (int32_t corner = 0; corner < kQuadCorners; ++corner)
            target_map->texCoords[corner] = source_map->texCoords[corner];
        for (int32_t i = 0; i < 4; ++i) {
            target_map->translate[i] = source_map->translate[i];
            target_map->rotate[i] = source_map->rotate[i];
        }
        target_map->scale[0] = source_map->scale[0];
        target_map->scale[1] = source_map->scale[1];
    }
    return true;
}

uint64_t CPicturePane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CPicturePane), name, userString);
}

bool CPicturePane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    if (context == nullptr)
        return false;
    return context->AddQuad(&m_geometry, GetSubmittedItem(), (GetFlags() & kPaneFactoryMode) != 0, nullptr);
}

uint32_t CPicturePane::GetVertexColor(int32_t corner) const
{
    return corner >= 0 && corner < kQuadCorners ? m_colours[corner] : 0;
}

void CPicturePane::SetVertexColor(int32_t corner, uint32_t colour)
{
    // A corner index from a curve or a caller is not trusted to be 0-3.
    if (corner >= 0 && corner < kQuadCorners)
        m_colours[corner] = colour;
}

S_TEXCOORD* CPicturePane::GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t /*material*/) const
{
    *out = GetTexCoordOf(&m_material, texture, vertex);
    return out;
}

void CPicturePane::SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t /*material*/)
{
    if (value != nullptr)
        SetTexCoordOf(&m_material, texture, vertex, *value);
}

SShaderParameters* CPicturePane::GetColorPairRecord(int32_t material)
{
    return material == 0 ? &m_shaderParameters : nullptr;
}

SRenderState* CPicturePane::GetAlphaRecord(int32_t material)
{
    return material == 0 ? &m_renderState : nullptr;
}

CTextureSlot* CPicturePane::GetTextureSlot(int32_t textureMap, int32_t material)
{
    return material == 0 ? GetTextureSlotOf(&m_material, textureMap) : nullptr;
}

float* CPicturePane::GetFloatPairRecord(int32_t material)
{
    return material == 0 ? m_textureScale : nullptr;
}

void CPicturePane::SetTextureMapCount(int32_t count)
{
    qmgl::scl::SetTextureMapCount(&m_material, count);
}

int32_t CPicturePane::GetTextureMapCount(int32_t /*material*/) const
{
    return m_material.initialized != 0 ? m_material.activeCount : m_material.requestedCount;
}

bool CPicturePane::HasAnimationTarget(int32_t target, int32_t category) const
{
    return PictureAcceptsGroup(kPictureGroups, target, category);
}

uint64_t CPicturePane::GetVertexBytes() const
{
    return uint64_t{kQuadCorners} * GetLayoutRenderSettings().GetVertexStride();
}

uint64_t CPicturePane::GetCacheBytes() const
{
    return uint64_t{m_geometry.GetSnapshotSize()} + m_item.GetSnapshotSize();
}

bool CPicturePane::PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder)
{
    // At least one layer, more when the package asked for them; with
    // package storage in the pane's one block.
    unsigned char* unused = nullptr;
    return PrepareMaterialStorage(this, &m_material, childCount, trackCount, holder, 0, &unused);
}

void CPicturePane::GatherLayeredQuad(S_LAYERED_QUAD* out) const
{
    out->width = GetWidth();
    out->height = GetHeight();
    out->origin = GetOrigin();
    out->cornerCount = static_cast<uint8_t>(GetTexCoordVertexCount());
    const uint8_t layers = m_material.activeCount;
    out->layerCount = layers < kTexCoordSets ? layers : static_cast<uint8_t>(kTexCoordSets);
    for (int32_t corner = 0; corner < kQuadCorners; ++corner)
        out->colours[corner] = m_colours[corner];
    out->transformMask = 0;
    for (int32_t layer = 0; layer < out->layerCount; ++layer) {
        for (int32_t corner = 0; corner < kQuadCorners; ++corner)
            out->coords[layer][corner] = GetTexCoordOf(&m_material, layer, corner);
        const S_TEXTURE_MAP* map = m_material.maps[layer];
        if (map == nullptr)
            continue;
        out->transforms[layer] = {map->translate[0], map->translate[1], map->rotate[2], map->scale[0], map->scale[1]};
        out->transformMask = static_cast<uint8_t>(out->transformMask | (1u << layer));
    }
}

// ---- CEffectPicturePane ----

CEffectPicturePane::CEffectPicturePane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPicturePane(arena, block, ownStorage), m_effect(S_EFFECT_VALUES::Defaults()),
      m_effectItem(GetDrawItem(), &m_effect)
{
    SetKindCode(kKind);
}

CEffectPicturePane* CEffectPicturePane::Create(LayoutArena* arena, const char* name, const char* userString,
                                               int16_t width, int16_t height, bool ownStorage)
{
    return CreateSizedPane<CEffectPicturePane>(arena, name, userString, width, height, ownStorage);
}

CPane* CEffectPicturePane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                            const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    return CreateSizedPaneForFactory<CEffectPicturePane>(factory, name, userString, params, ownStorage);
}

bool CEffectPicturePane::CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* target,
                                      CAllocatorHolder* holder)
{
    if (!CPicturePane::CopyKindData(factory, copy, source, target, holder))
        return false;
    S_EFFECT_VALUES* to = &static_cast<CEffectPicturePane*>(copy)->m_effect;
    const S_EFFECT_VALUES& from = static_cast<const CEffectPicturePane&>(source).m_effect;
    // The mode belongs to the copy's own use; everything else travels.
    const int32_t mode = to->mode;
    *to = from;
    to->mode = mode;
    return true;
}

uint64_t CEffectPicturePane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CEffectPicturePane), name, userString);
}

void* CEffectPicturePane::GetKindRecord(int32_t slot, int32_t material)
{
    return slot == kEffectValuesSlot && material == 0 ? &m_effect : nullptr;
}

void CEffectPicturePane::Update(const Math::Vector4* viewPoint, float step)
{
    CPane::Update(viewPoint, step);
    m_effect.time += 1.0f;
}

bool CEffectPicturePane::HasAnimationTarget(int32_t target, int32_t category) const
{
    return PictureAcceptsGroup(kEffectPictureGroups, target, category);
}

uint64_t CEffectPicturePane::GetCacheBytes() const
{
    return uint64_t{GetGeometry()->GetSnapshotSize()} +
           m_effectItem.GetSnapshotSize();
}

}  // namespace qmgl::scl
