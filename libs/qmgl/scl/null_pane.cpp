#include "qmgl/scl/null_pane.h"

#include <new>

#include "qmgl/scl/pane_block.h"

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
    if (arena == nullptr)
        return nullptr;
    S_PANE_BLOCK block{};
    if (!AllocatePaneBlock(arena, sizeof(CNullPane), name, userString, &block))
        return nullptr;
    auto* pane = new (block.object) CNullPane(*arena, block, ownStorage);
    pane->SetFlags(kPaneSelfOwned, true);
    pane->SetSize(width, height);
    pane->SetReferenceCount(1);
    return pane;
}

CPane* CNullPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    if (factory == nullptr)
        return nullptr;
    return Create(factory->GetArena(), name, userString, static_cast<int16_t>(params.GetWidth()),
                  static_cast<int16_t>(params.GetHeight()), ownStorage);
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
