#include "game/photo_mode/photo_mode_controller.h"

#include <cstddef>
#include <iterator>

#include "game/camera/camera_manager.h"
#include "game/photo_mode/photo_mode_io.h"
#include "game/story/story_manager.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/photo/photo_mode_key_layout.h"
#include "layout/photo/photo_mode_setting_layout.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "system/milestone_report.h"

namespace Game::PhotoMode {
namespace {

using Camera::CameraManager;

// The panel's panes, hidden until the menu brings them in.
constexpr const char* kEnterHiddenPanes[] = {"root",     "frame",   "setting_camera", "setting_chara",
                                             "setting_chara_list4", "list_npc", "list_pc", "list_npc_nocost"};
// The panes hidden as the menu leaves for good.
constexpr const char* kLeaveHiddenPanes[] = {"frame",    "setting_chara", "setting_chara_list4",
                                             "list_npc", "list_pc",       "list_npc_nocost"};
constexpr const char* kRootPane = "root";
// The quit question's automatic choice and hold: none.
constexpr int32_t kNoAutoTimer = -1;
constexpr int32_t kNoHold = 0;
// The text window's speaker name that shows none.
constexpr int32_t kNoSpeaker = 0;

void SetPanes(Layout::PhotoModeSettingLayout* setting, const char* const* panes, size_t count, bool visible)
{
    if (setting == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
        setting->GetHandle().SetPaneVisible(panes[i], visible);
}

// The story manager keeps the notice flag as its one saved byte.
bool IsNoticePending() { return Story::StoryManager::GetInstance()->GetSavedExtraByte() != 0; }

}  // namespace

void PhotoModeController::Destroy()
{
    m_settingLayout = nullptr;
    m_keyLayout = nullptr;
    m_commonWindow = nullptr;
    m_ghostPhenomenon.Destroy();
    m_menu.Destroy();
    m_characters.Destroy();
    m_filter = PhotoModeFilter();
}

void PhotoModeController::Enter()
{
    m_settingLayout = Layout::GetPhotoModeSetting();
    m_keyLayout = Layout::GetPhotoModeKey();
    m_commonWindow = Layout::GetCommonWindow();
    if (m_commonWindow != nullptr)
        m_commonWindow->noBackdrop = true;
    SetPanes(m_settingLayout, kEnterHiddenPanes, std::size(kEnterHiddenPanes), false);
    CameraManager::BeginPhotoModeCamera();
    m_filter.Initialize(&m_ghostPhenomenon);
    m_characters.SetUp();
    m_menu.Setup(m_settingLayout, m_keyLayout, &m_filter, &m_characters);
    m_ghostPhenomenon.Prepare();
    Sound::GameSoundManager::GetBgmControl().SetPhotoMode(true);
    m_entered = 1;
}

void PhotoModeController::Start()
{
    if (IsNoticePending()) {
        m_state = Notice;
        if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow()) {
            window->SetSpeakerName(kNoSpeaker);
            window->ShowMessage(kNoticeMessage, false);
        }
    } else {
        m_state = CameraPage;
        BringMenuIn();
    }
    m_previousState = Inactive;
}

bool PhotoModeController::Update(float step)
{
    m_filter.Refresh();
    if (m_state == QuitQuestion)
        return UpdateQuitQuestion();
    if (m_state == Notice)
        UpdateNotice();
    if (m_state == CameraPage)
        UpdateCameraPage(step);
    else if (m_state == CharacterPage)
        UpdateCharacterPage(step);
    m_characters.Update(step);
    m_ghostPhenomenon.Update();
    // The menu is not up yet while the notice shows: it stays hidden until
    // the notice has been read.
    if (m_state != Notice && IsMenuPressed(kToggleMenuAction)) {
        m_menu.SetVisible(!m_menu.IsVisible());
        PlayMenuSound(kPageSound);
    }
    return true;
}

bool PhotoModeController::UpdateQuitQuestion()
{
    if (Layout::GetCommonWindowResultFlag()) {
        SetPanes(m_settingLayout, kLeaveHiddenPanes, std::size(kLeaveHiddenPanes), false);
        if (m_settingLayout != nullptr)
            m_settingLayout->Close();
        if (m_keyLayout != nullptr)
            m_keyLayout->PlayOut();
        m_ghostPhenomenon.Stop();
        m_filter.CancelEffects();
        Layout::CloseCommonWindow(false);
        return false;
    }
    const bool back = IsMenuPressed(kMenuBackAction);
    if (!back && !Layout::IsCommonWindowNo())
        return true;
    if (back)
        PlayMenuSound(kBackSound);
    m_state = m_previousState;
    m_previousState = Inactive;
    Layout::CloseCommonWindow(false);
    if (m_state == CameraPage)
        CameraManager::SetPhotoModeFrozen(false);
    return true;
}

void PhotoModeController::UpdateNotice()
{
    const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    if (window != nullptr && window->IsMessageOpen())
        return;
    BringMenuIn();
    Story::StoryManager::GetInstance()->SetSavedExtraByte(0);
    m_state = CameraPage;
    m_previousState = Inactive;
}

void PhotoModeController::UpdateCameraPage(float step)
{
    if (!m_menu.IsVisible()) {
        if (IsMenuPressed(kMenuBackAction))
            OpenQuitQuestion();
        return;
    }
    if (IsMenuPressed(kCharacterPagesAction) && m_menu.SwitchPage(PhotoModeMenu::kCharacterPages)) {
        m_state = CharacterPage;
        PlayMenuSound(kPageSound);
    }
    // A back that the character pages report belongs to them, not to the
    // camera page just left.
    if (m_menu.Update(step) == PhotoModeMenu::kBack && m_state == CameraPage)
        OpenQuitQuestion();
}

void PhotoModeController::UpdateCharacterPage(float step)
{
    if (!m_menu.IsVisible()) {
        if (IsMenuPressed(kMenuBackAction))
            OpenQuitQuestion();
    } else if (m_menu.Update(step) == PhotoModeMenu::kBack && m_menu.SwitchPage(PhotoModeMenu::kCameraPage)) {
        m_state = CameraPage;
        PlayMenuSound(kBackSound);
    }
    const int32_t npc = m_menu.GetSelectedNpcSlot();
    if (npc >= 0)
        m_characters.MoveSlot(step, npc, true);
    else if (m_menu.GetSelectedPlayerSlot() >= 0)
        m_characters.MoveSlot(step, 0, false);
}

void PhotoModeController::OpenQuitQuestion()
{
    if (Layout::IsCommonWindowOpen())
        return;
    m_previousState = m_state;
    m_state = QuitQuestion;
    // From the character pages the camera is paused already.
    if (m_previousState == CameraPage)
        CameraManager::SetPhotoModeFrozen(true);
    Layout::OpenCommonWindow(kQuitQuestionMessage, kQuitQuestionMode, kNoAutoTimer, kNoHold);
    PlayMenuSound(kBackSound);
    System::ReportMilestone("photo mode: leave question opens");
}

void PhotoModeController::Exit()
{
    if (m_settingLayout != nullptr)
        m_settingLayout->ReleaseTexture();
    if (m_commonWindow != nullptr)
        m_commonWindow->noBackdrop = false;
    CameraManager::EndPhotoModeCamera();
    m_filter.Reset();
    m_characters.Restore();
    m_menu.Reset();
    CameraManager::SetPhotoModeFrozen(false);
    m_state = Inactive;
    m_previousState = Inactive;
    Sound::GameSoundManager::GetBgmControl().SetPhotoMode(false);
    m_entered = 0;
}

void PhotoModeController::BringMenuIn()
{
    if (m_settingLayout != nullptr) {
        m_settingLayout->Open();
        m_settingLayout->GetHandle().SetPaneVisible(kRootPane, true);
    }
    if (m_keyLayout != nullptr)
        m_keyLayout->PlayIn();
}

}  // namespace Game::PhotoMode
