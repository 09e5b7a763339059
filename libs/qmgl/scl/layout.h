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

#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/resource/layout_resource.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_list.h"

namespace qmgl {
class CGraphicsDevice;
class CTexture;
class CTextureObject;
class IMemoryAllocator;
}  // namespace qmgl

namespace Math {
struct Vector4;
}

namespace qmgl::scl {

class CAllocatorHolder;
class CAnimation;
class CAnimationData;
class CPane;
class CPaneFactory;
class CPaneGroup;
class CTexturePart;
struct S_PANE_CREATE_PARAMS;

// GPU progress tokens: a resource replaced while the GPU may still read it
// is released once the token issued at the replacement has passed.
class ILayoutGpuTokens {
public:
    // 0 when no token can be had.
    virtual uint64_t IssueToken() = 0;
    virtual bool IsTokenPassed(uint64_t token) = 0;

protected:
    ~ILayoutGpuTokens() = default;
};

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

    // ---- resource dictionary (layout_resources.cpp) ----
    // Binds `source` to the entry `name` (compared whole), making the entry
    // when there is none and the dictionary has room. A source without a
    // value makes a placeholder (unresolved entry). An entry that has a value
    // is rebound only with `replace` (panes hear OnResourceReplaced first; the
    // slot keeps its address and index). Binding the last placeholder calls
    // OnResourcesBound on every pane, once. Answers the entry's value slot;
    // null, changing nothing, for a name of 64 or more characters, a bound
    // entry without replace, a valueless source for an existing entry, or a
    // full dictionary. `descriptor` (40 bytes) is copied when given.
    S_RESOURCE_VALUE* BindResource(const char* name, const S_RESOURCE_SOURCE& source, const void* descriptor,
                                   bool replace);
    // Binds the pointer read at `address` (uncounted). It must be a device
    // texture record (qmgl::S_TEXTURE): drawing and size queries read it so.
    S_RESOURCE_VALUE* BindPointer(const char* name, void* const* address, bool replace);
    S_RESOURCE_VALUE* BindTexture(const char* name, CTextureObject* texture, bool replace);
    S_RESOURCE_VALUE* BindTexturePart(const char* name, CTexturePart* part, bool replace);
    // A texture list's sprite sheet is a texture part (sprite_sheet.h).
    S_RESOURCE_VALUE* BindSpriteSheet(const char* name, CTexturePart* sheet, bool replace)
    {
        return BindTexturePart(name, sheet, replace);
    }
    // Room for `n` more entries in the dictionary and its value slots, so
    // that a texture can be bound under a new name into a full dictionary.
    // Carved (static) storage moves to the storage holder (else the global
    // fallback holder); slots keep their addresses. False when either could
    // not grow by n (what grew stays).
    bool GrowResources(uint32_t n);
    // Room for `n` more panes, groups or animation resources, so that a
    // sub-tree can be cloned into a full layout (grown in the storage
    // holder, else the global fallback holder, as GrowResources). False
    // when the list could not grow by n.
    bool GrowPanes(uint32_t n);
    bool GrowGroups(uint32_t n);
    bool GrowAnimationResources(uint32_t n);
    uint32_t GetDictionaryCount() const { return m_dictionary.GetCount(); }
    uint32_t GetDictionaryCapacity() const { return m_dictionary.GetCapacity(); }
    const S_RESOURCE_ENTRY* GetResourceEntry(uint32_t index) const;
    // The value slot of the entry named `name`, null when none.
    S_RESOURCE_VALUE* FindResource(const char* name) const;
    // Queries that answer only for values this layout owns (null / 0 else).
    // The texture of a kind-1 value, or of a kind-2 part when allowPart.
    CTextureObject* GetResourceTexture(const S_RESOURCE_VALUE* value, bool allowPart) const;
    // Pixel size: the record's of kinds 0 and 1, the part's own of kind 2.
    void GetResourceSize(uint32_t* width, uint32_t* height, const S_RESOURCE_VALUE* value) const;
    // The first entry without a value, null when every entry has one.
    const S_RESOURCE_ENTRY* GetFirstUnboundResource() const;

    // ---- storage and lists (layout_storage.cpp) ----
    // Bytes of the carved block of a static layout, without its eight
    // render-target pointers.
    static uint64_t StorageSize(uint32_t entries, uint32_t panes, uint32_t groups, uint32_t animationResources);
    // Sizes every container once. Dynamic layouts let them grow in `holder`;
    // static ones carve them from one block of the first holder with room
    // (`holder`, then the global fallback). False when no holder has room or
    // an allocation fails: the layout is then unusable for building.
    bool ReserveStorage(CAllocatorHolder* holder, uint32_t entries, uint32_t panes, uint32_t groups,
                        uint32_t animationResources);
    // Puts `pane` directly before or after `reference` in draw order; the
    // pane option flag is left as it is. False when the list is full or the
    // reference is not in this layout.
    bool InsertPane(CPane* reference, CPane* pane, bool after);
    // Appends an animation instance (taking a count), growing the array by
    // 10 when full. False when it cannot grow.
    bool AddAnimation(CAnimation* animation);
    uint32_t GetAnimationCount() const { return m_animations.GetCount(); }
    CAnimation* GetAnimation(uint32_t index) const { return *m_animations.At(index); }
    // Appends a group (taking a count) and gives it its index; false when full.
    bool AddGroup(CPaneGroup* group);
    uint32_t GetGroupCount() const { return m_groups.GetCount(); }
    CPaneGroup* GetGroup(uint32_t index) const { return *m_groups.At(index); }
    uint32_t GetGroupCapacity() const { return m_groups.GetCapacity(); }
    // Appends an animation resource (taking a count); false when full.
    bool AddAnimationResource(CAnimationData* resource);
    uint32_t GetAnimationResourceCount() const { return m_animationResources.GetCount(); }
    CAnimationData* GetAnimationResource(uint32_t index) const { return *m_animationResources.At(index); }
    uint32_t GetPaneCapacity() const { return m_panes.GetCapacity(); }
    // Matrices, then per-update state of every root pane in list order;
    // with depth sort on, the list is then ordered by depth key, deepest
    // first, keeping the order of panes with equal keys.
    void UpdatePanes(const Math::Vector4* viewPoint, float elapsed);
    void SetDepthSort(bool on);

    // ---- factories (layout_factories.cpp) ----
    // Each answers null, creating and appending nothing, when the container
    // it appends to is full or a lookup or creation fails. Made objects come
    // from the object allocator; the layout holds the only count on panes,
    // groups, resources and instances it makes, while render targets given
    // out carry a count for the caller.
    CPane* CreatePane(const char* name, int32_t kind, const S_PANE_CREATE_PARAMS& params, uint32_t childCapacity);
    CPane* CreatePaneSized(const char* name, int32_t kind, uint16_t width, uint16_t height, uint32_t childCapacity);
    // A copy of `source` (of this layout) placed right after it in the pane list.
    CPane* ClonePane(const char* name, const CPane* source);
    // A group with room for `paneCount` panes; its index is its position.
    CPaneGroup* CreateGroup(const char* name, uint32_t paneCount);
    CAnimationData* CreateAnimationResource(const char* name, int32_t index, int32_t argument);
    CAnimationData* FindAnimationResource(const char* name) const;
    CPaneGroup* FindGroup(const char* name) const;
    // Bindings of the record named `resourceName` (animation_bindings.h):
    // on one pane, on one group, on the groups the record lists, and on the
    // groups named in `groupNames` (names of no group are skipped).
    CAnimation* CreatePaneAnimation(const char* resourceName, const char* paneName);
    CAnimation* CreateGroupAnimation(const char* resourceName, const char* groupName);
    CAnimation* CreateAnimation(const char* resourceName);
    CAnimation* CreateGroupsAnimation(const char* resourceName, const char* const* groupNames, int32_t count);
    // Instances over every pane of the layout, or over the named panes,
    // applying the record's whole range at every Apply.
    CAnimation* CreateLayoutAnimation(const char* resourceName);
    CAnimation* CreateNamedPanesAnimation(const char* resourceName, const char* const* paneNames, uint32_t count);
    // The first kept target of this size and mip count (one count more), or
    // a new one (sRGB view selected) appended to the eight target slots.
    CTexture* GetRenderTarget(int32_t width, int32_t height, int32_t mipLevels);
    // Targets of the screen size (SetScreenSize): a plain texture and a
    // half-size target (halves rounded towards 0), neither kept, each with
    // its creation count for the caller; and a full-size target with
    // `mipLevels` kept among the eight target slots (one count more, for the
    // caller). Null without a device, when creation fails, or for a full
    // slot list.
    CTexture* CreateScreenTexture();
    CTexture* CreateHalfScreenTarget();
    CTexture* CreateScreenTarget(int32_t mipLevels);
    // Drops the layout's count on `texture` and forgets it; unknown ones are ignored.
    void RemoveRenderTarget(CTexture* texture);
    uint32_t GetRenderTargetCount() const { return m_renderTargets.GetCount(); }
    // Apply of every instance, each followed by its Advance(step): a pass
    // applies the frame the previous pass reached.
    void AdvanceAnimations(float step);
    void ApplyAnimations();
    // Every track of every pane, in list order, sampled at `frame`.
    void ApplyAnimationToAll(float frame);
    void GetDrawResourceCounts(S_DRAW_RESOURCE_COUNTS* out) const;

    int32_t GetScreenWidth() const { return m_screenWidth; }
    int32_t GetScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(int32_t width, int32_t height)
    {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    // The size the layout was designed for (the layout system's reference
    // view); screen filters scale their capture size by screen / reference.
    int32_t GetReferenceWidth() const { return m_referenceWidth; }
    int32_t GetReferenceHeight() const { return m_referenceHeight; }
    void SetReferenceSize(int32_t width, int32_t height)
    {
        m_referenceWidth = width;
        m_referenceHeight = height;
    }
    // Where panes take GPU progress tokens for deferred releases; null: the
    // device's fences.
    ILayoutGpuTokens* GetGpuTokens() const { return m_gpuTokens; }
    void SetGpuTokens(ILayoutGpuTokens* tokens) { m_gpuTokens = tokens; }
    // Sets or clears kPaneLayoutOption on every pane: set when the option is 0.
    void SetPaneOption(int32_t option);
    int32_t GetPaneOption() const { return m_paneOption; }
    uint32_t GetLayoutFlags() const { return m_layoutFlags; }
    // Package settings the layout keeps and copies with a clone without
    // reading them: point A (values 0-3) and point B (4-7), each ending in
    // 1.0, vector C (8-11, bit patterns), settings values 0, 1 and 2 (12-14).
    static constexpr uint32_t kSettingValueCount = 16;
    void SetSettingValue(uint32_t index, float value)
    {
        if (index < kSettingValueCount)
            m_settings[index] = value;
    }
    float GetSettingValue(uint32_t index) const { return index < kSettingValueCount ? m_settings[index] : 0.0f; }
    // The screen offset and the offset the layout started with.
    void SetScreenOffset(int32_t x, int32_t y, bool initialToo)
    {
        m_settingWords[0] = static_cast<uint32_t>(x);
        m_settingWords[1] = static_cast<uint32_t>(y);
        if (initialToo) {
            m_initialScreenOffset[0] = x;
            m_initialScreenOffset[1] = y;
        }
    }
    int32_t GetScreenOffsetX() const { return static_cast<int32_t>(m_settingWords[0]); }
    int32_t GetScreenOffsetY() const { return static_cast<int32_t>(m_settingWords[1]); }
    int32_t GetInitialScreenOffsetX() const { return m_initialScreenOffset[0]; }
    int32_t GetInitialScreenOffsetY() const { return m_initialScreenOffset[1]; }
    void SetSettingsSwitch(uint8_t on) { m_settingsSwitch = on; }
    uint8_t GetSettingsSwitch() const { return m_settingsSwitch; }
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
    friend class CLayoutFactory;
    CLayout(CLayoutMemoryBlock* block, IMemoryAllocator* allocator, CGraphicsDevice* device, CResource* package,
            int32_t packageMode, bool dynamic);
    ~CLayout() override;

    void ReleaseContainers();
    // A pane factory over the object allocator, the package mode and the
    // layout's device, for the panes made and copied after loading.
    void InitPaneFactory(CPaneFactory* factory);
    CAnimation* AddAnimationFor(const char* resourceName, CPane* const* panes, uint32_t count);
    // A new target appended to the target slots, with a count for the caller.
    CTexture* CreateKeptTarget(int32_t width, int32_t height, int32_t mipLevels);
    // Adds a new binding (dropping the creator's count); null for null or when the list is full.
    CAnimation* AddBinding(CAnimation* binding);

    prvt::S_SCL_LIST_EX<CPane*> m_panes;
    prvt::S_SCL_ARRAY_EX<S_RESOURCE_ENTRY> m_dictionary;
    prvt::S_SCL_LIST_EX<S_RESOURCE_VALUE> m_valueSlots;
    prvt::S_SCL_ARRAY_EX<CAnimationData*> m_animationResources;  // counted
    prvt::S_SCL_ARRAY_EX<CPaneGroup*> m_groups;                      // counted
    prvt::S_SCL_ARRAY_EX<CAnimation*> m_animations;                  // counted
    prvt::S_SCL_ARRAY_EX<CTexture*> m_renderTargets;                 // counted
    void* m_storageBlock = nullptr;                // the carved block of static storage
    CAllocatorHolder* m_storageBlockHolder = nullptr;  // counted: where that block goes back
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
    int32_t m_referenceWidth = 0;
    int32_t m_referenceHeight = 0;
    ILayoutGpuTokens* m_gpuTokens = nullptr;
    uint32_t m_settingWords[2] = {};  // the screen offset
    int32_t m_initialScreenOffset[2] = {};
    uint8_t m_settingsSwitch = 0;
    float m_settings[16] = {};  // copied with a layout instance; two vectors end in 1.0
    uint32_t m_layoutFlags = 0;
};

}  // namespace qmgl::scl
