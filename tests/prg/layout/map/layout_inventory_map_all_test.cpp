// The whole-world map layout on a layout built in memory: where a reset
// puts the cursor and the map, which marks, routes and the blocked way are
// drawn, how the pad moves the cursor and scrolls the map, which spot is
// selected under it, the spot pictures loaded on demand, the automatic
// move's glide and waits, and closing.
#include "layout/map/layout_inventory_map_all.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_state.h"
#include "prg/menu/inventory/inventory_state_rig.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/map_overview_layout_builder.h"
#include "system/input/input_actions.h"

namespace {

using Layout::LayoutInventoryMapAll;

// Spots of the cases: 10 holds stage 13 area 0 room 31, 17 is the first of
// stage 15 (map point 0's), 3 and 5 are made to overlap.
constexpr int32_t kSpotJyukaB = 10;
constexpr int32_t kSpotKoyas = 17;
constexpr int32_t kPointOnStage15 = 0;
constexpr int32_t kPictureJyukaB = 685;
constexpr int32_t kPictureOiran = 692;
constexpr int32_t kPictureTnnelB = 699;
constexpr int16_t kStickFull = 32767;

class LayoutInventoryMapAllTest : public menutest::InventoryStateRig {
protected:
    void SetUp() override
    {
        InventoryStateRig::SetUp();
        LoadMessages();
        manager->SetMission(0);
        for (int32_t i = 0; i < testsupport::kMapOverviewSpotCount; ++i)
            Map::SetAreaFlag(i, true);
        Map::SetRevealAll(false);
    }
    void TearDown() override
    {
        overview.reset();
        Map::InventoryMapManager::Release();
        for (int32_t i = 0; i < testsupport::kMapOverviewSpotCount; ++i)
            Map::SetAreaFlag(i, Map::GetInitialAreaFlag(i));
        Map::SetRevealAll(false);
        InventoryStateRig::TearDown();
    }
    void Make(const std::vector<testsupport::MapOverviewSpotRect>& spots = testsupport::MapOverviewDefaultSpots())
    {
        overview.reset();
        rig.ReleaseAll();
        rig.Build(0, testsupport::MapOverviewPanes(spots), testsupport::MapOverviewAnimations());
        overview = std::make_unique<LayoutInventoryMapAll>(rig.Instance(0));
        overview->Setup();
    }
    // Opened on the location, its opening run out.
    void OpenAt(int32_t location, bool autoMove = false)
    {
        Map::InventoryMapManager::GetInstance()->SetLocationCode(location);
        overview->Open(true, autoMove, false);
        for (int32_t i = 0; i < 100 && overview->GetState() == LayoutInventoryMapAll::kOpening; ++i)
            overview->Update();
        services.TakeSounds();
        services.TakeLog();
    }
    // One interactive frame with the pad held so.
    void Hold(const host::pad::GamepadState& pad)
    {
        input->backend.SetGamepadInput(0, pad);
        Frame();
        overview->Update();
    }
    void HoldButtons(std::initializer_list<int32_t> actions)
    {
        host::pad::GamepadState pad;
        for (int32_t action : actions)
            pad.buttons = static_cast<uint16_t>(pad.buttons | ActionButtons(action));
        Hold(pad);
    }
    static uint16_t ActionButtons(int32_t action)
    {
        switch (action) {
        case 9:
            return host::pad::kGamepadDpadUp;
        case 10:
            return host::pad::kGamepadDpadDown;
        case 11:
            return host::pad::kGamepadDpadLeft;
        default:
            return host::pad::kGamepadDpadRight;
        }
    }
    bool Visible(const char* pane) const { return Shown(pane); }
    float PaneY(const char* pane) const { return rig.Pane(pane)->GetTranslation().y; }
    float PaneX(const char* pane) const { return rig.Pane(pane)->GetTranslation().x; }

    std::unique_ptr<LayoutInventoryMapAll> overview;
};

TEST_F(LayoutInventoryMapAllTest, ResetPutsTheCursorOnTheSpotOfTheShownLocation)
{
    std::vector<testsupport::MapOverviewSpotRect> spots = testsupport::MapOverviewDefaultSpots();
    spots[kSpotJyukaB] = {200.0f, -100.0f, 40, 40};
    spots[1] = {-300.0f, -400.0f, 40, 40};
    spots[0] = {100.0f, 50.0f, 40, 40};
    struct Case {
        const char* name;
        int32_t location;
        int32_t spot;  // the "now" mark shown, -1 none
        float scroll, x, y;
    };
    const Case cases[] = {
        {"stage 13 area 0 room 31", 1300031, kSpotJyukaB, 100.0f, 200.0f, 0.0f},
        {"scroll held at 150", 300003, 1, 150.0f, -300.0f, -250.0f},
        {"scroll held at 0", 300004, 0, 0.0f, 100.0f, 50.0f},
        {"a room of no spot", 900000, -1, 75.0f, 0.0f, 0.0f},
    };
    Make(spots);
    for (const Case& c : cases) {
        OpenAt(c.location);
        EXPECT_EQ(overview->GetScroll(), c.scroll) << c.name;
        EXPECT_EQ(PaneY("MAP_prg"), c.scroll) << c.name;
        EXPECT_EQ(overview->GetCursorX(), c.x) << c.name;
        EXPECT_EQ(overview->GetCursorY(), c.y) << c.name;
        EXPECT_EQ(PaneX("CURSOR_prg"), c.x) << c.name;
        EXPECT_EQ(PaneY("CURSOR_prg"), c.y) << c.name;
        for (int32_t i = 0; i < testsupport::kMapOverviewSpotCount; ++i)
            EXPECT_EQ(Visible(Layout::MapAllDataManager::GetArea(i).markerPane), i == c.spot) << c.name << " " << i;
        // The cursor rests on the spot it was put on.
        EXPECT_EQ(overview->GetSpot(), c.spot) << c.name;
        overview->Close(false);
        for (int32_t i = 0; i < 100 && overview->IsBusy(); ++i)
            overview->Update();
    }
}

TEST_F(LayoutInventoryMapAllTest, MarksAndRoutesFollowTheOpenSpotsAndTheBlockedWayTheMission)
{
    Make();
    for (int32_t i = 0; i < testsupport::kMapOverviewSpotCount; ++i)
        Map::SetAreaFlag(i, i == 7 || i == 5 || i == 14);
    struct Case {
        const char* name;
        bool revealAll;
        int32_t mission;
        bool routeA, routeB, markHitanA, markHitanB, markKotto, blocked;
    };
    const Case cases[] = {
        {"mission 13", false, 13, true, false, true, true, false, false},
        {"mission 14", false, 14, true, false, true, true, false, true},
        {"reveal-all", true, 0, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        Map::SetRevealAll(c.revealAll);
        manager->SetMission(c.mission);
        OpenAt(1300031);
        EXPECT_EQ(Visible("R_root_a"), c.routeA) << c.name;
        EXPECT_EQ(Visible("now_HITAN_A_a"), c.routeA) << c.name;
        EXPECT_EQ(Visible("now_TNNEL_B_a"), c.routeA) << c.name;
        EXPECT_EQ(Visible("R_root_b"), c.routeB) << c.name;
        EXPECT_EQ(Visible("now_JYUKA_A_b"), c.routeB) << c.name;
        EXPECT_EQ(Visible("spot_HITAN_A"), c.markHitanA) << c.name;
        EXPECT_EQ(Visible("spot_HITAN_B"), c.markHitanB) << c.name;
        EXPECT_EQ(Visible("spot_KOTTO"), c.markKotto) << c.name;
        EXPECT_EQ(Visible("blocked_torai"), c.blocked) << c.name;
        // The cursor rests on spot 10, which is open only with reveal-all.
        EXPECT_EQ(Visible("SPOT_NAME"), c.revealAll) << c.name;
    }
}

TEST_F(LayoutInventoryMapAllTest, HeldActionsStepBySevenAndTheStickByFifteen)
{
    Make();
    OpenAt(900000);
    ASSERT_EQ(overview->GetState(), LayoutInventoryMapAll::kInteractive);
    HoldButtons({11, 12});
    EXPECT_EQ(overview->GetCursorX(), -7.0f) << "left wins over right";
    HoldButtons({9, 10});
    EXPECT_EQ(overview->GetCursorY(), 7.0f) << "up wins over down";
    HoldButtons({12, 10});
    EXPECT_EQ(overview->GetCursorX(), 0.0f);
    EXPECT_EQ(overview->GetCursorY(), 0.0f);
    host::pad::GamepadState stick;
    stick.thumbLeftX = kStickFull;
    stick.buttons = host::pad::kGamepadDpadLeft;
    Hold(stick);
    const float stickX = System::Input::GetStickVector(System::Input::GetPad(0), 0).x;
    ASSERT_GT(stickX, 0.9f);
    EXPECT_EQ(overview->GetCursorX(), 15.0f * stickX) << "the stick overrides the actions";
    EXPECT_EQ(PaneX("CURSOR_prg"), std::trunc(overview->GetCursorX())) << "the pane sits at the truncated cursor";
}

TEST_F(LayoutInventoryMapAllTest, ACursorPushedPastTheEdgesScrollsTheMapInstead)
{
    Make();
    OpenAt(900000);
    struct Case {
        const char* name;
        float x0, y0, scroll0, dx, dy;
        float x, y, scroll;
    };
    const Case cases[] = {
        {"top edge", 0.0f, 367.0f, 100.0f, 0.0f, 33.0f, 0.0f, 367.5f, 67.0f},
        {"bottom edge", 0.0f, -367.0f, 100.0f, 0.0f, -33.0f, 0.0f, -367.5f, 133.0f},
        {"scroll held at 0", 0.0f, 360.0f, 5.0f, 0.0f, 15.0f, 0.0f, 367.5f, 0.0f},
        {"right edge", 640.0f, 0.0f, 75.0f, 15.0f, 0.0f, 645.0f, 0.0f, 75.0f},
        {"left edge", -640.0f, 0.0f, 75.0f, -15.0f, 0.0f, -645.0f, 0.0f, 75.0f},
    };
    for (const Case& c : cases) {
        overview->PlaceCursor(c.x0, c.y0, c.scroll0);
        overview->MoveCursor(c.dx, c.dy);
        EXPECT_EQ(overview->GetCursorX(), c.x) << c.name;
        EXPECT_EQ(overview->GetCursorY(), c.y) << c.name;
        EXPECT_EQ(overview->GetScroll(), c.scroll) << c.name;
        EXPECT_EQ(PaneY("MAP_prg"), c.scroll) << c.name;
    }
}

TEST_F(LayoutInventoryMapAllTest, TheHighestOpenSpotUnderTheCursorIsSelected)
{
    std::vector<testsupport::MapOverviewSpotRect> spots = testsupport::MapOverviewDefaultSpots();
    spots[3] = {300.0f, 200.0f, 100, 100};
    spots[5] = {320.0f, 200.0f, 100, 100};
    Make(spots);
    OpenAt(900000);
    services.loadedKinds = {kPictureOiran, kPictureTnnelB};
    struct Case {
        const char* name;
        bool open3, open5, revealAll;
        int32_t spot;
    };
    const Case cases[] = {
        {"both open", true, true, false, 5},
        {"the higher closed", true, false, false, 3},
        {"both closed", false, false, false, -1},
        {"both closed with reveal-all", false, false, true, 5},
    };
    for (const Case& c : cases) {
        Map::SetAreaFlag(3, c.open3);
        Map::SetAreaFlag(5, c.open5);
        Map::SetRevealAll(c.revealAll);
        overview->PlaceCursor(0.0f, 300.0f, 0.0f);
        overview->MoveCursor(0.0f, 0.0f);
        overview->PlaceCursor(310.0f, 210.0f, 0.0f);
        overview->MoveCursor(0.0f, 0.0f);
        EXPECT_EQ(overview->GetSpot(), c.spot) << c.name;
        EXPECT_EQ(Visible("slct_TNNEL_B"), c.spot == 5) << c.name;
        EXPECT_EQ(Visible("slct_OIRAN"), c.open3 || c.revealAll) << c.name;
        EXPECT_EQ(Visible("SPOT_NAME"), c.spot >= 0) << c.name;
        EXPECT_EQ(overview->GetSelectedLocationCode(),
                  c.spot >= 0 ? Layout::MapAllDataManager::GetArea(c.spot).areaId : -1)
            << c.name;
        if (c.spot >= 0) {
            const std::string id = std::to_string(Layout::MapAllDataManager::GetArea(c.spot).spotName);
            EXPECT_EQ(Text("sfnt_spot_name"), Wide(id)) << c.name;
            EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{384}) << c.name;
        } else {
            EXPECT_TRUE(services.TakeSounds().empty()) << c.name;
        }
    }
    // Moving within the selected spot plays nothing.
    overview->MoveCursor(5.0f, 5.0f);
    EXPECT_EQ(overview->GetSpot(), 5);
    EXPECT_TRUE(services.TakeSounds().empty());
}

TEST_F(LayoutInventoryMapAllTest, ASpotPictureIsRequestedAndBoundOnceLoaded)
{
    std::vector<testsupport::MapOverviewSpotRect> spots = testsupport::MapOverviewDefaultSpots();
    Make(spots);
    OpenAt(900000);
    auto onSpot = [&](int32_t spot) {
        overview->PlaceCursor(spots[spot].x, spots[spot].y, 0.0f);
        overview->MoveCursor(0.0f, 0.0f);
        ASSERT_EQ(overview->GetSpot(), spot);
    };
    auto offSpots = [&] {
        overview->PlaceCursor(0.0f, 300.0f, 0.0f);
        overview->MoveCursor(0.0f, 0.0f);
        ASSERT_EQ(overview->GetSpot(), -1);
    };
    onSpot(kSpotJyukaB);
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"load layout 685 flag 0"});
    EXPECT_TRUE(overview->IsPicturePending());
    EXPECT_FALSE(Visible("R_img_spot_dummy"));
    overview->Update();
    EXPECT_FALSE(Visible("R_frame_spot")) << "not loaded yet";

    // Back on the same picture while it is on its way: it is waited for,
    // not released and asked for again.
    offSpots();
    onSpot(kSpotJyukaB);
    EXPECT_TRUE(services.TakeLog().empty());

    services.loadedKinds = {kPictureJyukaB};
    overview->Update();
    EXPECT_FALSE(overview->IsPicturePending());
    for (const char* pane : {"img_spot_dummy_base", "R_img_spot_dummy", "R_frame_spot"})
        EXPECT_TRUE(Visible(pane)) << pane;

    // Another spot whose picture is not loaded: the previous goes.
    onSpot(3);
    EXPECT_EQ(services.TakeLog(), (std::vector<std::string>{"release layout 685", "load layout 692 flag 0"}));
    EXPECT_EQ(overview->GetPictureKind(), kPictureOiran);
    overview->Cleanup();
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"release layout 692"});
}

TEST_F(LayoutInventoryMapAllTest, TheGlideReachesItsTargetOnFrame59AndWaitsThirtyMore)
{
    std::vector<testsupport::MapOverviewSpotRect> spots = testsupport::MapOverviewDefaultSpots();
    spots[kSpotKoyas] = {300.0f, -120.0f, 40, 40};
    Make(spots);
    Map::InventoryMapManager::GetInstance()->SetPointKey(kPointOnStage15);
    OpenAt(900000, true);
    ASSERT_EQ(overview->GetState(), LayoutInventoryMapAll::kWaitBeforeMove);
    for (int32_t i = 0; i < LayoutInventoryMapAll::kAutoMoveWaitFrames; ++i) {
        EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kWaitBeforeMove) << i;
        overview->Update();
    }
    ASSERT_EQ(overview->GetState(), LayoutInventoryMapAll::kAutoMove);
    for (int32_t frame = 1; frame < 59; ++frame)
        overview->Update();
    EXPECT_NE(overview->GetCursorX(), 300.0f) << "not there on frame 58";
    overview->Update();
    EXPECT_EQ(overview->GetCursorX(), 300.0f);
    EXPECT_EQ(overview->GetCursorY(), 0.0f);
    EXPECT_EQ(overview->GetScroll(), 120.0f);
    EXPECT_EQ(overview->GetSpot(), kSpotKoyas) << "the stage's spot, not the one of its target code";
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kAutoMove);
    overview->Update();
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kWaitAfterMove);
    EXPECT_TRUE(services.TakeSounds().empty()) << "the glide is silent";
    for (int32_t i = 0; i < LayoutInventoryMapAll::kAutoMoveWaitFrames; ++i) {
        EXPECT_FALSE(overview->IsDone()) << i;
        overview->Update();
    }
    EXPECT_TRUE(overview->IsDone());
    EXPECT_TRUE(overview->IsBusy());
    overview->Close(true);
    EXPECT_FALSE(overview->IsDone());
    EXPECT_TRUE(rig.Playing("CURSOR_SELECT"));
}

TEST_F(LayoutInventoryMapAllTest, ClosingStopsTheLayoutAndOnlyAnOpenOneIsQueued)
{
    Make();
    EXPECT_EQ(overview->drawPriority, 7);
    overview->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty()) << "closed";
    OpenAt(900000);
    overview->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);
    overview->Close(false);
    EXPECT_TRUE(rig.Playing("CURSOR_OUT"));
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kClosing);
    for (int32_t i = 0; i < 100 && overview->IsBusy(); ++i)
        overview->Update();
    EXPECT_EQ(overview->GetState(), LayoutInventoryMapAll::kClosed);
    EXPECT_FALSE(rig.Playing("LOOP")) << "every channel stopped";
    overview->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

TEST_F(LayoutInventoryMapAllTest, AHiddenCursorDoesNotMove)
{
    Make();
    Map::InventoryMapManager::GetInstance()->SetLocationCode(900000);
    overview->Open(true, false, true);
    for (int32_t i = 0; i < 100 && overview->IsBusy(); ++i)
        overview->Update();
    ASSERT_EQ(overview->GetState(), LayoutInventoryMapAll::kInteractive);
    HoldButtons({12});
    EXPECT_EQ(overview->GetCursorX(), 0.0f);
    overview->SetMapScroll(170.7f);
    EXPECT_EQ(PaneY("MAP_prg"), 150.0f);
    overview->SetMapScroll(20.7f);
    EXPECT_EQ(PaneY("MAP_prg"), 20.0f);
}

}  // namespace
