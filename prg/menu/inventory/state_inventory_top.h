// The inventory's top page (state 2, at the bottom of the inventory's own
// machine): the page chooser over the common background and the inventory
// top layout. Choosing a page pushes its state (3 map detail, 6 items,
// 7 camera, 8 photographs, 9 ghost list); cancel or action 43 closes the
// inventory (a back request from the bottom empties the stack). The
// camera page is listed only where Layout::IsCameraMenuAvailable.
//
// Before the scene starts the machine it calls PrepareOpen (the companion's
// portrait layout is requested) and waits for IsReady.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_screen.h"

namespace Layout {
class CommonBackground;
class InventoryMenuTopLayout;
}  // namespace Layout

namespace Menu {

struct InventoryTop {};

template <>
class Handler<InventoryTop> {
public:
    virtual void OnCursorMoved(int32_t row) = 0;
    virtual void OnSelectMap() = 0;
    virtual void OnSelectItems() = 0;
    virtual void OnSelectCamera() = 0;
    virtual void OnSelectPhotos() = 0;
    virtual void OnSelectGhostList() = 0;
    virtual void OnCancel() = 0;

protected:
    ~Handler() = default;
};
using HandlerInventoryTop = Handler<InventoryTop>;

template <>
class Menu<InventoryTop> : public MenuBase {
public:
    Menu() : MenuBase(kMenuInventoryTop) {}
    ~Menu() override = default;

    void SetHandler(HandlerInventoryTop* handler);
    void BuildItems() override;
    void ProcessInput() override { UpdateInput(); }
    void OnCursorEvent() override;

private:
    HandlerInventoryTop* m_handler = nullptr;
};
using MenuInventoryTop = Menu<InventoryTop>;

template <>
class State<InventoryTop> final : public MenuStateBase, public HandlerInventoryTop {
public:
    State() : MenuStateBase(kStateInventoryTop) {}
    ~State() override = default;

    void Enter() override;
    void Exit() override;
    void Resume() override;
    void OnEntered() override {}
    void Update() override;

    void PrepareOpen();
    bool IsReady() const;

    // Tests: the layouts to drive in place of the layout manager's.
    void UseLayouts(Layout::InventoryMenuTopLayout* top, Layout::CommonBackground* background)
    {
        m_topOverride = top;
        m_backgroundOverride = background;
    }
    MenuInventoryTop& GetMenu() { return m_menu; }
    int32_t GetCompanionKind() const { return m_companionKind; }

    void OnCursorMoved(int32_t row) override;
    void OnSelectMap() override;
    void OnSelectItems() override;
    void OnSelectCamera() override;
    void OnSelectPhotos() override;
    void OnSelectGhostList() override;
    void OnCancel() override;

private:
    void SelectPage(int32_t state, bool hideWindow, bool hideStatus);

    MenuInventoryTop m_menu;
    bool m_requestPending = false;
    int32_t m_companionKind = -1;
    Layout::CommonBackground* m_background = nullptr;
    Layout::InventoryMenuTopLayout* m_top = nullptr;
    Layout::CommonBackground* m_backgroundOverride = nullptr;
    Layout::InventoryMenuTopLayout* m_topOverride = nullptr;
};
using StateInventoryTop = State<InventoryTop>;

}  // namespace Menu
