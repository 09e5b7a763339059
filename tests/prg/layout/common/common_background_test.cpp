// The menu background: the character pictures, the light loop after the
// entry, the drops' second loop on the 900th counted step only once, the
// character fades in the states that take them, and the screen state that
// keeps it from being drawn.
#include "layout/common/common_background.h"

#include <gtest/gtest.h>

#include <memory>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "layout/layout_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/animation/animation.h"

namespace {

using Layout::CommonBackground;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using testsupport::MakePane;

class CommonBackgroundTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("cmn_bg_light", kPicturePane), MakePane("DROP_A", kPicturePane),
                         MakePane("DROP_B", kPicturePane), MakePane("chara_img_main", kPicturePane),
                         MakePane("chara_img_sub", kPicturePane)};
        rig.Build(0, root,
                  {layouttest::Animation("IN", 2), layouttest::Animation("OUT", 2),
                   layouttest::Animation("CHARA_FO", 2), layouttest::Animation("CHARA_FI", 2),
                   layouttest::Animation("light_loop", 40, true), layouttest::Animation("drop_loop_b", 4000, true)});
        background = std::make_unique<CommonBackground>(rig.Instance());
        background->Setup();
    }
    void TearDown() override
    {
        Game::Buddy::ClearBuddyCharacter();
        background.reset();
        rig.ReleaseAll();
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }
    void ShowFully(bool withCharacters)
    {
        background->Show(withCharacters);
        for (int32_t i = 0; i < 100 && background->GetState() == CommonBackground::kEntering; ++i)
            background->Update();
        ASSERT_EQ(background->GetState(), CommonBackground::kShown);
    }

    Layout::LayoutManager* manager = nullptr;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<CommonBackground> background;
};

TEST_F(CommonBackgroundTest, TheCharacterPicturesFollowShowAndTheCompanion)
{
    EXPECT_EQ(background->drawPriority, 6);
    background->Show(false);
    EXPECT_FALSE(rig.Visible("chara_img_main"));
    EXPECT_FALSE(rig.Visible("chara_img_sub"));
    background->Show(true);
    EXPECT_TRUE(rig.Visible("chara_img_main"));
    EXPECT_FALSE(rig.Visible("chara_img_sub")) << "no companion";
    Character::CharacterObject companion(7, 1, 0);  // portrait 3
    ASSERT_NE(Game::Buddy::SetBuddyCharacter(&companion), nullptr);
    background->Show(true);
    EXPECT_TRUE(rig.Visible("chara_img_sub"));
    Game::Buddy::ClearBuddyCharacter();
}

TEST_F(CommonBackgroundTest, TheLightLoopsAfterTheEntryAndTheDropsChangeOnceAfter900Steps)
{
    background->Show(false);
    background->Update();
    EXPECT_FALSE(rig.Playing("light_loop"));
    ShowFully(false);
    EXPECT_TRUE(rig.Playing("light_loop")) << "on the step that sees \"IN\" ended";
    for (int32_t i = 1; i < CommonBackground::kDropChangeSteps; ++i)
        background->Update();
    EXPECT_FALSE(rig.Playing("drop_loop_b"));
    EXPECT_EQ(background->GetShownFrames(), CommonBackground::kDropChangeSteps - 1);
    background->Update();
    ASSERT_TRUE(rig.Playing("drop_loop_b"));
    const float started = rig.FindAnimation("drop_loop_b")->GetFrame();
    for (int32_t i = 0; i < 10; ++i)
        background->Update();
    EXPECT_GT(rig.FindAnimation("drop_loop_b")->GetFrame(), started) << "not restarted";
    EXPECT_EQ(background->GetShownFrames(), CommonBackground::kDropChangeSteps);
}

TEST_F(CommonBackgroundTest, CharacterFadesOnlyWhereTheyApply)
{
    background->HideCharacters();
    EXPECT_EQ(background->GetState(), CommonBackground::kHidden);
    ShowFully(true);
    background->ShowCharacters();
    EXPECT_EQ(background->GetState(), CommonBackground::kShown) << "already shown";
    background->HideCharacters();
    EXPECT_EQ(background->GetState(), CommonBackground::kCharactersLeaving);
    for (int32_t i = 0; i < 20; ++i)
        background->Update();
    EXPECT_EQ(background->GetState(), CommonBackground::kCharactersAway);
    background->ShowCharacters();
    EXPECT_EQ(background->GetState(), CommonBackground::kCharactersEntering);
    background->Hide();
    background->HideCharacters();
    EXPECT_EQ(background->GetState(), CommonBackground::kLeaving) << "leaving: nothing";
    for (int32_t i = 0; i < 20; ++i)
        background->Update();
    EXPECT_EQ(background->GetState(), CommonBackground::kHidden);
}

TEST_F(CommonBackgroundTest, AtScreenStateFiveItRunsButIsNotQueued)
{
    ShowFully(false);
    background->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);
    manager->SetScreenState(5);
    ASSERT_EQ(manager->GetScreenState(), 5);
    const int32_t counted = background->GetShownFrames();
    background->Update();
    EXPECT_EQ(background->GetShownFrames(), counted + 1);
    background->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

}  // namespace
