#include "qmgl/scl/pane/blur_pane.h"

#include "qmgl/scl/geometry/layout_render_settings.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_kind_creation.h"
#include "qmgl/scl/geometry/pane_screen_rect.h"

namespace qmgl::scl {

namespace {

// The track groups a blur pane takes curves for.
constexpr int32_t kBlurGroupTransform = 0;
constexpr int32_t kBlurGroupSize = 1;
constexpr int32_t kBlurGroupMaterial = 2;
constexpr int32_t kBlurGroupVisibility = 6;
// Amounts up to this bound leave the image as it is: nothing to blur.
constexpr float kUnblurredAmount = 1.0000119f;

}  // namespace

CBlurPane::CBlurPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_geometry(this), m_item(this, &m_parameters, &m_rect)
{
}

CBlurPane* CBlurPane::Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                             int16_t height, bool ownStorage)
{
    return CreateSizedPane<CBlurPane>(arena, name, userString, width, height, ownStorage);
}

CPane* CBlurPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    return CreateSizedPaneForFactory<CBlurPane>(factory, name, userString, params, ownStorage);
}

bool CBlurPane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source, CLayout* /*targetLayout*/,
                             CAllocatorHolder* /*holder*/)
{
    auto* to = static_cast<CBlurPane*>(copy);
    const auto& from = static_cast<const CBlurPane&>(source);
    to->m_parameters = from.m_parameters;
    to->m_renderState = from.m_renderState;
    return true;
}

uint64_t CBlurPane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CBlurPane), name, userString);
}

bool CBlurPane::Draw(CLayoutRenderer* context, bool /*flag*/)
{
    if (!BeginDraw())
        return true;
    // NaN compares false too: nothing to blur.
    if (!(m_parameters.amount > kUnblurredAmount))
        return true;
    S_DRAW_TARGET target;
    if (context == nullptr || !context->GetDrawTarget(&target))
        return true;
    ComputeScreenRect(*this, target, &m_rect, m_geometry.GetTexCoords());
    return context->AddQuad(&m_geometry, &m_item, (GetFlags() & kPaneFactoryMode) != 0, nullptr);
}

bool CBlurPane::HasAnimationTarget(int32_t /*target*/, int32_t category) const
{
    return category == kBlurGroupTransform || category == kBlurGroupSize || category == kBlurGroupMaterial ||
           category == kBlurGroupVisibility;
}

uint64_t CBlurPane::GetVertexBytes() const
{
    return uint64_t{kQuadCorners} * GetLayoutRenderSettings().GetVertexStride();
}

uint64_t CBlurPane::GetCacheBytes() const
{
    return uint64_t{m_geometry.GetSnapshotSize()} + m_item.GetSnapshotSize();
}

}  // namespace qmgl::scl
