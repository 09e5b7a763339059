// The photo-mode menu on the photo-mode layouts: its set-up (fixed texts,
// the camera page sliding in, the guide), the guide rewritten when input
// device 0 comes or goes, page switches refused while a slide plays and
// pausing the photo camera, showing and hiding, and the reset on leaving.
#include "game/photo_mode/menu/photo_mode_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/camera/camera_manager.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/photo_mode_filter.h"
#include "game/photo_mode/photo_mode_io.h"
#include "prg/game/photo_mode/photo_mode_menu_rig.h"

namespace {

using Game::Camera::CameraManager;
using Game::PhotoMode::PhotoModeMenu;
namespace PM = Game::PhotoMode;

constexpr float kMenuStep = 1.0f / 60.0f;
// What the guide's first camera row reads with a pad and with the keys.
constexpr char16_t kPadFirstRow[] = u"24 19027";
constexpr char16_t kKeysFirstRow[] = u"21209 21210 19027";

class PhotoModeMenuTest : public phototest::PhotoModeMenuRig {
protected:
    void SetUp() override
    {
        PhotoModeMenuRig::SetUp();
        filter.Initialize(nullptr);
    }
    void TearDown() override
    {
        menu.Reset();
        menu.Destroy();
        filter.Reset();
        CameraManager::SetPhotoModeFrozen(false);
        PhotoModeMenuRig::TearDown();
    }
    void SetupMenu() { menu.Setup(Layout::GetPhotoModeSetting(), Layout::GetPhotoModeKey(), &filter, &characters); }
    static Layout::LayoutBase* Setting() { return Layout::GetPhotoModeSetting(); }
    static Layout::LayoutBase* Key() { return Layout::GetPhotoModeKey(); }
    static std::u16string FirstGuideRow() { return Text(Key(), "text_00"); }
    static void FinishSlides() { FinishAnimations({"setting_camera_FI", "setting_camera_FO"}); }

    PM::PhotoModeFilter filter;
    PM::PhotoModeCharacters characters;
    PhotoModeMenu menu;
};

TEST_F(PhotoModeMenuTest, SetupWritesTheFixedTextsAndSlidesTheCameraPageInWithItsGuide)
{
    io.device = true;
    SetupMenu();
    EXPECT_EQ(menu.GetPage(), PhotoModeMenu::kCameraPage);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_TRUE(menu.HasDeviceGuide());
    EXPECT_TRUE(PaneShown(Setting(), "setting_camera"));
    EXPECT_TRUE(PaneShown(Key(), "root"));
    EXPECT_TRUE(Playing(Setting(), "setting_camera_FI"));
    EXPECT_TRUE(menu.IsSliding());
    const std::pair<const char*, int32_t> texts[] = {
        {"text_camera_00_00", 19000},       {"text_camera_02_00", 19003},      {"text_camera_05_00", 19006},
        {"text_npc_head_00_00", 19014},     {"text_npc_04_00", 19016},         {"text_npc_00_01", 19022},
        {"text_npc_nocost_07_01", 19022},   {"text_chara_01_01", 19012},       {"text_chara_02_01", 19016},
        {"text_chara_00_00_list4", 19010},  {"text_chara_03_01_list4", 19016}, {"text_camera_00_01", 19068}};
    for (const auto& [pane, message] : texts)
        EXPECT_EQ(Text(Setting(), pane), Message(message)) << pane;
    EXPECT_EQ(FirstGuideRow(), kPadFirstRow);
    EXPECT_FLOAT_EQ(AnimationFrame(Key(), "win_size_1_11"), 11.0f);
}

TEST_F(PhotoModeMenuTest, TheGuideFollowsInputDeviceZeroWhileTheMenuIsShown)
{
    SetupMenu();
    EXPECT_EQ(FirstGuideRow(), kKeysFirstRow);
    io.device = true;
    EXPECT_EQ(menu.Update(kMenuStep), PhotoModeMenu::kNothing);
    EXPECT_EQ(FirstGuideRow(), kPadFirstRow) << "connected: rewritten at once";
    io.device = false;
    menu.Update(kMenuStep);
    EXPECT_EQ(FirstGuideRow(), kKeysFirstRow) << "removed";

    menu.SetVisible(false);
    io.device = true;
    menu.Update(kMenuStep);
    EXPECT_EQ(FirstGuideRow(), kKeysFirstRow) << "hidden: left as it is";
    menu.SetVisible(true);
    menu.Update(kMenuStep);
    EXPECT_EQ(FirstGuideRow(), kPadFirstRow) << "shown again";
}

TEST_F(PhotoModeMenuTest, APageSwitchIsRefusedWhileASlidePlaysAndPausesTheCameraOnTheCharacterPages)
{
    SetupMenu();
    EXPECT_FALSE(menu.SwitchPage(PhotoModeMenu::kCharacterPages)) << "the camera page still slides in";
    EXPECT_EQ(menu.GetPage(), PhotoModeMenu::kCameraPage);
    EXPECT_FALSE(CameraManager::IsPhotoModeFrozen());
    FinishSlides();
    EXPECT_FALSE(menu.SwitchPage(PhotoModeMenu::kCameraPage)) << "already current";

    ASSERT_TRUE(menu.SwitchPage(PhotoModeMenu::kCharacterPages));
    EXPECT_EQ(menu.GetPage(), PhotoModeMenu::kCharacterPages);
    EXPECT_TRUE(Playing(Setting(), "setting_camera_FO"));
    EXPECT_TRUE(CameraManager::IsPhotoModeFrozen());
    EXPECT_FALSE(menu.SwitchPage(PhotoModeMenu::kCameraPage)) << "the camera page still slides out";
    FinishSlides();

    io.repeated = {PM::kMenuRightAction};
    menu.Update(kMenuStep);
    io.repeated.clear();
    EXPECT_EQ(filter.GetKind(), 0) << "the camera page takes no input off its page";

    ASSERT_TRUE(menu.SwitchPage(PhotoModeMenu::kCameraPage));
    EXPECT_TRUE(Playing(Setting(), "setting_camera_FI"));
    EXPECT_TRUE(PaneShown(Setting(), "setting_camera"));
    EXPECT_FALSE(CameraManager::IsPhotoModeFrozen());
    EXPECT_EQ(FirstGuideRow(), kKeysFirstRow);
    io.repeated = {PM::kMenuRightAction};
    EXPECT_EQ(menu.Update(kMenuStep), PhotoModeMenu::kHandled);
    EXPECT_EQ(filter.GetKind(), 2) << "the camera page has the input";
    EXPECT_FALSE(menu.SwitchPage(7)) << "no such page";
}

TEST_F(PhotoModeMenuTest, TheCharacterPagesSlideInOnTheNpcListWithItsGuide)
{
    io.device = true;
    SetupMenu();
    ASSERT_EQ(menu.GetCharacterPage().GetSubPage(), PM::PhotoModeCharacterPage::kNpcList);
    FinishSlides();
    ASSERT_TRUE(menu.SwitchPage(PhotoModeMenu::kCharacterPages));
    EXPECT_TRUE(PaneShown(Setting(), "list_npc"));
    EXPECT_TRUE(Playing(Setting(), "list_npc_FI"));
    for (int32_t row = 0; row < 7; ++row)
        EXPECT_FALSE(PaneShown(Key(), phototest::RowName("%02d", row).c_str())) << row;
    EXPECT_EQ(Text(Key(), "text_07"), u"24 19040") << "the NPC list's rows, pad form";
    EXPECT_FLOAT_EQ(AnimationFrame(Key(), "win_size_1_11"), 4.0f);
    EXPECT_EQ(menu.GetSelectedNpcSlot(), -1) << "the NPC list selects no slot";
    EXPECT_EQ(menu.GetSelectedPlayerSlot(), -1);

    FinishAnimations({"setting_camera_FO", "list_npc_FI"});
    ASSERT_TRUE(menu.SwitchPage(PhotoModeMenu::kCameraPage));
    EXPECT_TRUE(Playing(Setting(), "list_npc_FO"));
    EXPECT_TRUE(PaneShown(Key(), "00"));
    EXPECT_FLOAT_EQ(AnimationFrame(Key(), "win_size_1_11"), 11.0f);
}

TEST_F(PhotoModeMenuTest, ABackOnTheNpcListWaitsForTheMenusSlideAndSoundsNothingMeanwhile)
{
    SetupMenu();
    FinishSlides();
    ASSERT_TRUE(menu.SwitchPage(PhotoModeMenu::kCharacterPages));
    io.TakeSounds();
    ASSERT_TRUE(menu.IsSliding());
    io.pressed = {PM::kMenuBackAction};
    EXPECT_EQ(menu.Update(kMenuStep), PhotoModeMenu::kNothing);
    EXPECT_TRUE(io.TakeSounds().empty()) << "the menu would refuse the switch";
    FinishAnimations({"setting_camera_FO", "list_npc_FI"});
    EXPECT_EQ(menu.Update(kMenuStep), PhotoModeMenu::kBack);
    EXPECT_EQ(io.TakeSounds(), std::vector<int32_t>{PM::kBackSound});
    EXPECT_TRUE(menu.SwitchPage(PhotoModeMenu::kCameraPage));
}

TEST_F(PhotoModeMenuTest, DestroyForgetsEveryPartsHandlesSoReleasedLayoutsAreNotReached)
{
    SetupMenu();
    FinishSlides();
    ASSERT_TRUE(menu.SwitchPage(PhotoModeMenu::kCharacterPages));
    ASSERT_TRUE(Playing(Setting(), "list_npc_FI"));
    menu.Destroy();
    Setting()->GetLayoutInstance()->SetLayout(nullptr);
    Key()->GetLayoutInstance()->SetLayout(nullptr);
    queue->ProcessData();
    EXPECT_EQ(menu.GetPage(), PhotoModeMenu::kNoPage);
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_FALSE(menu.IsSliding());
    menu.Reset();
    io.device = true;
    io.repeated = {PM::kMenuDownAction};
    io.pressed = {PM::kMenuBackAction};
    EXPECT_EQ(menu.Update(kMenuStep), PhotoModeMenu::kNothing);
    menu.SetVisible(true);
    EXPECT_TRUE(io.TakeSounds().empty());
}

TEST_F(PhotoModeMenuTest, HidingTheCameraPageHidesItsPanesAndTheGuide)
{
    SetupMenu();
    menu.SetVisible(false);
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_FALSE(PaneShown(Setting(), "setting_camera"));
    EXPECT_FALSE(PaneShown(Key(), "root"));
    menu.SetVisible(true);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_TRUE(PaneShown(Setting(), "setting_camera"));
    EXPECT_TRUE(PaneShown(Key(), "root"));
}

TEST_F(PhotoModeMenuTest, ResetStopsThePagesAnimationsAndASecondSetupStartsAfresh)
{
    SetupMenu();
    ASSERT_TRUE(Playing(Setting(), "camera_cursor_LOOP"));
    io.repeated = {PM::kMenuDownAction};
    menu.Update(kMenuStep);
    io.repeated.clear();
    ASSERT_EQ(menu.GetCameraPage().GetCursor(), 1);
    menu.Reset();
    EXPECT_FALSE(Playing(Setting(), "camera_cursor_LOOP"));
    EXPECT_FLOAT_EQ(AnimationFrame(Setting(), "camera_cursor_POS"), 0.0f) << "rewound";

    filter.Reset();
    filter.Initialize(nullptr);
    SetupMenu();
    EXPECT_EQ(menu.GetPage(), PhotoModeMenu::kCameraPage);
    EXPECT_EQ(menu.GetCameraPage().GetCursor(), 0);
    EXPECT_TRUE(Playing(Setting(), "camera_cursor_LOOP"));
}

}  // namespace
