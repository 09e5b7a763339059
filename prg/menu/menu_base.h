// Menu::MenuBase: the list model of one menu screen. A grid of columns x
// rows through which one cursor moves under pad input, usually made of
// insides (Menu::MenuInside): each inside is a row (orientation 0: y picks
// the inside, x the item in it) or a column (orientation 1: x picks the
// inside, y the item). A screen derives Menu::Menu<X> from it, fills the
// grid in BuildItems, forwards ProcessInput to UpdateInput and reacts in
// OnCursorEvent to the cursor's changed, decided and cancelled flags.
//
// Per opening: Reset (rebuilds the grid, places the cursor from the cursor
// memory of the menu id or from inside 0's selected value) -> one Update
// per frame -> Clear. Insides and items come from the menu arena once per
// opening; Update allocates nothing. A grid dimension of 0 (an empty
// inside, or insides that could not be made) keeps the cursor at 0: the
// menu shows an empty grid.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_cursor.h"
#include "layout/menu_input.h"

namespace Menu {

class MenuInside;

enum MenuOrientation : int32_t {
    kInsidesAreRows = 0,
    kInsidesAreColumns = 1,
};

enum MenuAxisLock : int32_t {
    kAxisLockNone = 0,
    kAxisLockHorizontal = 1,  // horizontal input ignored
    kAxisLockVertical = 2,    // vertical input ignored
};

struct MenuCell {
    int32_t x;
    int32_t y;
};

class MenuBase {
public:
    explicit MenuBase(int32_t menuId) : m_menuId(menuId) {}
    virtual ~MenuBase();
    MenuBase(const MenuBase&) = delete;
    MenuBase& operator=(const MenuBase&) = delete;

    // Moves the menu's cursor from this frame's input.
    virtual void UpdateInput() { HandleCursorInput(m_cursor); }
    virtual void HandleCursorInput(MenuCursor& cursor);
    // Accepts the cursor cell or moves on past unavailable cells in the
    // direction of the move, at most columns x rows cells; false, with the
    // cursor back on (ox, oy), when no cell takes it.
    virtual bool StepCursor(MenuCursor& cursor, int32_t ox, int32_t oy, bool& wrappedX, bool& wrappedY);
    virtual void BuildItems() = 0;
    virtual void ProcessInput() = 0;
    virtual void OnCursorEvent() = 0;
    virtual void Reset();
    virtual void Clear();
    virtual void Update();
    virtual bool IsLocked() const { return m_locked; }
    virtual void Decide(int32_t cursorNumber);
    virtual void Cancel(int32_t cursorNumber);

    // ---- building the grid (from BuildItems) ----
    // False when insides exist already or the menu arena has no room (the
    // grid then stays empty).
    bool CreateInsides(int32_t orientation, int32_t count, bool wrap);
    bool InitInside(int32_t inside, int32_t kind, int32_t capacity, int32_t selected, bool wrap);
    // False, with a debugger message, when the inside is full.
    bool AddItem(int32_t inside, int32_t value);
    // False when the game arena has no room for it.
    bool AddUnavailableCell(int32_t x, int32_t y);

    // ---- cursor (cursor number 0) ----
    int32_t GetCursorX() const { return m_cursor.x; }
    int32_t GetCursorY() const { return m_cursor.y; }
    MenuCell GetCursorPosition() const { return {m_cursor.x, m_cursor.y}; }
    MenuCursor& GetCursor() { return m_cursor; }
    bool IsChanged() const { return m_cursor.changed; }
    void SetChanged(bool changed) { m_cursor.changed = changed; }
    bool IsDecided() const { return m_cursor.decided; }
    bool IsCancelled() const { return m_cursor.cancelled; }
    bool IsMovedRight() const { return m_cursor.changed && m_cursor.movedRight; }
    bool IsMovedLeft() const { return m_cursor.changed && m_cursor.movedLeft; }
    bool IsMovedUp() const { return m_cursor.changed && m_cursor.movedUp; }
    bool IsMovedDown() const { return m_cursor.changed && m_cursor.movedDown; }
    bool IsWrappedX() const { return m_cursor.changed && m_cursor.wrappedX; }
    bool IsWrappedY() const { return m_cursor.changed && m_cursor.wrappedY; }
    // Nothing when the position is unchanged; otherwise moves the cursor,
    // with markChanged sets the changed and force-change flags, and with
    // sync updates selection and memory from the old position.
    void SetCursor(int32_t x, int32_t y, int32_t cursorNumber, bool markChanged, bool sync);
    void SetCursorColumn(int32_t x, int32_t cursorNumber, bool markChanged, bool sync);
    void SetCursorRow(int32_t y, int32_t cursorNumber, bool markChanged, bool sync);
    // Selects `value` in the inside and puts the cursor on its position (0
    // when absent); returns the value found there.
    int32_t SelectValue(int32_t inside, int32_t value);

    // ---- grid ----
    int32_t GetSelectedValue(int32_t inside) const;
    int32_t GetInsideItem(int32_t inside, int32_t position) const;
    int32_t GetInsideCount(int32_t inside) const;
    int32_t GetInsideTotal() const { return m_insideCount; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    MenuCell GetGridSize() const { return {m_columns, m_rows}; }
    void SetGridSize(int32_t columns, int32_t rows);
    bool GetWrapX() const { return m_wrapX; }
    bool GetWrapY() const { return m_wrapY; }
    void SetWrapX(bool wrap) { m_wrapX = wrap; }
    void SetWrapY(bool wrap) { m_wrapY = wrap; }
    void SetWrapOnFreshPress(bool on) { m_wrapOnFreshPress = on; }
    void SetStaggeredStep(bool on) { m_staggeredStep = on; }
    void SetInputSource(int32_t source) { m_inputSource = source; }
    void SetAxisLock(int32_t lock) { m_axisLock = lock; }
    int32_t GetAxisLock() const { return m_axisLock; }
    // Inside the grid and not unavailable.
    bool IsCellSelectable(int32_t x, int32_t y, int32_t cursorNumber) const;
    // Below min: max when wrapping (flag set), else min; above max: min when
    // wrapping (flag set), else max.
    static int32_t ClampOrWrap(int32_t value, int32_t min, int32_t max, bool wrap, bool& wrapped);

    // ---- lock and events ----
    // Sets the locked flag and clears decided and cancelled: how a screen
    // acknowledges an event (passing false) and resumes input.
    void SetLocked(bool locked);

    // ---- cursor memory ----
    static void ClearCursorMemory(int32_t menuId);
    static int32_t GetRememberedX(int32_t menuId);
    static int32_t GetRememberedY(int32_t menuId);
    int32_t GetMenuId() const { return m_menuId; }

protected:
    // After input: selection and cursor memory follow a changed cursor.
    void SyncSelection(int32_t ox, int32_t oy);
    // The inside at an index, null outside the insides.
    MenuInside* InsideAt(int32_t index) const;

private:
    bool IsUnavailable(int32_t x, int32_t y) const;
    // Clamp or wrap of both axes by this frame's allowed wrap.
    void FitToGrid(MenuCursor& cursor, bool& wrappedX, bool& wrappedY) const;
    void PlaceFromMemory();
    void ReleaseInsides();

    MenuCell* m_unavailable = nullptr;  // game arena
    int32_t m_unavailableCount = 0;
    int32_t m_unavailableCapacity = 0;
    int32_t m_menuId;
    int32_t m_columns = 1;
    int32_t m_rows = 1;
    bool m_wrapX = false;
    bool m_wrapY = false;
    int32_t m_inputSource = kInputButtonsAndStick;
    int32_t m_axisLock = kAxisLockNone;
    bool m_wrapOnFreshPress = false;
    MenuCursor m_cursor;
    bool m_locked = false;
    bool m_staggeredStep = false;
    int32_t m_orientation = kInsidesAreRows;
    int32_t m_insideCount = 0;
    // Set by CreateInsides even when the array could not be made, so that
    // the grid is then empty rather than one plain cell.
    bool m_hasInsides = false;
    MenuInside* m_insides = nullptr;  // menu arena
    // This frame's input, for the wrap rule of StepCursor.
    MenuInput m_input;
};

}  // namespace Menu
