// The photo-mode controller over the loaded photo-mode layouts, an
// installed message window and text window, a recording photo camera and
// a scripted pad: entering and starting, the notice shown once, the quit
// question from either page and its two answers, the menu toggle, the
// character pages' moves, and a second entry after leaving.
#include "game/photo_mode/photo_mode_controller.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/photo_mode/photo_mode_io.h"
#include "game/story/story_manager.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "prg/game/photo_mode/photo_mode_menu_rig.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"
#include "support/game/recording_camera.h"
#include "support/milestone_lines.h"

namespace {

using Game::Camera::CameraManager;
using Game::PhotoMode::PhotoModeController;
using Game::PhotoMode::PhotoModeMenu;
namespace PM = Game::PhotoMode;

constexpr float kPhotoFrameStep = 1.0f / 60.0f;
// The posed characters' slow-move toggle.
constexpr int32_t kSlowMoveAction = 13;

class PhotoModeControllerTest : public phototest::PhotoModeMenuRig {
protected:
    void SetUp() override
    {
        PhotoModeMenuRig::SetUp();
        Layout::SetCommonWindow(&window);
        textWindow.Setup();
        Layout::SetIngameTextWindow(&textWindow);
        SetNotice(0);
    }
    void TearDown() override
    {
        if (controller.IsEntered())
            controller.Exit();
        controller.Destroy();
        SetNotice(0);
        CameraManager::SetPhotoModeFrozen(false);
        Layout::SetIngameTextWindow(nullptr);
        Layout::SetCommonWindow(nullptr);
        PhotoModeMenuRig::TearDown();
    }
    static void SetNotice(uint8_t flag) { Game::Story::StoryManager::GetInstance()->SetSavedExtraByte(flag); }
    void EnterAndStart()
    {
        controller.Enter();
        controller.Start();
    }
    // One frame with these actions pressed; what Update answered.
    bool Step(std::initializer_list<int32_t> actions = {})
    {
        io.pressed = actions;
        const bool running = controller.Update(kPhotoFrameStep);
        io.pressed.clear();
        window.Update();
        return running;
    }
    // Answers the open message window; the message it showed (-1 when none
    // is open).
    int32_t Answer(bool yes)
    {
        if (!window.IsOpen())
            return -1;
        const int32_t message = window.GetMessageId();
        window.Close(true);
        window.Update();
        window.Update();
        window.firstResult = yes;
        window.secondResult = !yes;
        return message;
    }
    void TakeSounds(const std::vector<int32_t>& expected, const char* what)
    {
        EXPECT_EQ(io.sounds, expected) << what;
        io.sounds.clear();
    }
    // The photo camera's eye moves to x; the characters take it when they update.
    void MarkCameraEye(float x) { camera.view.eye = Math::Vector4{x, 0.0f, 0.0f, 1.0f}; }
    bool CharactersSawEye(float x) { return controller.GetCharacters().GetCameraView().eye.x == x; }
    Layout::LayoutBase* Setting() const { return Layout::GetPhotoModeSetting(); }
    Layout::LayoutBase* Key() const { return Layout::GetPhotoModeKey(); }
    // One frame with the menu's "right" pulsing: on the camera page the
    // filter goes from kind 0 to kind 2.
    bool StepRight()
    {
        io.repeated = {PM::kMenuRightAction};
        const bool running = Step();
        io.repeated.clear();
        return running;
    }
    // Opens the character pages from the camera page, once it has slid in.
    void GoToCharacterPages()
    {
        FinishAnimations({"setting_camera_FI", "setting_camera_FO"});
        Step({PM::kCharacterPagesAction});
        ASSERT_EQ(controller.GetState(), PhotoModeController::CharacterPage);
        TakeSounds({PM::kPageSound}, "page switch");
    }

    Layout::LayoutCommonWindow window{nullptr};
    Layout::LayoutIngameWindow textWindow;
    testsupport::RecordingCamera camera{Game::Camera::kCameraModePhotoMode};
    testsupport::ModeCameraScope cameraScope{Game::Camera::kCameraModePhotoMode, &camera};
    PhotoModeController controller;
};

TEST_F(PhotoModeControllerTest, ConstructedItIsInactiveWithEmptyParts)
{
    EXPECT_EQ(controller.GetState(), PhotoModeController::Inactive);
    EXPECT_EQ(controller.GetPreviousState(), PhotoModeController::Inactive);
    EXPECT_FALSE(controller.IsEntered());
    EXPECT_EQ(controller.GetSettingLayout(), nullptr);
    EXPECT_EQ(controller.GetFilter().GetBlurIndex(), 10);
    EXPECT_EQ(controller.GetGhostPhenomenon().GetStyle(), -1);
    EXPECT_EQ(controller.GetMenu().GetPage(), PhotoModeMenu::kNoPage);
}

TEST_F(PhotoModeControllerTest, EnterHidesThePanelStartsTheCameraAndSetsUpThePartsAndStartBringsTheMenuIn)
{
    controller.Enter();
    EXPECT_TRUE(controller.IsEntered());
    EXPECT_EQ(controller.GetSettingLayout(), Setting());
    EXPECT_EQ(controller.GetKeyLayout(), Key());
    for (const char* pane : {"root", "frame", "setting_chara", "list_npc", "list_pc", "list_npc_nocost"})
        EXPECT_FALSE(PaneShown(Setting(), pane)) << pane;
    EXPECT_TRUE(window.noBackdrop);
    EXPECT_TRUE(CameraManager::IsPhotoModeActive());
    ASSERT_FALSE(camera.calls.empty());
    EXPECT_EQ(camera.calls.back().kind, testsupport::CameraCall::kEnter);
    EXPECT_EQ(controller.GetFilter().GetOverlay(0), Overlay(0)) << "the filter is initialised";
    EXPECT_EQ(controller.GetFilter().GetPhenomenon(), &controller.GetGhostPhenomenon());
    EXPECT_NE(controller.GetCharacters().GetHeldItemBankState(), PM::PhotoModeCharacters::kHeldItemsNotSetUp)
        << "the characters are set up";
    EXPECT_EQ(controller.GetMenu().GetPage(), PhotoModeMenu::kCameraPage);
    EXPECT_TRUE(controller.GetMenu().IsVisible());
    EXPECT_GE(controller.GetGhostPhenomenon().GetStyle(), 0) << "prepared: a style is drawn";
    EXPECT_LE(controller.GetGhostPhenomenon().GetStyle(), 3);
    EXPECT_TRUE(Sound::GameSoundManager::GetBgmControl().IsPhotoMode());
    EXPECT_FALSE(Playing(Setting(), "IN"));

    controller.Start();
    EXPECT_EQ(controller.GetState(), PhotoModeController::CameraPage);
    EXPECT_EQ(controller.GetPreviousState(), PhotoModeController::Inactive);
    EXPECT_TRUE(Playing(Setting(), "IN"));
    EXPECT_TRUE(PaneShown(Setting(), "root"));
    EXPECT_TRUE(Playing(Key(), "IN"));
    // The spirit filter on: the phenomenon's update chooses one (some row
    // matches at every time of day) and raises the BGM's phenomenon flag.
    MarkCameraEye(11.0f);
    controller.GetFilter().SetFilterTags(1);
    EXPECT_TRUE(Step());
    EXPECT_TRUE(CharactersSawEye(11.0f)) << "the characters update";
    EXPECT_NE(controller.GetGhostPhenomenon().GetState(), Game::PhotoMode::GhostPhenomenon::kIdle);
    EXPECT_TRUE(Sound::GameSoundManager::GetBgmControl().IsPhotoMusic());
    EXPECT_TRUE(StepRight());
    EXPECT_EQ(controller.GetFilter().GetKind(), 2) << "the camera page has the input";
}

TEST_F(PhotoModeControllerTest, BackWithTheMenuHiddenAsksFromEitherPageAndNoReturnsToThatPage)
{
    struct Case {
        const char* name;
        bool characterPages;
        bool declineWithBack;
    };
    for (const Case& c : {Case{"camera page, no", false, false}, Case{"camera page, back", false, true},
                          Case{"character pages, no", true, false}, Case{"character pages, back", true, true}}) {
        EnterAndStart();
        if (c.characterPages)
            GoToCharacterPages();
        const int32_t page = controller.GetState();
        Step({PM::kToggleMenuAction});
        EXPECT_FALSE(controller.GetMenu().IsVisible()) << c.name;
        TakeSounds({PM::kPageSound}, c.name);

        Step({PM::kMenuBackAction});
        EXPECT_EQ(controller.GetState(), PhotoModeController::QuitQuestion) << c.name;
        EXPECT_EQ(controller.GetPreviousState(), page) << c.name;
        EXPECT_TRUE(window.IsOpen()) << c.name;
        EXPECT_EQ(window.GetMessageId(), PM::kQuitQuestionMessage) << c.name;
        EXPECT_EQ(window.GetCursor(), 1) << c.name << ": the cursor starts on no";
        EXPECT_TRUE(CameraManager::IsPhotoModeFrozen()) << c.name;
        TakeSounds({PM::kBackSound}, c.name);
        MarkCameraEye(12.0f);
        EXPECT_TRUE(Step()) << c.name << ": waiting";
        EXPECT_FALSE(CharactersSawEye(12.0f)) << c.name << ": nothing else runs";

        if (c.declineWithBack) {
            EXPECT_TRUE(Step({PM::kMenuBackAction})) << c.name;
            TakeSounds({PM::kBackSound}, c.name);
        } else {
            Answer(false);
            EXPECT_TRUE(Step()) << c.name;
            TakeSounds({}, c.name);
        }
        EXPECT_EQ(controller.GetState(), page) << c.name;
        EXPECT_EQ(controller.GetPreviousState(), PhotoModeController::Inactive) << c.name;
        EXPECT_EQ(CameraManager::IsPhotoModeFrozen(), c.characterPages)
            << c.name << ": the camera moves again only on the camera page";
        Step();
        EXPECT_FALSE(window.IsOpen()) << c.name;
        controller.Exit();
    }
}

TEST_F(PhotoModeControllerTest, YesEndsPhotoModeOnceAndExitHandsEverythingBack)
{
    EnterAndStart();
    controller.GetFilter().SetFilterTags(14);
    Step({PM::kToggleMenuAction});
    Step({PM::kMenuBackAction});
    ASSERT_EQ(Answer(true), PM::kQuitQuestionMessage);
    EXPECT_FALSE(Step()) << "confirmed";
    EXPECT_TRUE(Playing(Setting(), "OUT"));
    EXPECT_TRUE(Playing(Key(), "OUT"));
    for (const char* pane : {"frame", "setting_chara", "setting_chara_list4", "list_npc", "list_pc"})
        EXPECT_FALSE(PaneShown(Setting(), pane)) << pane;
    EXPECT_EQ(controller.GetGhostPhenomenon().GetStyle(), -1) << "stopped";
    EXPECT_FALSE(testsupport::StoredPostEffect(Graphics::PostEffect::kCategoryColorCorrection, 2))
        << "the filter's effects are cancelled";

    controller.Exit();
    EXPECT_EQ(controller.GetState(), PhotoModeController::Inactive);
    EXPECT_FALSE(controller.IsEntered());
    EXPECT_FALSE(CameraManager::IsPhotoModeActive());
    EXPECT_EQ(camera.calls.back().kind, testsupport::CameraCall::kLeave);
    EXPECT_FALSE(CameraManager::IsPhotoModeFrozen());
    EXPECT_FALSE(window.noBackdrop);
    EXPECT_FALSE(Sound::GameSoundManager::GetBgmControl().IsPhotoMode());
    EXPECT_EQ(controller.GetFilter().GetKind(), 0);
    EXPECT_EQ(controller.GetFilter().GetOverlay(0), nullptr);
    EXPECT_EQ(controller.GetCharacters().GetHeldItemBankState(), PM::PhotoModeCharacters::kHeldItemsNotSetUp)
        << "the characters are restored";
    EXPECT_FALSE(Playing(Setting(), "camera_cursor_LOOP")) << "the menu is reset";
}

TEST_F(PhotoModeControllerTest, TheNoticeKeepsTheMenuHiddenUntilItIsReadAndShowsOnlyOnce)
{
    SetNotice(1);
    EnterAndStart();
    EXPECT_EQ(controller.GetState(), PhotoModeController::Notice);
    EXPECT_TRUE(textWindow.IsMessageShowing(PM::kNoticeMessage));
    io.repeated = {PM::kMenuRightAction};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Step({PM::kToggleMenuAction, PM::kMenuBackAction}));
    io.repeated.clear();
    EXPECT_EQ(controller.GetState(), PhotoModeController::Notice);
    EXPECT_EQ(controller.GetFilter().GetKind(), 0) << "the menu takes no input under the notice";
    EXPECT_FALSE(PaneShown(Setting(), "root"));
    EXPECT_FALSE(Playing(Setting(), "IN"));
    EXPECT_FALSE(Playing(Key(), "IN"));
    EXPECT_TRUE(controller.GetMenu().IsVisible()) << "not toggled under the notice";
    TakeSounds({}, "nothing under the notice");
    EXPECT_FALSE(window.IsOpen());
    MarkCameraEye(13.0f);
    EXPECT_TRUE(Step());
    EXPECT_TRUE(CharactersSawEye(13.0f)) << "the characters still update";

    textWindow.ResetMessage();
    StepRight();
    EXPECT_EQ(controller.GetState(), PhotoModeController::CameraPage);
    EXPECT_EQ(controller.GetPreviousState(), PhotoModeController::Inactive);
    EXPECT_TRUE(Playing(Setting(), "IN"));
    EXPECT_TRUE(PaneShown(Setting(), "root"));
    EXPECT_TRUE(Playing(Key(), "IN"));
    EXPECT_EQ(Game::Story::StoryManager::GetInstance()->GetSavedExtraByte(), 0) << "cleared";
    EXPECT_EQ(controller.GetFilter().GetKind(), 2) << "the camera page runs in the same frame";

    controller.Exit();
    EnterAndStart();
    EXPECT_EQ(controller.GetState(), PhotoModeController::CameraPage) << "shown only once";
}

TEST_F(PhotoModeControllerTest, TheMenuToggleWorksOnBothPagesAndAHiddenMenuTakesNoInput)
{
    EnterAndStart();
    for (bool characterPages : {false, true}) {
        if (characterPages)
            GoToCharacterPages();
        Step({PM::kToggleMenuAction});
        EXPECT_FALSE(controller.GetMenu().IsVisible()) << characterPages;
        EXPECT_FALSE(PaneShown(Key(), "root")) << characterPages;
        const int32_t state = controller.GetState();
        io.repeated = {PM::kMenuRightAction};
        Step({PM::kCharacterPagesAction});
        io.repeated.clear();
        EXPECT_EQ(controller.GetState(), state) << characterPages << ": hidden, no page switch";
        EXPECT_EQ(controller.GetFilter().GetKind(), 0) << characterPages << ": hidden, no input";
        Step({PM::kToggleMenuAction});
        EXPECT_TRUE(controller.GetMenu().IsVisible()) << characterPages;
        EXPECT_TRUE(PaneShown(Key(), "root")) << characterPages;
        TakeSounds({PM::kPageSound, PM::kPageSound}, characterPages ? "character pages" : "camera page");
    }
}

TEST_F(PhotoModeControllerTest, TheCharacterPagesMoveTheSelectedSlotAndTheirBackReturnsToTheCameraPage)
{
    // Moving a slot reads the slow-move toggle first (SE 384): it shows
    // which frames moved a slot.
    PM::PhotoModeCharacters& characters = controller.GetCharacters();
    EnterAndStart();
    Step({kSlowMoveAction});
    EXPECT_FALSE(characters.IsSlowMove()) << "not on the camera page";
    TakeSounds({}, "camera page");
    GoToCharacterPages();
    EXPECT_TRUE(CameraManager::IsPhotoModeFrozen()) << "the menu pauses the camera";
    EXPECT_TRUE(Playing(Setting(), "setting_camera_FO"));
    EXPECT_FALSE(characters.IsSlowMove()) << "the switching frame belongs to the camera page";
    Step({kSlowMoveAction});
    EXPECT_FALSE(characters.IsSlowMove()) << "the NPC list has no slot selected";
    TakeSounds({}, "NPC list");

    Step({PM::kMenuBackAction});
    EXPECT_EQ(controller.GetState(), PhotoModeController::CharacterPage) << "no switch while a slide plays";
    TakeSounds({}, "a refused back sounds nothing");
    FinishAnimations({"setting_camera_FO", "list_npc_FI"});

    Step({PM::kMenuDecideAction});
    ASSERT_EQ(controller.GetMenu().GetSelectedPlayerSlot(), 0) << "the player's row opens its settings";
    io.sounds.clear();
    Step({kSlowMoveAction});
    EXPECT_TRUE(characters.IsSlowMove()) << "the player slot moved";
    TakeSounds({PM::kCursorSound}, "slow move");

    Step({PM::kMenuBackAction});
    // Down as a press and as a repeat pulse: a pulse begins with the press.
    io.repeated = {PM::kMenuDownAction};
    Step({PM::kMenuDownAction});
    io.repeated.clear();
    Step({PM::kMenuDecideAction});
    ASSERT_EQ(controller.GetMenu().GetSelectedNpcSlot(), 0) << "the first NPC row opens NPC slot 0";
    io.sounds.clear();
    Step({kSlowMoveAction});
    EXPECT_FALSE(characters.IsSlowMove()) << "NPC slot 0 moved";
    TakeSounds({PM::kCursorSound}, "slow move off");

    Step({PM::kMenuBackAction});
    ASSERT_EQ(controller.GetMenu().GetCharacterPage().GetSubPage(), PM::PhotoModeCharacterPage::kNpcList);
    io.sounds.clear();
    Step({PM::kMenuBackAction, kSlowMoveAction});
    EXPECT_EQ(controller.GetState(), PhotoModeController::CameraPage);
    EXPECT_FALSE(CameraManager::IsPhotoModeFrozen());
    TakeSounds({PM::kBackSound, PM::kBackSound}, "the list's back, then the page switch");
    EXPECT_FALSE(characters.IsSlowMove()) << "off the character pages nothing moves";
}

TEST_F(PhotoModeControllerTest, TheCameraPagesBackAsksAndAnOpenWindowIsNotAskedOver)
{
    EnterAndStart();
    // The question is told as it opens (a pad script waits for it before it
    // answers), and not for a back that asks nothing.
    testsupport::MilestoneLines milestones({" page"});
    Step({PM::kMenuBackAction});
    EXPECT_EQ(controller.GetState(), PhotoModeController::QuitQuestion);
    TakeSounds({PM::kBackSound}, "quit question");
    EXPECT_EQ(milestones.Take(), std::vector<std::string>{"photo mode: leave question opens"});
    Answer(false);
    Step();
    ASSERT_EQ(controller.GetState(), PhotoModeController::CameraPage);

    Layout::OpenCommonWindow(1234, 3, -1, 0);
    milestones.Take();
    Step({PM::kMenuBackAction});
    EXPECT_EQ(controller.GetState(), PhotoModeController::CameraPage) << "another window is open";
    EXPECT_EQ(window.GetMessageId(), 1234);
    EXPECT_FALSE(CameraManager::IsPhotoModeFrozen());
    TakeSounds({}, "nothing asked");
    EXPECT_EQ(milestones.Take(), std::vector<std::string>{}) << "nothing asked";
}

TEST_F(PhotoModeControllerTest, EveryFrameRenewsTheFiltersColour)
{
    EnterAndStart();
    controller.GetFilter().SetFilterTags(15);
    postEffects.Clear();
    Step();
    EXPECT_TRUE(testsupport::StoredPostEffect(Graphics::PostEffect::kCategoryColorCorrection, 2));
}

TEST_F(PhotoModeControllerTest, ASecondEntryStartsAfresh)
{
    EnterAndStart();
    controller.GetFilter().SetFilterTags(7);
    controller.GetFilter().SetDistanceIndex(2);
    controller.GetFilter().SetBlurIndex(19);
    GoToCharacterPages();
    Step({PM::kToggleMenuAction});
    Step({PM::kMenuBackAction});
    Answer(true);
    ASSERT_FALSE(Step());
    controller.Exit();

    EnterAndStart();
    EXPECT_EQ(controller.GetState(), PhotoModeController::CameraPage);
    EXPECT_EQ(controller.GetFilter().GetKind(), 0);
    EXPECT_EQ(controller.GetFilter().GetDistanceIndex(), 10);
    EXPECT_EQ(controller.GetFilter().GetBlurIndex(), 10);
    EXPECT_EQ(controller.GetFilter().GetOverlay(3), Overlay(3));
    EXPECT_TRUE(ShownOverlays().empty());
    EXPECT_NE(controller.GetCharacters().GetHeldItemBankState(), PM::PhotoModeCharacters::kHeldItemsNotSetUp)
        << "set up again";
    EXPECT_EQ(controller.GetMenu().GetPage(), PhotoModeMenu::kCameraPage);
    EXPECT_TRUE(controller.GetMenu().IsVisible());
    EXPECT_FALSE(CameraManager::IsPhotoModeFrozen());
    EXPECT_TRUE(Step());
}

}  // namespace
