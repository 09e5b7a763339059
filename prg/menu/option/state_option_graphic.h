// The graphics option page (state 15): resolution, display mode, a
// quality preset and the three settings the preset drives (texture
// quality, HDR effect, post-effect switch). A preset sets the three; a
// change of one of the three makes the preset custom. Action 13 asks to
// restore the defaults. Resolution and display mode reach the display only
// when the page is closed, and only when they differ from those on entry;
// the two post-effect switches are handed on at every close.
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

struct OptionGraphic {};

template <>
class Handler<OptionGraphic> {
public:
    virtual void OnRowSelected(int32_t row, bool wrapped) = 0;
    virtual void OnChangeStarted() = 0;
    virtual void OnResolutionChanged(int32_t value, bool left) = 0;
    virtual void OnDisplayModeChanged(int32_t value, bool left) = 0;
    virtual void OnGraphicsPresetChanged(int32_t value, bool left) = 0;
    virtual void OnTextureQualityChanged(int32_t value, bool left) = 0;
    virtual void OnHdrEffectChanged(int32_t value, bool left) = 0;
    virtual void OnPostEffectSwitchChanged(int32_t value, bool left) = 0;
    virtual void OnChangeEnded(int32_t row, bool decided) = 0;
    virtual void OnClose() = 0;
    virtual void OnResetRequested() = 0;
    virtual int32_t GetResolutionAtEntry() = 0;
    virtual int32_t GetDisplayModeAtEntry() = 0;

protected:
    ~Handler() = default;
};
using HandlerOptionGraphic = Handler<OptionGraphic>;

template <>
class Menu<OptionGraphic> : public OptionPageMenu, private OptionEditSteps {
public:
    static constexpr int32_t kRows = 6;

    Menu() : OptionPageMenu(kMenuOptionGraphic) {}
    ~Menu() override = default;

    void Open(HandlerOptionGraphic* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;
    // Every row selects its default value.
    void SelectDefaults();
    // The cursor onto the selected value of its row.
    void ReaimCursor();

private:
    void RaiseValue(int32_t row, int32_t value, bool left);
    void StartChange(int32_t /*row*/) override { m_handler->OnChangeStarted(); }
    void EndChange(int32_t row, bool decided) override { m_handler->OnChangeEnded(row, decided); }
    // Hands the display settings on, then closes.
    void CloseFromBrowsing() override;

    HandlerOptionGraphic* m_handler = nullptr;
};
using MenuOptionGraphic = Menu<OptionGraphic>;

template <>
class State<OptionGraphic> final : public MenuStateBase, public HandlerOptionGraphic {
public:
    State();
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    void OnRowSelected(int32_t row, bool wrapped) override;
    void OnChangeStarted() override;
    void OnResolutionChanged(int32_t value, bool left) override;
    void OnDisplayModeChanged(int32_t value, bool left) override;
    void OnGraphicsPresetChanged(int32_t value, bool left) override;
    void OnTextureQualityChanged(int32_t value, bool left) override;
    void OnHdrEffectChanged(int32_t value, bool left) override;
    void OnPostEffectSwitchChanged(int32_t value, bool left) override;
    void OnChangeEnded(int32_t row, bool decided) override;
    void OnClose() override;
    void OnResetRequested() override;
    int32_t GetResolutionAtEntry() override { return m_resolutionAtEntry; }
    int32_t GetDisplayModeAtEntry() override { return m_displayModeAtEntry; }

    MenuOptionGraphic& GetMenu() { return m_menu; }

private:
    void TakeSnapshot();
    void Stepped(bool left);

    MenuOptionGraphic m_menu;
    bool m_requestPending = false;
    // Resolution, display mode, preset, texture quality, HDR effect and
    // post-effect switch.
    int32_t m_snapshot[MenuOptionGraphic::kRows];
    int32_t m_resolutionAtEntry;
    int32_t m_displayModeAtEntry;
    Layout::OptionTopLayout* m_layout = nullptr;
    int32_t m_resetConfirmation = 0;
};
using StateOptionGraphic = State<OptionGraphic>;

}  // namespace Menu
