#include "qmgl/scl/pane/attachment_pane.h"

#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_kind_creation.h"

namespace qmgl::scl {

namespace {

// The track groups an attachment pane takes curves for.
constexpr int32_t kAttachmentGroupTransform = 0;
constexpr int32_t kAttachmentGroupVisibility = 6;

}  // namespace

CAttachmentPane::CAttachmentPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage)
    : CPane(arena, block.source, block.name, block.text, kKind, block.world, block.local, ownStorage, 1, nullptr),
      m_attachment(this)
{
}

CAttachmentPane* CAttachmentPane::Create(LayoutArena* arena, const char* name, const char* userString,
                                         int16_t width, int16_t height, bool ownStorage)
{
    return CreateSizedPane<CAttachmentPane>(arena, name, userString, width, height, ownStorage);
}

CPane* CAttachmentPane::CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                         const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    return CreateSizedPaneForFactory<CAttachmentPane>(factory, name, userString, params, ownStorage);
}

bool CAttachmentPane::CopyKindData(CPaneFactory* /*factory*/, CPane* /*copy*/, const CPane& /*source*/,
                                   CLayout* /*targetLayout*/, CAllocatorHolder* /*holder*/)
{
    return true;
}

uint64_t CAttachmentPane::GetAllocationSize(const char* name, const char* userString)
{
    return GetPaneBlockSize(sizeof(CAttachmentPane), name, userString);
}

bool CAttachmentPane::HasAnimationTarget(int32_t /*target*/, int32_t category) const
{
    return category == kAttachmentGroupTransform || category == kAttachmentGroupVisibility;
}

}  // namespace qmgl::scl
