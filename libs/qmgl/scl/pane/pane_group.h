// A pane group: a name and a list of counted panes of one layout. Animation
// resources animate groups, and game code reaches panes through them.
//
// Storage: a dynamic group grows its arrays in a holder; a carved group
// takes one block of 8 x n + 33 bytes (n pane pointers, then a 32-character
// name with its terminator) and never grows. A carved group for which no
// holder had room has no storage: AddPane then fails.
//
// The group counts on its layout's dependents, so the layout's memory stays
// while the group lives.
//
// Thread rules: the layout's thread; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/container/scl_array.h"

namespace qmgl::scl {

class CAllocatorHolder;
class CLayout;
class CPane;

class CPaneGroup final : public CResource {
public:
    // Name bytes of a carved group, terminator included.
    static constexpr uint32_t kCarvedNameSize = 33;

    // From `owner` (16-byte aligned), for `layout` (one dependent count),
    // count 1; null when the owner has no memory.
    static CPaneGroup* Create(LayoutArena* owner, CLayout* layout, bool dynamic);
    static uint64_t GetObjectSize();
    void Destroy() override;

    // Gives the arrays room for `paneCount` panes; false when a carved
    // group finds no holder with room or an allocation fails.
    bool Reserve(CAllocatorHolder* holder, uint32_t paneCount);
    // A carved group keeps its previous name when the new one and its
    // terminator do not fit.
    void SetName(const char* name);
    const char* GetName() const;
    int16_t GetNameLength() const { return m_nameLength; }
    bool HasName(const char* name) const;
    // Takes a count and appends; a pane already in the group is ignored
    // (true). False for null or when the array has no room.
    bool AddPane(CPane* pane);
    uint32_t GetPaneCount() const { return m_panes.GetCount(); }
    CPane* GetPane(uint32_t index) const { return *m_panes.At(index); }
    // Releases the panes, the storage and the layout count; the group stays
    // usable as an empty dynamic group without a layout.
    void Clear();

    CLayout* GetLayout() const { return m_layout; }
    int16_t GetIndex() const { return m_index; }
    void SetIndex(int16_t index) { m_index = index; }
    bool IsDynamic() const { return m_dynamic != 0; }

private:
    CPaneGroup() = default;
    ~CPaneGroup() override;

    prvt::S_SCL_ARRAY_EX<char> m_name;
    prvt::S_SCL_ARRAY_EX<CPane*> m_panes;  // counted
    LayoutArena m_owner;                   // uncounted copy: the layout may go first
    bool m_hasOwner = false;
    int32_t m_ownerMode = 0;
    CLayout* m_layout = nullptr;
    void* m_block = nullptr;                    // a carved group's block
    CAllocatorHolder* m_blockHolder = nullptr;  // counted: where the block goes back
    int16_t m_index = -1;
    uint8_t m_dynamic = 1;
    int16_t m_nameLength = 0;
};

}  // namespace qmgl::scl
