// The whole-world map page over an overview and a top layout built in
// memory: the caption, deciding on a spot and on no spot, cancelling back
// to the player's location, the automatic move that hands over to the
// second detail map, and the timed display that closes itself.
#include "menu/inventory_map/state_inventory_map_all.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/common/common_background.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/layout_inventory_map_all.h"
#include "layout/map/map_state.h"
#include "prg/menu/inventory/inventory_state_rig.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/map_overview_layout_builder.h"

namespace {

using Layout::LayoutInventoryMapAll;
using Menu::StateInventoryMapAll;

// Spot 3 (stage 11, target 1100000) sits under the cursor's start when the
// shown location is a room of no spot.
constexpr int32_t kSpotOiran = 3;
constexpr int32_t kOiranTarget = 1100000;
constexpr int32_t kNoSpotRoom = 900000;
// Map point 5: stage 13, area 1.
constexpr int32_t kPointOnStage13Area1 = 5;
constexpr int32_t kBackgroundPart = 1;
// The top layout's caption part in its rig.
constexpr int32_t kTopCaptionPart = 4;

class StateInventoryMapAllTest : public menutest::InventoryStateRig {
protected:
    void SetUp() override
    {
        InventoryStateRig::SetUp();
        LoadMessages();
        for (int32_t i = 0; i < testsupport::kMapOverviewSpotCount; ++i)
            Map::SetAreaFlag(i, true);
        BuildTop();
        std::vector<testsupport::MapOverviewSpotRect> spots = testsupport::MapOverviewDefaultSpots();
        // The cursor starts at (0, 0) with the map scrolled by 75.
        spots[kSpotOiran] = {0.0f, -75.0f, 40, 40};
        spots[12] = {0.0f, 300.0f, 40, 40};
        rig.Build(0, testsupport::MapOverviewPanes(spots), testsupport::MapOverviewAnimations());
        overview = std::make_unique<LayoutInventoryMapAll>(rig.Instance(0));
        overview->Setup();
        testsupport::PaneSpec root = testsupport::MakePane("root", testsupport::kMenuNullPane, 1280, 720);
        root.children = {testsupport::MakePane("cmn_bg_light", testsupport::kMenuPicturePane)};
        rig.Build(kBackgroundPart, root, {layouttest::Animation("IN", 2), layouttest::Animation("OUT", 2)});
        background = std::make_unique<Layout::CommonBackground>(rig.Instance(kBackgroundPart));
        background->Setup();
        stepped = {overview.get(), background.get()};
        busyChecks = {[this] { return overview->IsBusy(); }};
        state.UseLayouts(top.get(), overview.get(), background.get());
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        stepped.clear();
        busyChecks.clear();
        overview.reset();
        background.reset();
        Map::InventoryMapManager::Release();
        for (int32_t i = 0; i < testsupport::kMapOverviewSpotCount; ++i)
            Map::SetAreaFlag(i, Map::GetInitialAreaFlag(i));
        InventoryStateRig::TearDown();
    }
    // The page in the mode pushed over the top page's stub (the timed
    // display alone), on the shown location.
    void Start(int32_t mode, int32_t location = kNoSpotRoom)
    {
        Map::InventoryMapManager::GetInstance()->SetLocationCode(location);
        state.SetMode(mode);
        machine.UnregisterAll();
        machine.RegisterState(&state);
        machine.RegisterState(&detail);
        if (mode == StateInventoryMapAll::kModeTimed) {
            ASSERT_TRUE(machine.Start(Menu::kStateInventoryMapAll));
        } else {
            machine.RegisterState(&below);
            ASSERT_TRUE(machine.Start(Menu::kStateInventoryTop));
            ASSERT_TRUE(machine.RequestPush(Menu::kStateInventoryMapAll));
            machine.ApplyRequest();
        }
        Step();
        ASSERT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapAll);
    }
    void Open(int32_t mode, int32_t location = kNoSpotRoom)
    {
        Start(mode, location);
        Settle();
        services.TakeSounds();
        services.TakeLog();
    }

    std::unique_ptr<LayoutInventoryMapAll> overview;
    std::unique_ptr<Layout::CommonBackground> background;
    StateInventoryMapAll state;
    menutest::PageStub detail{Menu::kStateInventoryMapDetailSecond};
};

TEST_F(StateInventoryMapAllTest, TheCaptionNamesDecideAndBack)
{
    Open(StateInventoryMapAll::kModeInteractive);
    const auto* caption = static_cast<const qmgl::scl::CTextBoxPane*>(topRig.Pane("caption", kTopCaptionPart));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->GetCurrentText(), nullptr);
    EXPECT_EQ(std::u16string(caption->GetCurrentText()), u"46 44");
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kInteractive);
}

TEST_F(StateInventoryMapAllTest, DecideOnASpotShowsItInTheSecondDetailMap)
{
    Open(StateInventoryMapAll::kModeInteractive);
    ASSERT_EQ(overview->GetSpot(), kSpotOiran);
    Step(menutest::kButtonDecide);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385});
    EXPECT_TRUE(state.IsPending());
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kClosing);
    EXPECT_TRUE(rig.Playing("CURSOR_SELECT"));
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetLocationCode(), kOiranTarget);
    Settle();
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapDetailSecond);
    EXPECT_EQ(detail.entered, 1);
    EXPECT_FALSE(state.IsPending());
}

TEST_F(StateInventoryMapAllTest, DecideWithNoSpotUnderTheCursorDoesNothing)
{
    Open(StateInventoryMapAll::kModeInteractive);
    overview->PlaceCursor(0.0f, 200.0f, 75.0f);
    overview->MoveCursor(0.0f, 0.0f);
    ASSERT_EQ(overview->GetSpot(), -1);
    services.TakeSounds();
    Step(menutest::kButtonDecide);
    Settle();
    EXPECT_TRUE(services.TakeSounds().empty());
    EXPECT_FALSE(state.IsPending());
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kInteractive);
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapAll);
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetLocationCode(), kNoSpotRoom);
}

TEST_F(StateInventoryMapAllTest, CancelPutsTheMapBackOnThePlayerAndBacksOut)
{
    services.zone = 13;
    services.playerLocation = 1302005;
    Open(StateInventoryMapAll::kModeInteractive);
    Step(menutest::kButtonCancel);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386});
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetLocationCode(), 1302005);
    EXPECT_TRUE(rig.Playing("CURSOR_OUT"));
    Settle();
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateInventoryTop);
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"destroy 11"}) << "the overview goes, the top stays";
}

TEST_F(StateInventoryMapAllTest, BackFromTheDetailMapReopensWhereTheCursorWas)
{
    Open(StateInventoryMapAll::kModeInteractive);
    Step(menutest::kButtonDecide);
    Settle();
    Step();
    ASSERT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapDetailSecond);
    machine.RequestBack();
    machine.ApplyRequest();
    machine.Update();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapAll);
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kOpening);
    EXPECT_EQ(overview->GetSpot(), kSpotOiran) << "no reset on resume";
    Settle();
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kInteractive);
}

TEST_F(StateInventoryMapAllTest, TheAutomaticMoveHandsTheCurrentMapPointToTheDetailMap)
{
    Map::InventoryMapManager* map = Map::InventoryMapManager::GetInstance();
    map->SetPointKey(kPointOnStage13Area1);
    Start(StateInventoryMapAll::kModeAutoMove);
    int32_t frames = 0;
    for (; frames < 400 && machine.GetCurrentId() == Menu::kStateInventoryMapAll; ++frames)
        Step();
    ASSERT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapDetailSecond);
    EXPECT_EQ(map->GetMapStageId(), 13);
    EXPECT_EQ(map->GetMapArea(), 1);
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kClosed);
    // Opening, the two waits and the glide come before the close.
    EXPECT_GT(frames, 2 * LayoutInventoryMapAll::kAutoMoveWaitFrames + LayoutInventoryMapAll::kAutoMoveFrames);
    EXPECT_TRUE(services.TakeSounds().empty());
}

TEST_F(StateInventoryMapAllTest, TheTimedDisplayClosesNinetyIdleFramesAfterItsOpening)
{
    Start(StateInventoryMapAll::kModeTimed);
    EXPECT_FALSE(rig.Visible("CURSOR_prg")) << "no cursor";
    EXPECT_EQ(background->GetState(), Layout::CommonBackground::kEntering);
    EXPECT_EQ(top->GetState(), Layout::InventoryMenuTopLayout::kMapTitleIn);
    for (int32_t i = 0; i < 200 && overview->IsBusy(); ++i)
        Step();
    ASSERT_FALSE(overview->IsBusy());
    for (int32_t i = 0; i < 200 && top->IsBusy(); ++i)
        Step();
    services.TakeLog();
    ASSERT_EQ(state.GetCounter(), 0);
    for (int32_t i = 1; i < StateInventoryMapAll::kTimedFrames; ++i) {
        Step();
        ASSERT_FALSE(state.IsPending()) << i;
    }
    Step();
    EXPECT_TRUE(state.IsPending());
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386});
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kClosing);
    EXPECT_EQ(background->GetState(), Layout::CommonBackground::kLeaving);
    EXPECT_EQ(top->GetState(), Layout::InventoryMenuTopLayout::kMapTitleOut);
    bool ended = false;
    for (int32_t i = 0; i < 100 && !ended; ++i)
        ended = Step();
    EXPECT_TRUE(ended) << "the machine's only state backed out";
    EXPECT_EQ(services.TakeLog(), (std::vector<std::string>{"destroy 0", "destroy 11"}));
}

}  // namespace
