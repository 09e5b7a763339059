// The detail map plan on layouts built in memory: scroll limits read from
// the move-range pane with the centring cut they report, rooms, doors and
// exit arrows shown by the map state (with more children than records),
// the highlighted room, the current room's centre, centring on the map
// point, and the draw passes of the plan and its back and mask frames.
#include "layout/map/detail/layout_inventory_map_detail.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/layout_draw_item.h"
#include "layout/map/detail/layout_inventory_map_detail_frames.h"
#include "layout/map/map_state.h"
#include "prg/layout/map/detail/detail_map_rig.h"
#include "support/layout/map_detail_layout_builder.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::LayoutInventoryMapDetail;
using layouttest::kNullPane;
using testsupport::MakeGroup;
using testsupport::MakePane;
using testsupport::PaneSpec;

// Stage 3's first area: 18 rooms, 4 doors, 3 points.
constexpr int32_t kStage = 3;
constexpr int32_t kArea = 0;

std::vector<PaneSpec> Children(const std::string& prefix, int32_t count, int32_t grandChildren = 0)
{
    std::vector<PaneSpec> panes;
    for (int32_t i = 0; i < count; ++i) {
        PaneSpec pane = MakePane(prefix + std::to_string(i), kNullPane);
        for (int32_t j = 0; j < grandChildren; ++j)
            pane.children.push_back(MakePane(prefix + std::to_string(i) + "_" + std::to_string(j), kNullPane));
        panes.push_back(pane);
    }
    return panes;
}

struct PlanShape {
    int16_t rangeWidth = 1200;
    int16_t rangeHeight = 600;
    int32_t rooms = 20;
    int32_t highlights = 20;
    std::vector<int32_t> doorChildren = {3, 3, 2, 3, 3, 0};
    int32_t arrows = 5;
};

PaneSpec PlanPanes(const PlanShape& s)
{
    std::vector<PaneSpec> doors;
    for (size_t i = 0; i < s.doorChildren.size(); ++i) {
        std::vector<PaneSpec> d = Children("door" + std::to_string(i) + "_", 1, s.doorChildren[i]);
        doors.push_back(d[0]);
    }
    PaneSpec plan = MakeGroup("map_all", {MakeGroup("map_normal", Children("room", s.rooms)),
                                          MakeGroup("map_highlight", Children("light", s.highlights)),
                                          MakeGroup("map_door_all", doors),
                                          MakeGroup("map_arrow_all", Children("arrow", s.arrows))});
    return MakeGroup("root", {plan, MakePane("Null_move_range", kNullPane, s.rangeWidth, s.rangeHeight)}, kNullPane,
                     1280, 720);
}

class LayoutInventoryMapDetailTest : public detailmaptest::DetailMapRig {
protected:
    void Build(const PlanShape& shape = PlanShape{})
    {
        rig.Build(0, PlanPanes(shape));
        detail = std::make_unique<LayoutInventoryMapDetail>(rig.Instance(0));
        detail->Setup();
    }
    bool Own(const char* pane) const { return testsupport::ShownItself(rig.Pane(pane)); }
    std::vector<const Layout::LayoutDrawItem*> Queued()
    {
        std::vector<const Layout::LayoutDrawItem*> items;
        for (const Graphics::LayoutEntry* entry : rig.Frame()->layoutQueue)
            items.push_back(static_cast<const Layout::LayoutDrawItem*>(entry));
        rig.Frame()->layoutQueue.clear();
        return items;
    }

    std::unique_ptr<LayoutInventoryMapDetail> detail;
};

TEST_F(LayoutInventoryMapDetailTest, TheMoveRangeSetsTheLimitsAndACutCentringIsReported)
{
    struct Case {
        const char* name;
        int16_t width, height;
        float roomX, roomY;
        float maxX, minX, minY, maxY;
        float scrollX, scrollY;
        int32_t excessX, excessY;
    };
    const Case cases[] = {
        {"narrower than the window", 600, 300, -300, 200, 0, 0, 0, 0, 0, 0, -300, 200},
        {"wider, inside", 1200, 600, -100, 50, 230, -230, -110, 110, 100, -50, 0, 0},
        {"wider, cut right and down", 1200, 600, -300, 200, 230, -230, -110, 110, 230, -110, -70, 90},
        {"wider, cut left and up", 1200, 600, 250, -150, 230, -230, -110, 110, -230, 110, 20, -40},
    };
    for (const Case& c : cases) {
        PlanShape shape;
        shape.rangeWidth = c.width;
        shape.rangeHeight = c.height;
        Build(shape);
        ShowArea(kStage, kArea);
        rig.Pane("room0")->SetTranslation(c.roomX, c.roomY, 0.0f);
        int32_t excessX = 0;
        int32_t excessY = 0;
        detail->Open(LayoutInventoryMapDetail::kCentreRoom, &excessX, &excessY);
        const Layout::DetailMapScroll& s = detail->GetScroll();
        EXPECT_FLOAT_EQ(detail->GetPlanScale(), 1.5f) << c.name;
        EXPECT_EQ(s.maxX, c.maxX) << c.name;
        EXPECT_EQ(s.minX, c.minX) << c.name;
        EXPECT_EQ(s.minY, c.minY) << c.name;
        EXPECT_EQ(s.maxY, c.maxY) << c.name;
        // A range narrower than the window is fixed: the room centring is
        // cut to the fixed point.
        EXPECT_EQ(s.x, c.scrollX) << c.name;
        EXPECT_EQ(s.y, c.scrollY) << c.name;
        EXPECT_EQ(excessX, c.excessX) << c.name;
        EXPECT_EQ(excessY, c.excessY) << c.name;
        EXPECT_EQ(rig.Pane("map_all")->GetTranslation().x, c.scrollX) << c.name;
        EXPECT_EQ(rig.Pane("map_all")->GetTranslation().y, c.scrollY) << c.name;
        EXPECT_EQ(rig.Pane("map_all")->GetScaleX(), 1.0f) << c.name;
        EXPECT_FALSE(Own("map_highlight")) << c.name;
    }
}

TEST_F(LayoutInventoryMapDetailTest, ScrollingStopsAtALimitOnlyInTheMoveDirection)
{
    Build();
    ShowArea(kStage, kArea);
    int32_t ex = 0;
    int32_t ey = 0;
    detail->Open(LayoutInventoryMapDetail::kCentreRoom, &ex, &ey);
    detail->Scroll(500.0f, -500.0f);
    float x = 0, y = 0;
    bool left = false, right = false, up = false, down = false;
    detail->GetScrollState(&x, &y, &left, &right, &up, &down);
    EXPECT_EQ(x, 230.0f);
    EXPECT_EQ(y, -110.0f);
    EXPECT_FALSE(left) << "no more plan beyond the left edge";
    EXPECT_TRUE(right);
    EXPECT_FALSE(up);
    EXPECT_TRUE(down);
    detail->Scroll(-10.5f, 0.0f);
    EXPECT_EQ(rig.Pane("map_all")->GetTranslation().x, 219.0f) << "placed at the truncated scroll";
}

TEST_F(LayoutInventoryMapDetailTest, RoomsShowByTheirStateAndChildrenPastTheRecordsStayHidden)
{
    Build();
    ShowArea(kStage, kArea);
    Record()->rooms[1] = 1;
    Record()->rooms[17] = 1;
    int32_t ex = 0, ey = 0;
    detail->Open(LayoutInventoryMapDetail::kCentreRoom, &ex, &ey);
    for (int32_t i = 0; i < 20; ++i) {
        const bool known = i == 1 || i == 17;
        EXPECT_EQ(Own(("room" + std::to_string(i)).c_str()), known) << i;
        EXPECT_EQ(Own(("light" + std::to_string(i)).c_str()), known) << i;
    }
    Map::SetRevealAll(true);
    detail->RefreshRooms();
    EXPECT_TRUE(Own("room0"));
    EXPECT_FALSE(Own("room18")) << "reveal-all reaches only the area's rooms";
}

TEST_F(LayoutInventoryMapDetailTest, DoorsShowTheirMarksOnlyWithThreeChildren)
{
    Build();
    ShowArea(kStage, kArea);
    auto doorId = [](int32_t i) { return Map::MakePosition(kStage, kArea, i); };
    for (int32_t i = 0; i < 4; ++i)
        detailmaptest::Cursor()->SetDoorDiscovered(i, i != 3, kStage, kArea);
    detailmaptest::Cursor()->SetDoorLocked(doorId(0), true);
    detailmaptest::Cursor()->SetDoorOpened(doorId(1), true);
    detailmaptest::Cursor()->SetDoorLocked(doorId(2), true);
    rig.Pane("door2_0_0")->SetVisible(false);
    int32_t ex = 0, ey = 0;
    detail->Open(LayoutInventoryMapDetail::kCentreRoom, &ex, &ey);
    struct Case {
        const char* pane;
        bool shown;
    };
    const Case cases[] = {
        {"door0_0", true},    {"door0_0_0", true},  {"door0_0_1", true},  {"door0_0_2", true},
        {"door1_0", true},    {"door1_0_0", true},  {"door1_0_1", false}, {"door1_0_2", false},
        {"door2_0", true},    {"door2_0_0", false}, {"door2_0_1", true},  {"door3_0", false},
        {"door4_0", false},   {"door5_0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Own(c.pane), c.shown) << c.pane;
}

TEST_F(LayoutInventoryMapDetailTest, ArrowsShowWhenKnownAndNotBlocked)
{
    Build();
    ShowArea(kStage, kArea);
    Map::SetRevealAll(true);
    detailmaptest::Cursor()->SetPointMarked(Map::MakePosition(kStage, kArea, 1), true);
    int32_t ex = 0, ey = 0;
    detail->Open(LayoutInventoryMapDetail::kCentreRoom, &ex, &ey);
    const bool expected[] = {true, false, true, false, false};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Own(("arrow" + std::to_string(i)).c_str()), expected[i]) << i;
    Map::SetMapEnabled(false);
    detail->RefreshArrows();
    EXPECT_FALSE(Own("arrow0")) << "no arrows while the map is disabled";
    Map::SetMapEnabled(true);
}

TEST_F(LayoutInventoryMapDetailTest, TheHighlightShowsOnlyAKnownRoom)
{
    PlanShape shape;
    shape.highlights = 3;
    Build(shape);
    ShowArea(kStage, kArea);
    Record()->rooms[1] = 1;
    Record()->rooms[5] = 1;
    struct Case {
        const char* name;
        int32_t code;
        bool parent;
        int32_t child;  // the one shown child, -1 none
    };
    const Case cases[] = {
        {"none", -1, false, -1},
        {"unknown room", Map::MakePosition(kStage, kArea, 2), false, -1},
        {"known room", Map::MakePosition(kStage, kArea, 1), true, 1},
        {"known room past the children", Map::MakePosition(kStage, kArea, 5), true, -1},
        {"room past the area", Map::MakePosition(kStage, kArea, 40), false, -1},
    };
    for (const Case& c : cases) {
        detail->SetHighlightRoom(c.code);
        EXPECT_EQ(Own("map_highlight"), c.parent) << c.name;
        if (!c.parent)
            continue;
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Own(("light" + std::to_string(i)).c_str()), i == c.child) << c.name << " " << i;
    }
}

TEST_F(LayoutInventoryMapDetailTest, TheRoomCentreTurnsWithTheRoomsPaneAndNeedsARoomPane)
{
    Build();
    ShowArea(kStage, kArea);
    rig.Pane("map_normal")->SetTranslation(10.0f, 20.0f, 0.0f);
    rig.Pane("map_normal")->SetRotation(0.0f, 0.0f, 90.0f);
    rig.Pane("room0")->SetTranslation(5.0f, 0.0f, 0.0f);
    int32_t ex = 0, ey = 0;
    detail->Open(LayoutInventoryMapDetail::kCentreRoom, &ex, &ey);
    const Math::Vector4 c = detail->CurrentRoomCentre();
    EXPECT_NEAR(c.x, 15.0f, 1e-4f);
    EXPECT_NEAR(c.y, 37.5f, 1e-4f);
    EXPECT_NEAR(detail->GetScroll().x, -10.0f, 1e-4f);
    EXPECT_NEAR(detail->GetScroll().y, -25.0f, 1e-4f);
    // A shown room past the room panes centres on the plan's origin.
    detailmaptest::Cursor()->SetLocationCode(Map::MakePosition(kStage, kArea, 20));
    const Math::Vector4 none = detail->CurrentRoomCentre();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
}

TEST_F(LayoutInventoryMapDetailTest, CentringOnTheMapPointAgreesWithItsTarget)
{
    Build();
    // Map point 9 lies on stage 3's first area at (-538.2, 0, 3410.1).
    detailmaptest::Placement p;
    p.origin[0] = -500.0f;
    p.origin[2] = 3400.0f;
    p.scale = 2.0f;
    ShowArea(kStage, kArea, p);
    detailmaptest::Cursor()->SetPointKey(9);
    int32_t ex = 0, ey = 0;
    detail->Open(LayoutInventoryMapDetail::kCentreMapPoint, &ex, &ey);
    float tex = 0.0f, tey = 0.0f, tx = 0.0f, ty = 0.0f;
    detail->GetMapPointTarget(&tex, &tey, &tx, &ty);
    EXPECT_EQ(tx, detail->GetScroll().x);
    EXPECT_EQ(ty, detail->GetScroll().y);
    EXPECT_EQ(static_cast<int32_t>(tex), ex);
    EXPECT_EQ(static_cast<int32_t>(tey), ey);
    // Mirrored x: the point 38.2 west of the origin lies 76.4 east on the
    // map, and the plan moves the other way by 1.5 times that.
    EXPECT_NEAR(tx, -114.6f, 0.01f);
    EXPECT_NEAR(ty, -30.3f, 0.01f);
    EXPECT_EQ(tex, 0.0f) << "not cut";
}

TEST_F(LayoutInventoryMapDetailTest, ThePlanDrawsOnlyIntoTheMapTextureAndTheFramesByTheirPass)
{
    Build();
    ShowArea(kStage, kArea);
    detail->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(Queued().empty()) << "closed";
    int32_t ex = 0, ey = 0;
    detail->Open(LayoutInventoryMapDetail::kCentreRoom, &ex, &ey);
    EXPECT_EQ(detail->drawPriority, LayoutInventoryMapDetail::kDrawLayer);
    detail->QueueDraw(rig.Frame(), nullptr);
    std::vector<const Layout::LayoutDrawItem*> items = Queued();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0]->mapOnly);
    EXPECT_FALSE(items[0]->mapAlso || items[0]->mapMask);
    detail->Close();
    detail->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(Queued().empty()) << "hidden at once";

    const std::vector<testsupport::AnimationSpec> frames = testsupport::MapDetailFrameAnimations();
    rig.Build(1, MakePane("root", kNullPane), frames);
    rig.Build(2, MakePane("root", kNullPane), frames);
    Layout::LayoutInventoryMapDetailBack back(rig.Instance(1));
    Layout::LayoutInventoryMapDetailMask mask(rig.Instance(2));
    back.Setup();
    mask.Setup();
    EXPECT_EQ(back.drawPriority, 7);
    EXPECT_EQ(mask.drawPriority, 8);
    back.Open();
    mask.Open();
    int32_t steps = 0;
    for (; steps < 100 && back.IsBusy(); ++steps) {
        back.Update();
        mask.Update();
    }
    EXPECT_EQ(back.GetState(), Layout::DetailMapFrameLayout::kOpen);
    EXPECT_EQ(mask.GetState(), Layout::DetailMapFrameLayout::kOpen);
    EXPECT_EQ(steps, layouttest::AdvancesToEnd(4) + 1);
    back.QueueDraw(rig.Frame(), nullptr);
    mask.QueueDraw(rig.Frame(), nullptr);
    items = Queued();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0]->mapAlso && !items[0]->mapOnly && !items[0]->mapMask);
    EXPECT_TRUE(items[1]->mapMask && !items[1]->mapOnly && !items[1]->mapAlso);
    back.Close();
    EXPECT_TRUE(back.IsBusy());
    for (int32_t i = 0; i < 100 && back.IsBusy(); ++i)
        back.Update();
    EXPECT_EQ(back.GetState(), Layout::DetailMapFrameLayout::kClosed);
    back.QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
