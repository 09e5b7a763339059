#include "qmgl/scl/layout.h"

#include <cstring>
#include <new>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout_text.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {
namespace {

constexpr uint64_t kLayoutAlignment = 16;
// Indices of the last elements of the two setting vectors (set to 1.0).
constexpr int kSettingVectorEnds[2] = {3, 7};
// Extra draw records per pane of kind 2 (text box).
constexpr int32_t kTextBoxKind = 2;
constexpr int32_t kTextBoxRecords = 3;

CPane* PaneOf(prvt::ListNode* node)
{
    return node != nullptr ? *prvt::S_SCL_LIST_EX<CPane*>::ValueOf(node) : nullptr;
}

}  // namespace

CLayout* CLayout::Create(IMemoryAllocator* allocator, CGraphicsDevice* device, CResource* package,
                         int32_t packageMode, uint64_t extra, bool dynamic)
{
    if (allocator == nullptr || extra > UINT64_MAX - sizeof(CLayout))
        return nullptr;
    CLayoutMemoryBlock* block = CLayoutMemoryBlock::Create(allocator, sizeof(CLayout) + extra, kLayoutAlignment);
    if (block == nullptr)
        return nullptr;
    void* memory = block->Carve(sizeof(CLayout), kLayoutAlignment);
    if (memory == nullptr) {
        block->ReleaseReference();
        return nullptr;
    }
    auto* layout = new (memory) CLayout(block, allocator, device, package, packageMode, dynamic);
    block->ReleaseReference();  // the layout holds its own
    layout->AddReference();
    return layout;
}

CLayout::CLayout(CLayoutMemoryBlock* block, IMemoryAllocator* allocator, CGraphicsDevice* device,
                 CResource* package, int32_t packageMode, bool dynamic)
{
    for (int end : kSettingVectorEnds)
        m_settings[end] = 1.0f;
    CLayout::Clear();
    m_paneOption = 1;
    block->AddReference();
    m_arenaBlock = block;
    m_device = device;
    m_package = package;
    if (package != nullptr)
        package->AddReference();
    m_packageMode = packageMode;
    if (dynamic)
        m_layoutFlags |= kFlagDynamicStorage;
    m_objectAllocator.Bind(block, allocator);
}

CLayout::~CLayout()
{
    CLayout::Clear();
    m_device = nullptr;
    m_resourceCount = 0;
    m_unresolvedCount = 0;
    m_packageMode = 0;
    m_paneOption = 1;
    m_layoutFlags = 0;
    m_objectAllocator.Release();
}

void CLayout::Clear()
{
    // Panes and groups still referenced elsewhere stay; they keep the
    // layout's memory.
    ReleaseContainers();
    if (m_package != nullptr) {
        CResource* package = m_package;
        m_package = nullptr;
        package->ReleaseReference();
    }
    CAllocatorHolder::Drop(m_storageHolder);
    m_storageHolder = nullptr;
}

void CLayout::Free()
{
    CLayoutMemoryBlock* block = m_arenaBlock;
    this->~CLayout();
    if (block != nullptr)
        block->ReleaseReference();
}

void CLayout::SetStorageHolder(CAllocatorHolder* holder)
{
    if (holder != nullptr)
        CAllocatorHolder::Retain(holder);
    CAllocatorHolder::Drop(m_storageHolder);
    m_storageHolder = holder;
    m_panes.SetHolder(holder);
}

bool CLayout::AddPane(CPane* pane)
{
    if (pane == nullptr)
        return false;
    // A list without storage grows in steps from its holder.
    if ((m_panes.GetFlags() & (prvt::kListPooled | prvt::kListAttached)) == 0)
        m_panes.Grow(0);
    prvt::ListNode* node = m_panes.InsertBefore(nullptr, pane);
    if (node == nullptr)
        return false;
    pane->AddReference();
    if (pane->GetLayout() == nullptr)
        pane->SetLayout(this);
    pane->SetListNode(node);
    pane->SetListIndex(static_cast<int16_t>(m_panes.GetCount() - 1));
    pane->SetFlags(kPaneLayoutOption, m_paneOption == 0);
    pane->OnAddedToLayout();
    return true;
}

CPane* CLayout::GetRootPane() const
{
    return PaneOf(m_panes.First());
}

CPane* CLayout::FindPane(const char* name) const
{
    // The name hash rules out almost every pane before a string compare:
    // part panes share long prefixes and lengths.
    const uint32_t hash = HashLayoutName(name);
    for (prvt::ListNode* node = m_panes.First(); node != nullptr; node = m_panes.Next(node)) {
        CPane* pane = PaneOf(node);
        if (pane != nullptr && pane->GetNameHash() == hash && pane->HasName(name))
            return pane;
    }
    return nullptr;
}

CPane* CLayout::FindPaneByIndex(int32_t index) const
{
    for (CPane* pane = GetRootPane(); pane != nullptr; pane = pane->GetNextPane()) {
        if (pane->GetListIndex() == index)
            return pane;
    }
    return nullptr;
}

CPane* CLayout::FindPaneByNameHash(uint32_t hash) const
{
    for (prvt::ListNode* node = m_panes.First(); node != nullptr; node = m_panes.Next(node)) {
        CPane* pane = PaneOf(node);
        if (pane != nullptr && pane->GetNameHash() == hash)
            return pane;
    }
    return nullptr;
}

void CLayout::GetDrawResourceCounts(S_DRAW_RESOURCE_COUNTS* out) const
{
    *out = S_DRAW_RESOURCE_COUNTS{};
    for (prvt::ListNode* node = m_panes.First(); node != nullptr; node = m_panes.Next(node)) {
        const CPane* pane = PaneOf(node);
        if (pane == nullptr)
            continue;
        out->vertexBytes += pane->GetVertexBytes();
        out->drawRecordBytes += pane->GetDrawRecordBytes();
        out->quadCount += pane->GetQuadCount();
        if (m_packageMode == 1)
            out->cacheBytes += pane->GetCacheBytes();
        if (pane->GetKindCode() == kTextBoxKind)
            out->extraRecords += kTextBoxRecords;
    }
    out->extraRecords += m_resourceCount;
}

void CLayout::SetPaneOption(int32_t option)
{
    m_paneOption = option;
    for (prvt::ListNode* node = m_panes.First(); node != nullptr; node = m_panes.Next(node)) {
        if (CPane* pane = PaneOf(node))
            pane->SetFlags(kPaneLayoutOption, option == 0);
    }
}

}  // namespace qmgl::scl
