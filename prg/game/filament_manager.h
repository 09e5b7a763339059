// Game::FilamentManager: the filaments of both families, their parts and
// the 100 pointer slots of the filament layout, and the layout's alert.
// Every search target of a tracked kind gets one filament, kept across
// frames (matched by handle for ghosts and items, by id for hints and
// event characters) for as long as the search object lists it. The Finder
// state tracks and places the Finder family while the Finder is raised;
// the in-game event layout tracks the navigate family every frame and
// places it while the Finder is down.
//
// Filaments, parts and list nodes come from the game arena. Thread rules:
// update thread only.
#pragma once
#include <cstdint>
#include <list>

#include "system/memory/byte_allocator.h"

namespace qmgl {
class CCamera;
}
namespace Layout {
class FilamentLayout;
}

namespace Game {

class FinderFilament;
class NavigateFilament;

class FilamentManager {
public:
    static constexpr int32_t kSlotCount = 100;
    // Ghosts and items farther than this get no filament.
    static constexpr float kRangeLimit = 2000.0f;

    template <class T>
    using List = std::list<T*, System::arena_allocator<T*, System::get_game_allocator>>;

    // Created on first use.
    static FilamentManager* GetInstance();
    // The instance if one exists; never builds one.
    static FilamentManager* FindInstance();

    FilamentManager() = default;
    ~FilamentManager();
    FilamentManager(const FilamentManager&) = delete;
    FilamentManager& operator=(const FilamentManager&) = delete;

    // Binds the filament layout (null while not loaded), then Clear.
    void Begin();
    // The layout is going (its panes still there): when it is the bound
    // one, every filament goes with its parts and the manager binds none.
    void ReleaseLayout(const Layout::FilamentLayout* layout);
    void Clear();
    void ClearFinderFilaments();
    void ClearNavigateFilaments();

    void TrackFinderGhosts(const qmgl::CCamera* view);
    void TrackFinderHints(const qmgl::CCamera* view);
    void TrackFinderItems(const qmgl::CCamera* view);
    void PlaceFinderGhosts();
    void PlaceFinderHints();
    void PlaceFinderItems();
    // True for an empty list.
    bool IsEveryGhostFilamentShown() const;
    bool IsEveryHintFilamentShown() const;

    void TrackNavigateGhosts(const qmgl::CCamera* view);
    void TrackNavigateHints(const qmgl::CCamera* view);
    void TrackNavigateItems(const qmgl::CCamera* view);
    void PlaceNavigateGhosts();
    void PlaceNavigateHints();
    void PlaceNavigateItems();

    // The layout's alert for an alerted, living player, then its animations
    // while the game is not paused.
    void UpdateAlert();

    // The lowest free slot, marked used; -1 with all in use.
    int32_t AcquireSlot();
    // Slots outside 0..99 are ignored.
    void ReleaseSlot(int32_t slot);

    const List<FinderFilament>& GetFinderGhosts() const { return m_finderGhosts; }
    const List<FinderFilament>& GetFinderHints() const { return m_finderHints; }
    const List<FinderFilament>& GetFinderItems() const { return m_finderItems; }
    const List<NavigateFilament>& GetNavigateGhosts() const { return m_navigateGhosts; }
    const List<NavigateFilament>& GetNavigateHints() const { return m_navigateHints; }
    const List<NavigateFilament>& GetNavigateItems() const { return m_navigateItems; }

private:
    template <class T>
    void Track(List<T>* list, int32_t kindA, int32_t kindB, bool gate, int32_t guided, const qmgl::CCamera* view);
    template <class T>
    void Place(List<T>* list, bool ghosts);
    template <class T>
    void DestroyAll(List<T>* list);
    template <class T>
    void Destroy(T* filament);

    Layout::FilamentLayout* m_layout = nullptr;
    List<FinderFilament> m_finderGhosts;
    List<FinderFilament> m_finderHints;
    List<FinderFilament> m_finderItems;
    List<NavigateFilament> m_navigateGhosts;
    List<NavigateFilament> m_navigateHints;
    List<NavigateFilament> m_navigateItems;
    uint8_t m_slots[kSlotCount] = {};
};

}  // namespace Game
