// What the option states share: opening a page's list model (always on its
// first row, vertical moves only), the option layout's busy test, menu
// sounds, and the options save that keeps being asked for while the
// save-data manager is busy.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "menu/menu_base.h"

namespace Layout {
class OptionTopLayout;
}

namespace Menu {

class MenuStateBase;

// Menu sounds of the option screens.
constexpr int32_t kOptionSoundCursor = 384;
constexpr int32_t kOptionSoundDecide = 385;
constexpr int32_t kOptionSoundBack = 386;
// The common window's yes/no question with the cursor on "no".
constexpr uint32_t kOptionYesNoOnNo = 0x20003;
// A page's extra command (restore the defaults).
constexpr int32_t kOptionActionExtraCommand = 13;
// The question that restores default settings.
constexpr int32_t kOptionRestoreQuestion = 320;

// Forgets the menu's remembered cursor, rebuilds it, unlocks it and (when
// `verticalOnly`) lets only vertical moves through: the page opens on row 0.
void OpenOptionPage(MenuBase& menu, bool verticalOnly = true);
// The frame of a page state with nothing else to wait for: a transition
// that is pending is applied, else the list model runs.
void RunOptionPage(MenuStateBase& state, bool& requestPending, MenuBase& menu);
// Unlocks the menu, plays the decide sound and asks `question` (a
// restore-defaults question) in the common window, the cursor on "no".
void AskOptionRestore(MenuBase& menu, int32_t question);
// A null layout is never busy.
bool IsOptionLayoutBusy(const Layout::OptionTopLayout* layout);
void PlayOptionSound(int32_t id);
// The display brightness of a step 0-12: 1.3 at 0, 1.0 at 6, 0.7 at 12.
float BrightnessFromStep(int32_t step);

// What a page's list model reports when decide or cancel ends a step.
class OptionEditSteps {
public:
    virtual void StartChange(int32_t row) = 0;
    virtual void EndChange(int32_t row, bool decided) = 0;
    virtual void CloseFromBrowsing() = 0;

protected:
    ~OptionEditSteps() = default;
};

// The list model of an option page whose rows hold value lists: browsing
// the rows (vertical moves only) or changing the cursor row's value
// (horizontal moves only).
class OptionPageMenu : public MenuBase {
public:
    bool IsEditing() const { return m_editing != 0; }

protected:
    explicit OptionPageMenu(int32_t menuId) : MenuBase(menuId) {}
    // Browsing, on row 0.
    void OpenPage();
    // Decide starts or keeps a change; cancel restores one (the cursor
    // stays where it was) or, while browsing, closes the page. Either is
    // then acknowledged; false when neither happened.
    bool StepDecideCancel(OptionEditSteps& steps);

private:
    int32_t m_editing = 0;
};

// A save of kind 0 that is not lost when the save-data manager refuses it
// for being busy: it is asked for again once the manager is idle.
class PendingOptionSave {
public:
    void Request();
    // True while the save waits to start or runs; asks again when due.
    bool IsRunning();
    bool IsRequested() const { return m_requested; }
    void Reset() { m_requested = m_waiting = false; }

private:
    bool m_requested = false;
    // Refused while the manager was busy: ask again once it is idle.
    bool m_waiting = false;
};

}  // namespace Menu
