// The ghost list page over a ghost list layout built in memory: the tabs
// built from the registrations, an empty tab that ignores decide, view
// and moves, the information view, the view action refused for unrevealed
// ghosts and ghosts without a movie, the movie phases, and the seen marks
// left on the way out.
#include "menu/inventory/state_ghost_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/screen_data/ghost_data_manager.h"
#include "layout/inventory/layout_inventory_ghost_list.h"
#include "prg/menu/menu_state_rig.h"
#include "support/layout/ghost_catalogue_scope.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/inventory_layout_builder.h"
#include "support/milestone_lines.h"

namespace {

using Layout::GhostDataManager;
using Menu::StateGhostList;

// The movie the record of the catalogue's movie group (10) requests.
constexpr int32_t kGhostMovie = 77;

class StateGhostListTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        ghosts = std::make_unique<testsupport::GhostCatalogueScope>();
        afterMachine = [this] {
            if (list != nullptr)
                list->Update();
            fade->Fade().Update();
        };
    }
    void TearDown() override
    {
        if (state != nullptr)
            state->GetMenu().Clear();
        machine.UnregisterAll();
        state.reset();
        afterMachine = nullptr;
        list.reset();
        ghosts.reset();
        TearDownRig();
    }
    void Open()
    {
        layouts->Build(0, testsupport::GhostListPanes(), testsupport::GhostListAnimations());
        list = std::make_unique<Layout::LayoutInventoryGhostList>(layouts->Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::GhostListPartPanes();
        for (int32_t slot = 0; slot < 4; ++slot) {
            layouts->Build(slot + 1, parts[slot], testsupport::ScrollPartAnimations());
            list->SetPartSlot(slot, layouts->Instance(slot + 1));
        }
        list->Setup();
        state = std::make_unique<StateGhostList>();
        state->UseLayouts(nullptr, list.get());
        machine.RegisterState(state.get());
        ASSERT_TRUE(machine.Start(Menu::kStateGhostList));
        Settle();
        services.TakeSounds();
        services.TakeLog();
    }
    void Settle()
    {
        for (int32_t i = 0; i < 200 && list->IsBusy(); ++i)
            Step();
        Step();
    }
    void View()
    {
        HoldActions({13});
        machine.Update();
        HoldActions({});
        Step();
    }

    std::unique_ptr<testsupport::GhostCatalogueScope> ghosts;
    std::unique_ptr<Layout::LayoutInventoryGhostList> list;
    std::unique_ptr<StateGhostList> state;
};

TEST_F(StateGhostListTest, TheTabsHoldTheRegisteredGhostsOfTheirCategory)
{
    for (int32_t entry : {3, 1, 22, 229})
        GhostDataManager::RegisterEntry(entry);
    GhostDataManager::RegisterEntry(100);  // no category
    Open();
    Menu::MenuGhostList& menu = state->GetMenu();
    EXPECT_EQ(menu.GetInsideCount(0), 2);
    EXPECT_EQ(menu.GetInsideItem(0, 0), 1);
    EXPECT_EQ(menu.GetInsideItem(0, 1), 3);
    EXPECT_EQ(menu.GetInsideCount(1), 2);
    EXPECT_EQ(menu.GetInsideCount(2), 1);
    EXPECT_EQ(menu.GetInsideItem(2, 0), StateGhostList::kEmptyTab);
    EXPECT_EQ(list->GetCount(0), 2);
    EXPECT_EQ(list->GetCount(1), 2);
    EXPECT_EQ(list->GetCount(2), 0);
}

TEST_F(StateGhostListTest, AnEmptyTabIgnoresDecideViewAndMoves)
{
    GhostDataManager::RegisterEntry(1);
    Open();
    Press(host::pad::kGamepadDpadLeft);
    EXPECT_EQ(state->GetMenu().GetCursorX(), 2) << "wrapped to the last tab";
    EXPECT_EQ(list->GetCurrentTab(), 2);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{384});
    Press(menutest::kButtonDecide);
    View();
    Press(menutest::kButtonDown);
    Press(menutest::kButtonUp);
    EXPECT_TRUE(services.TakeSounds().empty());
    EXPECT_FALSE(state->IsInfoView());
    EXPECT_EQ(state->GetMoviePhase(), StateGhostList::kMovieNone);
}

TEST_F(StateGhostListTest, DecideEntersTheInformationAndCancelLeavesIt)
{
    GhostDataManager::RegisterEntry(1);
    Open();
    testsupport::MilestoneLines lines({" cursor at "});
    Press(menutest::kButtonDecide);
    EXPECT_TRUE(state->IsInfoView());
    EXPECT_TRUE(list->IsInfoView());
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385});
    Press(menutest::kButtonCancel);
    EXPECT_FALSE(state->IsInfoView());
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386});
    Settle();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateGhostList) << "the info view's cancel stays on the page";
    // A script sees the view as a page of its own.
    EXPECT_EQ(lines.Take(), (std::vector<std::string>{"menu: ghost list: information opens",
                                                      "menu: ghost list: information closes"}));
}

TEST_F(StateGhostListTest, TheViewActionNeedsARevealedGhostWithAMovie)
{
    GhostDataManager::RegisterEntry(0);  // the movie entry
    GhostDataManager::RegisterEntry(1);  // no movie
    GhostDataManager::RevealProfile(1);
    Open();
    View();
    EXPECT_EQ(state->GetMoviePhase(), StateGhostList::kMovieNone) << "not revealed";
    Press(menutest::kButtonDown);
    services.TakeSounds();
    services.TakeLog();
    View();
    EXPECT_EQ(state->GetMoviePhase(), StateGhostList::kMovieNone) << "no movie";
    EXPECT_TRUE(services.TakeSounds().empty());
    EXPECT_TRUE(services.TakeLog().empty());
}

TEST_F(StateGhostListTest, TheMovieFadesOutPlaysOverHiddenLayersAndComesBack)
{
    GhostDataManager::RegisterEntry(0);
    GhostDataManager::RevealProfile(0);
    Open();
    View();
    EXPECT_EQ(state->GetMoviePhase(), StateGhostList::kMovieWaiting);
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"push movie " + std::to_string(kGhostMovie)});
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385});
    Step();
    EXPECT_EQ(services.movieRequests, 0) << "not prepared yet";
    services.moviePrepared = true;
    for (int32_t i = 0; i < 100 && state->GetMoviePhase() == StateGhostList::kMovieWaiting; ++i)
        Step();
    ASSERT_EQ(state->GetMoviePhase(), StateGhostList::kMoviePlaying);
    EXPECT_EQ(services.lastMovie, kGhostMovie * 10 + 1);
    EXPECT_FALSE(list->visibleFlag);
    services.movieReady = true;
    Step();
    EXPECT_EQ(state->GetMoviePhase(), StateGhostList::kMoviePlaying);
    services.movieReady = false;
    Step();
    EXPECT_EQ(state->GetMoviePhase(), StateGhostList::kMovieNone);
    EXPECT_TRUE(list->visibleFlag);
}

TEST_F(StateGhostListTest, LeavingMarksEveryRegisteredGhostSeen)
{
    for (int32_t entry : {1, 2, 22})
        GhostDataManager::RegisterEntry(entry);
    Open();
    EXPECT_FALSE(GhostDataManager::IsEntryViewed(1));
    Press(menutest::kButtonCancel);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386});
    EXPECT_TRUE(RunToEnd());
    for (int32_t entry : {1, 2, 22})
        EXPECT_TRUE(GhostDataManager::IsEntryViewed(entry)) << entry;
    EXPECT_FALSE(GhostDataManager::IsEntryViewed(3));
    const std::string photo = std::to_string(GhostDataManager::FindGhost(1).picture);
    EXPECT_EQ(services.TakeLog(), (std::vector<std::string>{"release layout " + photo, "destroy 19"}));
}

}  // namespace
