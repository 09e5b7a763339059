// Item::ScriptEffectList: the effects an item script started and has not let
// go of, kept sorted by name (byte-wise, a proper prefix first; equal names
// keep the order in which they were added). The names are not copied: they
// point into the loaded script image, which the item script keeps alive.
//
// Storage comes from the list's allocator and grows in blocks of 64 entries;
// nothing else allocates.
//
// Thread rules: owned by one item script; update thread.
#pragma once
#include <cstdint>

namespace qmgl {
class IMemoryAllocator;
}

namespace Item {

struct ScriptEffectEntry {
    const char* name = nullptr;  // inside the script image
    uint64_t length = 0;
    int32_t handle = -1;
    uint8_t finishing = 0;
};

class ScriptEffectList {
public:
    // Entries the storage grows by.
    static constexpr uint64_t kGrowthBlock = 64;

    ScriptEffectList() = default;
    ~ScriptEffectList() { FreeStorage(); }
    ScriptEffectList(const ScriptEffectList&) = delete;
    ScriptEffectList& operator=(const ScriptEffectList&) = delete;

    void SetAllocator(qmgl::IMemoryAllocator* allocator) { m_allocator = allocator; }
    qmgl::IMemoryAllocator* GetAllocator() const { return m_allocator; }

    // Inserts after every entry whose name is not greater; false (nothing
    // added) when the storage cannot grow.
    bool Insert(const ScriptEffectEntry& entry);
    // The first entry with exactly this name, or -1.
    int64_t FindFirst(const char* name, uint64_t length) const;
    // Removes one entry; the later ones move down.
    void RemoveAt(uint64_t index);

    uint64_t GetCount() const { return m_count; }
    uint64_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    ScriptEffectEntry& operator[](uint64_t index) { return m_entries[index]; }
    const ScriptEffectEntry& operator[](uint64_t index) const { return m_entries[index]; }

    // Empties the list and returns its storage to the allocator.
    void FreeStorage();

private:
    qmgl::IMemoryAllocator* m_allocator = nullptr;
    ScriptEffectEntry* m_entries = nullptr;
    uint64_t m_count = 0;
    uint64_t m_capacity = 0;
};

}  // namespace Item
