#include "menu/option/state_option_camera.h"

#include "layout/option/option_top_layout.h"
#include "menu/menu_inside.h"
#include "character/option/option_manager.h"

namespace Menu {
namespace {

constexpr int32_t kCameraRows = 4;
constexpr int32_t kSpeedValues = kOptionMaxSpeed + 1;
enum CameraSnapshot : int32_t {
    kSnapCameraY = 0,
    kSnapCameraX = 1,
    kSnapFinderY = 2,
    kSnapFinderX = 3,
    kSnapFinderFactor = 4,
};

uint8_t CameraRowSpeed(const OptionManager* options, int32_t row)
{
    switch (row) {
    case kSnapCameraY:
        return options->GetCameraSpeedY();
    case kSnapCameraX:
        return options->GetCameraSpeedX();
    case kSnapFinderY:
        return options->GetFinderSpeedY();
    default:
        return options->GetFinderSpeedX();
    }
}

}  // namespace

void MenuOptionCamera::Open(HandlerOptionCamera* handler)
{
    m_handler = handler;
    OpenPage();
}

void MenuOptionCamera::BuildItems()
{
    const OptionManager* options = OptionManager::GetInstance();
    CreateInsides(kInsidesAreRows, kCameraRows, true);
    for (int32_t row = 0; row < kCameraRows; ++row) {
        InitInside(row, kInsideRemembers, kSpeedValues, CameraRowSpeed(options, row), false);
        for (int32_t value = 0; value < kSpeedValues; ++value)
            AddItem(row, value);
    }
}

void MenuOptionCamera::OnCursorEvent()
{
    if (m_handler == nullptr)
        return;
    const int32_t row = GetCursorY();
    if (IsChanged()) {
        const int32_t value = GetSelectedValue(row);
        const bool left = IsMovedLeft();
        if (!IsEditing())
            m_handler->OnRowSelected(row);
        else if (row == kSnapCameraY)
            m_handler->OnCameraSpeedYChanged(value, left);
        else if (row == kSnapCameraX)
            m_handler->OnCameraSpeedXChanged(value, left);
        else if (row == kSnapFinderY)
            m_handler->OnFinderSpeedYChanged(value, left);
        else if (row == kSnapFinderX)
            m_handler->OnFinderSpeedXChanged(value, left);
    }
    StepDecideCancel(*this);
}

StateOptionCamera::State() : MenuStateBase(kStateOptionCamera)
{
    for (uint8_t& speed : m_snapshot)
        speed = kOptionDefaultSpeed;
}

void StateOptionCamera::TakeSnapshot()
{
    const OptionManager* options = OptionManager::GetInstance();
    m_snapshot[kSnapCameraY] = options->GetCameraSpeedY();
    m_snapshot[kSnapCameraX] = options->GetCameraSpeedX();
    m_snapshot[kSnapFinderY] = options->GetFinderSpeedY();
    m_snapshot[kSnapFinderX] = options->GetFinderSpeedX();
    m_snapshot[kSnapFinderFactor] = options->GetFinderSpeedFactor();
}

void StateOptionCamera::Enter()
{
    m_requestPending = false;
    TakeSnapshot();
    m_menu.Open(this);
    m_layout = Layout::GetOptionTopLayout();
    if (m_layout != nullptr)
        m_layout->OpenCameraPage(m_menu.GetCursorY());
}

void StateOptionCamera::Exit()
{
    m_menu.Clear();
    m_layout = nullptr;
}

void StateOptionCamera::Update()
{
    if (!IsOptionLayoutBusy(m_layout))
        RunOptionPage(*this, m_requestPending, m_menu);
}

void StateOptionCamera::Stepped(bool left)
{
    if (m_layout != nullptr)
        m_layout->ChangeCameraValue(left);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionCamera::OnRowSelected(int32_t row)
{
    if (m_layout != nullptr)
        m_layout->SelectCameraRow(row);
    PlayOptionSound(kOptionSoundCursor);
}

void StateOptionCamera::OnChangeStarted()
{
    if (m_layout != nullptr)
        m_layout->StartCameraChange();
    PlayOptionSound(kOptionSoundDecide);
}

void StateOptionCamera::OnCameraSpeedYChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetCameraSpeedY(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionCamera::OnCameraSpeedXChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetCameraSpeedX(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionCamera::OnFinderSpeedYChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetFinderSpeedY(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionCamera::OnFinderSpeedXChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetFinderSpeedX(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionCamera::OnFinderSpeedFactorChanged(int32_t value, bool left)
{
    OptionManager::GetInstance()->SetFinderSpeedFactor(static_cast<uint8_t>(value));
    Stepped(left);
}

void StateOptionCamera::OnChangeEnded(int32_t row, bool decided)
{
    OptionManager* options = OptionManager::GetInstance();
    if (decided) {
        TakeSnapshot();
    } else {
        options->SetCameraSpeedY(m_snapshot[kSnapCameraY]);
        options->SetCameraSpeedX(m_snapshot[kSnapCameraX]);
        options->SetFinderSpeedY(m_snapshot[kSnapFinderY]);
        options->SetFinderSpeedX(m_snapshot[kSnapFinderX]);
        options->SetFinderSpeedFactor(m_snapshot[kSnapFinderFactor]);
        if (row >= 0 && row < kCameraRows)
            m_menu.SelectValue(row, m_snapshot[row]);
    }
    if (m_layout != nullptr)
        m_layout->EndCameraChange(decided);
    PlayOptionSound(decided ? kOptionSoundDecide : kOptionSoundBack);
}

void StateOptionCamera::OnClose()
{
    RequestBack();
    m_requestPending = true;
    if (m_layout != nullptr)
        m_layout->CloseCameraPage();
    PlayOptionSound(kOptionSoundBack);
}

}  // namespace Menu
