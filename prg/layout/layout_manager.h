// Layout::LayoutManager: the one owner of the game's 2D screen layouts.
// Layouts are asked for by kind (0-1051, layout_kinds.h). A request becomes
// a Layout::LayoutDataResource that the first resource loader reads; the
// manager keeps one group per loaded kind, builds a kind's layout objects
// on first demand once its file is set up (GetLayout), updates and queues
// the main layout (key -1) of every loaded kind once per update step, and
// destroys objects and releases files on request. Requests may come at any
// point of the update step; the work is done in Update, and waits while the
// layout system is busy drawing. Kinds outside 0-1051 are refused by every
// request and query.
//
// It also carries small shared screen state: the screen state (0-5), the
// draw-context kind, the mission and its kind, a per-step field-play flag
// and a frame token.
//
// Thread rules: created and destroyed on the render thread while the
// application is built and torn down; everything else on the update thread,
// except the map screen flag, which the map draw context reads on the
// render thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "layout/layout_base.h"
#include "system/memory/byte_allocator.h"

namespace Graphics {
class RenderFrame;
}

namespace Layout {

class CommonTextureDataResource;
class LayoutDataResource;
class LayoutInstance;

// Key of a kind's main layout in its group.
constexpr int32_t kMainLayoutKey = -1;
constexpr int32_t kDrawPriorityCount = 15;
// Deferred request rings.
constexpr int32_t kPendingRingSize = 8;

class LayoutManager {
public:
    struct LayoutGroup {
        using Instances = std::map<int32_t, LayoutBase*, std::less<int32_t>,
                                   System::arena_allocator<std::pair<const int32_t, LayoutBase*>,
                                                           System::get_game_allocator>>;
        int32_t kind;
        LayoutDataResource* resource;  // one reference; null after an early release
        Instances instances;           // key -1 main; part layouts keyed by their parent's kind
    };
    using LayoutFactory = LayoutBase* (*)(void* memory, LayoutInstance* instance);

    // Clears a manager that exists, builds a new one and publishes it; it
    // requests the common texture list.
    static LayoutManager* Create();
    static void Destroy();
    // Null before Create and after Destroy.
    static LayoutManager* GetInstance();

    // Per update step: BeginFrame first, Update after the scene, QueueDraw
    // right after Update.
    void BeginFrame(Graphics::RenderFrame* frame);
    void Update();
    void QueueDraw(Graphics::RenderFrame* frame);

    void RequestLoad(int32_t kind, bool counted);
    void RequestUnload(int32_t kind);
    void RequestDestroy(int32_t kind);
    // The menus' name for RequestDestroy: the kind's objects get Cleanup and
    // go at the next Update, so that the next lookup builds fresh ones.
    void RequestDestroyLayout(int32_t kind) { RequestDestroy(kind); }
    // From inside a layout's Update: taken into the lists at the next
    // Update; a full ring drops the request. False when it was dropped (or
    // the kind is not valid), so that a caller can post again later.
    bool PostLoad(int32_t kind);
    bool PostUnload(int32_t kind);
    void RequestLoadSet(int32_t set);
    void RequestUnloadSet(int32_t set);

    bool IsLayoutLoaded(int32_t kind) const;
    // The kind waits to be unloaded (requested or handed over, not yet done).
    bool IsUnloadQueued(int32_t kind) const;
    bool IsSetLoaded(int32_t set) const;
    static bool HasVariants(int32_t kind);
    static const int32_t* GetVariantList(int32_t kind);
    static int32_t GetVariantCount(int32_t kind);
    static int32_t FindVariantIndex(int32_t kind, int32_t partKind);
    bool HasCountedLayouts() const { return m_countedLayoutCount > 0; }
    int32_t GetCountedLayoutCount() const { return m_countedLayoutCount; }

    int32_t GetScreenState() const { return m_screenState; }
    int32_t GetDrawContextKind() const { return m_drawContextKind; }
    int32_t GetMissionId() const { return m_missionId; }
    int32_t GetMissionKind() const { return m_missionKind; }
    bool GetFieldPlayFlag() const { return m_fieldPlayFlag; }
    void* GetFrameContext() const { return m_frameToken; }

    // State 2 from 0 or 1 takes four calls in a row; anything else at once.
    void SetScreenState(int32_t state);
    void SetDrawContextKind(int32_t kind) { m_drawContextKind = kind; }
    void SetFieldPlayFlag(bool on) { m_fieldPlayFlag = on; }
    // The mission kind follows the mission's start point (0 without one).
    void SetMission(int32_t missionId);
    // The mission title kind of screen set 3: the title picture of the
    // mission record the mission's start point names; -1 without a start
    // point, so the set leaves it out.
    int32_t GetMissionTitleKind() const;

    // The in-game scene's flag, read by an event-script condition.
    bool pauseFromFieldFlag = false;
    // The play HUD may show: raised by the in-game submission on the frames
    // that force no screen state while the game is not paused.
    bool hudShownFlag = false;
    // The inventory map is on screen: the map draw context draws the map
    // layouts. Written here, read by the render thread's draw context.
    void SetMapScreenShown(bool shown) { m_mapScreenFlag.store(shown, std::memory_order_relaxed); }
    bool IsMapScreenShown() const { return m_mapScreenFlag.load(std::memory_order_relaxed); }

    // A load of a counted kind adds one; the resource's destruction takes
    // it away (never below 0: a resource that outlives a cleared count must
    // not make the next count wrong).
    void OnCountedResourceLoaded() { ++m_countedLayoutCount; }
    void OnCountedResourceDestroyed()
    {
        if (m_countedLayoutCount > 0)
            --m_countedLayoutCount;
    }

    // The object of kind at key: the existing one, else a new T built on a
    // new instance of the kind's file once it is loaded (its parts in their
    // slots, Setup run); null while the kind is not loaded.
    template <class T>
    T* GetLayout(int32_t kind, int32_t key = kMainLayoutKey)
    {
        return static_cast<T*>(GetOrCreate(kind, key, sizeof(T), alignof(T), &Construct<T>));
    }
    // The existing object of kind at key, or null; builds nothing.
    LayoutBase* FindLayout(int32_t kind, int32_t key = kMainLayoutKey) const;

    // Facades of the scenes and menus.
    void CreateCommonLayouts();
    void SetMenuBackgroundVisible(bool visible);
    // The visible flags of the common background and the inventory's top
    // and item layouts (a movie plays over the inventory).
    void SetInventoryLayersVisible(bool visible) { SetMenuBackgroundVisible(visible); }
    // True while a load is queued or a loaded kind's file is not set up yet.
    bool IsLoading() const;
    void ResetScreen();
    void ResetHudLayouts(bool toPlay);

    // Inspection for tests.
    int32_t GetGroupCount() const { return static_cast<int32_t>(m_groups.size()); }
    const LayoutGroup* GetGroup(int32_t index) const;
    const LayoutGroup* FindGroup(int32_t kind) const;
    int32_t GetLoadListSize() const { return static_cast<int32_t>(m_loadList.size()); }
    int32_t GetUnloadListSize() const { return static_cast<int32_t>(m_unloadList.size()); }
    int32_t GetDestroyListSize() const { return static_cast<int32_t>(m_destroyList.size()); }
    // The kind of entry `index` of the load and the unload list; -1 outside.
    int32_t GetLoadListKind(int32_t index) const
    {
        return index >= 0 && index < GetLoadListSize() ? m_loadList[static_cast<size_t>(index)].kind : -1;
    }
    int32_t GetUnloadListKind(int32_t index) const
    {
        return index >= 0 && index < GetUnloadListSize() ? m_unloadList[static_cast<size_t>(index)] : -1;
    }
    CommonTextureDataResource* GetCommonTextures() const { return m_commonTextures; }

    LayoutManager();
    ~LayoutManager() { Clear(); }
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

private:
    template <class T>
    using LayoutVector = std::vector<T, System::arena_allocator<T, System::get_layout_allocator>>;
    struct LoadRequest {
        int32_t kind;
        bool counted;
    };

    template <class T>
    static LayoutBase* Construct(void* memory, LayoutInstance* instance)
    {
        return ::new (memory) T(instance);
    }
    LayoutBase* GetOrCreate(int32_t kind, int32_t key, size_t size, size_t alignment, LayoutFactory factory);
    LayoutGroup* FindMutableGroup(int32_t kind);

    void UpdateMainLayouts();
    void TakePendingRings();
    void ProcessLists();
    void LoadKind(int32_t kind, bool counted);
    void DestroyInstance(int32_t kind, int32_t key);
    void ReleaseKind(int32_t kind, int32_t key);
    // Cleanup, destructor and free of the object at key; its instance goes
    // back to the resource (when there is one). False when the slot is empty.
    static bool DestroyObject(LayoutGroup& group, int32_t key);
    void RequestCommonTextures();
    void Clear();

    int32_t m_screenState = 1;
    int32_t m_drawContextKind = 0;
    bool m_fieldPlayFlag = false;
    // The map draw context reads it on the render thread.
    std::atomic<bool> m_mapScreenFlag{false};
    int32_t m_stateWaitCount = 0;
    LayoutVector<LayoutGroup> m_groups;
    int32_t m_missionId = 199;
    int32_t m_missionKind = 4;
    int32_t m_pendingLoads[kPendingRingSize];
    int32_t m_pendingLoadNext = 0;
    int32_t m_pendingUnloads[kPendingRingSize];
    int32_t m_pendingUnloadNext = 0;
    int32_t m_countedLayoutCount = 0;
    void* m_frameToken = nullptr;
    CommonTextureDataResource* m_commonTextures = nullptr;  // one reference
    LayoutVector<int32_t> m_unloadList;
    LayoutVector<int32_t> m_destroyList;
    LayoutVector<LoadRequest> m_loadList;
};

// The application's names for the manager's life cycle and steps.
void CreateLayoutManager();
void ReleaseLayoutManager();
// Per update step, in this order: BeginLayoutStep, (the scene), EndLayoutStep
// and UpdateDrawContexts, later UpdateInputWait.
void BeginLayoutStep(Graphics::RenderFrame* frame);
void EndLayoutStep();
void UpdateDrawContexts(Graphics::RenderFrame* frame);

// The wait on the game actions 29 and 30 that layouts may hold.
void CreateInputWaitState();
void UpdateInputWait();

}  // namespace Layout
