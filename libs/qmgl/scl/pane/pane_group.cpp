#include "qmgl/scl/pane/pane_group.h"

#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_values.h"
#include "qmgl/scl/pane/pane.h"

namespace qmgl::scl {
namespace {

constexpr uint64_t kGroupAlignment = 16;

}  // namespace

uint64_t CPaneGroup::GetObjectSize()
{
    return (sizeof(CPaneGroup) + kGroupAlignment - 1) & ~(kGroupAlignment - 1);
}

CPaneGroup* CPaneGroup::Create(LayoutArena* owner, CLayout* layout, bool dynamic)
{
    if (owner == nullptr)
        return nullptr;
    void* memory = owner->AllocateAligned(GetObjectSize(), kGroupAlignment, &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* group = new (memory) CPaneGroup();
    group->m_owner = *owner;
    group->m_ownerMode = owner->mode;
    group->m_hasOwner = true;
    group->m_layout = layout;
    if (layout != nullptr)
        layout->AddDependent();
    group->m_dynamic = dynamic ? 1 : 0;
    group->SetReferenceCount(1);
    return group;
}

CPaneGroup::~CPaneGroup()
{
    Clear();
    m_name.Release();
    m_panes.Release();
}

void CPaneGroup::Destroy()
{
    const bool hasOwner = m_hasOwner;
    LayoutArena owner = m_owner;
    const int32_t mode = m_ownerMode;
    this->~CPaneGroup();
    if (hasOwner)
        owner.Free(this, mode);
}

bool CPaneGroup::Reserve(CAllocatorHolder* holder, uint32_t paneCount)
{
    if (m_dynamic != 0) {
        m_name.SetAllocator(holder);
        m_panes.SetAllocator(holder);
        m_panes.Reserve(paneCount);
        return m_panes.GetCapacity() >= paneCount;
    }
    if (m_block != nullptr)
        return false;  // a carved group is reserved once
    const uint64_t size = uint64_t{paneCount} * sizeof(CPane*) + kCarvedNameSize;
    CAllocatorHolder* chosen = ChooseAllocatorHolder(holder, GetGlobalAllocator(), size);
    if (chosen == nullptr)
        return false;
    void* block = chosen->GetAllocator()->AllocateAlignedCleared(size, kGroupAlignment, &kLayoutTag);
    if (block == nullptr)
        return false;
    CAllocatorHolder::Retain(chosen);
    m_block = block;
    m_blockHolder = chosen;
    m_panes.Attach(static_cast<CPane**>(block), paneCount);
    m_name.Attach(static_cast<char*>(block) + uint64_t{paneCount} * sizeof(CPane*), kCarvedNameSize);
    return true;
}

void CPaneGroup::SetName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    const uint64_t length = std::strlen(text);
    if (m_dynamic != 0) {
        m_name.Clear();
        if (length + 1 > UINT32_MAX)
            return;
        m_name.Reserve(static_cast<uint32_t>(length + 1));
    } else if (m_name.GetCapacity() < length + 1) {
        return;  // a carved name never grows
    }
    if (m_name.GetCapacity() < length + 1)
        return;
    m_name.Clear();
    for (uint64_t i = 0; i <= length; ++i)
        m_name.Add(text[i]);
    m_nameLength = static_cast<int16_t>(m_name.GetCount() != 0 ? m_name.GetCount() - 1 : 0);
}

const char* CPaneGroup::GetName() const
{
    return m_name.GetCount() != 0 ? m_name.Data() : "";
}

bool CPaneGroup::HasName(const char* name) const
{
    return name != nullptr && std::strcmp(GetName(), name) == 0;
}

bool CPaneGroup::AddPane(CPane* pane)
{
    if (pane == nullptr)
        return false;
    for (uint32_t i = 0; i < m_panes.GetCount(); ++i) {
        if (*m_panes.At(i) == pane)
            return true;
    }
    if (!m_panes.Add(pane))
        return false;
    pane->AddReference();
    return true;
}

void CPaneGroup::Clear()
{
    if (m_hasOwner) {
        CPane* pane = nullptr;
        while (m_panes.RemoveLast(&pane)) {
            if (pane != nullptr)
                pane->ReleaseReference();
        }
        m_panes.Release();
        m_name.Release();
        if (m_block != nullptr) {
            m_blockHolder->GetAllocator()->Free(m_block);
            CAllocatorHolder::Drop(m_blockHolder);
            m_block = nullptr;
            m_blockHolder = nullptr;
        }
        CLayout* layout = m_layout;
        m_layout = nullptr;
        if (layout != nullptr)
            layout->ReleaseDependent();
    }
    m_layout = nullptr;
    m_index = -1;
    m_dynamic = 1;
    m_nameLength = 0;
}

}  // namespace qmgl::scl
