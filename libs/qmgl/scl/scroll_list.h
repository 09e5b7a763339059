// The scroll list: many data items shown through a viewport layout in a
// row (horizontal) or a column (vertical), with only as many item panes as
// can be seen at once plus one. Each item pane is a clone of an item layout;
// when the list scrolls past an item its pane moves to the other end and is
// reused, and its slot position goes on the dirty list for the owner to
// refill (PopDirtySlot). A mask element clips the items to the viewport
// root's rectangle.
//
// Item indices are never clamped to the item count: near the end a slot can
// name an item past the last one, which the owner leaves empty as it likes.
//
// Thread rules: the thread that updates and draws the layouts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_list.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CAllocatorHolder;
class CLayout;
class CLayoutRenderer;
class CMaskElement;
class CPane;
struct S_LAYOUT_FACTORY;

class CScrollList final : public CResource {
public:
    static constexpr int32_t kVertical = 0;
    static constexpr int32_t kHorizontal = 1;
    static constexpr uint32_t kReservedSlots = 64;

    struct S_SLOT {
        CLayout* instance;  // counted
        uint32_t recycled;  // moved since the last Update
    };

    // A detached vertical list with count 1 and its own mask element, both
    // from `allocator` (16-aligned, layout tag); item panes are clones made
    // through `instances`, slot storage comes from `holder`. Null, keeping
    // nothing, without memory.
    static CScrollList* Create(IMemoryAllocator* allocator, const S_LAYOUT_FACTORY* instances,
                               CAllocatorHolder* holder);

    ~CScrollList() override;
    CScrollList(const CScrollList&) = delete;
    CScrollList& operator=(const CScrollList&) = delete;
    void Destroy() override;

    // The scroll view's conditions (a null-pane viewport root, both roots at
    // origin 0, both layouts with panes, not attached yet), and an item size
    // of at least 1 x 1; false, changing nothing, otherwise. Makes the item
    // panes, hidden until SetItemCount.
    bool Attach(CLayout* viewport, CLayout* item);
    // Releases the item panes and both layouts.
    void Detach();
    bool IsAttached() const { return m_attached != 0; }

    // Panes that cover the view plus one (0 when detached).
    uint32_t GetRequiredPaneCount() const;
    // Clears the slots, then makes up to `count` item panes (fewer when an
    // instance cannot be made), each a dirty slot.
    void AddItemPanes(uint32_t count);
    void SetItemCount(uint32_t count);
    void SetHorizontalPosition(float x);
    void SetVerticalPosition(float y);
    void SetFirstItem(uint32_t index);
    // A new direction resets the positions; with items the panes are made again.
    void SetDirection(int32_t direction);

    uint32_t GetHorizontalRange() const;
    uint32_t GetVerticalRange() const;
    CLayout* GetItemInstance(uint32_t slot) const;
    int32_t GetItemIndex(uint32_t slot) const;
    int32_t GetDirection() const { return m_direction; }
    uint32_t GetViewSize() const;
    int16_t GetItemWidth() const { return m_attached != 0 ? m_itemWidth : int16_t{0}; }
    int16_t GetItemHeight() const { return m_attached != 0 ? m_itemHeight : int16_t{0}; }
    CPane* GetViewportRoot() const;
    uint32_t GetPaneCount() const { return m_paneCount; }
    uint32_t GetFirstItemIndex() const { return m_firstItem; }
    float GetHorizontalPosition() const { return m_horizontalPosition; }
    float GetVerticalPosition() const { return m_verticalPosition; }
    bool IsRecycled(uint32_t slot) const;
    // The last dirty slot position, removed; -1 when none.
    int32_t PopDirtySlot();

    // The mask, the item roots under the viewport root (tags cleared), the
    // dirty slots cleared, then the viewport and every item layout updated.
    void Update(float elapsed);
    // The mask, then the viewport layout, then each item instance with its
    // panes drawn through the mask; false at the first failure.
    bool Submit(CLayoutRenderer* builder);
    CMaskElement* GetMask() const { return m_mask; }

private:
    CScrollList(IMemoryAllocator* owner, const S_LAYOUT_FACTORY* instances, CAllocatorHolder* holder,
                CMaskElement* mask);

    void UpdateMask();
    void ReleaseItems();
    void SetPosition(float value, bool horizontal);
    void PlaceItems();

    IMemoryAllocator* m_owner;
    const S_LAYOUT_FACTORY* m_instances;
    CMaskElement* m_mask;          // counted
    CLayout* m_viewport = nullptr;  // counted while attached
    CLayout* m_item = nullptr;      // counted while attached; the template
    int32_t m_direction = kVertical;
    uint32_t m_verticalRange = 0;
    float m_verticalPosition = 0.0f;
    float m_previousVerticalPosition = 0.0f;
    uint32_t m_horizontalRange = 0;
    float m_horizontalPosition = 0.0f;
    float m_previousHorizontalPosition = 0.0f;
    uint32_t m_itemCount = 0;
    uint32_t m_paneCount = 0;
    uint32_t m_firstItem = 0;
    uint32_t m_previousFirstItem = 0;
    int16_t m_itemWidth = 0;
    int16_t m_itemHeight = 0;
    uint8_t m_attached = 0;
    prvt::S_SCL_LIST_EX<S_SLOT> m_slots;  // in display order
    prvt::S_SCL_ARRAY_EX<uint32_t> m_dirtySlots;
};

}  // namespace qmgl::scl
