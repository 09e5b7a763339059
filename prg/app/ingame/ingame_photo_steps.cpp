// The photo phase after a Finder shot, and photo mode: entering it once its
// layouts and texts are loaded, running the controller over the live world,
// and leaving it behind the fade.
#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_play_managers.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/ingame/ingame_side_services.h"
#include "app/platform/platform.h"
#include "app/scene/scene_flow.h"
#include "effect/effect_manager.h"
#include "game/camera/camera_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/rain_area_manager.h"
#include "game/environment/wind_area_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/story/search/search_object.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "item/item_manager.h"
#include "layout/common/layout_common_fade.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/photo/photo_mode_setting_layout.h"
#include "system/bank/bank_set.h"
#include "system/milestone_report.h"

namespace Game {
namespace {

// The photo phase's camera flash: its priority, and its variant for the
// phase kind that asks for the strong one.
constexpr int32_t kPhotoFlashPriority = 3;
constexpr float kPhotoFlashValue = 0.0f;
constexpr int32_t kStrongFlashPhaseKind = 1;
constexpr int32_t kStrongFlashVariant = 2;
constexpr int32_t kNormalFlashVariant = 1;
// The photo phase holds the world: its areas and effects step by 0.
constexpr float kHeldWorldStep = 0.0f;

// The photo-mode layouts (settings panel, key guide, filter overlays) and
// the message file of photo mode.
constexpr int32_t kFirstPhotoModeLayout = 108;
constexpr int32_t kLastPhotoModeLayout = 119;
constexpr int32_t kPhotoModeMessageSlot = 19;
// The fades around photo mode: (frames, priority).
constexpr int32_t kPhotoModeFadeFrames = 10;
constexpr int32_t kPhotoModeFadePriority = 12;
constexpr int32_t kPhotoModeAchievement = 37;
// The characters' items do not move in photo mode.
constexpr float kPhotoModeItemStep = 0.0f;

bool ArePhotoModeLayoutsLoaded()
{
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts == nullptr)
        return false;
    for (int32_t kind = kFirstPhotoModeLayout; kind <= kLastPhotoModeLayout; ++kind)
        if (!layouts->IsLayoutLoaded(kind))
            return false;
    return true;
}

// The texts of photo mode and the settings panel's texture (an absent
// panel has none to wait for).
bool ArePhotoModeTextsAndTextureReady()
{
    if (!Message::MsgManager::GetInstance()->IsFileReady(kPhotoModeMessageSlot))
        return false;
    const Layout::PhotoModeSettingLayout* setting = Layout::GetPhotoModeSetting();
    return setting == nullptr || setting->IsTextureSettled();
}

bool IsTextWindowMessageOpen()
{
    const Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
    return window != nullptr && window->IsMessageOpen();
}

}  // namespace

TransitionHolder IngameScene::IngameSceneImpl::StepBeginPhotoPhase(Graphics::RenderFrame* frame)
{
    const bool strong = Direction::PhotoPhaseManager::GetInstance()->GetPhase() == kStrongFlashPhaseKind;
    Graphics::PostEffect::Request(Graphics::PostEffect::kCategoryCameraFlash,
                                  strong ? kStrongFlashVariant : kNormalFlashVariant, kPhotoFlashPriority,
                                  kPhotoFlashValue);
    m_step = &IngameSceneImpl::StepPhotoPhase;
    return StepPhotoPhase(frame);
}

TransitionHolder IngameScene::IngameSceneImpl::StepPhotoPhase(Graphics::RenderFrame* frame)
{
    // The phase's time stands still while the game is paused, a loading
    // pause of the stage areas included.
    IngameMenu::UpdateAreaLoadingPause();
    const bool paused = IngameMenu::GetPauseLevel() != 0;
    const float d = IngameSide::ScaledTimeStep(frame, paused);
    const qmgl::CCamera* view = Camera::CameraManager::GetActiveView();
    SearchObject::Update(view);
    IngamePlay::UpdatePostEffectEvaluations();
    WindArea::UpdateWindAreas(kHeldWorldStep);
    RainArea::UpdateRainAreas(kHeldWorldStep);
    LightArea::UpdateLightAreas(kHeldWorldStep);
    Effect::Manager::GetInstance()->PostUpdate(kHeldWorldStep);
    Event2D::LayoutHandle::GetInstance()->SetFrameStep(view, d);
    // Argument 1: the photo phase.
    if (!paused)
        IngameMenu::UpdatePlayerMode(1);
    Direction::PhotoPhaseManager* phase = Direction::PhotoPhaseManager::GetInstance();
    phase->Update(d);
    if (!phase->IsActive()) {
        Graphics::PostEffect::Cancel(Graphics::PostEffect::kCategoryCameraFlash, kPhotoFlashPriority);
        IngameMenu::ReturnToPlay(*this, false);
    }
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepEnterPhotoMode(Graphics::RenderFrame* /*frame*/)
{
    if (!ArePhotoModeLayoutsLoaded())
        return {};
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade()) {
        if (!ArePhotoModeTextsAndTextureReady())
            return {};
        if (!m_photoMode.IsEntered())
            m_photoMode.Enter();
        if (fade->IsFading())
            return {};
        if (fade->IsCovered())
            fade->StartFadeIn(kPhotoModeFadeFrames, kPhotoModeFadePriority);
    }
    m_photoMode.Start();
    System::ReportMilestone("photo mode: entered");
    m_step = &IngameSceneImpl::StepPhotoMode;
    m_submit = &IngameSceneImpl::SubmitPhotoModeFrame;
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepPhotoMode(Graphics::RenderFrame* frame)
{
    // Photo mode runs while the game is paused: its time is not zeroed.
    const float t = IngameSide::ScaledTimeStep(frame, false);
    if (!m_photoMode.Update(t)) {
        System::UnlockAchievement(kPhotoModeAchievement);
        if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
            fade->StartFadeOutBlack(kPhotoModeFadeFrames, kPhotoModeFadePriority);
        m_step = &IngameSceneImpl::StepLeavePhotoMode;
        return {};
    }
    UpdateCharacterBankSet();
    IngamePlay::UpdateEveryCharacter(t, m_world);
    Item::UpdateItems(kPhotoModeItemStep);
    Camera::CameraManager::SetPhotoModeFrameTime(t);
    Camera::CameraManager::UpdatePhotoModeCamera(IsTextWindowMessageOpen());
    Camera::CameraManager::PostCollision();
    Effect::Manager::GetInstance()->PostUpdate(t);
    return {};
}

TransitionHolder IngameScene::IngameSceneImpl::StepLeavePhotoMode(Graphics::RenderFrame* /*frame*/)
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade()) {
        if (fade->IsFading())
            return {};
        if (fade->IsCovered()) {
            SetTextWindowsVisible(true);
            fade->StartFadeIn(kPhotoModeFadeFrames, kPhotoModeFadePriority);
        }
    }
    m_photoMode.Exit();
    System::ReportMilestone("photo mode: left");
    SceneFlow::SetPhotoModeActive(false);
    IngameMenu::ReturnToPlay(*this, false);
    return {};
}

}  // namespace Game
