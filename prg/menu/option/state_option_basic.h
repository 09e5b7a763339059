// The basic option page (state 11): button layout, centre circle size and
// the four invert switches, one row each. Decide on a row starts a change
// (row 0 opens the pad settings picture, where up and down switch its
// tab); left and right step the value, each step applied at once; decide
// keeps the values, cancel restores those of the start of the change.
// Cancel while browsing closes the page.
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

struct OptionBasic {};

template <>
class Handler<OptionBasic> {
public:
    virtual void OnRowSelected(int32_t row, bool wrapped) = 0;
    virtual void OnChangeStarted(int32_t row) = 0;
    virtual void OnButtonLayoutChanged(int32_t value, bool left) = 0;
    virtual void OnPadTabToggled() = 0;
    virtual void OnControlTypeChanged(int32_t value, bool left) = 0;
    virtual void OnVibrationChanged(int32_t value, bool left) = 0;
    virtual void OnReticleSizeChanged(int32_t value, bool left) = 0;
    virtual void OnInvertCameraYChanged(int32_t value, bool left) = 0;
    virtual void OnInvertCameraXChanged(int32_t value, bool left) = 0;
    virtual void OnInvertFinderYChanged(int32_t value, bool left) = 0;
    virtual void OnInvertFinderXChanged(int32_t value, bool left) = 0;
    virtual void OnChangeEnded(int32_t row, bool decided) = 0;
    virtual void OnClose() = 0;

protected:
    ~Handler() = default;
};
using HandlerOptionBasic = Handler<OptionBasic>;

template <>
class Menu<OptionBasic> : public OptionPageMenu, private OptionEditSteps {
public:
    Menu() : OptionPageMenu(kMenuOptionBasic) {}
    ~Menu() override = default;

    void Open(HandlerOptionBasic* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    void RaiseValue(int32_t row, int32_t value, bool left);
    void StartChange(int32_t row) override { m_handler->OnChangeStarted(row); }
    void EndChange(int32_t row, bool decided) override { m_handler->OnChangeEnded(row, decided); }
    void CloseFromBrowsing() override { m_handler->OnClose(); }

    HandlerOptionBasic* m_handler = nullptr;
};
using MenuOptionBasic = Menu<OptionBasic>;

template <>
class State<OptionBasic> final : public MenuStateBase, public HandlerOptionBasic {
public:
    static constexpr int32_t kSnapshotSize = 8;

    State();
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    void OnRowSelected(int32_t row, bool wrapped) override;
    void OnChangeStarted(int32_t row) override;
    void OnButtonLayoutChanged(int32_t value, bool left) override;
    void OnPadTabToggled() override;
    void OnControlTypeChanged(int32_t value, bool left) override;
    void OnVibrationChanged(int32_t value, bool left) override;
    void OnReticleSizeChanged(int32_t value, bool left) override;
    void OnInvertCameraYChanged(int32_t value, bool left) override;
    void OnInvertCameraXChanged(int32_t value, bool left) override;
    void OnInvertFinderYChanged(int32_t value, bool left) override;
    void OnInvertFinderXChanged(int32_t value, bool left) override;
    void OnChangeEnded(int32_t row, bool decided) override;
    void OnClose() override;

    MenuOptionBasic& GetMenu() { return m_menu; }

private:
    void TakeSnapshot();
    void Stepped(bool left);

    MenuOptionBasic m_menu;
    bool m_requestPending = false;
    // Button layout, control type, vibration, centre circle size, invert
    // camera vertical and horizontal, invert Finder vertical and horizontal.
    int32_t m_snapshot[kSnapshotSize];
    Layout::OptionTopLayout* m_layout = nullptr;
};
using StateOptionBasic = State<OptionBasic>;

}  // namespace Menu
