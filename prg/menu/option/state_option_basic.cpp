#include "menu/option/state_option_basic.h"

#include "layout/option/option_top_layout.h"
#include "menu/menu_inside.h"
#include "layout/menu_input.h"
#include "character/option/option_manager.h"
#include "system/input/input.h"

namespace Menu {
namespace {

constexpr int32_t kBasicRows = 6;
constexpr int32_t kSwitchValues = 2;
enum BasicRow : int32_t {
    kRowButtonLayout = 0,
    kRowReticleSize = 1,
    kRowInvertCameraY = 2,
    kRowInvertCameraX = 3,
    kRowInvertFinderY = 4,
    kRowInvertFinderX = 5,
};
// Snapshot slots.
enum BasicSnapshot : int32_t {
    kSnapButtonLayout = 0,
    kSnapControlType = 1,
    kSnapVibration = 2,
    kSnapReticleSize = 3,
    kSnapInvertCameraY = 4,
    kSnapInvertCameraX = 5,
    kSnapInvertFinderY = 6,
    kSnapInvertFinderX = 7,
};
// The snapshot slot of each row's option.
constexpr int32_t kRowSnapshot[kBasicRows] = {kSnapButtonLayout,  kSnapReticleSize,   kSnapInvertCameraY,
                                             kSnapInvertCameraX, kSnapInvertFinderY, kSnapInvertFinderX};
constexpr uint32_t kMenuPad = 0;

}  // namespace

void MenuOptionBasic::Open(HandlerOptionBasic* handler)
{
    m_handler = handler;
    OpenPage();
}

void MenuOptionBasic::BuildItems()
{
    const OptionManager* options = OptionManager::GetInstance();
    CreateInsides(kInsidesAreRows, kBasicRows, true);
    for (int32_t row = 0; row < kBasicRows; ++row) {
        InitInside(row, kInsideRemembers, kSwitchValues, options->GetBasicRowValue(row), true);
        for (int32_t value = 0; value < kSwitchValues; ++value)
            AddItem(row, value);
    }
}

void MenuOptionBasic::RaiseValue(int32_t row, int32_t value, bool left)
{
    switch (row) {
    case kRowButtonLayout:
        m_handler->OnButtonLayoutChanged(value, left);
        break;
    case kRowReticleSize:
        m_handler->OnReticleSizeChanged(value, left);
        break;
    case kRowInvertCameraY:
        m_handler->OnInvertCameraYChanged(value, left);
        break;
    case kRowInvertCameraX:
        m_handler->OnInvertCameraXChanged(value, left);
        break;
    case kRowInvertFinderY:
        m_handler->OnInvertFinderYChanged(value, left);
        break;
    case kRowInvertFinderX:
        m_handler->OnInvertFinderXChanged(value, left);
        break;
    default:
        break;
    }
}

void MenuOptionBasic::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t row = GetCursorY();
    if (System::Input::GetPad(kMenuPad) != nullptr && IsEditing() && row == kRowButtonLayout) {
        const MenuInput input = ReadMenuInput(kInputButtonsAndStick);
        if (input.up || input.down) {
            m_handler->OnPadTabToggled();
            return;
        }
    }
    if (IsChanged()) {
        if (!IsEditing())
            m_handler->OnRowSelected(row, IsWrappedY());
        else
            RaiseValue(row, GetSelectedValue(row), IsMovedLeft());
    }
    StepDecideCancel(*this);
}

StateOptionBasic::State() : MenuStateBase(kStateOptionBasic)
{
    m_snapshot[kSnapButtonLayout] = 0;
    m_snapshot[kSnapControlType] = kOptionDefaultControlType;
    for (int32_t i = kSnapVibration; i < kSnapshotSize; ++i)
        m_snapshot[i] = 0;
}

void StateOptionBasic::TakeSnapshot()
{
    const OptionManager* options = OptionManager::GetInstance();
    m_snapshot[kSnapButtonLayout] = options->GetButtonLayout();
    m_snapshot[kSnapControlType] = options->GetControlType();
    m_snapshot[kSnapVibration] = options->GetVibration();
    m_snapshot[kSnapReticleSize] = options->GetReticleSizeOption();
    m_snapshot[kSnapInvertCameraY] = options->GetInvertCameraY();
    m_snapshot[kSnapInvertCameraX] = options->GetInvertCameraX();
    m_snapshot[kSnapInvertFinderY] = options->GetInvertFinderY();
    m_snapshot[kSnapInvertFinderX] = options->GetInvertFinderX();
}

void StateOptionBasic::Enter()
{
    m_requestPending = false;
    TakeSnapshot();
    m_menu.Open(this);
    m_layout = Layout::GetOptionTopLayout();
    if (m_layout != nullptr)
        m_layout->OpenBasicPage(m_menu.GetCursorY(), false);
}

void StateOptionBasic::Exit()
{
    m_menu.Clear();
    m_layout = nullptr;
}

void StateOptionBasic::Update()
{
    if (!IsOptionLayoutBusy(m_layout))
        RunOptionPage(*this, m_requestPending, m_menu);
}

void StateOptionBasic::Stepped(bool left)
{
    if (m_layout != nullptr)
        m_layout->ChangeBasicValue(left);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionBasic::OnRowSelected(int32_t row, bool wrapped)
{
    if (m_layout != nullptr)
        m_layout->SelectBasicRow(row, wrapped);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionBasic::OnChangeStarted(int32_t row)
{
    if (m_layout != nullptr) {
        if (row == kRowButtonLayout)
            m_layout->StartPadSettings();
        else
            m_layout->StartBasicChange();
    }
    PlayOptionSound(kOptionSoundDecide);
}

void StateOptionBasic::OnButtonLayoutChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetButtonLayout(static_cast<uint8_t>(value));
    if (m_layout != nullptr)
        m_layout->ChangePadSetting(left);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionBasic::OnPadTabToggled()
{
    if (m_layout != nullptr)
        m_layout->TogglePadTab();
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionBasic::OnControlTypeChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetControlType(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionBasic::OnVibrationChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetVibration(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionBasic::OnReticleSizeChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetReticleSizeOption(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionBasic::OnInvertCameraYChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetInvertCameraY(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionBasic::OnInvertCameraXChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetInvertCameraX(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionBasic::OnInvertFinderYChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetInvertFinderY(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionBasic::OnInvertFinderXChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetInvertFinderX(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionBasic::OnChangeEnded(int32_t row, bool decided)
{
    OptionManager* options = OptionManager::GetInstance();
    if (decided) {
        TakeSnapshot();
    } else {
        options->SetButtonLayout(static_cast<uint8_t>(m_snapshot[kSnapButtonLayout]));
        options->SetControlType(static_cast<uint8_t>(m_snapshot[kSnapControlType]));
        options->SetVibration(static_cast<uint8_t>(m_snapshot[kSnapVibration]));
        options->SetReticleSizeOption(static_cast<uint8_t>(m_snapshot[kSnapReticleSize]));
        options->SetInvertCameraY(static_cast<uint8_t>(m_snapshot[kSnapInvertCameraY]));
        options->SetInvertCameraX(static_cast<uint8_t>(m_snapshot[kSnapInvertCameraX]));
        options->SetInvertFinderY(static_cast<uint8_t>(m_snapshot[kSnapInvertFinderY]));
        options->SetInvertFinderX(static_cast<uint8_t>(m_snapshot[kSnapInvertFinderX]));
        if (row >= 0 && row < kBasicRows)
            m_menu.SelectValue(row, m_snapshot[kRowSnapshot[row]]);
    }
    if (m_layout != nullptr) {
        if (row == kRowButtonLayout)
            m_layout->ClosePadSettings();
        else
            m_layout->EndBasicChange(decided);
    }
    PlayOptionSound(decided ? kOptionSoundDecide : kOptionSoundBack);
}

void StateOptionBasic::OnClose()
{
    RequestBack();
    m_requestPending = true;
    if (m_layout != nullptr)
        m_layout->CloseBasicPage();
    PlayOptionSound(kOptionSoundBack);
}

}  // namespace Menu
