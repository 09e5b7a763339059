// The first brightness setting of a new game (state 19, the only state of
// the new game scene's machine): the option layout's brightness group alone
// over the common background, a slider of 13 steps that changes the display
// brightness at once. Decide stores the step, marks the brightness as
// confirmed, saves the options and ends the machine once the layout and
// the save are done; cancel does nothing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"
#include "menu/option/option_page.h"

namespace Layout {
class OptionTopLayout;
}

namespace Menu {

struct NewGame {};
struct FirstGammaSetting {};

template <>
class Handler<NewGame> {
public:
    virtual void OnStepChanged(int32_t step, bool movedLeft) = 0;
    virtual void OnDecide() = 0;

protected:
    ~Handler() = default;
};
using HandlerNewGame = Handler<NewGame>;

template <>
class Menu<FirstGammaSetting> : public MenuBase {
public:
    Menu() : MenuBase(kMenuFirstGammaSetting) {}
    ~Menu() override = default;

    void Open(HandlerNewGame* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerNewGame* m_handler = nullptr;
};
using MenuFirstGammaSetting = Menu<FirstGammaSetting>;

template <>
class State<NewGame> final : public MenuStateBase, public HandlerNewGame {
public:
    State() : MenuStateBase(kStateNewGame) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    void OnStepChanged(int32_t step, bool movedLeft) override;
    void OnDecide() override;

    MenuFirstGammaSetting& GetMenu() { return m_menu; }

private:
    MenuFirstGammaSetting m_menu;
    bool m_requestPending = false;
    Layout::OptionTopLayout* m_layout = nullptr;
    PendingOptionSave m_save;
};
using StateNewGame = State<NewGame>;

}  // namespace Menu
