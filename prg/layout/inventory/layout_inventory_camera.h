// Layout::LayoutInventoryCamera (kind 17): the inventory's camera page. A
// menu column with two tabs (equip: film, lens, parts; level up: camera
// functions, lens enhancement), the page of the entry under the menu
// cursor, the points counter, level stones, costs and equipped marks. It
// keeps no game state: every fill reads the Finder customisation, the
// film counts and points and the mission kind. Part slots in variant
// order: 0 drawn only (129), 1 the tab bar (133), 2 and 3 the scroll bar's
// frame and thumb (134, 135).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/inventory/camera_tables.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_scroll_bar.h"

namespace Layout {

class FinderCustomizeView;

// The lens entries are offered: part 0 active, a lens owned, and not the
// second camera's mission (kind 1). The camera menus ask it too.
bool IsLensMenuAvailable();

class LayoutInventoryCamera : public LayoutBase {
public:
    static constexpr int32_t kKind = 17;
    static constexpr int32_t kMenuEntries = 3;
    static constexpr int32_t kFilmRows = 6;
    static constexpr int32_t kLensRows = 6;
    enum Mode : int32_t {
        kClosed = 0,
        kOpening = 1,
        kIdle = 2,
        kClosing = 3,
        kSwitching = 4,
        kEnteringList = 5,
        kLeavingList = 6,
        kFilmEquipped = 7,
        kLensSlotSelected = 8,
        kLensEquipped = 9,
        kPartToggled = 10,
        kFunctionLevelUp = 11,
        kLensLevelUp = 12,
    };
    enum CameraPage : int32_t {
        kFilm = 0,
        kLensSlots = 1,
        kLensList = 2,
        kParts = 3,
        kCameraFunctions = 4,
        kLensEnhancement = 5,
    };

    explicit LayoutInventoryCamera(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutInventoryCamera() override = default;

    void Setup() override;
    void Cleanup() override { m_mode = kClosed; }
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    void Open(int32_t tab, int32_t menuRow, int32_t listColumn, int32_t listRow, int32_t itemType);
    void Close();
    void ChangeTab(int32_t tab, int32_t menuRow, int32_t listColumn, int32_t listRow, int32_t itemType);
    void MoveMenuCursor(int32_t menuRow, int32_t listColumn, int32_t listRow, int32_t itemType);
    void EnterList();
    void LeaveFilmList();
    void LeaveLensSlots();
    void LeavePartsList();
    void LeaveCameraFunctionList();
    void LeaveLensEnhancementList();
    void MoveFilmCursor(int32_t row);
    void PlayFilmEquipped(int32_t row);
    void MoveLensSlotCursor(int32_t row);
    void SelectLensSlot(int32_t row);
    void ShowLensList(int32_t column, int32_t row);
    void MoveLensListCursor(int32_t column, int32_t row);
    void PlayLensEquipped(int32_t lens, bool removedFromChosenSlot);
    void ReturnToLensSlots();
    void MovePartsCursor(int32_t index);
    void PlayPartToggled(int32_t part);
    void MoveCameraFunctionCursor(int32_t row);
    void PlayCameraFunctionLevelUp(int32_t function);
    void PlayCamera2FunctionLevelUp(int32_t function);
    void MoveLensEnhancementCursor(int32_t row, bool movedUp, bool wrapped);
    void PlayLensLevelUp(int32_t lens);
    void AddLensEnhancementRow(int32_t lens);
    void ClearLensEnhancementRows();
    void RebuildMenuColumn(int32_t menuRow);
    int32_t GetHelpMessageId() const;
    bool IsBusy() const { return m_mode != kClosed && m_mode != kIdle; }

    // What every fill reads: the Finder customisation and the mission kind.
    static const FinderCustomizeView* Finder();
    static int32_t MissionKind();

    int32_t GetMode() const { return m_mode; }
    int32_t GetPage() const { return m_page; }
    int32_t GetLensWindowRow() const { return m_lensWindowRow; }
    // The list index shown in lens enhancement window row 0.
    int32_t GetFirstLensRow() const { return m_listRow[kLensEnhancement] - m_lensWindowRow; }
    int32_t GetMenuEntryCount() const { return m_menuCount; }
    // The item of menu row `row` (0 film / camera functions, 1 lens /
    // lens enhancement, 2 parts); -1 outside the column.
    int32_t GetMenuEntry(int32_t row) const;
    LayoutObject& FilmRow(int32_t row) { return m_film[row]; }
    LayoutObject& LensSlot(int32_t handle) { return m_slots[handle]; }
    LayoutObject& LensRow(int32_t row) { return m_lensRows[row]; }
    LayoutObject& FunctionRowCopy(int32_t row) { return m_functionCopy[row]; }
    LayoutObject& Base() { return m_base; }

private:
    struct Anim {
        const char* in;
        const char* fi;
    };
    int32_t PageOf(int32_t tab, int32_t itemType) const;
    void StoreCursors(int32_t listColumn, int32_t listRow);
    void FillMenuColumn(int32_t tab, int32_t menuRow, const char* selectAnimation, const char* normalAnimation,
                        bool pose);
    void HighlightTabs(int32_t tab);
    void FillPage(bool useFi, bool skipToEnd, bool clearHighlight);
    void StartRow(LayoutObject* row, const Anim& animation, const char* highlight, bool useFi, bool skipToEnd,
                  bool clearHighlight);
    void FillFilms(bool useFi, bool skipToEnd, bool clearHighlight);
    void FillLensSlots();
    void FillLensList(bool useFi, bool skipToEnd, bool clearHighlight);
    void FillParts(bool useFi, bool skipToEnd, bool clearHighlight);
    void FillCameraFunctions(bool useFi, bool skipToEnd, bool clearHighlight);
    void FillLensEnhancementRows();
    void FillLensEnhancementRow(int32_t row, int32_t lens);
    void ShowPoints();
    void ShowPartRow(int32_t row, int32_t part);
    void ShowLevelMarks(LayoutObject* handle, const char* const* marks, int32_t lens);
    void HighlightLensRows();
    // The lens list part at (column, row): the column-th owned lens of the
    // row-th group that owns any; -1 when there is none.
    int32_t LensListPartAt(int32_t column, int32_t row) const;
    int32_t FilmOfRow(int32_t row) const;
    int32_t PartOfIndex(int32_t index) const;
    int32_t SlotHandleOfDisplayRow(int32_t row) const;
    void LevelUpStep(int32_t level);

    int32_t m_mode = kClosed;
    int32_t m_page = kFilm;
    int32_t m_tab = 0;
    int32_t m_menuRow = 0;
    int32_t m_listColumn[6] = {};
    int32_t m_listRow[6] = {};
    int32_t m_lensWindowRow = -1;
    int32_t m_lensRowCount = 0;
    int32_t m_lensRowIds[InventoryCameraTables::kLensCount] = {};
    bool m_cursorInMenu = true;
    int32_t m_menuItems[kMenuEntries] = {};
    int32_t m_menuCount = 0;
    // Lens id of each lens list part; -1 when unused.
    int32_t m_listLens[InventoryCameraTables::kLensCount] = {};
    // The display row of the slot chosen before the lens list opened.
    int32_t m_chosenSlotRow = 0;
    LayoutObject m_base;
    LayoutObject m_baseCopy;
    LayoutObject m_menu[kMenuEntries];
    LayoutObject m_menuCopy[kMenuEntries];
    LayoutObject m_film[kFilmRows];
    LayoutObject m_slots[InventoryCameraTables::kLensSlotCount];
    LayoutObject m_lensList[InventoryCameraTables::kLensCount];
    LayoutObject m_parts[InventoryCameraTables::kPartCount];
    LayoutObject m_partFrame;
    LayoutObject m_functions[InventoryCameraTables::kFunctionCount];
    LayoutObject m_functionCopy[InventoryCameraTables::kFunctionCount];
    LayoutObject m_lensRows[kLensRows];
    LayoutObject m_lensRowCopy[kLensRows];
    LayoutObject m_tabHeader;
    LayoutObject m_tabHeaderCopy;
    LayoutObject m_tabs[2];
    LayoutObject m_tabCopy[2];
    CommonScrollBar m_scrollBar;
};

// The layout, or null while kind 17 is not loaded.
LayoutInventoryCamera* GetLayoutInventoryCamera();

}  // namespace Layout
