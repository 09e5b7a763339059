// Hands out rectangles of one shared area (text boxes drawing into a shared
// render target): each new rectangle goes to the top-most, then left-most
// free corner where it fits without touching a placed rectangle, a fixed
// spacing away from the rectangles that made the corner; when no corner
// fits, a new column (right of everything) or a new row (below everything)
// is opened. Rectangles are never given back one by one: the whole area is
// reset at once.
//
// Rectangles are closed on both ends: two that only touch overlap. A
// rectangle fits only strictly inside the area (x + width < area width).
//
// Rows group the placed rectangles by their y (each row's bounding box and
// count), so that the overlap test skips whole groups.
//
// Thread rules: none; one owner (the layout system's shared area).
#pragma once
#include <cstdint>

#include "qmgl/scl/container/scl_list.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CAllocatorHolder;

struct S_PACKED_RECT {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct S_PACK_CORNER {
    uint32_t x = 0;
    uint32_t y = 0;
};

struct S_PACK_ROW {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t count = 0;
    // The row's first rectangle in the placed list: the overlap test jumps
    // to a row's rectangles without walking those of the rows before it.
    prvt::ListNode* first = nullptr;
};

class CRectanglePacker {
public:
    CRectanglePacker() = default;
    ~CRectanglePacker() { Release(); }
    CRectanglePacker(const CRectanglePacker&) = delete;
    CRectanglePacker& operator=(const CRectanglePacker&) = delete;

    // Sets the packer up for an area, its lists taking memory through a new
    // holder of `allocator`. False when the holder cannot be made.
    bool Init(IMemoryAllocator* allocator, uint32_t width, uint32_t height, uint32_t spacing);
    // Places a rectangle; it is then GetLastRect(). False, changing nothing,
    // when no corner, column or row can hold it.
    bool Allocate(uint32_t width, uint32_t height);
    // Drops the holder and every list's storage; the area becomes 0 x 0, so
    // every Allocate fails until the next Init.
    void Release();

    // The earlier interface: Setup shares `source`'s holder; Reserve places a
    // cell; Reset forgets every placed cell and keeps the area.
    bool Setup(CAllocatorHolder* source, uint32_t width, uint32_t height, uint32_t spacing);
    bool Reserve(uint32_t width, uint32_t height) { return Allocate(width, height); }
    void Reset();

    // Index of the free corner at exactly (x, y), or -1.
    int32_t FindCorner(uint32_t x, uint32_t y) const;
    // Index of the row at y, or -1.
    int32_t FindRow(uint32_t y) const;
    bool Overlaps(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const;
    static bool RectanglesOverlap(const S_PACKED_RECT& a, const S_PACKED_RECT& b);

    const S_PACKED_RECT& GetLastRect() const { return m_last; }
    uint32_t GetPlacedCount() const { return m_rects.GetCount(); }
    const prvt::S_SCL_LIST_EX<S_PACKED_RECT>& GetPlaced() const { return m_rects; }
    uint32_t GetCornerCount() const { return m_corners.GetCount(); }

private:
    bool BindLists(CAllocatorHolder* holder, uint32_t width, uint32_t height, uint32_t spacing);
    void SeedArea();
    // The first free corner where the rectangle fits, or null.
    prvt::ListNode* FindFit(uint32_t width, uint32_t height) const;
    prvt::ListNode* InsertCorner(uint32_t x, uint32_t y);
    // Adds the corner unless one with exactly that position exists.
    void AddCornerOnce(uint32_t x, uint32_t y);
    bool AddToRows(const S_PACKED_RECT& rect, prvt::ListNode* placed);
    // The overlap test over the rows from `row` on.
    bool OverlapsFrom(prvt::ListNode* row, const S_PACKED_RECT& candidate) const;

    CAllocatorHolder* m_holder = nullptr;  // counted
    uint32_t m_spacing = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    S_PACKED_RECT m_last;
    prvt::S_SCL_LIST_EX<S_PACKED_RECT> m_rects;    // sorted by y, then x
    prvt::S_SCL_LIST_EX<S_PACK_CORNER> m_corners;  // sorted by y, then x
    prvt::S_SCL_LIST_EX<S_PACK_CORNER> m_spare;    // reserved, otherwise unused
    prvt::S_SCL_LIST_EX<S_PACK_ROW> m_rows;        // sorted by y
    uint32_t m_right = 0;   // the largest x + width placed
    uint32_t m_bottom = 0;  // the largest y + height placed
    uint32_t m_tallest = 0; // the largest height placed: rows further up cannot reach a corner
};

// The text-cell packer of the display object's offscreen text target.
using CTextCellPacker = CRectanglePacker;

}  // namespace qmgl::scl
