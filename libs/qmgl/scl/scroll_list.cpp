#include "qmgl/scl/scroll_list.h"

#include <cmath>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_factory.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/draw/mask_element.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/scroll_view.h"

namespace qmgl::scl {

namespace {

// The mask draws the items inside.
constexpr int32_t kListMaskInside = 1;

// `count` items of `size` minus the view's `view`, at least 0.
uint32_t ListRange(uint32_t count, int32_t size, int32_t view)
{
    const int64_t range = static_cast<int64_t>(count) * size - view;
    return range > 0 ? static_cast<uint32_t>(range > INT32_MAX ? INT32_MAX : range) : 0;
}

// Moves the item root to (x, y), keeping its depth.
void PlaceRoot(CLayout* instance, float x, float y)
{
    CPane* root = instance->GetRootPane();
    // SetTranslation ignores components within the change threshold.
    root->SetTranslation(x, y, root->GetTranslation().z);
}

}  // namespace

CScrollList::CScrollList(IMemoryAllocator* owner, const S_LAYOUT_FACTORY* instances, CAllocatorHolder* holder,
                         CMaskElement* mask)
    : m_owner(owner), m_instances(instances), m_mask(mask)
{
    (void)m_slots.SetHolder(holder);
    m_slots.Reserve(kReservedSlots);
    (void)m_dirtySlots.SetAllocator(holder);
    m_dirtySlots.Reserve(kReservedSlots);
}

CScrollList* CScrollList::Create(IMemoryAllocator* allocator, const S_LAYOUT_FACTORY* instances,
                                 CAllocatorHolder* holder)
{
    CMaskElement* mask = CMaskElement::Create(allocator);
    if (mask == nullptr)
        return nullptr;
    mask->AddReference();
    void* memory = allocator->AllocateAligned(sizeof(CScrollList), 16, &kLayoutTag);
    if (memory == nullptr) {
        mask->ReleaseReference();
        return nullptr;
    }
    auto* list = new (memory) CScrollList(allocator, instances, holder, mask);
    list->SetReferenceCount(1);
    return list;
}

CScrollList::~CScrollList()
{
    Detach();
    (void)m_slots.Release();
    (void)m_dirtySlots.Release();
    if (m_mask != nullptr)
        m_mask->ReleaseReference();
    m_mask = nullptr;
}

void CScrollList::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    this->~CScrollList();
    if (owner != nullptr)
        owner->Free(this);
}

bool CScrollList::Attach(CLayout* viewport, CLayout* item)
{
    if (m_attached != 0 || !CanScrollThrough(viewport, item))
        return false;
    const CPane* root = item->GetRootPane();
    // An empty item would divide every position by 0: such a layout is refused.
    if (root->GetWidth() <= 0 || root->GetHeight() <= 0)
        return false;
    viewport->AddReference();
    item->AddReference();
    m_viewport = viewport;
    m_item = item;
    m_attached = 1;
    m_itemWidth = root->GetWidth();
    m_itemHeight = root->GetHeight();
    AddItemPanes(GetRequiredPaneCount());
    m_mask->SetMaskSense(kListMaskInside);
    UpdateMask();
    return true;
}

void CScrollList::ReleaseItems()
{
    for (uint32_t i = 0; i < m_slots.GetCount(); ++i)
        m_slots.At(i)->instance->ReleaseReference();
    m_slots.Clear();
    m_dirtySlots.Clear();
    m_paneCount = 0;
}

void CScrollList::Detach()
{
    if (m_attached == 0)
        return;
    ReleaseItems();
    m_viewport->ReleaseReference();
    m_item->ReleaseReference();
    m_viewport = nullptr;
    m_item = nullptr;
    m_attached = 0;
}

CPane* CScrollList::GetViewportRoot() const
{
    return m_viewport != nullptr ? m_viewport->GetRootPane() : nullptr;
}

uint32_t CScrollList::GetRequiredPaneCount() const
{
    if (m_attached == 0)
        return 0;
    const CPane* view = GetViewportRoot();
    const bool horizontal = m_direction == kHorizontal;
    const int32_t extent = horizontal ? view->GetWidth() : view->GetHeight();
    const int32_t size = horizontal ? m_itemWidth : m_itemHeight;
    if (extent <= 0)
        return 1;
    return static_cast<uint32_t>((extent + size - 1) / size) + 1;
}

void CScrollList::AddItemPanes(uint32_t count)
{
    ReleaseItems();
    for (uint32_t n = 0; n < count && m_attached != 0; ++n) {
        CLayout* instance = CLayoutFactory::Clone(m_instances, m_item);
        if (instance == nullptr || instance->GetRootPane() == nullptr) {
            if (instance != nullptr)
                instance->ReleaseReference();
            break;
        }
        if (m_direction == kHorizontal)
            PlaceRoot(instance, static_cast<float>(m_itemWidth) * static_cast<float>(m_paneCount), 0.0f);
        else
            PlaceRoot(instance, 0.0f, -static_cast<float>(m_itemHeight) * static_cast<float>(m_paneCount));
        instance->GetRootPane()->SetVisible(false);
        if (!m_slots.Add(S_SLOT{instance, 1})) {
            instance->ReleaseReference();
            break;
        }
        (void)m_dirtySlots.Add(m_paneCount);
        ++m_paneCount;
    }
}

uint32_t CScrollList::GetHorizontalRange() const
{
    return m_attached != 0 ? ListRange(m_itemCount, m_itemWidth, m_mask->GetWidth()) : 0;
}

uint32_t CScrollList::GetVerticalRange() const
{
    return m_attached != 0 ? ListRange(m_itemCount, m_itemHeight, m_mask->GetHeight()) : 0;
}

uint32_t CScrollList::GetViewSize() const
{
    return static_cast<uint32_t>(static_cast<uint16_t>(m_mask->GetHeight())) << 16 |
           static_cast<uint16_t>(m_mask->GetWidth());
}

void CScrollList::SetItemCount(uint32_t count)
{
    if (m_attached == 0)
        return;
    m_itemCount = count;
    const bool horizontal = m_direction == kHorizontal;
    m_horizontalRange = GetHorizontalRange();
    m_verticalRange = GetVerticalRange();
    const uint32_t range = horizontal ? m_horizontalRange : m_verticalRange;
    // When every item fits, only the panes that have an item show.
    const uint32_t shown = range == 0 ? count : m_paneCount;
    for (uint32_t slot = 0; slot < m_slots.GetCount(); ++slot)
        m_slots.At(slot)->instance->GetRootPane()->SetVisible(slot < shown);
    if (horizontal)
        SetHorizontalPosition(m_horizontalPosition);
    else
        SetVerticalPosition(m_verticalPosition);
}

void CScrollList::SetHorizontalPosition(float x)
{
    if (m_attached != 0 && m_direction == kHorizontal)
        SetPosition(x, true);
}

void CScrollList::SetVerticalPosition(float y)
{
    if (m_attached != 0 && m_direction == kVertical)
        SetPosition(y, false);
}

void CScrollList::SetPosition(float value, bool horizontal)
{
    const uint32_t range = horizontal ? GetHorizontalRange() : GetVerticalRange();
    const float position = value < 0.0f ? 0.0f : value > static_cast<float>(range) ? static_cast<float>(range) : value;
    float& stored = horizontal ? m_horizontalPosition : m_verticalPosition;
    float& previous = horizontal ? m_previousHorizontalPosition : m_previousVerticalPosition;
    stored = position;
    const float size = static_cast<float>(horizontal ? m_itemWidth : m_itemHeight);
    const uint32_t first = static_cast<uint32_t>(std::floor(position / size));
    m_firstItem = first;
    uint32_t delta = first > m_previousFirstItem ? first - m_previousFirstItem : m_previousFirstItem - first;
    const uint32_t count = m_slots.GetCount();
    if (delta > count)
        delta = count;
    for (uint32_t n = 0; n < delta; ++n) {
        if (position < previous) {
            S_SLOT slot = *m_slots.At(count - 1);
            slot.recycled = 1;
            m_slots.RemoveAt(count - 1);
            (void)m_slots.Insert(0, slot);
            (void)m_dirtySlots.Add(0);
        } else {
            S_SLOT slot = *m_slots.At(0);
            slot.recycled = 1;
            m_slots.RemoveAt(0);
            (void)m_slots.Add(slot);
            (void)m_dirtySlots.Add(count - 1);
        }
    }
    PlaceItems();
    m_previousFirstItem = first;
    previous = position;
}

void CScrollList::PlaceItems()
{
    const bool horizontal = m_direction == kHorizontal;
    const int32_t size = horizontal ? m_itemWidth : m_itemHeight;
    const int32_t position = static_cast<int32_t>(horizontal ? m_horizontalPosition : m_verticalPosition);
    const int32_t offset = position % size;
    for (uint32_t slot = 0; slot < m_slots.GetCount(); ++slot) {
        const float along = static_cast<float>(static_cast<int64_t>(slot) * size);
        CLayout* instance = m_slots.At(slot)->instance;
        if (horizontal)
            PlaceRoot(instance, along - static_cast<float>(offset), 0.0f);
        else
            PlaceRoot(instance, 0.0f, static_cast<float>(offset) - along);
    }
}

void CScrollList::SetFirstItem(uint32_t index)
{
    if (m_attached == 0 || index >= m_itemCount)
        return;
    m_firstItem = index;
    const bool horizontal = m_direction == kHorizontal;
    const float size = static_cast<float>(horizontal ? m_itemWidth : m_itemHeight);
    SetPosition(static_cast<float>(index) * size, horizontal);
}

void CScrollList::SetDirection(int32_t direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    m_horizontalPosition = m_verticalPosition = 0.0f;
    m_previousHorizontalPosition = m_previousVerticalPosition = 0.0f;
    m_firstItem = m_previousFirstItem = 0;
    if (m_itemCount == 0)
        return;
    AddItemPanes(GetRequiredPaneCount());
    SetItemCount(m_itemCount);
}

CLayout* CScrollList::GetItemInstance(uint32_t slot) const
{
    return m_attached != 0 && slot < m_paneCount && slot < m_slots.GetCount() ? m_slots.At(slot)->instance : nullptr;
}

int32_t CScrollList::GetItemIndex(uint32_t slot) const
{
    return m_attached != 0 ? static_cast<int32_t>(m_firstItem + slot) : -1;
}

bool CScrollList::IsRecycled(uint32_t slot) const
{
    return slot < m_slots.GetCount() && m_slots.At(slot)->recycled != 0;
}

int32_t CScrollList::PopDirtySlot()
{
    uint32_t slot = 0;
    if (!m_dirtySlots.RemoveLast(&slot))
        return -1;
    return static_cast<int32_t>(slot);
}

void CScrollList::UpdateMask()
{
    UpdateViewportMask(m_mask, GetViewportRoot());
}

void CScrollList::Update(float elapsed)
{
    UpdateMask();
    if (m_attached == 0)
        return;
    const Math::Matrix44* parent = GetViewportRoot()->GetWorldMatrix();
    for (uint32_t slot = 0; slot < m_slots.GetCount(); ++slot) {
        S_SLOT* entry = m_slots.At(slot);
        entry->instance->GetRootPane()->UpdateMatrix(parent, true);
        entry->recycled = 0;
    }
    m_dirtySlots.Clear();
    m_viewport->UpdatePanes(nullptr, elapsed);
    m_viewport->AdvanceAnimations(elapsed);
    for (uint32_t slot = 0; slot < m_slots.GetCount(); ++slot) {
        CLayout* instance = m_slots.At(slot)->instance;
        instance->UpdatePanes(nullptr, elapsed);
        instance->AdvanceAnimations(elapsed);
    }
}

bool CScrollList::Submit(CLayoutRenderer* builder)
{
    if (m_attached == 0 || builder == nullptr)
        return false;
    if (!m_mask->SubmitNodes(builder) || !builder->AddLayout(m_viewport))
        return false;
    for (uint32_t slot = 0; slot < m_slots.GetCount(); ++slot) {
        CLayout* instance = m_slots.At(slot)->instance;
        MaskPaneTree(instance->GetRootPane(), m_mask->GetMaskId());
        if (!builder->AddLayout(instance))
            return false;
    }
    return true;
}

}  // namespace qmgl::scl
