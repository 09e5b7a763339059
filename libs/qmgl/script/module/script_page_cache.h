// A two-way set-associative, write-back cache of fixed-size pages of a
// memory region: code reads and writes the region through the cache's own
// copies, and changed pages go back to the region when evicted or flushed.
//
// The region is given to every operation as [base, limit); the cache keeps
// only page addresses. A page is loaded and written back only up to the
// region's limit, never past it. Release does not flush: dirty pages that
// were not flushed are lost, so an owner that wants its changes calls Flush
// first. A zeroed cache (never created) is valid: Release frees nothing and
// Flush answers false.
// One thread at a time.
#pragma once
#include <cstdint>

namespace qmgl {

class IMemoryAllocator;

// Built from the number of set bits s and page bits p.
struct S_SCRIPT_PAGE_GEOMETRY {
    uint64_t setMask;     // (2^s - 1) << p
    uint64_t offsetMask;  // 2^p - 1
    uint64_t pageMask;    // -2^p
    uint64_t setCount;    // 2^s
    uint64_t pageSize;    // 2^p
    uint8_t setBits;
    uint8_t pageBits;

    // Bit counts of 32 and more give a geometry that Create refuses.
    void Init(uint8_t setBitCount, uint8_t pageBitCount);
};

struct S_SCRIPT_PAGE_CACHE_RECORD {
    IMemoryAllocator* allocator;
    S_SCRIPT_PAGE_GEOMETRY geometry;
    uint8_t alignmentBits;  // page buffers are aligned to 2^a bytes
};

struct S_SCRIPT_PAGE_ENTRY {
    uint8_t* buffer;
    uint32_t flags;  // bits 0-19 the loaded length in bytes, bit 21 dirty
};

class CScriptPageCache {
public:
    static constexpr uint32_t kLengthMask = 0xFFFFF;
    static constexpr uint32_t kDirty = 1u << 21;

    // False for a page size of 0, not a multiple of 16 or too large for the
    // 20-bit loaded length, for a set count of 0, or when an allocation
    // fails (what was allocated stays for Release).
    bool Create(const S_SCRIPT_PAGE_CACHE_RECORD& record);
    void Release();

    // The entry holding page address `page` of the region, loading it (and
    // writing back the dirty entry it replaces) on a miss.
    S_SCRIPT_PAGE_ENTRY* GetPage(uint8_t* page, uint8_t* base, uint8_t* limit);
    // The entry of the page of `address`, through the current-page cursor.
    S_SCRIPT_PAGE_ENTRY* GetCurrentPage(uint8_t* address, uint8_t* base, uint8_t* limit);
    // Loads the page of an address inside [base, limit) through the second cursor.
    void Touch(uint8_t* address, uint8_t* base, uint8_t* limit);
    // Copies between the region and ordinary memory through the cache; false
    // when [address, address + length) is not inside [base, limit).
    bool Read(void* destination, uint8_t* address, uint64_t length, uint8_t* base,
              uint8_t* limit);
    bool Write(uint8_t* address, const void* source, uint64_t length, uint8_t* base, uint8_t* limit);
    // Copies a cached region into another (the same cache or another one).
    static bool Copy(CScriptPageCache* destinationCache, uint8_t* destination, uint64_t length,
                     uint8_t* destinationBase, uint8_t* destinationLimit, CScriptPageCache* sourceCache,
                     uint8_t* source, uint8_t* sourceBase, uint8_t* sourceLimit);
    // Writes every dirty entry back; false when the cache was never created.
    bool Flush();

    const S_SCRIPT_PAGE_GEOMETRY& GetGeometry() const { return m_geometry; }
    uint8_t GetWayFlag(uint64_t set) const { return m_wayFlags[set]; }
    const S_SCRIPT_PAGE_ENTRY& GetEntry(uint64_t index) const { return m_entries[index]; }
    const uint8_t* GetTag(uint64_t index) const { return m_tags[index]; }
    uint32_t GetMissCount() const { return m_missCount; }

private:
    uint64_t SetOf(uint8_t* page, uint8_t* base) const;
    uint8_t* PageOf(uint8_t* address, uint8_t* base) const;
    S_SCRIPT_PAGE_ENTRY* Cursor(uint8_t* page, uint8_t* base, uint8_t* limit,
                                uint8_t** cursorPage, S_SCRIPT_PAGE_ENTRY** cursorEntry);
    void WriteBack(S_SCRIPT_PAGE_ENTRY* entry, uint64_t index);

    IMemoryAllocator* m_allocator = nullptr;
    uint8_t* m_wayFlags = nullptr;
    S_SCRIPT_PAGE_ENTRY* m_entries = nullptr;
    uint8_t** m_tags = nullptr;
    uint8_t* m_buffers = nullptr;
    S_SCRIPT_PAGE_GEOMETRY m_geometry{};
    uint64_t m_alignmentMask = 0;
    uint8_t* m_currentPage = nullptr;
    S_SCRIPT_PAGE_ENTRY* m_currentEntry = nullptr;
    uint8_t* m_secondPage = nullptr;
    S_SCRIPT_PAGE_ENTRY* m_secondEntry = nullptr;
    uint32_t m_missCount = 0;
};

}  // namespace qmgl
