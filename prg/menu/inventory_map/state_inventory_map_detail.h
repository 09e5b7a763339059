// Menu::StateInventoryMapDetail (state 3, and a second instance as state 5
// opened from the overview): the detail map page of one map area, over the
// inventory top layout's caption and title, with the plan, its back and
// mask frames, the top layout (cursor and room panel) and the icon layout.
// It loads the area's plan, the icon layout and the stage's route file
// (through the data resource loader) and builds the room lookup the top
// layout names rooms with; a new area is shown by reloading through steps
// 2 -> 3 -> 0 without leaving the state, which keeps the route file and
// its lookup while the new area's stage reads the same file. The layout manager's map flag is
// up from the end of step 0 until Release.
//
// The scene sets subScreen (SetSubScreen, before registration), standalone
// (opened from the game, with the common background and the map title)
// and quick (the timed presentation of the current map point) before it
// starts the machine.
//
// Thread rules: update thread only; the route file is read by the
// loader's thread, and the state touches its data once it is set up.
#pragma once
#include <cstdint>

#include "game/route_search/area_lookup.h"
#include "game/route_search/area_room_lookup.h"
#include "menu/menu_state_base.h"

namespace Game::RouteSearch {
class RouteSearchResource;
}
namespace Layout {
class CommonBackground;
class InventoryMenuTopLayout;
class LayoutInventoryMapDetail;
class LayoutInventoryMapDetailBack;
class LayoutInventoryMapDetailIcon;
class LayoutInventoryMapDetailMask;
class LayoutInventoryMapDetailTop;
}  // namespace Layout

namespace Menu {

// The layouts a test drives in place of the layout manager's (any may be
// null: that layout is then missing).
struct DetailMapLayouts {
    Layout::InventoryMenuTopLayout* top = nullptr;
    Layout::CommonBackground* background = nullptr;
    Layout::LayoutInventoryMapDetailBack* back = nullptr;
    Layout::LayoutInventoryMapDetailMask* mask = nullptr;
    Layout::LayoutInventoryMapDetailTop* detailTop = nullptr;
    Layout::LayoutInventoryMapDetail* detail = nullptr;  // for every area kind
    Layout::LayoutInventoryMapDetailIcon* icon = nullptr;
};

class StateInventoryMapDetail final : public MenuStateBase {
public:
    enum Step : int32_t { kOpening = 0, kRunning = 1, kClosingForReload = 2, kWaitingToReload = 3 };
    enum QuickResult : int32_t { kQuickNone = 0, kQuickOnArea = 1, kQuickOnStage = 2, kQuickElsewhere = 3 };

    StateInventoryMapDetail() : MenuStateBase(kStateInventoryMapDetail) {}
    ~StateInventoryMapDetail() override;

    // Gives the state id 5 (before registration) and marks it as the page
    // opened from the overview.
    void SetSubScreen(bool subScreen);
    void SetStandalone(bool standalone) { m_standalone = standalone; }
    void SetQuick(bool quick) { m_quick = quick; }
    bool IsSubScreen() const { return m_subScreen; }
    bool IsStandalone() const { return m_standalone; }
    bool IsQuick() const { return m_quick; }
    bool IsReady() const { return true; }
    void Prepare() {}

    void Enter() override;
    void Exit() override;
    void Resume() override;
    void Suspend() override;
    void OnEntered() override {}
    void Update() override;

    bool IsOverviewAvailable() const;
    bool CanSwitchArea() const;
    // The caption's message ids, to be joined by single blanks, for the
    // page's situation; the count (at most kMaxCaptionIds).
    static constexpr int32_t kMaxCaptionIds = 4;
    static int32_t GetCaptionIds(bool overviewAvailable, bool subScreen, bool canSwitchArea, int32_t* out);

    int32_t GetStep() const { return m_step; }
    int32_t GetQuickResult() const { return m_quickResult; }
    int32_t GetDetailKind() const { return m_detailKind; }
    bool IsCentreOnPlayer() const { return m_centreOnPlayer; }
    bool HasRoomLookup() const { return m_lookupBuilt; }
    const Game::RouteSearch::AreaLookup& GetRoomLookup() const { return m_areaLookup; }
    const Game::RouteSearch::RouteSearchResource* GetRouteData() const { return m_routeData; }

    void UseLayouts(const DetailMapLayouts* layouts) { m_overrides = layouts; }

private:
    void Open(bool resuming);
    void ShowCaption();
    void RequestLayouts();
    void LoadRouteData();
    void DropRouteData();
    void UpdateOpening();
    void UpdateRunning();
    void UpdateQuick();
    bool AnyFrameBusy(bool withTop) const;
    void CloseParts();
    void Sync();
    void Release();
    void DestroyFrames();
    void CloseTitles();
    void SetMapFlag(bool shown);

    Layout::InventoryMenuTopLayout* FetchTop() const;
    Layout::CommonBackground* FetchBackground() const;
    Layout::LayoutInventoryMapDetailBack* FetchBack() const;
    Layout::LayoutInventoryMapDetailMask* FetchMask() const;
    Layout::LayoutInventoryMapDetailTop* FetchDetailTop() const;
    Layout::LayoutInventoryMapDetail* FetchDetail(int32_t kind) const;
    Layout::LayoutInventoryMapDetailIcon* FetchIcon() const;

    int32_t m_step = kOpening;
    int32_t m_quickResult = kQuickNone;
    bool m_pending = false;
    bool m_subScreen = false;
    bool m_standalone = false;
    bool m_quick = false;
    bool m_centreOnPlayer = true;
    int32_t m_detailKind = -1;
    Layout::InventoryMenuTopLayout* m_top = nullptr;
    Layout::LayoutInventoryMapDetailBack* m_back = nullptr;
    Layout::LayoutInventoryMapDetailMask* m_mask = nullptr;
    Layout::LayoutInventoryMapDetailTop* m_detailTop = nullptr;
    Layout::LayoutInventoryMapDetail* m_detail = nullptr;
    Layout::LayoutInventoryMapDetailIcon* m_icon = nullptr;
    Game::RouteSearch::RouteSearchResource* m_routeData = nullptr;  // one reference
    // The content file m_routeData reads (-1: none).
    int32_t m_routeFile = -1;
    Game::RouteSearch::AreaLookup m_areaLookup;
    // The detail map's view of m_areaLookup.
    Game::RouteSearch::AreaRoomLookup m_roomLookup{&m_areaLookup};
    bool m_lookupBuilt = false;
    // The route data m_areaLookup was built from (null: none since the last drop).
    const Game::RouteSearch::RouteSearchResource* m_lookupSource = nullptr;
    const DetailMapLayouts* m_overrides = nullptr;
};

}  // namespace Menu
