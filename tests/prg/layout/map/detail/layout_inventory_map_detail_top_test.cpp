// The detail map's top layout on a layout built in memory: the cursor
// pushed against a window edge, the timed presentation with and without
// glide targets, the fixed names of the whole-stage maps, and the room
// panel with its picture requested, bound and released.
#include "layout/map/detail/layout_inventory_map_detail_top.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/route_search/area_lookup.h"
#include "game/route_search/area_room_lookup.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_text_ids.h"
#include "layout/map/detail/room_picture_kinds.h"
#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "prg/layout/map/detail/detail_map_rig.h"
#include "support/layout/map_detail_layout_builder.h"

namespace {

using Layout::LayoutInventoryMapDetailTop;

// A room of stage 3's first area, and where the lookup puts it.
constexpr int32_t kRoomCode = 300005;

// The text of a message in the fixture's files: its id.
std::u16string Decimal(int32_t id)
{
    const std::string text = std::to_string(id);
    return std::u16string(text.begin(), text.end());
}

class LayoutInventoryMapDetailTopTest : public inventorytest::InventoryLayoutFixture {
protected:
    void SetUp() override
    {
        InventoryLayoutFixture::SetUp();
        testsupport::ResetMapForTest();
        LoadMessages();
        rig.Build(0, testsupport::MapDetailTopPanes(), testsupport::MapDetailTopAnimations());
        top = std::make_unique<LayoutInventoryMapDetailTop>(rig.Instance(0));
        top->Setup();
        area.Show(3, 0);
    }
    void TearDown() override
    {
        top.reset();
        lookup.ReleaseAll();
        area.Restore();
        testsupport::ResetMapForTest();
        InventoryLayoutFixture::TearDown();
    }
    // Opens and steps until the opening has ended; the steps taken.
    int32_t OpenAndSettle(bool glide)
    {
        top->Open(glide);
        int32_t steps = 0;
        while (steps < 100 && top->GetState() == LayoutInventoryMapDetailTop::kOpening) {
            top->Update();
            ++steps;
        }
        return steps;
    }
    // One frame as the page runs it: the layout's step, then the plan
    // takes the request and reports back.
    void Frame()
    {
        top->Update();
        float dx = 0.0f, dy = 0.0f;
        top->TakeScrollRequest(&dx, &dy);
        planX += dx;
        planY += dy;
        top->UpdateRoomInfo(planX, planY, false, false, false, false);
    }
    // A room lookup with the room's box about the world origin.
    void AddRoom(int32_t code)
    {
        Game::RouteSearch::RouteNode* node = lookup.AddNode({0, 0, 0, 1}, 0, code, 0, 0, -1);
        Game::Story::AreaBox box;
        box.InitBoxValues(-50, -10, -50, 100, 20, 100, 0, 0, 0, false);
        node->AddArea(box);
        top->SetRoomLookup(&roomLookup);
    }

    std::unique_ptr<LayoutInventoryMapDetailTop> top;
    detailmaptest::ShownArea area;
    Game::RouteSearch::AreaLookup lookup;
    Game::RouteSearch::AreaRoomLookup roomLookup{&lookup};
    float planX = 0.0f;
    float planY = 0.0f;
};

TEST_F(LayoutInventoryMapDetailTopTest, PushingAgainstAnEdgeAsksThePlanToMoveTheWholeStep)
{
    EXPECT_EQ(OpenAndSettle(false), layouttest::AdvancesToEnd(testsupport::kMapDetailTopFrames) + 1);
    EXPECT_EQ(top->GetState(), LayoutInventoryMapDetailTop::kInteractive);
    EXPECT_FALSE(top->IsBusy());
    struct Case {
        const char* name;
        int32_t fromX, fromY;
        float stickX, stickY;
        float x, y, requestX, requestY;
    };
    const Case cases[] = {
        {"full tilt right from 360", 360, 0, 1.0f, 0.0f, 370.0f, 0.0f, -15.0f, 0.0f},
        {"half tilt inside", 0, 0, 0.5f, -0.5f, 7.5f, -7.5f, 0.0f, 0.0f},
        {"up from 185", 0, 185, 0.0f, 1.0f, 0.0f, 190.0f, 0.0f, -15.0f},
        {"left at the edge", -370, 0, -1.0f, 0.0f, -370.0f, 0.0f, 15.0f, 0.0f},
        {"offset clamped first", 900, -900, 0.0f, 0.0f, 370.0f, -190.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        top->SetCursorOffset(c.fromX, c.fromY);
        top->StepCursor(c.stickX, c.stickY);
        float dx = 1.0f, dy = 1.0f;
        top->TakeScrollRequest(&dx, &dy);
        EXPECT_EQ(top->GetCursorX(), c.x) << c.name;
        EXPECT_EQ(top->GetCursorY(), c.y) << c.name;
        EXPECT_EQ(dx, c.requestX) << c.name;
        EXPECT_EQ(dy, c.requestY) << c.name;
        EXPECT_EQ(rig.Pane("CURSOR_prg")->GetTranslation().x, c.x) << c.name;
        top->TakeScrollRequest(&dx, &dy);
        EXPECT_EQ(dx, 0.0f) << c.name << ": taken once";
    }
}

TEST_F(LayoutInventoryMapDetailTopTest, WithoutTargetsThePresentationIsDoneSixtyFramesAfterTheOpening)
{
    top->ClearGlide();
    OpenAndSettle(true);
    EXPECT_EQ(top->GetState(), LayoutInventoryMapDetailTop::kAfterGlide);
    EXPECT_TRUE(top->IsBusy());
    for (int32_t frame = 1; frame < 60; ++frame) {
        Frame();
        ASSERT_FALSE(top->IsDone()) << frame;
    }
    Frame();
    EXPECT_TRUE(top->IsDone());
    EXPECT_EQ(top->GetCursorX(), 0.0f) << "nothing moved";
    EXPECT_EQ(planX, 0.0f);
    top->Close();
    EXPECT_FALSE(top->IsDone()) << "closing clears it";
}

TEST_F(LayoutInventoryMapDetailTopTest, TheGlideReachesItsTargetsOnItsFiftyNinthFrame)
{
    top->StartGlide(100.0f, -50.0f, 200.0f, 80.0f);
    OpenAndSettle(true);
    EXPECT_EQ(top->GetState(), LayoutInventoryMapDetailTop::kBeforeGlide);
    for (int32_t i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(top->GetState(), LayoutInventoryMapDetailTop::kGlide);
    for (int32_t frame = 1; frame < 59; ++frame) {
        Frame();
        ASSERT_LT(top->GetCursorX(), 100.0f) << frame;
    }
    Frame();
    EXPECT_NEAR(top->GetCursorX(), 100.0f, 1e-3f);
    EXPECT_NEAR(top->GetCursorY(), -50.0f, 1e-3f);
    EXPECT_NEAR(planX, 200.0f, 1e-3f);
    EXPECT_NEAR(planY, 80.0f, 1e-3f);
    EXPECT_EQ(top->GetState(), LayoutInventoryMapDetailTop::kGlide);
    Frame();
    EXPECT_EQ(top->GetState(), LayoutInventoryMapDetailTop::kAfterGlide);
    EXPECT_NEAR(planX, 200.0f, 1e-3f) << "the 60th frame asks for nothing";
}

TEST_F(LayoutInventoryMapDetailTopTest, WholeStageMapsShowTheirNameAndLeaveTheArrows)
{
    const struct {
        int32_t stage;
        int32_t message;
    } cases[] = {{19, 1464}, {24, 1465}, {26, 1421}, {27, 1421}};
    OpenAndSettle(false);
    for (const auto& c : cases) {
        detailmaptest::Cursor()->SetMapStageId(c.stage);
        top->UpdateRoomInfo(5.0f, 5.0f, false, false, false, false);
        rig.Pane("arrow_left")->SetVisible(false);
        EXPECT_EQ(top->UpdateRoomInfo(0.0f, 0.0f, true, true, true, true), -1) << c.stage;
        EXPECT_EQ(Text("sfnt_spot_name"), Decimal(c.message)) << c.stage;
        EXPECT_TRUE(Shown("SPOT_NAME")) << c.stage;
        EXPECT_FALSE(Shown("sfnt_place_name")) << c.stage;
        EXPECT_FALSE(Shown("R_img_spot_dummy")) << c.stage;
        EXPECT_FALSE(Shown("arrow_left")) << c.stage << ": the arrows are left alone";
    }
}

TEST_F(LayoutInventoryMapDetailTopTest, AKnownRoomUnderTheCursorIsNamedAndItsPictureRequested)
{
    OpenAndSettle(false);
    AddRoom(kRoomCode);
    // Unknown rooms are not named.
    EXPECT_EQ(top->UpdateRoomInfo(0.0f, 0.0f, true, false, true, false), -1);
    EXPECT_FALSE(Shown("SPOT_NAME"));
    EXPECT_TRUE(Shown("arrow_left"));
    EXPECT_FALSE(Shown("arrow_right"));

    area.Record()->rooms[5] = 1;
    EXPECT_EQ(top->UpdateRoomInfo(0.0f, 0.0f, false, false, false, false), kRoomCode);
    EXPECT_TRUE(Shown("SPOT_NAME"));
    EXPECT_EQ(Text("sfnt_spot_name"), Decimal(Message::GetRoomNameTextId(kRoomCode)));
    EXPECT_EQ(Text("sfnt_place_name"), Decimal(Message::GetAreaNameTextId(kRoomCode)));
    const int32_t kind = Layout::GetRoomPictureKind(kRoomCode);
    EXPECT_EQ(top->GetPictureKind(), kind);
    EXPECT_EQ(top->GetPictureState(), LayoutInventoryMapDetailTop::kRequested);
    EXPECT_EQ(manager->GetLoadListKind(manager->GetLoadListSize() - 1), kind);
    EXPECT_FALSE(Shown("R_img_spot_dummy"));

    // The cursor leaves the room (the plan moved far away): the picture goes.
    EXPECT_EQ(top->UpdateRoomInfo(400.0f, 0.0f, false, false, false, false), -1);
    EXPECT_FALSE(Shown("SPOT_NAME"));
    EXPECT_EQ(top->GetPictureKind(), -1);
    EXPECT_EQ(top->GetPictureState(), LayoutInventoryMapDetailTop::kNoPicture);
    EXPECT_EQ(manager->GetUnloadListKind(manager->GetUnloadListSize() - 1), kind);
}

// The lookup is changed behind the layout's back: while the cursor and the
// plan rest the layout keeps the room it found, and a move, or the lookup
// set again, finds the room of the new lookup.
TEST_F(LayoutInventoryMapDetailTopTest, TheRoomIsLookedUpOnlyWhenTheCursorOrThePlanMoves)
{
    constexpr int32_t kOtherRoom = 300006;
    OpenAndSettle(false);
    area.Record()->rooms[5] = 1;
    area.Record()->rooms[6] = 1;
    AddRoom(kRoomCode);
    ASSERT_EQ(top->UpdateRoomInfo(0.0f, 0.0f, false, false, false, false), kRoomCode);
    const auto replaceRoom = [&](int32_t code) {
        lookup.ReleaseAll();
        Game::RouteSearch::RouteNode* node = lookup.AddNode({0, 0, 0, 1}, 0, code, 0, 0, -1);
        Game::Story::AreaBox box;
        box.InitBoxValues(-50, -10, -50, 100, 20, 100, 0, 0, 0, false);
        node->AddArea(box);
    };
    replaceRoom(kOtherRoom);
    for (int32_t frame = 0; frame < 3; ++frame)
        EXPECT_EQ(top->UpdateRoomInfo(0.0f, 0.0f, false, false, false, false), kRoomCode) << frame;
    EXPECT_EQ(top->UpdateRoomInfo(1.0f, 0.0f, false, false, false, false), kOtherRoom) << "the plan moved";

    replaceRoom(kRoomCode);
    top->SetRoomLookup(&roomLookup);
    EXPECT_EQ(top->UpdateRoomInfo(1.0f, 0.0f, false, false, false, false), kRoomCode) << "a lookup set anew";
    area.Record()->rooms[5] = 0;
    EXPECT_EQ(top->UpdateRoomInfo(1.0f, 0.0f, false, false, false, false), -1)
        << "whether the room is known is asked every frame";
}

TEST_F(LayoutInventoryMapDetailTopTest, APictureAskedForWhileLayoutsLoadIsRequestedLater)
{
    OpenAndSettle(false);
    AddRoom(kRoomCode);
    area.Record()->rooms[5] = 1;
    manager->RequestLoad(Layout::LayoutInventoryMapDetailTop::kKind, false);  // keeps the manager loading
    ASSERT_TRUE(manager->IsLoading());
    const int32_t queued = manager->GetLoadListSize();
    top->UpdateRoomInfo(0.0f, 0.0f, false, false, false, false);
    EXPECT_EQ(top->GetPictureState(), LayoutInventoryMapDetailTop::kDeferred);
    EXPECT_EQ(manager->GetLoadListSize(), queued) << "nothing requested while loading";
    top->Update();
    EXPECT_EQ(top->GetPictureState(), LayoutInventoryMapDetailTop::kDeferred);
    top->Cleanup();
    EXPECT_EQ(top->GetPictureKind(), -1) << "the clean-up lets the picture go";
}

// A picture let go a moment ago may still wait to be unloaded: the page
// neither binds nor asks for it until that unload is done, so no pane is
// left on a layout about to be freed.
TEST_F(LayoutInventoryMapDetailTopTest, APictureWaitingToUnloadIsNotTakenAgainUntilItIsGone)
{
    OpenAndSettle(false);
    AddRoom(kRoomCode);
    area.Record()->rooms[5] = 1;
    const int32_t kind = Layout::GetRoomPictureKind(kRoomCode);
    manager->RequestUnload(kind);
    ASSERT_TRUE(manager->IsUnloadQueued(kind));
    ASSERT_FALSE(manager->IsLoading());
    const int32_t queued = manager->GetLoadListSize();
    top->UpdateRoomInfo(0.0f, 0.0f, false, false, false, false);
    EXPECT_EQ(top->GetPictureState(), LayoutInventoryMapDetailTop::kDeferred);
    EXPECT_EQ(manager->GetLoadListSize(), queued);
    top->Update();
    EXPECT_EQ(top->GetPictureState(), LayoutInventoryMapDetailTop::kDeferred) << "the unload is still queued";
    EXPECT_EQ(manager->GetLoadListSize(), queued);
}

}  // namespace
