// The camera option page (state 12): the four turning speeds (0-40), one
// row each, on the same pattern as the basic page: decide starts a change,
// left and right step the speed (held, once per repeat) with immediate
// effect, decide keeps, cancel restores; cancel while browsing closes.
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

struct OptionCamera {};

template <>
class Handler<OptionCamera> {
public:
    virtual void OnRowSelected(int32_t row) = 0;
    virtual void OnChangeStarted() = 0;
    virtual void OnCameraSpeedYChanged(int32_t value, bool left) = 0;
    virtual void OnCameraSpeedXChanged(int32_t value, bool left) = 0;
    virtual void OnFinderSpeedYChanged(int32_t value, bool left) = 0;
    virtual void OnFinderSpeedXChanged(int32_t value, bool left) = 0;
    virtual void OnFinderSpeedFactorChanged(int32_t value, bool left) = 0;
    virtual void OnChangeEnded(int32_t row, bool decided) = 0;
    virtual void OnClose() = 0;

protected:
    ~Handler() = default;
};
using HandlerOptionCamera = Handler<OptionCamera>;

template <>
class Menu<OptionCamera> : public OptionPageMenu, private OptionEditSteps {
public:
    Menu() : OptionPageMenu(kMenuOptionCamera) {}
    ~Menu() override = default;

    void Open(HandlerOptionCamera* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    void StartChange(int32_t /*row*/) override { m_handler->OnChangeStarted(); }
    void EndChange(int32_t row, bool decided) override { m_handler->OnChangeEnded(row, decided); }
    void CloseFromBrowsing() override { m_handler->OnClose(); }

    HandlerOptionCamera* m_handler = nullptr;
};
using MenuOptionCamera = Menu<OptionCamera>;

template <>
class State<OptionCamera> final : public MenuStateBase, public HandlerOptionCamera {
public:
    static constexpr int32_t kSnapshotSize = 5;

    State();
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    void OnRowSelected(int32_t row) override;
    void OnChangeStarted() override;
    void OnCameraSpeedYChanged(int32_t value, bool left) override;
    void OnCameraSpeedXChanged(int32_t value, bool left) override;
    void OnFinderSpeedYChanged(int32_t value, bool left) override;
    void OnFinderSpeedXChanged(int32_t value, bool left) override;
    void OnFinderSpeedFactorChanged(int32_t value, bool left) override;
    void OnChangeEnded(int32_t row, bool decided) override;
    void OnClose() override;

    MenuOptionCamera& GetMenu() { return m_menu; }

private:
    void TakeSnapshot();
    void Stepped(bool left);

    MenuOptionCamera m_menu;
    bool m_requestPending = false;
    // Camera vertical and horizontal, Finder vertical and horizontal, and
    // the Finder factor.
    uint8_t m_snapshot[kSnapshotSize];
    Layout::OptionTopLayout* m_layout = nullptr;
};
using StateOptionCamera = State<OptionCamera>;

}  // namespace Menu
