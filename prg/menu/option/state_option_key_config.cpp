#include "menu/option/state_option_key_config.h"

#include "layout/common/layout_common_window.h"
#include "layout/option/option_top_layout.h"
#include "layout/option/option_top_tables.h"
#include "menu/menu_inside.h"
#include "menu/menu_services.h"
#include "menu/option/option_page.h"
#include "character/option/option_manager.h"
#include "system/input/input.h"

namespace Menu {
namespace {

constexpr int32_t kKeyRows = kKeyAssignmentCount;
constexpr int32_t kKeyNoKey = -1;
constexpr int32_t kKeyNoConfirmation = 0;
constexpr int32_t kKeyResetConfirmation = 1;
constexpr int32_t kKeyConflictConfirmation = 2;
constexpr int32_t kResetKeysQuestion = 21083;
constexpr int32_t kKeyConflictQuestion = 21084;

int32_t RowOfSlot(int32_t slot) { return System::Input::MapKeyConfigSlot(static_cast<uint32_t>(slot), false); }
int32_t SlotOfRow(int32_t row) { return System::Input::MapKeyConfigSlot(static_cast<uint32_t>(row), true); }

}  // namespace

const char16_t* KeyConfigSlotIconTag(int32_t slot)
{
    // The action of a slot is the action of the row the input gives it.
    return slot >= 0 ? Layout::OptionActionIconTag(RowOfSlot(slot)) : nullptr;
}

void MenuOptionKeyConfig::Open(HandlerOptionKeyConfig* handler)
{
    m_handler = handler;
    m_editing = 0;
    m_heldAtStart = kKeyNoKey;
    OpenOptionPage(*this);
}

void MenuOptionKeyConfig::BuildItems()
{
    CreateInsides(kInsidesAreRows, kKeyRows, true);
    for (int32_t row = 0; row < kKeyRows; ++row) {
        InitInside(row, kInsideRemembers, 1, 0, true);
        AddItem(row, 0);
    }
}

void MenuOptionKeyConfig::ApplyKeys() { GetMenuServices()->ApplyKeys(); }

void MenuOptionKeyConfig::EndWait()
{
    SetAxisLock(kAxisLockHorizontal);
    m_editing = 0;
}

void MenuOptionKeyConfig::SwapKeys(int32_t slot, int32_t key)
{
    if (m_handler == nullptr)
        return;
    const int32_t row = GetCursorY();
    m_handler->OnKeyCopied(RowOfSlot(slot), row);
    m_handler->OnChangeEnded(row, true, key);
    ApplyKeys();
    EndWait();
}

void MenuOptionKeyConfig::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t row = GetCursorY();
    if (IsChanged() && m_editing == 0)
        m_handler->OnRowSelected(row, IsWrappedY());
    int32_t key = GetMenuServices()->GetPressedKey();
    if (m_editing == 0) {
        if (IsDecided()) {
            m_handler->OnChangeStarted();
            m_editing = 1;
            SetAxisLock(kAxisLockVertical);
            // Keys read while waiting are those down this frame: one still
            // held from the decide would be taken at once.
            m_heldAtStart = key;
            SetLocked(false);
        } else if (IsCancelled()) {
            m_handler->OnClose();
            SetLocked(false);
        } else if (GetMenuServices()->IsActionPressed(kOptionActionExtraCommand)) {
            m_handler->OnResetRequested();
        }
        return;
    }
    if (m_heldAtStart != kKeyNoKey) {
        if (key == m_heldAtStart)
            key = kKeyNoKey;
        else
            m_heldAtStart = kKeyNoKey;
    }
    if (key == kEscapeKey || (key == kKeyNoKey && IsCancelled())) {
        const MenuCell at = GetCursorPosition();
        m_handler->OnChangeEnded(row, false, kKeyNoKey);
        EndWait();
        SyncSelection(at.x, at.y);
        SetLocked(false);
        return;
    }
    if (key == kKeyNoKey)
        return;
    const int32_t slot = GetMenuServices()->FindKeySlot(key);
    if (slot == kKeyNoKey) {
        m_handler->OnChangeEnded(row, true, key);
        ApplyKeys();
        EndWait();
    } else if (slot != SlotOfRow(row)) {
        m_handler->OnKeyConflict(slot, key);
    }
    SetLocked(false);
}

void StateOptionKeyConfig::Enter()
{
    m_requestPending = false;
    m_confirmation = kKeyNoConfirmation;
    m_conflictKey = kKeyNoKey;
    m_conflictSlot = kKeyNoKey;
    m_menu.Open(this);
    m_layout = Layout::GetOptionTopLayout();
    if (m_layout != nullptr)
        m_layout->OpenKeyConfigPage(m_menu.GetCursorY());
}

void StateOptionKeyConfig::Exit()
{
    m_menu.Clear();
    m_layout = nullptr;
}

void StateOptionKeyConfig::RefreshLayout()
{
    if (m_layout != nullptr) {
        m_layout->ShowKeyConfigCaption();
        m_layout->ShowKeyConfigValues();
    }
}

void StateOptionKeyConfig::Update()
{
    if (IsOptionLayoutBusy(m_layout))
        return;
    if (m_confirmation == kKeyNoConfirmation) {
        RunOptionPage(*this, m_requestPending, m_menu);
        return;
    }
    if (Layout::IsCommonWindowOpen())
        return;
    const bool yes = Layout::GetCommonWindowResultFlag();
    if (m_confirmation == kKeyResetConfirmation && yes) {
        OptionManager::GetInstance()->ResetKeyAssignments();
        MenuOptionKeyConfig::ApplyKeys();
        RefreshLayout();
    } else if (m_confirmation == kKeyConflictConfirmation) {
        if (yes) {
            m_menu.SwapKeys(m_conflictSlot, m_conflictKey);
            RefreshLayout();
        }
        m_conflictKey = kKeyNoKey;
    }
    m_confirmation = kKeyNoConfirmation;
}

void StateOptionKeyConfig::OnRowSelected(int32_t row, bool wrapped)
{
    if (m_layout != nullptr)
        m_layout->SelectKeyConfigRow(row, wrapped);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionKeyConfig::OnChangeStarted()
{
    if (m_layout != nullptr)
        m_layout->StartKeyConfigChange();
    PlayOptionSound(kOptionSoundDecide);
}

void StateOptionKeyConfig::OnChangeEnded(int32_t row, bool decided, int32_t key)
{
    if (decided)
        OptionManager::GetInstance()->SetKeyAssignment(row, key);
    if (m_layout != nullptr)
        m_layout->EndKeyConfigChange(decided);
    PlayOptionSound(decided ? kOptionSoundDecide : kOptionSoundBack);
}

void StateOptionKeyConfig::OnClose()
{
    RequestBack();
    m_requestPending = true;
    if (m_layout != nullptr)
        m_layout->CloseKeyConfigPage();
    PlayOptionSound(kOptionSoundBack);
}

void StateOptionKeyConfig::OnKeyConflict(int32_t slot, int32_t key)
{
    m_menu.SetLocked(false);
    Layout::OpenCommonWindow(kKeyConflictQuestion, kOptionYesNoOnNo, -1, 0, KeyConfigSlotIconTag(slot));
    m_conflictKey = key;
    m_conflictSlot = slot;
    m_confirmation = kKeyConflictConfirmation;
    PlayOptionSound(kOptionSoundDecide);
}

void StateOptionKeyConfig::OnKeyCopied(int32_t toRow, int32_t fromRow)
{
    OptionManager* options = OptionManager::GetInstance();
    options->SetKeyAssignment(toRow, options->GetKeyAssignment(fromRow));
}

void StateOptionKeyConfig::OnResetRequested()
{
    AskOptionRestore(m_menu, kResetKeysQuestion);
    m_confirmation = kKeyResetConfirmation;
}

}  // namespace Menu
