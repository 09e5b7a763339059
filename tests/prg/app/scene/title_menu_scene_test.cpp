// The title menu scene: the idle clock on its seam (55 s strictly, standing
// outside the prompt, restarted by the title's activity), the table of the
// title's choices, the release messages before a new game, and the end
// transition of a scene whose implementation could not be allocated.
#include "app/scene/title_menu_scene.h"

#include <gtest/gtest.h>

#include "app/scene/scene_flow.h"
#include "app/scene/title_menu_scene_impl.h"
#include "layout/title/layout_title.h"
#include "prg/app/scene/outgame_scene_rig.h"
#include "support/arena_exhaustion.h"

namespace {

using Game::TitleMenuScene;
using TitleImpl = Game::TitleMenuScene::TitleMenuSceneImpl;

float g_titleNow = 0.0f;
float TitleTestClock() { return g_titleNow; }

// The kind of the common fade, which the title waits for with its own.
constexpr int32_t kTitleFadeKind = 6;

class TitleMenuSceneTest : public outgametest::OutgameSceneRig {
protected:
    void SetUp() override
    {
        OutgameSceneRig::SetUp();
        g_titleNow = 0.0f;
        TitleMenuScene::SetClock(&TitleTestClock);
        services.banksLoaded = true;
    }
    void TearDown() override
    {
        TitleMenuScene::SetClock(nullptr);
        OutgameSceneRig::TearDown();
    }
    // A new title scene run up to its menu, opened at clock 0.
    TitleImpl* ToMenu()
    {
        TitleMenuScene* title = Build<TitleMenuScene>();
        EXPECT_NE(title->GetImpl(), nullptr);
        EXPECT_EQ(Update(), "stay");
        EXPECT_EQ(Update(), "stay");
        EXPECT_EQ(title->GetImpl()->step, &TitleImpl::StepMenu);
        services.Take();
        return title->GetImpl();
    }
};

TEST_F(TitleMenuSceneTest, RequestsTheMovieThenWaitsForTheCommonBanks)
{
    services.banksLoaded = false;
    TitleMenuScene* title = Build<TitleMenuScene>();
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(title->GetImpl()->step, &TitleImpl::StepEnterMenu);
    services.banksLoaded = true;
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"clear movie", "push movie 106", "play music 811"}));
    EXPECT_EQ(services.movieUpdates, 2);
    TitleImpl* impl = title->GetImpl();
    EXPECT_EQ(impl->step, &TitleImpl::StepMenu);
    EXPECT_EQ(impl->menu.GetCurrentState(), &impl->title);
    scene.reset();
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"stop movie"}));
}

TEST_F(TitleMenuSceneTest, IdleTimeoutIsStrictlyMoreThan55Seconds)
{
    ToMenu();
    g_titleNow = 55.0f;
    EXPECT_EQ(Update(), "stay");
    g_titleNow = 55.0001f;
    EXPECT_EQ(Update(), "logo loop");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"unload set 2", "stop music 200"}));
}

TEST_F(TitleMenuSceneTest, IdleClockStandsOutsideThePromptAndActivityRestartsIt)
{
    menuServices.loadedKinds = {Layout::LayoutTitle::kKind, kTitleFadeKind};

    // Entered at its menu: the sub-screen value is not 0.
    TitleImpl* impl = ToMenu();
    impl->title.SetEnterMenuDirectly(true);
    g_titleNow = 1.0f;
    EXPECT_EQ(Update(), "stay");
    ASSERT_EQ(impl->title.GetPhase(), Menu::StateTitleMenu::kPhaseMenu);
    g_titleNow = 500.0f;
    EXPECT_EQ(Update(), "stay");
    EXPECT_FLOAT_EQ(impl->idleTime, 1.0f);

    // At the prompt the title reports activity when it shows it: the clock
    // starts again from there.
    impl = ToMenu();
    g_titleNow = 10.0f;
    EXPECT_EQ(Update(), "stay");
    ASSERT_EQ(impl->title.GetPhase(), Menu::StateTitleMenu::kPhasePrompt);
    g_titleNow = 60.0f;
    EXPECT_EQ(Update(), "stay") << "the activity read restarts the clock";
    g_titleNow = 115.0f;
    EXPECT_EQ(Update(), "stay");
    g_titleNow = 115.01f;
    EXPECT_EQ(Update(), "logo loop");
}

TEST_F(TitleMenuSceneTest, ChoicesLeadToTheirScenes)
{
    struct Case {
        int32_t choice;
        const char* target;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {0, "stay", {}},
        {1, "stay",
         {"unload set 2", "stop music 200", "game mode 1", "value slot 0 -1", "reset map", "new game save"}},
        {2, "in-game", {"game mode 2", "unload set 2"}},
        {3, "mission select", {"game mode 0"}},
        {4, "in-game", {"unload set 2"}},
        {5, "in-game", {"unload set 2"}},
        {6, "digital art book", {"unload set 2"}},
        {7, "stay", {}},
        {-1, "stay", {}},
    };
    for (const Case& c : cases) {
        TitleImpl* impl = ToMenu();
        Game::SceneFlow::ResetSceneFlow();
        impl->menu.UnregisterAll();
        EXPECT_EQ(outgametest::Target(impl->ApplyChoice(c.choice)), c.target) << c.choice;
        EXPECT_EQ(services.Take(), c.log) << c.choice;
        EXPECT_EQ(Game::SceneFlow::GetCurrentStartPoint(), c.choice == 1 ? 9 : -1) << c.choice;
        // Options start the title again, at its menu.
        EXPECT_EQ(impl->menu.GetCurrentState() == &impl->title, c.choice == 0) << c.choice;
        EXPECT_EQ(impl->step, c.choice == 1 ? &TitleImpl::StepShowMessages : &TitleImpl::StepMenu) << c.choice;
    }
}

TEST_F(TitleMenuSceneTest, NewGameWithoutReleasesComesInTheUpdateAfterTheChoice)
{
    TitleImpl* impl = ToMenu();
    // The title leaves its machine with its choice (new game).
    impl->menu.RequestBack();
    impl->menu.ApplyRequest();
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(impl->step, &TitleImpl::StepShowMessages);
    EXPECT_FALSE(impl->menu.IsRegistered(Menu::kStateTitleMenu)) << "the states were detached";
    services.Take();
    EXPECT_EQ(Update(), "new game");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"releases seen", "save with unlocks"}));
    EXPECT_FALSE(window->IsOpen());
}

TEST_F(TitleMenuSceneTest, ReleasesAreAnnouncedOneWindowAtATime)
{
    services.releases = {{701, -1}, {702, -1}};
    TitleImpl* impl = ToMenu();
    EXPECT_EQ(outgametest::Target(impl->ApplyChoice(TitleImpl::kChoiceNewGame)), "stay");
    services.Take();
    EXPECT_EQ(Update(), "stay");
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetMessageId(), 701);
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(impl->messagesShown, 1) << "nothing opens over an open window";
    CloseWindow();
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(window->GetMessageId(), 702);
    EXPECT_TRUE(services.Take().empty()) << "nothing is marked while a window shows";
    CloseWindow();
    EXPECT_EQ(Update(), "new game");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"releases seen", "save with unlocks"}));
}

TEST_F(TitleMenuSceneTest, SceneBuiltByItsTransitionGivesTheGameArenaBack)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const int32_t baseline = arena->GetAllocationCount();
    Game::SceneHolder holder;
    Game::TransitionHolder first = TitleMenuScene::MakeTransition(arena);
    ASSERT_NE(first.transition, nullptr);
    first.transition->CreateNextScene(&holder);
    Game::DestroyAndFree(first.transition, first.allocator);
    ASSERT_NE(holder.scene, nullptr);
    EXPECT_STREQ(holder.scene->GetName(), "title menu");
    for (int i = 0; i < 4; ++i)
        Game::RunSceneStep(&holder, nullptr);
    EXPECT_EQ(holder.scene->GetName(), std::string("title menu"));
    holder.Clear();
    EXPECT_EQ(arena->GetAllocationCount(), baseline) << "scene, implementation and menu stack all freed";
}

TEST_F(TitleMenuSceneTest, SceneWithoutItsImplementationEnds)
{
    auto exhaustion = std::make_unique<testsupport::ArenaExhaustion>(System::get_game_allocator());
    TitleMenuScene* title = Build<TitleMenuScene>();
    EXPECT_EQ(title->GetImpl(), nullptr);
    exhaustion.reset();
    EXPECT_EQ(Update(), "end");
}

}  // namespace
