// The title menu (state 0 of the title scene's machine, the option pages
// above it): the title layout's "Press_Any_Button" prompt over the title
// movie, the five-item row (new game, load, options, art book, exit) on any
// button, confirmations in the common message window, and the result that
// tells the scene where to go: 1 new game, 2 continue from the last save
// point, 3 mission select, 5 the in-game scene, 6 the art book (0: a
// declined confirmation, the machine goes on). After a text-language change
// in the options it reloads screen sets 0-2 and the messages.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"

namespace Layout {
class LayoutCommonFade;
class LayoutTitle;
}  // namespace Layout

namespace Menu {

class MenuStateManager;
struct TitleMenu {};

template <>
class Handler<TitleMenu> {
public:
    virtual void OnItemAdded(int32_t id) = 0;
    virtual void OnCursorMoved(int32_t position) = 0;
    virtual void OnNewGame() = 0;
    virtual void OnLoad() = 0;
    virtual void OnOptions() = 0;
    virtual void OnStartGame() = 0;
    virtual void OnArtBook() = 0;
    virtual void OnExit() = 0;
    virtual void OnCancel() = 0;

protected:
    ~Handler() = default;
};
using HandlerTitleMenu = Handler<TitleMenu>;

template <>
class Menu<TitleMenu> : public MenuBase {
public:
    Menu() : MenuBase(kMenuTitleMenu) {}
    ~Menu() override = default;

    void Open(HandlerTitleMenu* handler, bool keepCursor);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerTitleMenu* m_handler = nullptr;
    bool m_keepCursor = false;
};
using MenuTitleMenu = Menu<TitleMenu>;

template <>
class State<TitleMenu> final : public MenuStateBase, public HandlerTitleMenu {
public:
    // Results.
    static constexpr int32_t kResultDeclined = 0;
    static constexpr int32_t kResultNewGame = 1;
    static constexpr int32_t kResultContinue = 2;
    static constexpr int32_t kResultMissionSelect = 3;
    static constexpr int32_t kResultStartGame = 5;
    static constexpr int32_t kResultArtBook = 6;
    // Phases.
    static constexpr int32_t kPhasePrompt = 0;
    static constexpr int32_t kPhaseMenu = 1;

    State() : MenuStateBase(kStateTitleMenu) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void Resume() override;
    void OnEntered() override {}
    void Update() override;

    int32_t GetResult() const { return m_result; }
    // The activity flag, cleared.
    bool ConsumeActivity();
    // Set by the scene before it starts the machine.
    void SetEnterMenuDirectly(bool direct) { m_enterMenuDirectly = direct; }
    // The scene's machine, read for its previous state id.
    void SetSceneManager(const MenuStateManager* manager) { m_scene = manager; }
    // Tests: the title layout to drive in place of the layout manager's
    // (the load wait of the first frame is then skipped).
    void UseTitleLayout(Layout::LayoutTitle* title) { m_titleOverride = title; }

    int32_t GetPhase() const { return m_phase; }
    int32_t GetMessageStep() const { return m_messageStep; }
    int32_t GetReloadPhase() const { return m_reloadPhase; }
    MenuTitleMenu& GetMenu() { return m_menu; }

    void OnItemAdded(int32_t id) override;
    void OnCursorMoved(int32_t position) override;
    void OnNewGame() override;
    void OnLoad() override;
    void OnOptions() override;
    void OnStartGame() override;
    void OnArtBook() override;
    void OnExit() override;
    void OnCancel() override;

private:
    Layout::LayoutTitle* TitleLayout() const;
    bool KeepCursor() const;
    void Leave(int32_t result);
    void ShowPrompt();
    bool FirstFrame();
    void UpdateNormal();
    void UpdateReload();
    void RunMessageStep();

    MenuTitleMenu m_menu;
    int32_t m_phase = kPhasePrompt;
    int32_t m_messageStep = 0;
    bool m_requestPending = false;
    bool m_quitRequested = false;
    int32_t m_result = kResultNewGame;
    bool m_enterMenuDirectly = false;
    bool m_activity = false;
    Layout::LayoutCommonFade* m_fade = nullptr;
    Layout::LayoutTitle* m_title = nullptr;
    Layout::LayoutTitle* m_titleOverride = nullptr;
    const MenuStateManager* m_scene = nullptr;
    bool m_firstFrame = true;
    int32_t m_voiceLanguage = 0;
    int32_t m_textLanguage = 0;
    int32_t m_reloadPhase = 0;
    int32_t m_reloadCountdown = 0;
};
using StateTitleMenu = State<TitleMenu>;

}  // namespace Menu
