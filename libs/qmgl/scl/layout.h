// A layout: one loaded screen. It holds every pane of a layout package in
// its pane list (each entry one pane reference), the screen size the panes'
// screen rectangles use, the object allocator that panes and curves are
// carved from, and a few counters and settings. The layout object lives at
// the start of its own memory block; the rest of the block is the arena of
// its panes and records.
//
// Lifetime: Create hands out one reference. Dropping the last reference
// clears the layout (its panes, holders and package go); the memory stays
// while panes still count on the layout and goes with the last of them.
//
// Name lookups compare over the longer of the two lengths, so only equal
// names match; the first match in list order wins.
//
// Thread rules: used from one thread at a time; plain counts.
#pragma once
#include <cstdint>

#include "qmgl/scl/layout_arena.h"
#include "qmgl/scl/layout_resource.h"
#include "qmgl/scl/scl_list.h"

namespace qmgl {
class CGraphicsDevice;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CAllocatorHolder;
class CPane;

// Per-layout sums of the panes' draw-resource counts.
struct S_DRAW_RESOURCE_COUNTS {
    uint64_t vertexBytes;
    uint64_t drawRecordBytes;
    uint64_t cacheBytes;
    int32_t quadCount;
    int32_t extraRecords;
};

class CLayout final : public CLayoutResource {
public:
    // Layout flag bits.
    static constexpr uint32_t kFlagDepthSort = 0x1;
    static constexpr uint32_t kFlagDynamicStorage = 0x2;

    // A layout in a new 16-byte aligned block of its own size plus `extra`
    // bytes from `allocator`, with one reference; `package` (may be null)
    // gains a reference and gives the package mode. Null when the block
    // cannot be made.
    static CLayout* Create(IMemoryAllocator* allocator, CGraphicsDevice* device, CResource* package,
                           int32_t packageMode, uint64_t extra, bool dynamic);

    // The holder of container storage; counted. Lists that hold no storage
    // yet take it as their allocator.
    void SetStorageHolder(CAllocatorHolder* holder);
    CAllocatorHolder* GetStorageHolder() const { return m_storageHolder; }
    LayoutArena* GetObjectAllocator() { return &m_objectAllocator; }

    // Appends `pane` to the pane list (taking a reference), makes this its
    // layout when it has none, records its list node and index, applies the pane option and calls its OnAddedToLayout.
    // False when the list cannot take it.
    bool AddPane(CPane* pane);
    const prvt::S_SCL_LIST_EX<CPane*>& GetPaneList() const { return m_panes; }
    uint32_t GetPaneCount() const { return m_panes.GetCount(); }
    // The first pane of the list (the root of a package layout), or null.
    CPane* GetRootPane() const;

    CPane* FindPane(const char* name) const;
    CPane* FindPaneByIndex(int32_t index) const;
    CPane* FindPaneByNameHash(uint32_t hash) const;
    // True when every dictionary entry has a value.
    bool AreResourcesBound() const { return m_unresolvedCount == 0; }
    void GetDrawResourceCounts(S_DRAW_RESOURCE_COUNTS* out) const;

    int32_t GetScreenWidth() const { return m_screenWidth; }
    int32_t GetScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(int32_t width, int32_t height)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    // Sets or clears kPaneLayoutOption on every pane: set when the option is 0.
    void SetPaneOption(int32_t option);
    int32_t GetPaneOption() const { return m_paneOption; }
    uint32_t GetLayoutFlags() const { return m_layoutFlags; }
    int32_t GetPackageMode() const { return m_packageMode; }
    CGraphicsDevice* GetDevice() const { return m_device; }
    CResource* GetPackage() const { return m_package; }
    int32_t GetResourceCount() const { return m_resourceCount; }
    int32_t GetUnresolvedCount() const { return m_unresolvedCount; }
    CLayoutMemoryBlock* GetArenaBlock() const { return m_arenaBlock; }

protected:
    void Clear() override;
    void Free() override;

private:
    CLayout(CLayoutMemoryBlock* block, IMemoryAllocator* allocator, CGraphicsDevice* device, CResource* package,
            int32_t packageMode, bool dynamic);
    ~CLayout() override;

    prvt::S_SCL_LIST_EX<CPane*> m_panes;
    LayoutArena m_objectAllocator;
    CAllocatorHolder* m_storageHolder = nullptr;  // counted
    CLayoutMemoryBlock* m_arenaBlock = nullptr;   // counted: the block the layout lives in
    CGraphicsDevice* m_device = nullptr;
    CResource* m_package = nullptr;  // counted
    int32_t m_resourceCount = 0;
    int32_t m_unresolvedCount = 0;
    int32_t m_packageMode = 0;
    int32_t m_paneOption = 1;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    uint32_t m_settingWords[2] = {};
    float m_settings[16] = {};  // copied with a layout instance; two vectors end in 1.0
    uint32_t m_layoutFlags = 0;
};

}  // namespace qmgl::scl
