// The detail map state over its layouts built in memory: switching areas
// (refused on stage 13's area 0, a reload through steps 2, 3 and 0
// elsewhere), the second instance's ignored commands, the map flag from
// the end of the opening until the release, where the current map point
// lies for the timed presentation, and the caption's three forms.
#include "menu/inventory_map/state_inventory_map_detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_state.h"
#include "prg/menu/inventory_map/detail_map_state_rig.h"

namespace {

using Menu::StateInventoryMapDetail;

constexpr int32_t kDetailActionCloseMap = 2;
constexpr int32_t kDetailActionToPlayer = 4;
constexpr int32_t kDetailActionNextArea = 9;
constexpr int32_t kDetailActionOverview = 13;
constexpr int32_t kDetailActionCancel = 41;

Map::InventoryMapManager* Cursor() { return Map::InventoryMapManager::GetInstance(); }

class StateInventoryMapDetailTest : public detailstatetest::DetailMapStateRig {};

TEST_F(StateInventoryMapDetailTest, StageThirteensFirstAreaCannotBeLeftAndTheOthersReload)
{
    StateInventoryMapDetail* state = AddState(false);
    Cursor()->SetLocationCode(1300000);
    ASSERT_TRUE(machine.Start(Menu::kStateInventoryMapDetail));
    ASSERT_GE(StepUntil(state, StateInventoryMapDetail::kRunning), 0);
    EXPECT_EQ(state->GetDetailKind(), 45 + 31);
    for (int32_t i = 0; i < 10; ++i)
        Step();
    services.TakeSounds();
    PressAction(kDetailActionNextArea);
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kRunning);
    EXPECT_EQ(Cursor()->GetMapArea(), 0);

    Cursor()->SetLocationCode(1301000);
    PressAction(kDetailActionNextArea);
    EXPECT_EQ(Cursor()->GetMapArea(), 2) << "area 1's partner";
    EXPECT_FALSE(state->IsCentreOnPlayer());
    std::vector<int32_t> steps = {state->GetStep()};
    for (int32_t i = 0; i < 200 && !(steps.back() == StateInventoryMapDetail::kRunning && steps.size() > 1); ++i) {
        Step();
        if (state->GetStep() != steps.back())
            steps.push_back(state->GetStep());
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{2, 3, 0, 1}));
    EXPECT_EQ(state->GetDetailKind(), 68 + 31);
    EXPECT_TRUE(services.TakeSounds().empty());
}

TEST_F(StateInventoryMapDetailTest, TheSecondInstanceIgnoresCloseReturnAndOverview)
{
    Map::SetRevealAll(true);  // the overview would be open to the first instance
    StateInventoryMapDetail* state = AddState(true, true);
    EXPECT_EQ(state->GetId(), Menu::kStateInventoryMapDetailSecond);
    EXPECT_FALSE(state->IsOverviewAvailable());
    Cursor()->SetLocationCode(300002);
    ASSERT_TRUE(machine.Start(Menu::kStateInventoryMapDetailSecond));
    ASSERT_GE(StepUntil(state, StateInventoryMapDetail::kRunning), 0);
    EXPECT_FALSE(state->IsCentreOnPlayer()) << "opened on the overview's choice";
    for (int32_t i = 0; i < 10; ++i)
        Step();
    services.TakeSounds();
    for (int32_t action : {kDetailActionCloseMap, kDetailActionToPlayer, kDetailActionOverview}) {
        PressAction(action);
        EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kRunning) << action;
        EXPECT_EQ(Cursor()->GetLocationCode(), 300002) << action;
        EXPECT_FALSE(back->IsBusy()) << action << ": nothing closes";
    }
    EXPECT_TRUE(services.TakeSounds().empty());
    PressAction(kDetailActionCancel);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{386}));
    EXPECT_TRUE(back->IsBusy()) << "closing";
}

TEST_F(StateInventoryMapDetailTest, TheMapFlagIsUpFromTheEndOfTheOpeningUntilTheRelease)
{
    StateInventoryMapDetail* state = AddState(false);
    Cursor()->SetLocationCode(300000);
    afterMachine = [this] {
        for (Layout::LayoutBase* layout : std::initializer_list<Layout::LayoutBase*>{back.get(), mask.get(),
                                                                                     detailTop.get()})
            layout->Update();
    };
    ASSERT_TRUE(machine.Start(Menu::kStateInventoryMapDetail));
    for (int32_t i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kOpening) << "the plan is not loaded";
    EXPECT_FALSE(MapFlag());
    services.loadedKinds = {state->GetDetailKind(), Layout::LayoutInventoryMapDetailIcon::kKind};
    Step();
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kRunning);
    EXPECT_TRUE(MapFlag());
    EXPECT_EQ(detail->GetState(), 1);
    EXPECT_EQ(icon->GetState(), 1);
    for (int32_t i = 0; i < 10; ++i)
        Step();
    PressAction(kDetailActionCancel);
    EXPECT_TRUE(MapFlag()) << "until the request is applied";
    for (int32_t i = 0; i < 20 && machine.GetCurrentState() != nullptr; ++i)
        Step();
    EXPECT_EQ(machine.GetCurrentState(), nullptr);
    EXPECT_FALSE(MapFlag());
    EXPECT_EQ(detail->GetState(), 0);
    EXPECT_EQ(icon->GetState(), 0);
    const std::vector<std::string> released = services.TakeLog();
    for (const char* line : {"release layout 84", "release layout 15", "destroy 12", "destroy 13", "destroy 14"})
        EXPECT_NE(std::find(released.begin(), released.end(), line), released.end()) << line;
}

TEST_F(StateInventoryMapDetailTest, TheOverviewIsPushedOverTheReleasedPageAndTheReturnReloads)
{
    Map::SetRevealAll(true);
    StateInventoryMapDetail* state = AddState(false);
    menutest::PageStub overview{Menu::kStateInventoryMapAll};
    machine.RegisterState(&overview);
    Cursor()->SetLocationCode(300000);
    ASSERT_TRUE(machine.Start(Menu::kStateInventoryMapDetail));
    ASSERT_GE(StepUntil(state, StateInventoryMapDetail::kRunning), 0);
    for (int32_t i = 0; i < 10; ++i)
        Step();
    services.TakeSounds();
    log.clear();
    PressAction(kDetailActionOverview);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{385}));
    for (int32_t i = 0; i < 20 && machine.GetCurrentId() != Menu::kStateInventoryMapAll; ++i)
        Step();
    ASSERT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapAll);
    EXPECT_EQ(overview.entered, 1);
    EXPECT_FALSE(MapFlag()) << "released under the overview";
    for (const char* line : {"release layout 84", "destroy 12", "destroy 13", "destroy 14"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;

    Step();
    overview.RequestBack();
    overview.ApplyRequest();
    Step();  // the machine resumes the page, which asks for its layouts again
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapDetail);
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kOpening);
    EXPECT_TRUE(state->IsCentreOnPlayer());
    ASSERT_GE(StepUntil(state, StateInventoryMapDetail::kRunning), 0);
    EXPECT_TRUE(MapFlag());
}

TEST_F(StateInventoryMapDetailTest, FromTheGameTheMapButtonClosesAndActionFourReturnsToThePlayer)
{
    StateInventoryMapDetail* state = AddState(false, true);
    services.playerLocation = 301004;
    Cursor()->SetLocationCode(300000);
    ASSERT_TRUE(machine.Start(Menu::kStateInventoryMapDetail));
    ASSERT_GE(StepUntil(state, StateInventoryMapDetail::kRunning), 0);
    for (int32_t i = 0; i < 10; ++i)
        Step();
    services.TakeSounds();
    PressAction(kDetailActionToPlayer);
    EXPECT_EQ(Cursor()->GetLocationCode(), 301004) << "the player's room";
    EXPECT_EQ(state->GetStep(), StateInventoryMapDetail::kClosingForReload);
    EXPECT_TRUE(state->IsCentreOnPlayer());
    ASSERT_GE(StepUntil(state, StateInventoryMapDetail::kRunning), 0);
    EXPECT_EQ(state->GetDetailKind(), 85) << "the player's area";
    for (int32_t i = 0; i < 10; ++i)
        Step();
    EXPECT_TRUE(services.TakeSounds().empty());
    PressAction(kDetailActionCloseMap);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{386}));
    for (int32_t i = 0; i < 20 && machine.GetCurrentState() != nullptr; ++i)
        Step();
    EXPECT_EQ(machine.GetCurrentState(), nullptr) << "backed out of the bottom state";
    EXPECT_NE(std::find(log.begin(), log.end(), "destroy 0"), log.end()) << "the background goes too";
}

TEST_F(StateInventoryMapDetailTest, TheTimedPresentationKnowsWhereTheMapPointLies)
{
    // Map point 9 lies on stage 3's first area.
    const struct {
        int32_t location;
        int32_t result;
    } cases[] = {{300000, StateInventoryMapDetail::kQuickOnArea},
                 {301000, StateInventoryMapDetail::kQuickOnStage},
                 {1300000, StateInventoryMapDetail::kQuickElsewhere}};
    for (const auto& c : cases) {
        machine.UnregisterAll();
        states.clear();
        StateInventoryMapDetail* state = AddState(false, true, true);
        Cursor()->SetLocationCode(c.location);
        Cursor()->SetPointKey(9);
        ASSERT_TRUE(machine.Start(Menu::kStateInventoryMapDetail)) << c.location;
        ASSERT_GE(StepUntil(state, StateInventoryMapDetail::kRunning), 0) << c.location;
        EXPECT_EQ(state->GetQuickResult(), c.result) << c.location;
    }
}

TEST_F(StateInventoryMapDetailTest, TheCaptionHasThreeFormsWithAndWithoutAreaSwitching)
{
    struct Case {
        bool overview, subScreen, switchable;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {true, false, true, {56, 47, 54, 46}}, {true, false, false, {56, 47, 46}},
        {false, true, true, {54, 46}},         {false, true, false, {46}},
        {false, false, true, {56, 54, 46}},    {false, false, false, {56, 46}},
    };
    for (const Case& c : cases) {
        int32_t ids[StateInventoryMapDetail::kMaxCaptionIds] = {};
        const int32_t count = StateInventoryMapDetail::GetCaptionIds(c.overview, c.subScreen, c.switchable, ids);
        EXPECT_EQ(std::vector<int32_t>(ids, ids + count), c.ids)
            << c.overview << c.subScreen << c.switchable;
    }
    StateInventoryMapDetail state;
    Cursor()->SetLocationCode(1300000);
    EXPECT_FALSE(state.CanSwitchArea()) << "stage 13's first area";
    Cursor()->SetLocationCode(1303000);
    EXPECT_TRUE(state.CanSwitchArea());
    Cursor()->SetLocationCode(1100000);
    EXPECT_FALSE(state.CanSwitchArea()) << "one area";
    Cursor()->SetLocationCode(300000);
    EXPECT_TRUE(state.CanSwitchArea());
    EXPECT_FALSE(state.IsOverviewAvailable());
    Map::SetRevealAll(true);
    EXPECT_TRUE(state.IsOverviewAvailable());
}

}  // namespace
