#include "qmgl/scl/pane/cylinder_pane.h"

#include <new>

#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_kind_creation.h"

namespace qmgl::scl {

namespace {

// A cylinder's sprite mode: texture scale 1.0, 1.0.
constexpr int32_t kCylinderSpriteMode = 0;

}  // namespace

CCylinderPane::CCylinderPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_geometry(this),
      m_item(this, kCylinderSpriteMode, false)
{
    InitTextureMapSet(&m_material, this);
    SRenderState::Init(&m_renderState);
}

CCylinderPane::~CCylinderPane()
{
    ReleaseTextureMaps(&m_material);
}

CCylinderPane* CCylinderPane::Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                     int16_t height, bool ownStorage)
{
    return CreateSizedPane<CCylinderPane>(arena, name, userString, width, height, ownStorage);
}

CPane* CCylinderPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                       const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    return CreateSizedPaneForFactory<CCylinderPane>(factory, name, userString, params, ownStorage);
}

bool CCylinderPane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source, CLayout* /*target*/,
                                 CAllocatorHolder* /*holder*/)
{
    auto* to = static_cast<CCylinderPane*>(copy);
    const auto& from = static_cast<const CCylinderPane&>(source);
    to->m_renderState = from.m_renderState;
    to->m_shape = from.m_shape;
    for (int32_t corner = 0; corner < kQuadCorners; ++corner)
        SetTexCoordOf(&to->m_material, 0, corner, GetTexCoordOf(&from.m_material, 0, corner));
    return true;
}

uint64_t CCylinderPane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CCylinderPane), name, userString);
}

bool CCylinderPane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    if (context == nullptr)
        return false;
    return context->AddQuad(&m_geometry, &m_item, (GetFlags() & kPaneFactoryMode) != 0, nullptr);
}

S_TEXCOORD* CCylinderPane::GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t /*material*/) const
{
    // A curve aimed past the four corners reads nothing.
    *out = vertex >= 0 && vertex < kQuadCorners ? GetTexCoordOf(&m_material, texture, vertex) : S_TEXCOORD{};
    return out;
}

void CCylinderPane::SetTexCoord(int32_t texture, int32_t vertex, const S_TEXCOORD* value, int32_t /*material*/)
{
    if (value != nullptr && vertex >= 0 && vertex < kQuadCorners)
        SetTexCoordOf(&m_material, texture, vertex, *value);
}

SRenderState* CCylinderPane::GetAlphaRecord(int32_t material)
{
    return material == 0 ? &m_renderState : nullptr;
}

CTextureSlot* CCylinderPane::GetTextureSlot(int32_t textureMap, int32_t material)
{
    return material == 0 ? GetTextureSlotOf(&m_material, textureMap) : nullptr;
}

void* CCylinderPane::GetKindRecord(int32_t slot, int32_t /*material*/)
{
    return slot == kCylinderShapeSlot ? &m_shape : nullptr;
}

int32_t CCylinderPane::GetTexCoordVertexCount() const
{
    const uint64_t reserve = CDrawGeometryWriter::GetCylinderReserve(m_shape.segments, m_shape.rings);
    // 16-bit shape values keep the reserve below 2^32; an int answer caps it.
    return reserve > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(reserve);
}

bool CCylinderPane::HasAnimationTarget(int32_t target, int32_t category) const
{
    return target == 0 && (category == kTrackGroupTransform || category == kTrackGroupMaterial || category == kTrackGroupVisibility);
}

bool CCylinderPane::PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder)
{
    // At least one layer, more when the package asked for them; with
    // package storage in the pane's one block.
    unsigned char* unused = nullptr;
    return PrepareMaterialStorage(this, &m_material, childCount, trackCount, holder, 0, &unused);
}

}  // namespace qmgl::scl
