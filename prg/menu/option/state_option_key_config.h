// The key configuration page (state 16): the keyboard key of each of 24
// actions. Decide on a row waits for a key: a free key is assigned at
// once, the row's own key changes nothing, a key of another action asks
// whether to swap the two; "ESC" or cancel ends the wait. Action 13 while
// browsing asks to restore the default keys. Every change is handed to the
// game input at once.
//
// A key already down when the wait starts (the keyboard's decide key) is
// taken only once it has been released and pressed again.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"

namespace Layout {
class OptionTopLayout;
}

namespace Menu {

struct OptionKeyConfig {};

// The action icon tag of an input slot 0-23 ("^20~NN~"); null outside.
const char16_t* KeyConfigSlotIconTag(int32_t slot);

template <>
class Handler<OptionKeyConfig> {
public:
    virtual void OnRowSelected(int32_t row, bool wrapped) = 0;
    virtual void OnChangeStarted() = 0;
    virtual void OnChangeEnded(int32_t row, bool decided, int32_t key) = 0;
    virtual void OnClose() = 0;
    virtual void OnKeyConflict(int32_t slot, int32_t key) = 0;
    virtual void OnKeyCopied(int32_t toRow, int32_t fromRow) = 0;
    virtual void OnResetRequested() = 0;

protected:
    ~Handler() = default;
};
using HandlerOptionKeyConfig = Handler<OptionKeyConfig>;

template <>
class Menu<OptionKeyConfig> : public MenuBase {
public:
    // Key index of "ESC": ends a wait, never assigned.
    static constexpr int32_t kEscapeKey = 58;

    Menu() : MenuBase(kMenuOptionKeyConfig) {}
    ~Menu() override = default;

    void Open(HandlerOptionKeyConfig* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;
    bool IsWaiting() const { return m_editing != 0; }
    // The option record's keys to the game input.
    static void ApplyKeys();
    // The cursor row takes `key`; the row of `slot` takes the cursor row's
    // old key. Ends the wait.
    void SwapKeys(int32_t slot, int32_t key);

private:
    void EndWait();

    HandlerOptionKeyConfig* m_handler = nullptr;
    int32_t m_editing = 0;
    // The key down when the wait started, ignored until it is let go.
    int32_t m_heldAtStart = -1;
};
using MenuOptionKeyConfig = Menu<OptionKeyConfig>;

template <>
class State<OptionKeyConfig> final : public MenuStateBase, public HandlerOptionKeyConfig {
public:
    State() : MenuStateBase(kStateOptionKeyConfig) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    void OnRowSelected(int32_t row, bool wrapped) override;
    void OnChangeStarted() override;
    void OnChangeEnded(int32_t row, bool decided, int32_t key) override;
    void OnClose() override;
    void OnKeyConflict(int32_t slot, int32_t key) override;
    void OnKeyCopied(int32_t toRow, int32_t fromRow) override;
    void OnResetRequested() override;

    MenuOptionKeyConfig& GetMenu() { return m_menu; }

private:
    void RefreshLayout();

    MenuOptionKeyConfig m_menu;
    bool m_requestPending = false;
    Layout::OptionTopLayout* m_layout = nullptr;
    int32_t m_confirmation = 0;
    int32_t m_conflictKey = -1;
    int32_t m_conflictSlot = -1;
};
using StateOptionKeyConfig = State<OptionKeyConfig>;

}  // namespace Menu
