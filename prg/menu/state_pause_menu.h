// The pause menu (state 1 of the in-game scene's pause machine, the option
// pages above it): up to seven commands in the pause layout (resume, skip
// the event, options, retry from the last save, title, manual, mission
// select). Options and manual push a sub-screen; the others end the
// machine with a result: 0 resume, 1 skip the event, 2 restart from the
// last save point, 3 mission select, 4 title. Retry, mission select and
// title ask first (messages 725, 726, 727).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"

namespace Layout {
class LayoutPause;
}

namespace Menu {

struct PauseMenu {};

template <>
class Handler<PauseMenu> {
public:
    virtual void OnCursorMoved(int32_t position, int32_t id) = 0;
    virtual void OnItemAdded(int32_t id) = 0;
    virtual void OnResumeGame() = 0;
    virtual void OnSkip() = 0;
    virtual void OnOptions() = 0;
    virtual void OnRetry() = 0;
    virtual void OnMissionSelect() = 0;
    virtual void OnManual() = 0;
    virtual void OnReturnToTitle() = 0;
    virtual void OnClose() = 0;

protected:
    ~Handler() = default;
};
using HandlerPauseMenu = Handler<PauseMenu>;

template <>
class Menu<PauseMenu> : public MenuBase {
public:
    // Modes.
    static constexpr int32_t kModeNormal = 0;
    static constexpr int32_t kModeEvent = 1;
    static constexpr int32_t kModeEventMovie = 2;

    Menu() : MenuBase(kMenuPauseMenu) {}
    ~Menu() override = default;

    void Open(HandlerPauseMenu* handler, bool eventPause);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;
    int32_t GetMode() const { return m_mode; }

private:
    bool Offers(int32_t id) const;

    HandlerPauseMenu* m_handler = nullptr;
    int32_t m_mode = kModeNormal;
};
using MenuPauseMenu = Menu<PauseMenu>;

template <>
class State<PauseMenu> final : public MenuStateBase, public HandlerPauseMenu {
public:
    static constexpr int32_t kResultResume = 0;
    static constexpr int32_t kResultSkip = 1;
    static constexpr int32_t kResultRetry = 2;
    static constexpr int32_t kResultMissionSelect = 3;
    static constexpr int32_t kResultTitle = 4;

    State() : MenuStateBase(kStatePauseMenu) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void Resume() override;
    void OnEntered() override {}
    void Update() override;
    bool IsReady() const { return true; }

    int32_t GetResult() const { return m_result; }
    int32_t GetMessageStep() const { return m_messageStep; }
    // Set by the scene before it starts the machine.
    void SetEventPause(bool eventPause) { m_eventPause = eventPause; }
    // Tests: the pause layout to drive in place of the layout manager's.
    void UsePauseLayout(Layout::LayoutPause* pause) { m_layoutOverride = pause; }
    MenuPauseMenu& GetMenu() { return m_menu; }
    // Tests: the result the machine ends with, in place of the chosen one.
    void OverrideResult(int32_t result) { m_result = result; }

    void OnCursorMoved(int32_t position, int32_t id) override;
    void OnItemAdded(int32_t id) override;
    void OnResumeGame() override;
    void OnSkip() override;
    void OnOptions() override;
    void OnRetry() override;
    void OnMissionSelect() override;
    void OnManual() override;
    void OnReturnToTitle() override;
    void OnClose() override;

private:
    void Finish(bool fade, int32_t result, int32_t sound);
    void Ask(int32_t message, int32_t step);
    void Push(int32_t state);

    MenuPauseMenu m_menu;
    bool m_requestPending = false;
    int32_t m_result = kResultResume;
    int32_t m_messageStep = 0;
    bool m_eventPause = false;
    Layout::LayoutPause* m_layout = nullptr;
    Layout::LayoutPause* m_layoutOverride = nullptr;
};
using StatePauseMenu = State<PauseMenu>;

}  // namespace Menu
