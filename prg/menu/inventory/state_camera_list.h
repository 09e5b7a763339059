// Menu::StateCameraList (state 7): the inventory's camera page. It owns the
// seven list models of the page (the menu column and one per list), takes
// their events as their handler, applies the player's choices to the Finder
// customisation (film, lens slots, parts, levels bought with points), asks
// before spending points, and tells the camera layout and the top layout
// what to show. Cancel on the menu column returns to the top page once both
// layouts have finished closing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/inventory/camera_menus.h"
#include "menu/menu_state_base.h"

namespace Layout {
class InventoryMenuTopLayout;
class LayoutInventoryCamera;
}  // namespace Layout

namespace Menu {

class StateCameraList final : public MenuStateBase, public HandlerCameraList {
public:
    enum SubPage : int32_t {
        kMenuColumn = 0,
        kFilm = 1,
        kLensSlots = 2,
        kLensList = 3,
        kParts = 4,
        kCameraFunctions = 5,
        kLensEnhancement = 6,
    };
    enum PendingEnhancement : int32_t { kPendingNone = 0, kPendingFunction = 1, kPendingFunction2 = 2, kPendingLens = 3 };

    StateCameraList() : MenuStateBase(kStateCameraList) {}
    ~StateCameraList() override = default;

    void Enter() override;
    void Exit() override;
    void OnEntered() override {}
    void Update() override;

    // Tests: the layouts to drive in place of the layout manager's.
    void UseLayouts(Layout::InventoryMenuTopLayout* top, Layout::LayoutInventoryCamera* camera)
    {
        m_topOverride = top;
        m_cameraOverride = camera;
    }
    int32_t GetSubPage() const { return m_subPage; }
    int32_t GetPendingEnhancement() const { return m_pendingEnhancement; }
    int32_t GetChosenSlot() const { return m_chosenSlot; }
    MenuCameraList& GetMenuColumn() { return m_cameraList; }
    // Every menu, in the order of the sub-pages.
    MenuBase& GetPageMenu(int32_t subPage) { return *PageMenu(subPage); }

    void OnMenuCursorMoved(int32_t row, int32_t item) override;
    void OnTabChanged(int32_t tab, int32_t row, int32_t item) override;
    void OnMenuDecided(int32_t tab, int32_t item) override;
    void OnFilmCursorMoved(int32_t row) override;
    void OnFilmDecided(int32_t film, int32_t row) override;
    void OnLensSlotCursorMoved(int32_t row) override;
    void OnLensSlotDecided(int32_t row) override;
    void OnLensCursorMoved(int32_t column, int32_t row) override;
    void OnLensDecided(int32_t lens) override;
    void OnPartCursorMoved(int32_t index) override;
    void OnPartDecided(int32_t part) override;
    void OnCameraFunctionCursorMoved(int32_t row) override;
    void OnCameraFunctionDecided(int32_t function) override;
    void OnCamera2FunctionDecided(int32_t function) override;
    void OnLensEnhancementCursorMoved(int32_t row, bool movedUp, bool wrapped) override;
    void OnLensEnhancementDecided(int32_t lens) override;
    void AddLensEnhancementRow(int32_t lens) override;
    void OnCancel() override;

private:
    CameraMenuBase* PageMenu(int32_t subPage);
    // The list menu that belongs to a menu column entry (tab, item).
    CameraMenuBase* SubMenuOf(int32_t tab, int32_t item);
    // Moves to a sub-page, saying which list opened or closed.
    void ChangeSubPage(int32_t subPage);
    void SetHelp();
    void FinishEnhancement();
    // Opens the question for a function of either camera; false (and the
    // refusal sound) when it is at the top level or the points are short.
    bool AskFunction(int32_t level, uint32_t cost, int32_t nameId);

    int32_t m_subPage = kMenuColumn;
    int32_t m_pendingEnhancement = kPendingNone;
    bool m_closeRequested = false;
    bool m_pageEntered = false;
    bool m_helpDirty = false;
    int32_t m_chosenSlot = 0;
    int32_t m_pendingFunction = 4;
    int32_t m_pendingFunction2 = 4;
    int32_t m_pendingLens = -1;
    MenuCameraList m_cameraList;
    MenuCameraEquipFilm m_film;
    MenuCameraEquipLensSlot m_lensSlots;
    MenuCameraEquipLens m_lenses;
    MenuCameraEquipDevice m_parts;
    MenuCameraEnhancementCamera m_functions;
    MenuCameraEnhancementLens m_lensEnhancement;
    Layout::InventoryMenuTopLayout* m_top = nullptr;
    Layout::LayoutInventoryCamera* m_camera = nullptr;
    Layout::InventoryMenuTopLayout* m_topOverride = nullptr;
    Layout::LayoutInventoryCamera* m_cameraOverride = nullptr;
};

}  // namespace Menu
