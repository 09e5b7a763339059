// The art book scene over the real loaders and the art book's menu states
// (no layouts): it opens the art book and its menu, leaves for the out-game
// load scene once the menu has closed (at once, or 121 updates later with
// the delayed-leave flag), does not take an empty stack for a closed menu
// before the messages are loaded, closes the art book when it goes, and
// ends the flow when its implementation or its next transition cannot be
// allocated.
#include "app/scene/digital_art_book_scene.h"

#include <gtest/gtest.h>

#include "app/scene/outgame_load_scene.h"
#include "app/scene/scene_flow.h"
#include "system/singleton_ptr.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "menu/art_book/state_art_book_top.h"
#include "menu/menu_ids.h"
#include "menu/menu_state_manager.h"
#include "prg/app/scene/scene_holder_rig.h"
#include "qmgl/core/memory_allocator.h"
#include "prg/layout/art_book/digital_art_book_fixture.h"
#include "support/layout/menu_services_recorder.h"
#include "system/memory/arena_failure_countdown.h"

namespace {

using Game::DigitalArtBookScene;

class DigitalArtBookSceneTest : public artbooktest::ArtBookFixture {
protected:
    void SetUp() override
    {
        ArtBookFixture::SetUp();
        Game::SceneFlow::ResetSceneFlow();
        // Not the destination the art book leaves with.
        Game::SceneFlow::SetOutgameDestination(Game::SceneFlow::kDestinationMissionSelect);
    }
    void TearDown() override
    {
        scene.Clear();
        Game::SceneFlow::ResetSceneFlow();
        // The singleton was made on the layout arena: it goes before the arenas.
        System::SingletonPtr<Layout::DigitalArtBookManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        ArtBookFixture::TearDown();
    }
    DigitalArtBookScene* Scene() const { return scene.Current<DigitalArtBookScene>(); }
    Message::MsgManager* Messages() const { return Message::MsgManager::GetInstance(); }
    // Builds the scene and runs its first update, which starts the menu.
    void StartMenu()
    {
        scene.Start<DigitalArtBookScene>();
        ASSERT_NE(Scene(), nullptr);
        ASSERT_TRUE(scene.Update());
        ASSERT_EQ(Scene()->GetMenuStateManager()->GetCurrentId(), Menu::kStateDigitalArtBookTop);
    }
    // The top state goes back, as it does when the player leaves the book.
    void CloseMenu()
    {
        Menu::MenuStateManager* menus = Scene()->GetMenuStateManager();
        menus->RequestBack();
        menus->ApplyRequest();
    }
    bool LeftForTheTitle() const
    {
        return scene.LeftFor<Game::OutgameLoadScene>() &&
               Game::SceneFlow::GetOutgameDestination() == Game::SceneFlow::kDestinationTitleMenu;
    }

    testsupport::MenuServicesRecorder services;
    scenetest::SceneHolderRig scene;
};

TEST_F(DigitalArtBookSceneTest, OpeningLoadsTheArtBookMessagesAndClosingReleasesThem)
{
    WriteCaptionFiles("USen");
    const int64_t baseline = System::get_game_allocator()->GetUsedSize();
    StartMenu();
    StepUntilIdle();
    EXPECT_TRUE(Messages()->IsFileReady(Layout::kArtBookMessageSlot));
    EXPECT_TRUE(Messages()->IsFileReady(Layout::kArtBookSecondMessageSlot));

    scene.Clear();
    Settle();
    EXPECT_EQ(Messages()->GetFile(Layout::kArtBookMessageSlot), nullptr);
    EXPECT_EQ(Messages()->GetFile(Layout::kArtBookSecondMessageSlot), nullptr);
    EXPECT_EQ(System::get_game_allocator()->GetUsedSize(), baseline) << "the scene gave its arena back";
}

TEST_F(DigitalArtBookSceneTest, LeavingWaitsForTheDelayedLeaveFlag)
{
    struct Case {
        const char* name;
        bool delayed;
        int updatesAfterClosing;  // the update that returns the transition
    };
    // With the flag: 120 waiting updates, then the transition.
    const Case cases[] = {{"delayed leave", true, Game::kArtBookLeaveDelay + 1}, {"no delay", false, 1}};
    WriteCaptionFiles("USen");
    for (const Case& c : cases) {
        StartMenu();
        StepUntilIdle();
        Scene()->GetTopState()->SetLeaveDelayed(c.delayed);
        CloseMenu();
        ASSERT_TRUE(scene.Update()) << c.name << ": the update that sees the menu closed stays";
        EXPECT_EQ(Scene()->GetLeaveCountdown(), c.delayed ? Game::kArtBookLeaveDelay : 0) << c.name;

        EXPECT_EQ(scene.UpdateUntilLeaving(1000), c.updatesAfterClosing) << c.name;
        EXPECT_TRUE(LeftForTheTitle()) << c.name;
        scene.Clear();
        Game::SceneFlow::SetOutgameDestination(Game::SceneFlow::kDestinationMissionSelect);
    }
}

TEST_F(DigitalArtBookSceneTest, AnEmptyStackIsNoClosedMenuBeforeTheMessagesLoad)
{
    WriteCaptionFiles("USen");
    StartMenu();
    CloseMenu();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(scene.Update()) << i;
    EXPECT_EQ(Scene()->GetMenuStateManager()->GetStackDepth(), 0);

    StepUntilIdle();
    ASSERT_TRUE(scene.Update()) << "the menu is closed now";
    EXPECT_FALSE(scene.Update());
    EXPECT_TRUE(LeftForTheTitle());
}

TEST_F(DigitalArtBookSceneTest, MissingMessageFilesStillLetTheBookClose)
{
    StartMenu();
    StepUntilIdle();
    CloseMenu();
    EXPECT_EQ(scene.UpdateUntilLeaving(10), 2);
    EXPECT_TRUE(LeftForTheTitle());
}

TEST_F(DigitalArtBookSceneTest, AnImplementationThatCannotBeAllocatedEndsTheFlow)
{
    // Allocations from the game arena: 0 the transition, 1 the scene object,
    // 2 its implementation.
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, 2));
    scene.Start<DigitalArtBookScene>();
    System::SetArenaFailureCountdown(System::kArenaGame, -1);
    ASSERT_NE(Scene(), nullptr);
    EXPECT_EQ(Scene()->GetMenuStateManager(), nullptr);

    scene.RunSceneStep();
    EXPECT_EQ(scene.holder.scene, nullptr) << "the end transition emptied the slot";
    EXPECT_EQ(Messages()->GetFile(Layout::kArtBookMessageSlot), nullptr) << "no book was opened";
}

TEST_F(DigitalArtBookSceneTest, ALeaveTransitionThatCannotBeAllocatedEndsTheFlow)
{
    WriteCaptionFiles("USen");
    StartMenu();
    StepUntilIdle();
    Scene()->GetTopState()->SetLeaveDelayed(false);
    CloseMenu();
    ASSERT_TRUE(scene.Update()) << "the update that sees the menu closed stays";

    // The out-game load transition fails; the end transition after it does not.
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, 0));
    EXPECT_FALSE(scene.Update());
    System::SetArenaFailureCountdown(System::kArenaGame, -1);
    EXPECT_TRUE(scene.Ended());
    EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), Game::SceneFlow::kDestinationMissionSelect)
        << "no destination without a transition";
    EXPECT_EQ(Scene()->GetLeaveCountdown(), 0) << "the countdown stops at 0";
}

}  // namespace
