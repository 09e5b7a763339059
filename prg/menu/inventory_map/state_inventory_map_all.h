// Menu::StateInventoryMapAll (state 4): the whole-world map page over the
// overview layout (kind 11), with the inventory top layout's caption and
// title. Modes, set by the scene before it starts the machine:
//   0 interactive (from the inventory or the map button): decide on a spot
//     shows it in the second detail map (state 5), cancel puts the shown
//     location back on the player and backs out;
//   1 the automatic move to the current map point's spot, then a change to
//     state 5 showing that point's stage and area;
//   2 a timed display without a cursor over the common background, which
//     backs out by itself 90 idle frames after the opening.
// Requests are made at once and applied on a later frame, once the top and
// overview layouts are idle. A missing layout is skipped and never busy.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_state_base.h"

namespace Layout {
class CommonBackground;
class InventoryMenuTopLayout;
class LayoutInventoryMapAll;
}  // namespace Layout

namespace Menu {

class StateInventoryMapAll final : public MenuStateBase {
public:
    enum Mode : int32_t { kModeInteractive = 0, kModeAutoMove = 1, kModeTimed = 2 };
    // Idle frames of the timed display.
    static constexpr int32_t kTimedFrames = 90;

    StateInventoryMapAll() : MenuStateBase(kStateInventoryMapAll) {}
    ~StateInventoryMapAll() override = default;

    void SetMode(int32_t mode) { m_mode = mode; }
    int32_t GetMode() const { return m_mode; }

    void Enter() override;
    void Exit() override;
    void Resume() override;
    void Suspend() override {}
    void OnEntered() override {}
    void Update() override;

    // Tests: the layouts to drive in place of the layout manager's.
    void UseLayouts(Layout::InventoryMenuTopLayout* top, Layout::LayoutInventoryMapAll* overview,
                    Layout::CommonBackground* background)
    {
        m_topOverride = top;
        m_overviewOverride = overview;
        m_backgroundOverride = background;
    }
    bool IsPending() const { return m_pending; }
    int32_t GetCounter() const { return m_counter; }

private:
    bool IsBusy() const;
    void ShowCaption();
    // Applies a pending request; false when there was none.
    bool ApplyPending();
    void UpdateInteractive();
    void UpdateAutoMove();
    void UpdateTimed();

    bool m_pending = false;
    int32_t m_mode = kModeInteractive;
    int32_t m_counter = 0;
    Layout::InventoryMenuTopLayout* m_top = nullptr;
    Layout::LayoutInventoryMapAll* m_overview = nullptr;
    Layout::CommonBackground* m_background = nullptr;
    Layout::InventoryMenuTopLayout* m_topOverride = nullptr;
    Layout::LayoutInventoryMapAll* m_overviewOverride = nullptr;
    Layout::CommonBackground* m_backgroundOverride = nullptr;
};

}  // namespace Menu
