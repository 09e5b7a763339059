// How a layout's containers get their memory, how panes, groups and
// animation instances enter them, the per-update pass and the release.
#include <algorithm>
#include <vector>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_values.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_group.h"

namespace qmgl::scl {
namespace {

// Every layout can hold this many render targets of its own.
constexpr uint32_t kRenderTargetSlots = 8;
constexpr uint64_t kStorageAlignment = 16;
// Room added to a full animation-instance array.
constexpr uint32_t kAnimationGrowth = 10;

using PaneList = prvt::S_SCL_LIST_EX<CPane*>;
using ValueList = prvt::S_SCL_LIST_EX<S_RESOURCE_VALUE>;

CPane* StoredPaneOf(prvt::ListNode* node)
{
    return node != nullptr ? *PaneList::ValueOf(node) : nullptr;
}

template <class T>
void ReleaseCounted(prvt::S_SCL_ARRAY_EX<T*>* array)
{
    T* item = nullptr;
    while (array->RemoveLast(&item)) {
        if (item != nullptr)
            item->ReleaseReference();
    }
    array->Release();
}

}  // namespace

uint64_t CLayout::StorageSize(uint32_t entries, uint32_t panes, uint32_t groups, uint32_t animationResources)
{
    return uint64_t{entries} * sizeof(S_RESOURCE_ENTRY) + uint64_t{entries} * ValueList::NodeSize() +
           uint64_t{panes} * PaneList::NodeSize() + uint64_t{animationResources} * sizeof(void*) +
           uint64_t{groups} * sizeof(void*);
}

bool CLayout::ReserveStorage(CAllocatorHolder* holder, uint32_t entries, uint32_t panes, uint32_t groups,
                             uint32_t animationResources)
{
    if ((m_layoutFlags & kFlagDynamicStorage) != 0) {
        m_dictionary.SetAllocator(holder);
        m_valueSlots.SetHolder(holder);
        m_panes.SetHolder(holder);
        m_animationResources.SetAllocator(holder);
        m_groups.SetAllocator(holder);
        m_renderTargets.SetAllocator(holder);
        m_dictionary.Reserve(entries);
        m_valueSlots.Reserve(entries);
        m_panes.Reserve(panes);
        m_animationResources.Reserve(animationResources);
        m_groups.Reserve(groups);
        m_renderTargets.Reserve(kRenderTargetSlots);
        if (m_dictionary.GetCapacity() < entries || m_animationResources.GetCapacity() < animationResources ||
            m_groups.GetCapacity() < groups || m_renderTargets.GetCapacity() < kRenderTargetSlots)
            return false;
    } else {
        if (m_storageBlock != nullptr)
            return false;  // reserved once
        const uint64_t size = StorageSize(entries, panes, groups, animationResources) +
                              uint64_t{kRenderTargetSlots} * sizeof(void*);
        CAllocatorHolder* chosen = ChooseAllocatorHolder(holder, GetGlobalAllocator(), size);
        if (chosen == nullptr)
            return false;
        void* block = chosen->GetAllocator()->AllocateAlignedCleared(size, kStorageAlignment, &kLayoutTag);
        if (block == nullptr)
            return false;
        CAllocatorHolder::Retain(chosen);
        m_storageBlock = block;
        m_storageBlockHolder = chosen;
        auto* cursor = static_cast<unsigned char*>(block);
        m_dictionary.Attach(reinterpret_cast<S_RESOURCE_ENTRY*>(cursor), entries);
        cursor += uint64_t{entries} * sizeof(S_RESOURCE_ENTRY);
        m_valueSlots.AttachNodes(cursor, entries);
        cursor += uint64_t{entries} * ValueList::NodeSize();
        m_panes.AttachNodes(cursor, panes);
        cursor += uint64_t{panes} * PaneList::NodeSize();
        m_animationResources.Attach(reinterpret_cast<CAnimationData**>(cursor), animationResources);
        cursor += uint64_t{animationResources} * sizeof(void*);
        m_groups.Attach(reinterpret_cast<CPaneGroup**>(cursor), groups);
        cursor += uint64_t{groups} * sizeof(void*);
        m_renderTargets.Attach(reinterpret_cast<CTexture**>(cursor), kRenderTargetSlots);
    }
    // Instances are made at run time too: they always grow in the holder.
    m_animations.SetAllocator(holder);
    m_animations.Reserve(animationResources);
    SetStorageHolder(holder);
    return m_animations.GetCapacity() >= animationResources;
}

bool CLayout::InsertPane(CPane* reference, CPane* pane, bool after)
{
    if (reference == nullptr || pane == nullptr || reference->GetLayout() != this ||
        reference->GetListNode() == nullptr)
        return false;
    if ((m_panes.GetFlags() & (prvt::kListPooled | prvt::kListAttached)) == 0)
        m_panes.Grow(0);
    prvt::ListNode* position = after ? m_panes.Next(reference->GetListNode()) : reference->GetListNode();
    const auto index = static_cast<int16_t>(m_panes.GetCount());
    prvt::ListNode* node = m_panes.InsertBefore(position, pane);
    if (node == nullptr)
        return false;
    pane->AddReference();
    if (pane->GetLayout() == nullptr)
        pane->SetLayout(this);
    pane->SetListIndex(index);
    pane->SetListNode(node);
    pane->OnAddedToLayout();
    return true;
}

bool CLayout::AddAnimation(CAnimation* animation)
{
    if (animation == nullptr)
        return false;
    if (m_animations.GetCount() >= m_animations.GetCapacity())
        m_animations.Grow(kAnimationGrowth);
    if (!m_animations.Add(animation))
        return false;
    animation->AddReference();
    return true;
}

bool CLayout::AddGroup(CPaneGroup* group)
{
    if (group == nullptr)
        return false;
    const auto index = static_cast<int16_t>(m_groups.GetCount());
    if (m_groups.GetCount() >= m_groups.GetCapacity() || !m_groups.Add(group))
        return false;
    group->AddReference();
    group->SetIndex(index);
    return true;
}

bool CLayout::AddAnimationResource(CAnimationData* resource)
{
    if (resource == nullptr || m_animationResources.GetCount() >= m_animationResources.GetCapacity() ||
        !m_animationResources.Add(resource))
        return false;
    resource->AddReference();
    return true;
}

void CLayout::SetDepthSort(bool on)
{
    if (on)
        m_layoutFlags |= kFlagDepthSort;
    else
        m_layoutFlags &= ~kFlagDepthSort;
}

void CLayout::UpdatePanes(const Math::Vector4* viewPoint, float elapsed)
{
    for (prvt::ListNode* node = m_panes.First(); node != nullptr; node = m_panes.Next(node)) {
        CPane* pane = StoredPaneOf(node);
        if (pane == nullptr || pane->GetParent() != nullptr)
            continue;
        pane->UpdateMatrixTree(nullptr, true);
        pane->UpdateTree(viewPoint, elapsed);
    }
    if ((m_layoutFlags & kFlagDepthSort) == 0 || m_panes.GetCount() < 2)
        return;
    // Deepest first; a stable sort keeps panes whose keys are equal within
    // the epsilon in their current order. The nodes stay where they are and
    // take the panes in the new order.
    std::vector<prvt::ListNode*> nodes;
    std::vector<CPane*> panes;
    nodes.reserve(m_panes.GetCount());
    panes.reserve(m_panes.GetCount());
    for (prvt::ListNode* node = m_panes.First(); node != nullptr; node = m_panes.Next(node)) {
        nodes.push_back(node);
        panes.push_back(StoredPaneOf(node));
    }
    std::stable_sort(panes.begin(), panes.end(), [](const CPane* a, const CPane* b) {
        if (a == nullptr || b == nullptr)
            return false;
        return CPane::CompareDepth(a, b) == 1;
    });
    for (size_t i = 0; i < nodes.size(); ++i) {
        *PaneList::ValueOf(nodes[i]) = panes[i];
        if (panes[i] != nullptr)
            panes[i]->SetListNode(nodes[i]);
    }
}

void CLayout::ReleaseContainers()
{
    for (uint32_t i = 0; i < m_dictionary.GetCount(); ++i)
        m_dictionary.At(i)->value->Release();
    m_dictionary.Release();
    while (m_panes.GetCount() != 0) {
        CPane* pane = nullptr;
        m_panes.RemoveLast(&pane);
        if (pane != nullptr) {
            pane->SetListNode(nullptr);
            pane->ReleaseReference();
        }
    }
    m_panes.Release();
    for (uint32_t i = 0; i < m_animationResources.GetCount(); ++i) {
        if (CAnimationData* resource = *m_animationResources.At(i))
            resource->ReleaseGroups();
    }
    ReleaseCounted(&m_animationResources);
    ReleaseCounted(&m_groups);
    ReleaseCounted(&m_animations);
    ReleaseCounted(&m_renderTargets);
    m_valueSlots.Release();
    if (m_storageBlock != nullptr) {
        m_storageBlockHolder->GetAllocator()->Free(m_storageBlock);
        CAllocatorHolder::Drop(m_storageBlockHolder);
        m_storageBlock = nullptr;
        m_storageBlockHolder = nullptr;
    }
}

}  // namespace qmgl::scl
