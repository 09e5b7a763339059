#include "qmgl/scl/pane/render_target_pane.h"

#include <new>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/render/layout_renderer.h"

namespace qmgl::scl {

namespace {

// The pane's target: one level of the layout's colour format.
constexpr int32_t kPaneTargetFormat = 1;
constexpr int32_t kPaneTargetLevels = 1;
constexpr int32_t kPaneTargetSample = 0;
// The two items a pane submits around its children.
constexpr uint32_t kPaneTargetItems = 2;

}  // namespace

CRenderTargetPane::CRenderTargetPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage,
                                     CTexture* target)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_target(target), m_targetResource(target), m_quad(this), m_anchor(this, &m_targetResource),
      m_view(this, &m_targetResource)
{
    m_targetValue.Init(-1);
    S_RESOURCE_SOURCE source;
    source.FromTexture(target);
    source.Fill(&m_targetValue, nullptr);
    source.Release();
    InitTextureMap(&m_textureSource, nullptr, nullptr);
    m_textureSource.slot->SetTextureHandle(&m_targetValue, 0, 0);
}

CRenderTargetPane::~CRenderTargetPane()
{
    ReleaseTextureMap(&m_textureSource);
    m_targetValue.Release();
    if (m_target != nullptr)
        m_target->ReleaseReference();
    m_target = nullptr;
    m_targetResource = nullptr;
}

CRenderTargetPane* CRenderTargetPane::Create(CGraphicsDevice* device, LayoutArena* arena, const char* name,
                                             const char* userString, int16_t width, int16_t height, bool ownStorage)
{
    if (arena == nullptr)
        return nullptr;
    S_PANE_BLOCK block{};
    if (!AllocatePaneBlock(arena, sizeof(CRenderTargetPane), name, userString, &block))
        return nullptr;
    CTexture* target = device != nullptr ? device->CreateRenderTarget(width, height, kPaneTargetLevels,
                                                                      kPaneTargetFormat, kPaneTargetSample, false)
                                         : nullptr;
    if (target == nullptr) {
        arena->Free(block.object, block.source);
        return nullptr;
    }
    auto* pane = new (block.object) CRenderTargetPane(*arena, block, ownStorage, target);
    pane->SetFlags(kPaneSelfOwned, true);
    pane->SetSize(width, height);
    pane->SetReferenceCount(1);
    return pane;
}

CPane* CRenderTargetPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                           const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    if (factory == nullptr)
        return nullptr;
    return Create(factory->GetDevice(), factory->GetArena(), name, userString,
                  static_cast<int16_t>(params.GetWidth()), static_cast<int16_t>(params.GetHeight()), ownStorage);
}

bool CRenderTargetPane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source,
                                     CLayout* /*targetLayout*/, CAllocatorHolder* /*holder*/)
{
    static_cast<CRenderTargetPane*>(copy)->m_renderState = static_cast<const CRenderTargetPane&>(source).m_renderState;
    return true;
}

uint64_t CRenderTargetPane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CRenderTargetPane), name, userString);
}

CTextureSlot* CRenderTargetPane::GetTextureSlot(int32_t textureMap, int32_t material)
{
    return textureMap == 0 && material == 0 ? m_textureSource.slot : nullptr;
}

uint64_t CRenderTargetPane::GetVertexBytes() const
{
    return uint64_t{kQuadCorners} * GetLayoutRenderSettings().GetVertexStride();
}

uint64_t CRenderTargetPane::GetCacheBytes() const
{
    return uint64_t{m_anchor.GetSnapshotSize()} + m_view.GetSnapshotSize() + m_quad.GetSnapshotSize();
}

bool CRenderTargetPane::DrawTree(CLayoutRenderer* context, bool flag)
{
    if (!BeginDraw() || context == nullptr)
        return true;
    // An anchor whose render view does not fit would leave its target open.
    const uint64_t copies = uint64_t{m_anchor.GetSnapshotSize()} + m_anchorGeometry.GetSnapshotSize() +
                            m_view.GetSnapshotSize() + m_quad.GetSnapshotSize();
    if (!context->HasRoomFor(kPaneTargetItems, copies))
        return true;
    const bool copy = (GetFlags() & kPaneFactoryMode) != 0;
    context->AddQuad(&m_anchorGeometry, &m_anchor, copy, nullptr);
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        if (!GetChild(i)->DrawTree(context, flag))
            break;
    }
    Draw(context, flag);
    return true;
}

bool CRenderTargetPane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    if (context == nullptr)
        return false;
    return context->AddQuad(&m_quad, &m_view, (GetFlags() & kPaneFactoryMode) != 0, nullptr);
}

}  // namespace qmgl::scl
