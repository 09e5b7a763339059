// The inventory's ghost list page (state 9): three tabs of registered
// ghosts (the categories 1-3) on the ghost list layout, an information
// view per ghost (decide enters it, cancel leaves it, up and down scroll
// its text) and the playback of a revealed ghost's movie (action 13). A
// tab without ghosts holds the single value -2, which no handler receives.
// Leaving the page marks every registered ghost seen.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"

namespace Layout {
class InventoryMenuTopLayout;
class LayoutInventoryGhostList;
}  // namespace Layout

namespace Menu {

struct GhostList {};

template <>
class Handler<GhostList> {
public:
    virtual void OnTabChanged(int32_t column, int32_t row) = 0;
    virtual void OnCursorMoved(int32_t row, bool movedUp, bool wrapped) = 0;
    virtual void OnDecide() = 0;
    virtual void OnCancel() = 0;
    virtual void OnView() = 0;
    virtual void AddCategory1Entry(int32_t entry) = 0;
    virtual void AddCategory2Entry(int32_t entry) = 0;
    virtual void AddCategory3Entry(int32_t entry) = 0;

protected:
    ~Handler() = default;
};
using HandlerGhostList = Handler<GhostList>;

template <>
class Menu<GhostList> : public MenuBase {
public:
    Menu() : MenuBase(kMenuGhostList) {}
    ~Menu() override = default;

    void SetHandler(HandlerGhostList* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerGhostList* m_handler = nullptr;
};
using MenuGhostList = Menu<GhostList>;

template <>
class State<GhostList> final : public MenuStateBase, public HandlerGhostList {
public:
    enum MoviePhase : int32_t { kMovieNone = 0, kMovieWaiting = 1, kMoviePlaying = 2 };
    // The value of an empty tab.
    static constexpr int32_t kEmptyTab = -2;

    State() : MenuStateBase(kStateGhostList) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;
    bool IsReady() const { return true; }

    // Tests: the layouts to drive in place of the layout manager's.
    void UseLayouts(Layout::InventoryMenuTopLayout* top, Layout::LayoutInventoryGhostList* list)
    {
        m_topOverride = top;
        m_listOverride = list;
    }
    MenuGhostList& GetMenu() { return m_menu; }
    int32_t GetMoviePhase() const { return m_moviePhase; }
    bool IsInfoView() const { return m_infoView; }

    void OnTabChanged(int32_t column, int32_t row) override;
    void OnCursorMoved(int32_t row, bool movedUp, bool wrapped) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnView() override;
    void AddCategory1Entry(int32_t entry) override;
    void AddCategory2Entry(int32_t entry) override;
    void AddCategory3Entry(int32_t entry) override;

private:
    void RefreshCaption();
    void UpdateInfoView();
    void UpdateMovie();

    MenuGhostList m_menu;
    int32_t m_moviePhase = kMovieNone;
    bool m_requestPending = false;
    bool m_infoView = false;
    int32_t m_movieIndex = 45;
    Layout::InventoryMenuTopLayout* m_top = nullptr;
    Layout::LayoutInventoryGhostList* m_list = nullptr;
    Layout::InventoryMenuTopLayout* m_topOverride = nullptr;
    Layout::LayoutInventoryGhostList* m_listOverride = nullptr;
};
using StateGhostList = State<GhostList>;

}  // namespace Menu
