// The game-over menu (state 18, run alone in the in-game scene's inventory
// machine): drives the game-over title (kind 29) and menu panel (kind 30)
// and offers retry at level 0 (only when the level is not 0, after message
// 736), retry from the last save point, mission select and title. Results:
// 0 restart from the last save point (both retries; the first sets the
// save's level to 0 first), 1 mission select, 2 title. Cancel does nothing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"

namespace Layout {
class LayoutGameover;
class LayoutGameoverFont;
}  // namespace Layout

namespace Menu {

struct GameoverMenu {};

template <>
class Handler<GameoverMenu> {
public:
    virtual void OnCursorMoved(int32_t position, int32_t id) = 0;
    virtual void OnRetryAtBaseLevel() = 0;
    virtual void OnRetry() = 0;
    virtual void OnMissionSelect() = 0;
    virtual void OnReturnToTitle() = 0;

protected:
    ~Handler() = default;
};
using HandlerGameoverMenu = Handler<GameoverMenu>;

template <>
class Menu<GameoverMenu> : public MenuBase {
public:
    Menu() : MenuBase(kMenuGameoverMenu) {}
    ~Menu() override = default;

    void Open(HandlerGameoverMenu* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerGameoverMenu* m_handler = nullptr;
};
using MenuGameoverMenu = Menu<GameoverMenu>;

template <>
class State<GameoverMenu> final : public MenuStateBase, public HandlerGameoverMenu {
public:
    static constexpr int32_t kResultRestart = 0;
    static constexpr int32_t kResultMissionSelect = 1;
    static constexpr int32_t kResultTitle = 2;

    State() : MenuStateBase(kStateGameoverMenu) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;
    bool IsReady() const { return true; }

    int32_t GetResult() const { return m_result; }
    int32_t GetMessageStep() const { return m_messageStep; }
    // Tests: the layouts to drive in place of the layout manager's.
    void UseLayouts(Layout::LayoutGameoverFont* title, Layout::LayoutGameover* panel)
    {
        m_titleOverride = title;
        m_panelOverride = panel;
    }
    MenuGameoverMenu& GetMenu() { return m_menu; }

    void OnCursorMoved(int32_t position, int32_t id) override;
    void OnRetryAtBaseLevel() override;
    void OnRetry() override;
    void OnMissionSelect() override;
    void OnReturnToTitle() override;

private:
    void Leave(int32_t result);

    MenuGameoverMenu m_menu;
    bool m_requestPending = false;
    int32_t m_result = kResultRestart;
    int32_t m_messageStep = 0;
    Layout::LayoutGameoverFont* m_title = nullptr;
    Layout::LayoutGameover* m_panel = nullptr;
    Layout::LayoutGameoverFont* m_titleOverride = nullptr;
    Layout::LayoutGameover* m_panelOverride = nullptr;
};
using StateGameoverMenu = State<GameoverMenu>;

}  // namespace Menu
