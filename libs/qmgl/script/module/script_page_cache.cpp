#include "qmgl/script/module/script_page_cache.h"

#include <cstring>

#include "qmgl/script/script_allocator.h"

namespace qmgl {
namespace {

// Loaded lengths were rounded up to this granule; pages are multiples of it.
constexpr uint64_t kPageGranule = 16;
// Alignment of the entry and tag arrays.
constexpr uint64_t kTableAlignment = 4;
// Largest bit count that still gives a geometry (and 2^s entries that fit).
constexpr uint8_t kMaximumBits = 31;
// Bytes a cache-to-cache copy moves at a time: each piece is read out of the
// source before the destination is written, so one cache may be both.
constexpr uint64_t kCopyPiece = 256;

}  // namespace

void S_SCRIPT_PAGE_GEOMETRY::Init(uint8_t setBitCount, uint8_t pageBitCount)
{
    setBits = setBitCount;
    pageBits = pageBitCount;
    const bool usable = setBitCount <= kMaximumBits && pageBitCount <= kMaximumBits;
    setCount = usable ? uint64_t{1} << setBitCount : 0;
    pageSize = usable ? uint64_t{1} << pageBitCount : 0;
    offsetMask = usable ? pageSize - 1 : 0;
    pageMask = ~offsetMask;
    setMask = usable ? (setCount - 1) << pageBitCount : 0;
}

bool CScriptPageCache::Create(const S_SCRIPT_PAGE_CACHE_RECORD& record)
{
    const S_SCRIPT_PAGE_GEOMETRY& geometry = record.geometry;
    // The loaded length is kept in 20 bits, so larger pages could not be tracked.
    if (geometry.pageSize == 0 || geometry.pageSize % kPageGranule != 0 || geometry.pageSize > kLengthMask ||
        geometry.setCount == 0 || geometry.setCount > (uint64_t{1} << kMaximumBits) ||
        record.alignmentBits > kMaximumBits)
        return false;
    m_allocator = record.allocator;
    m_geometry = geometry;
    m_alignmentMask = (uint64_t{1} << record.alignmentBits) - 1;
    const uint64_t entries = 2 * geometry.setCount;
    if (entries > UINT64_MAX / geometry.pageSize)
        return false;
    m_wayFlags = static_cast<uint8_t*>(ScriptAllocate(m_allocator, geometry.setCount));
    if (m_wayFlags == nullptr)
        return false;
    m_entries = static_cast<S_SCRIPT_PAGE_ENTRY*>(
        ScriptAllocateAligned(m_allocator, entries * sizeof(S_SCRIPT_PAGE_ENTRY), kTableAlignment));
    if (m_entries == nullptr)
        return false;
    m_tags = static_cast<uint8_t**>(ScriptAllocateAligned(m_allocator, entries * sizeof(uint8_t*), kTableAlignment));
    if (m_tags == nullptr)
        return false;
    std::memset(static_cast<void*>(m_tags), 0, entries * sizeof(uint8_t*));
    m_buffers = static_cast<uint8_t*>(
        ScriptAllocateAligned(m_allocator, entries * geometry.pageSize, m_alignmentMask + 1));
    if (m_buffers == nullptr)
        return false;
    std::memset(m_wayFlags, 0, geometry.setCount);
    for (uint64_t k = 0; k < entries; ++k)
        m_entries[k] = S_SCRIPT_PAGE_ENTRY{m_buffers + k * geometry.pageSize, 0};
    return true;
}

void CScriptPageCache::Release()
{
    ScriptFree(m_allocator, m_wayFlags);
    ScriptFree(m_allocator, m_entries);
    ScriptFree(m_allocator, m_tags);
    ScriptFree(m_allocator, m_buffers);
    *this = CScriptPageCache();
}

uint64_t CScriptPageCache::SetOf(uint8_t* page, uint8_t* base) const
{
    return (static_cast<uint64_t>(page - base) & m_geometry.setMask) >> m_geometry.pageBits;
}

uint8_t* CScriptPageCache::PageOf(uint8_t* address, uint8_t* base) const
{
    return base + (static_cast<uint64_t>(address - base) & m_geometry.pageMask);
}

void CScriptPageCache::WriteBack(S_SCRIPT_PAGE_ENTRY* entry, uint64_t index)
{
    if ((entry->flags & kDirty) == 0)
        return;
    std::memcpy(m_tags[index], entry->buffer, entry->flags & kLengthMask);
    entry->flags &= ~kDirty;
}

S_SCRIPT_PAGE_ENTRY* CScriptPageCache::GetPage(uint8_t* page, uint8_t* base, uint8_t* limit)
{
    const uint64_t set = SetOf(page, base);
    if (m_tags[2 * set + 1] == page)
        return &m_entries[2 * set + 1];
    if (m_tags[2 * set] == page)
        return &m_entries[2 * set];
    ++m_missCount;
    const uint8_t way = static_cast<uint8_t>(1 - m_wayFlags[set]);
    const uint64_t index = 2 * set + way;
    S_SCRIPT_PAGE_ENTRY* entry = &m_entries[index];
    WriteBack(entry, index);
    // The length stops at the region's limit: rounding it up to the granule
    // would read, and later write back, bytes that are not the region's.
    const uint64_t left = limit > page ? static_cast<uint64_t>(limit - page) : 0;
    const uint64_t length = left < m_geometry.pageSize ? left : m_geometry.pageSize;
    entry->flags = static_cast<uint32_t>(length);
    if (length > 0)
        std::memcpy(entry->buffer, page, length);
    m_tags[index] = page;
    m_wayFlags[set] = way;
    return entry;
}

S_SCRIPT_PAGE_ENTRY* CScriptPageCache::Cursor(uint8_t* page, uint8_t* base, uint8_t* limit, uint8_t** cursorPage,
                                              S_SCRIPT_PAGE_ENTRY** cursorEntry)
{
    // The other cursor may have evicted this one's entry since: trust it
    // only while the entry still holds the page.
    if (*cursorEntry != nullptr && *cursorPage == page && m_tags[*cursorEntry - m_entries] == page)
        return *cursorEntry;
    *cursorEntry = GetPage(page, base, limit);
    *cursorPage = page;
    return *cursorEntry;
}

S_SCRIPT_PAGE_ENTRY* CScriptPageCache::GetCurrentPage(uint8_t* address, uint8_t* base, uint8_t* limit)
{
    return Cursor(PageOf(address, base), base, limit, &m_currentPage, &m_currentEntry);
}

void CScriptPageCache::Touch(uint8_t* address, uint8_t* base, uint8_t* limit)
{
    if (m_entries == nullptr || address < base || address >= limit)
        return;
    Cursor(PageOf(address, base), base, limit, &m_secondPage, &m_secondEntry);
}

bool CScriptPageCache::Read(void* destination, uint8_t* address, uint64_t length, uint8_t* base, uint8_t* limit)
{
    if (m_entries == nullptr || address < base || address > limit ||
        length > static_cast<uint64_t>(limit - address))
        return false;
    auto* out = static_cast<uint8_t*>(destination);
    while (length > 0) {
        const uint64_t offset = static_cast<uint64_t>(address - base) & m_geometry.offsetMask;
        const uint64_t room = m_geometry.pageSize - offset;
        const uint64_t piece = length < room ? length : room;
        const S_SCRIPT_PAGE_ENTRY* entry = GetCurrentPage(address, base, limit);
        std::memcpy(out, entry->buffer + offset, piece);
        out += piece;
        address += piece;
        length -= piece;
    }
    return true;
}

bool CScriptPageCache::Write(uint8_t* address, const void* source, uint64_t length, uint8_t* base, uint8_t* limit)
{
    if (m_entries == nullptr || address < base || address > limit ||
        length > static_cast<uint64_t>(limit - address))
        return false;
    const auto* in = static_cast<const uint8_t*>(source);
    while (length > 0) {
        const uint64_t offset = static_cast<uint64_t>(address - base) & m_geometry.offsetMask;
        const uint64_t room = m_geometry.pageSize - offset;
        const uint64_t piece = length < room ? length : room;
        S_SCRIPT_PAGE_ENTRY* entry = GetCurrentPage(address, base, limit);
        std::memcpy(entry->buffer + offset, in, piece);
        entry->flags |= kDirty;
        in += piece;
        address += piece;
        length -= piece;
    }
    return true;
}

bool CScriptPageCache::Copy(CScriptPageCache* destinationCache, uint8_t* destination, uint64_t length,
                            uint8_t* destinationBase, uint8_t* destinationLimit, CScriptPageCache* sourceCache,
                            uint8_t* source, uint8_t* sourceBase, uint8_t* sourceLimit)
{
    if (destinationCache == nullptr || sourceCache == nullptr)
        return false;
    uint8_t piece[kCopyPiece];
    while (length > 0) {
        const uint64_t count = length < kCopyPiece ? length : kCopyPiece;
        if (!sourceCache->Read(piece, source, count, sourceBase, sourceLimit) ||
            !destinationCache->Write(destination, piece, count, destinationBase, destinationLimit))
            return false;
        source += count;
        destination += count;
        length -= count;
    }
    return true;
}

bool CScriptPageCache::Flush()
{
    if (m_entries == nullptr)
        return false;
    for (uint64_t k = 0; k < 2 * m_geometry.setCount; ++k)
        WriteBack(&m_entries[k], k);
    return true;
}

}  // namespace qmgl
