// The photo phase and photo mode steps. The phase: the camera flash's
// variant by the phase's kind, and its cancel when the phase ends. Photo
// mode over the photo-mode layout rig: entering waits for layouts 108-119,
// message group 19 and the settings panel's texture (a texture file that
// cannot be read ends the wait), enters the controller and starts it behind
// the fade; the controller's end unlocks achievement 37, fades out and
// leaves with the photo-mode flag cleared.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "app/ingame/ingame_scene_impl.h"
#include "system/pause_manager.h"
#include "app/scene/scene_flow.h"
#include "system/singleton_ptr.h"
#include "game/battle/fragment_manager.h"
#include "game/camera/camera_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/story/story_manager.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/message/msg_manager.h"
#include "prg/app/ingame/ingame_side_rig.h"
#include "prg/game/photo_mode/photo_mode_menu_rig.h"
#include "support/loadset/bank_singletons.h"
#include "support/app/achievement_platform_scope.h"
#include "support/layout/common_fade_scope.h"
#include "support/postfx/post_effect_store.h"
#include "support/game/recording_camera.h"

namespace {

using Game::Direction::PhotoPhaseManager;
using ingametest::Impl;
namespace PM = Game::PhotoMode;

constexpr int32_t kFlashCategory = Graphics::PostEffect::kCategoryCameraFlash;
constexpr int32_t kFlashPriority = 3;

class IngamePhotoPhaseTest : public ingametest::IngameSideRig {
protected:
    void SetUp() override
    {
        IngameSideRig::SetUp();
        // Built again now that the arenas exist.
        postEffects.Clear();
    }
    void TearDown() override
    {
        PhotoPhaseManager::GetInstance()->Clear();
        IngameSideRig::TearDown();
    }
    testsupport::PostEffectScope postEffects;
};

TEST_F(IngamePhotoPhaseTest, TheFlashVariantFollowsThePhaseKindAndIsCancelledWhenThePhaseEnds)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t variant;
    };
    for (const Case& c : {Case{"kind 1", 1, 2}, Case{"kind 2", 2, 1}}) {
        PhotoPhaseManager* phase = PhotoPhaseManager::GetInstance();
        phase->StartNormal(c.kind, false);
        scene->m_step = &Impl::StepBeginPhotoPhase;
        scene->m_submit = &Impl::SubmitPhotoPhaseFrame;
        Run();
        EXPECT_EQ(scene->m_step, &Impl::StepPhotoPhase) << c.name;
        const auto flash = testsupport::StoredPostEffect(kFlashCategory, kFlashPriority);
        ASSERT_TRUE(flash.has_value()) << c.name;
        EXPECT_EQ(flash->id, c.variant) << c.name;
        EXPECT_EQ(flash->value, 0.0f) << c.name;

        Run();
        EXPECT_EQ(scene->m_step, &Impl::StepPhotoPhase) << c.name << ": the phase goes on";
        phase->Clear();
        Run();
        EXPECT_EQ(scene->m_step, &Impl::StepPlay) << c.name;
        EXPECT_EQ(scene->m_submit, &Impl::SubmitPlayFrame) << c.name;
        EXPECT_FALSE(testsupport::StoredPostEffect(kFlashCategory, kFlashPriority).has_value()) << c.name;
    }
}

class IngamePhotoModeTest : public phototest::PhotoModeMenuRig {
protected:
    void SetUp() override
    {
        PhotoModeMenuRig::SetUp();
        Layout::SetCommonWindow(&window);
        textWindow.Setup();
        Layout::SetIngameTextWindow(&textWindow);
        Game::Story::StoryManager::GetInstance()->SetSavedExtraByte(0);
        Game::SceneFlow::ResetSceneFlow();
        fade = std::make_unique<testsupport::CommonFadeScope>(&heap);
        scene = std::make_unique<Impl>();
        scene->m_step = &Impl::StepEnterPhotoMode;
        scene->m_submit = &Impl::SubmitPlayFrame;
    }
    void TearDown() override
    {
        if (scene->m_photoMode.IsEntered())
            scene->m_photoMode.Exit();
        scene->m_photoMode.Destroy();
        scene.reset();
        fade.reset();
        Game::SceneFlow::ResetSceneFlow();
        Game::Camera::CameraManager::SetPhotoModeFrozen(false);
        Layout::SetIngameTextWindow(nullptr);
        Layout::SetCommonWindow(nullptr);
        System::SingletonPtr<Game::PauseManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        // The run made the fragment manager, whose release handler would
        // read every later test's released characters.
        System::SingletonPtr<Game::Battle::FragmentManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        // The scene's end left its run banks releasing and the camera
        // manager with the run's default mode.
        testsupport::DropBankSingletons();
        Game::Camera::CameraManager::Reset();
        PhotoModeMenuRig::TearDown();
    }
    // One update of the current step with these actions pressed.
    void Step(std::initializer_list<int32_t> actions = {})
    {
        io.pressed = actions;
        (scene.get()->*scene->m_step)(nullptr);
        io.pressed.clear();
        window.Update();
    }
    // The last two photo-mode layouts (the rig loads 108-117) and photo
    // mode's own texture list, as the play step requests them.
    void LoadRemainingLayouts()
    {
        manager->RequestLoad(118, false);
        manager->RequestLoad(119, false);
        manager->Update();
        LoadAndSetUp();
    }
    void RunFade()
    {
        for (int32_t i = 0; i < 100 && fade->Fade().IsFading(); ++i)
            fade->Fade().Update();
    }
    void EnterAndStart()
    {
        LoadRemainingLayouts();
        Layout::GetPhotoModeSetting()->LoadTexture();
        LoadAndSetUp();
        Step();
        ASSERT_EQ(scene->m_step, &Impl::StepPhotoMode);
    }

    Layout::LayoutCommonWindow window{nullptr};
    Layout::LayoutIngameWindow textWindow;
    testsupport::RecordingCamera camera{Game::Camera::kCameraModePhotoMode};
    testsupport::ModeCameraScope cameraScope{Game::Camera::kCameraModePhotoMode, &camera};
    std::unique_ptr<testsupport::CommonFadeScope> fade;
    std::unique_ptr<Impl> scene;
};

TEST_F(IngamePhotoModeTest, EnteringWaitsForLayoutsTextsAndTextureThenStartsBehindTheFade)
{
    fade->Fade().StartFadeOutBlack(0, 12);
    ASSERT_TRUE(fade->Fade().IsCovered());
    Message::MsgManager::GetInstance()->ReleaseFile(19);
    Step();
    EXPECT_FALSE(scene->m_photoMode.IsEntered()) << "layouts 118 and 119 are not loaded";

    LoadRemainingLayouts();
    Step();
    EXPECT_FALSE(scene->m_photoMode.IsEntered()) << "message group 19 is not loaded";

    Message::MsgManager::GetInstance()->LoadFile(19, "RES:/text/photo19.fmsg");
    LoadAll();
    Layout::GetPhotoModeSetting()->LoadTexture();
    Step();
    EXPECT_FALSE(scene->m_photoMode.IsEntered()) << "the panel's texture list is still loading";
    EXPECT_EQ(scene->m_step, &Impl::StepEnterPhotoMode);

    // The texture list's file does not exist: its failure ends the wait.
    LoadAndSetUp();
    Step();
    EXPECT_TRUE(scene->m_photoMode.IsEntered());
    EXPECT_EQ(scene->m_photoMode.GetState(), PM::PhotoModeController::CameraPage) << "started";
    EXPECT_EQ(scene->m_step, &Impl::StepPhotoMode);
    EXPECT_EQ(scene->m_submit, &Impl::SubmitPhotoModeFrame);
    EXPECT_EQ(fade->Fade().GetState(), Layout::LayoutCommonFade::kUncovering) << "the fade-in starts";
    EXPECT_EQ(fade->Fade().drawPriority, 12);
}

TEST_F(IngamePhotoModeTest, TheControllerIsEnteredOnceAndStartedOnlyAfterTheFade)
{
    LoadRemainingLayouts();
    Layout::GetPhotoModeSetting()->LoadTexture();
    LoadAndSetUp();
    fade->Fade().StartFadeOutBlack(10, 12);
    Step();
    EXPECT_TRUE(scene->m_photoMode.IsEntered());
    EXPECT_EQ(scene->m_photoMode.GetState(), PM::PhotoModeController::Inactive) << "not started while fading";
    Step();
    EXPECT_EQ(scene->m_step, &Impl::StepEnterPhotoMode);
    RunFade();
    Step();
    EXPECT_EQ(scene->m_step, &Impl::StepPhotoMode);
    EXPECT_EQ(scene->m_photoMode.GetState(), PM::PhotoModeController::CameraPage);
}

TEST_F(IngamePhotoModeTest, TheEndUnlocksAchievement37FadesOutAndLeavesWithTheFlagCleared)
{
    testsupport::AchievementPlatformScope platform;
    ASSERT_TRUE(platform.Start());
    EnterAndStart();
    Game::SceneFlow::SetPhotoModeActive(true);
    Step();
    EXPECT_EQ(scene->m_step, &Impl::StepPhotoMode) << "photo mode runs";

    Step({PM::kToggleMenuAction});
    Step({PM::kMenuBackAction});
    ASSERT_EQ(scene->m_photoMode.GetState(), PM::PhotoModeController::QuitQuestion);
    ASSERT_TRUE(window.IsOpen());
    window.Close(true);
    window.Update();
    window.Update();
    window.firstResult = true;
    window.secondResult = false;
    platform.TakeCalls();
    Step();
    EXPECT_TRUE(platform.Unlocks(platform.TakeCalls(), 37));
    EXPECT_EQ(scene->m_step, &Impl::StepLeavePhotoMode);
    EXPECT_EQ(fade->Fade().GetState(), Layout::LayoutCommonFade::kCovering);

    Step();
    EXPECT_TRUE(scene->m_photoMode.IsEntered()) << "left only behind the cover";
    RunFade();
    ASSERT_TRUE(fade->Fade().IsCovered());
    Step();
    EXPECT_FALSE(scene->m_photoMode.IsEntered());
    EXPECT_FALSE(Game::SceneFlow::IsPhotoModeActive());
    EXPECT_EQ(scene->m_step, &Impl::StepPlay);
    EXPECT_EQ(scene->m_submit, &Impl::SubmitPlayFrame);
    EXPECT_EQ(fade->Fade().GetState(), Layout::LayoutCommonFade::kUncovering);
}

}  // namespace
