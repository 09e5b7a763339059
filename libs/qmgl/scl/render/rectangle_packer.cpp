#include "qmgl/scl/render/rectangle_packer.h"

#include <algorithm>

#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl {
namespace {

using prvt::ListNode;

// What Init reserves in each list.
constexpr uint32_t kReservedRects = 10;
constexpr uint32_t kReservedCorners = 10;
constexpr uint32_t kReservedSpare = 2;
constexpr uint32_t kReservedRows = 10;

bool Before(uint32_t ax, uint32_t ay, uint32_t bx, uint32_t by)
{
    return ay < by || (ay == by && ax < bx);
}

// Closed test of a point against a rectangle.
bool Contains(const S_PACKED_RECT& r, uint32_t x, uint32_t y)
{
    return uint64_t{x} >= r.x && uint64_t{x} <= uint64_t{r.x} + r.width && uint64_t{y} >= r.y &&
           uint64_t{y} <= uint64_t{r.y} + r.height;
}

}  // namespace

bool CRectanglePacker::RectanglesOverlap(const S_PACKED_RECT& a, const S_PACKED_RECT& b)
{
    return uint64_t{a.x} <= uint64_t{b.x} + b.width && uint64_t{b.x} <= uint64_t{a.x} + a.width &&
           uint64_t{a.y} <= uint64_t{b.y} + b.height && uint64_t{b.y} <= uint64_t{a.y} + a.height;
}

bool CRectanglePacker::Init(IMemoryAllocator* allocator, uint32_t width, uint32_t height, uint32_t spacing)
{
    Release();
    CAllocatorHolder* holder = CAllocatorHolder::Create(allocator, allocator);
    if (holder == nullptr)
        return false;
    const bool bound = BindLists(holder, width, height, spacing);
    CAllocatorHolder::Drop(holder);
    return bound;
}

bool CRectanglePacker::Setup(CAllocatorHolder* source, uint32_t width, uint32_t height, uint32_t spacing)
{
    Release();
    return source != nullptr && BindLists(source, width, height, spacing);
}

bool CRectanglePacker::BindLists(CAllocatorHolder* holder, uint32_t width, uint32_t height, uint32_t spacing)
{
    CAllocatorHolder::Retain(holder);
    m_holder = holder;
    m_rects.SetHolder(holder);
    m_corners.SetHolder(holder);
    m_spare.SetHolder(holder);
    m_rows.SetHolder(holder);
    m_rects.Reserve(kReservedRects);
    m_corners.Reserve(kReservedCorners);
    m_spare.Reserve(kReservedSpare);
    m_rows.Reserve(kReservedRows);
    m_width = width;
    m_height = height;
    m_spacing = spacing;
    SeedArea();
    return true;
}

void CRectanglePacker::SeedArea()
{
    m_corners.Add(S_PACK_CORNER{0, 0});
    m_right = 0;
    m_bottom = 0;
    m_tallest = 0;
    m_last = S_PACKED_RECT{};
}

void CRectanglePacker::Reset()
{
    m_rects.Clear();
    m_corners.Clear();
    m_rows.Clear();
    SeedArea();
}

void CRectanglePacker::Release()
{
    m_rects.Release();
    m_corners.Release();
    m_spare.Release();
    m_rows.Release();
    m_rects.SetHolder(nullptr);
    m_corners.SetHolder(nullptr);
    m_spare.SetHolder(nullptr);
    m_rows.SetHolder(nullptr);
    CAllocatorHolder::Drop(m_holder);
    m_holder = nullptr;
    m_spacing = 0;
    m_width = 0;
    m_height = 0;
    m_right = 0;
    m_bottom = 0;
    m_tallest = 0;
}

int32_t CRectanglePacker::FindCorner(uint32_t x, uint32_t y) const
{
    int32_t index = 0;
    for (ListNode* node = m_corners.First(); node != nullptr; node = m_corners.Next(node), ++index) {
        const S_PACK_CORNER* corner = m_corners.ValueOf(node);
        if (corner->y > y)
            break;
        if (corner->x == x && corner->y == y)
            return index;
    }
    return -1;
}

int32_t CRectanglePacker::FindRow(uint32_t y) const
{
    int32_t index = 0;
    for (ListNode* node = m_rows.First(); node != nullptr; node = m_rows.Next(node), ++index) {
        const S_PACK_ROW* row = m_rows.ValueOf(node);
        if (row->y == y)
            return index;
        if (row->y > y)
            break;
    }
    return -1;
}

bool CRectanglePacker::Overlaps(uint32_t x, uint32_t y, uint32_t width, uint32_t height) const
{
    return OverlapsFrom(m_rows.First(), S_PACKED_RECT{x, y, width, height});
}

bool CRectanglePacker::OverlapsFrom(ListNode* node, const S_PACKED_RECT& candidate) const
{
    const uint64_t candidateBottom = uint64_t{candidate.y} + candidate.height;
    const uint64_t candidateRight = uint64_t{candidate.x} + candidate.width;
    for (; node != nullptr; node = m_rows.Next(node)) {
        const S_PACK_ROW* row = m_rows.ValueOf(node);
        if (row->y > candidateBottom)
            break;
        if (!RectanglesOverlap(S_PACKED_RECT{row->x, row->y, row->width, row->height}, candidate))
            continue;
        // A row's rectangles are the next `count` of the placed list, by x.
        ListNode* rect = row->first;
        for (uint32_t i = 0; i < row->count && rect != nullptr; ++i, rect = m_rects.Next(rect)) {
            const S_PACKED_RECT* placed = m_rects.ValueOf(rect);
            if (placed->x > candidateRight)
                break;
            if (RectanglesOverlap(*placed, candidate))
                return true;
        }
    }
    return false;
}

ListNode* CRectanglePacker::FindFit(uint32_t width, uint32_t height) const
{
    // Corners come by rising y, so the rows that end above a corner end
    // above every later corner too: the start of the row walk only advances.
    ListNode* rowStart = m_rows.First();
    for (ListNode* node = m_corners.First(); node != nullptr; node = m_corners.Next(node)) {
        const S_PACK_CORNER* corner = m_corners.ValueOf(node);
        if (uint64_t{corner->x} + width >= m_width || uint64_t{corner->y} + height >= m_height)
            continue;
        while (rowStart != nullptr && uint64_t{m_rows.ValueOf(rowStart)->y} + m_tallest < corner->y)
            rowStart = m_rows.Next(rowStart);
        if (!OverlapsFrom(rowStart, S_PACKED_RECT{corner->x, corner->y, width, height}))
            return node;
    }
    return nullptr;
}

ListNode* CRectanglePacker::InsertCorner(uint32_t x, uint32_t y)
{
    ListNode* position = m_corners.First();
    while (position != nullptr && !Before(x, y, m_corners.ValueOf(position)->x, m_corners.ValueOf(position)->y))
        position = m_corners.Next(position);
    return m_corners.InsertBefore(position, S_PACK_CORNER{x, y});
}

void CRectanglePacker::AddCornerOnce(uint32_t x, uint32_t y)
{
    // A corner on or inside a placed rectangle could never take one (every
    // candidate there overlaps it), nor one outside the area: such corners
    // would only lengthen every later search.
    if (x >= m_width || y >= m_height || Overlaps(x, y, 0, 0))
        return;
    if (FindCorner(x, y) < 0)
        InsertCorner(x, y);
}

bool CRectanglePacker::AddToRows(const S_PACKED_RECT& rect, ListNode* placed)
{
    ListNode* position = m_rows.First();
    for (; position != nullptr; position = m_rows.Next(position)) {
        S_PACK_ROW* row = m_rows.ValueOf(position);
        if (row->y == rect.y) {
            const uint32_t right = std::max(row->x + row->width, rect.x + rect.width);
            row->height = std::max(row->height, rect.height);
            row->x = std::min(row->x, rect.x);
            row->width = right - row->x;
            ++row->count;
            // Sorted insertion put it before the row's old first only when it lies further left.
            if (rect.x < m_rects.ValueOf(row->first)->x)
                row->first = placed;
            return true;
        }
        if (row->y > rect.y)
            break;
    }
    return m_rows.InsertBefore(position, S_PACK_ROW{rect.x, rect.y, rect.width, rect.height, 1, placed}) != nullptr;
}

bool CRectanglePacker::Allocate(uint32_t width, uint32_t height)
{
    ListNode* cornerNode = FindFit(width, height);
    S_PACK_CORNER corner{};
    if (cornerNode != nullptr) {
        corner = *m_corners.ValueOf(cornerNode);
    } else {
        // A new column right of everything, else a new row below everything.
        const uint64_t column = uint64_t{m_right} + m_spacing;
        const uint64_t row = uint64_t{m_bottom} + m_spacing;
        if (column + width < m_width && height < m_height) {
            corner = S_PACK_CORNER{static_cast<uint32_t>(column), 0};
        } else if (width < m_width && row + height < m_height) {
            corner = S_PACK_CORNER{0, static_cast<uint32_t>(row)};
        } else {
            return false;
        }
        cornerNode = InsertCorner(corner.x, corner.y);
    }

    const S_PACKED_RECT rect{corner.x, corner.y, width, height};
    ListNode* position = m_rects.First();
    while (position != nullptr && !Before(rect.x, rect.y, m_rects.ValueOf(position)->x, m_rects.ValueOf(position)->y))
        position = m_rects.Next(position);
    ListNode* placed = m_rects.InsertBefore(position, rect);
    // A rectangle without its row would shift every later row's rectangles:
    // without both nodes the placement is undone.
    if (placed == nullptr || !AddToRows(rect, placed)) {
        if (placed != nullptr)
            m_rects.Remove(placed);
        return false;
    }

    if (cornerNode != nullptr)
        m_corners.Remove(cornerNode);
    for (ListNode* node = m_corners.First(); node != nullptr;) {
        ListNode* next = m_corners.Next(node);
        const S_PACK_CORNER* c = m_corners.ValueOf(node);
        if (Contains(rect, c->x, c->y))
            m_corners.Remove(node);
        node = next;
    }
    const uint64_t below = uint64_t{rect.y} + rect.height + m_spacing;
    const uint64_t right = uint64_t{rect.x} + rect.width + m_spacing;
    if (below <= UINT32_MAX)
        AddCornerOnce(rect.x, static_cast<uint32_t>(below));
    if (right <= UINT32_MAX)
        AddCornerOnce(static_cast<uint32_t>(right), rect.y);

    m_last = rect;
    m_right = std::max(m_right, rect.x + rect.width);
    m_bottom = std::max(m_bottom, rect.y + rect.height);
    m_tallest = std::max(m_tallest, rect.height);
    return true;
}

}  // namespace qmgl::scl
