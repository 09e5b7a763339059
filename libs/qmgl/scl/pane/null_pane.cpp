#include "qmgl/scl/pane/null_pane.h"

#include <new>

#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_kind_creation.h"

namespace qmgl::scl {

namespace {

// The track groups a null pane takes curves for.
constexpr int32_t kGroupTransform = 0;
constexpr int32_t kGroupSize = 1;
constexpr int32_t kGroupMaterial = 2;
constexpr int32_t kGroupVisibility = 6;

}  // namespace

CNullPane::CNullPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPane(arena, block.source, block.name, block.text, 0, block.world, block.local, ownStorage, 1, nullptr)
{
}

CNullPane* CNullPane::Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                             int16_t height, bool ownStorage)
{
    return CreateSizedPane<CNullPane>(arena, name, userString, width, height, ownStorage);
}

CPane* CNullPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    return CreateSizedPaneForFactory<CNullPane>(factory, name, userString, params, ownStorage);
}

bool CNullPane::CopyKindData(CPaneFactory* /*factory*/, CPane* copy, const CPane& source, CLayout* /*targetLayout*/,
                             CAllocatorHolder* /*holder*/)
{
    static_cast<CNullPane*>(copy)->m_renderState = static_cast<const CNullPane&>(source).m_renderState;
    return true;
}

uint64_t CNullPane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CNullPane), name, userString);
}

bool CNullPane::DrawTree(CLayoutRenderer* context, bool flag)
{
    // A null pane draws nothing, so its own result never stops the walk.
    return DrawSelfThenChildren(context, flag);
}

bool CNullPane::HasAnimationTarget(int32_t /*target*/, int32_t category) const
{
    return category == kGroupTransform || category == kGroupSize || category == kGroupMaterial ||
           category == kGroupVisibility;
}

}  // namespace qmgl::scl
