// The detail map's icon layout on a layout built in memory: slots for the
// pins on the shown area only, in order and without gaps (a ninth gets
// none), icons placed relative to the window centre, the player pointer
// on and off the area and in the whole-stage zones, and its heading.
#include "layout/map/detail/layout_inventory_map_detail_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "layout/object/layout_object.h"
#include "layout/map/map_state.h"
#include "prg/layout/map/detail/detail_map_rig.h"
#include "support/layout/map_detail_layout_builder.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::LayoutInventoryMapDetailIcon;

// Map points on stage 3's first area, and one on its second.
constexpr int32_t kPointA = 7;   // (4760.3, 0, 3650.5)
constexpr int32_t kPointB = 9;   // (-538.2, 0, 3410.1)
constexpr int32_t kPointC = 12;  // (4942.5, 0, 3800.6)
constexpr int32_t kOtherAreaPoint = 6;

class LayoutInventoryMapDetailIconTest : public detailmaptest::DetailMapRig {
protected:
    void Build()
    {
        rig.Build(0, testsupport::MapDetailIconPanes());
        rig.Pane("icon_batsu")->SetVisible(false);
        rig.Pane("icon_key")->SetVisible(false);
        icon = std::make_unique<LayoutInventoryMapDetailIcon>(rig.Instance(0));
        icon->Setup();
    }
    bool Own(const std::string& pane) const { return testsupport::ShownItself(rig.Pane(pane.c_str())); }
    Math::Vector4 SlotAt(int32_t slot) const
    {
        const qmgl::scl::CPane* root = rig.Pane(Layout::MakePartName(slot, "Null_icon_RootNull").c_str());
        return root != nullptr ? root->GetTranslation() : Math::Vector4{-1, -1, -1, -1};
    }

    std::unique_ptr<LayoutInventoryMapDetailIcon> icon;
};

TEST_F(LayoutInventoryMapDetailIconTest, OnlyPinsOnTheShownAreaGetSlotsInOrderWithoutGaps)
{
    ShowArea(3, 0);
    Map::AddPin(kPointA, 0);
    Map::AddPin(kOtherAreaPoint, 1);
    Map::AddPin(kPointB, 1);
    Map::AddPin(kPointC, 0);
    Build();
    const int32_t expected[] = {0, 2, 3, -1, -1, -1, -1, -1};
    for (int32_t slot = 0; slot < LayoutInventoryMapDetailIcon::kSlotCount; ++slot)
        EXPECT_EQ(icon->GetSlotEntry(slot), expected[slot]) << slot;
    EXPECT_TRUE(Own("00_icon_batsu"));
    EXPECT_FALSE(Own("00_icon_key"));
    EXPECT_TRUE(Own("01_icon_key"));
    EXPECT_TRUE(Own("02_icon_batsu"));
    EXPECT_FALSE(Own("00_icon_frame")) << "the first two children are hidden";
    EXPECT_FALSE(Own("00_icon_glow"));
    EXPECT_EQ(rig.Pane("03_Null_icon"), nullptr) << "no instance for a free slot";
    EXPECT_FALSE(Own("Null_icon")) << "the template is hidden";
    EXPECT_FALSE(Own("TextBox_00"));
    EXPECT_NEAR(rig.Pane("00_Null_icon")->GetScaleX(), 2.0f / 3.0f, 1e-6f);
}

TEST_F(LayoutInventoryMapDetailIconTest, ANinthIconOnTheAreaGetsNoSlot)
{
    ShowArea(3, 0);
    for (int32_t kind = 0; kind < 3; ++kind)
        for (int32_t key : {kPointA, kPointB, kPointC})
            Map::AddPin(key, kind);
    ASSERT_EQ(Map::GetPinCount(), 9);
    Build();
    for (int32_t slot = 0; slot < LayoutInventoryMapDetailIcon::kSlotCount; ++slot)
        EXPECT_EQ(icon->GetSlotEntry(slot), slot) << slot;
    EXPECT_EQ(rig.Pane("08_Null_icon"), nullptr);
    EXPECT_EQ(icon->GetSlotEntry(8), -1) << "outside the slots";
}

TEST_F(LayoutInventoryMapDetailIconTest, IconsArePlacedRelativeToTheWindowCentre)
{
    ShowArea(3, 0);  // identity placement, plan scale 1.5
    Map::AddPin(kPointB, 0);
    Build();
    icon->Open(Layout::DetailMapPlayerView{});
    icon->Update();
    // Mirrored x, both axes at 1.5: (-538.2, 3410.1) -> (807.3, 5115.15).
    EXPECT_EQ(SlotAt(0).x, 807.0f);
    EXPECT_EQ(SlotAt(0).y, 5115.0f);
    icon->SetPlanScroll(100.0f, -60.0f);
    icon->Update();
    EXPECT_NEAR(SlotAt(0).x, 907.0f, 1.0f) << "the icons move with the plan";
    EXPECT_NEAR(SlotAt(0).y, 5055.0f, 1.0f);
    icon->Close();
    EXPECT_EQ(icon->GetState(), 0);
}

// The map records hold no placement of their plans (scale and zoom 0, as
// the placeholder's): the page opens and runs with its icons where Open left
// them, with nothing divided by the plan's scale of 0.
TEST_F(LayoutInventoryMapDetailIconTest, AnAreaWithoutAPlanPlacesNothing)
{
    detailmaptest::Cursor()->SetLocationCode(Map::MakePosition(3, 0, 0));
    const Map::FloorInfo* record = Map::FindFloorRecord(3, 0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->scale, 0.0f);
    ASSERT_EQ(record->extra, 0.0f);
    Map::AddPin(kPointB, 0);
    Build();
    ASSERT_EQ(icon->GetSlotEntry(0), 0);
    Layout::DetailMapPlayerView player;
    player.exists = true;
    player.roomCode = 300005;
    player.zone = 3;
    icon->Open(player);
    EXPECT_TRUE(icon->IsPlayerOnArea());
    const Math::Vector4 before = SlotAt(0);
    for (float scroll : {0.0f, 40.0f}) {
        icon->SetPlanScroll(scroll, -scroll);
        icon->Update();
        EXPECT_EQ(SlotAt(0).x, before.x) << scroll;
        EXPECT_EQ(SlotAt(0).y, before.y) << scroll;
        EXPECT_EQ(rig.Pane("map_hud")->GetTranslation().x, 0.0f) << scroll;
    }
}

TEST_F(LayoutInventoryMapDetailIconTest, ThePointerShowsWhereThePlayerStands)
{
    Build();
    struct Case {
        const char* name;
        int32_t stage, area;
        bool exists;
        int32_t room;
        int32_t zone;
        bool onArea, shown;
    };
    const Case cases[] = {
        {"on the area", 3, 0, true, 300005, 3, true, true},
        {"on another area", 3, 0, true, 301005, 3, false, false},
        {"no room record", 3, 0, true, -1, 3, false, false},
        {"no player", 3, 0, false, 300005, 3, false, false},
        {"whole-stage zone, its stage", 24, 0, true, 300005, 24, false, true},
        {"whole-stage zone, another stage", 3, 0, true, 300005, 24, false, false},
    };
    for (const Case& c : cases) {
        detailmaptest::Cursor()->SetLocationCode(Map::MakePosition(c.stage, c.area, 0));
        Layout::DetailMapPlayerView player;
        player.exists = c.exists;
        player.roomCode = c.room;
        player.zone = c.zone;
        rig.Pane("map_hud")->SetTranslation(9.0f, 9.0f, 0.0f);
        icon->Open(player);
        EXPECT_EQ(icon->IsPlayerOnArea(), c.onArea) << c.name;
        EXPECT_EQ(Own("map_hud"), c.shown) << c.name;
        EXPECT_EQ(rig.Pane("map_hud")->GetTranslation().x, 0.0f) << c.name;
        EXPECT_NEAR(rig.Pane("map_hud")->GetScaleX(), 2.0f / 3.0f, 1e-6f) << c.name;
        EXPECT_FALSE(Own("Null_sub_pointer")) << c.name;
        icon->Update();
        EXPECT_EQ(rig.Pane("map_hud")->GetTranslation().x, 0.0f) << c.name << ": no player character to follow";
    }
}

TEST_F(LayoutInventoryMapDetailIconTest, ThePointerTurnsByTheFacingPlusTheAreaRotation)
{
    struct Case {
        Math::Vector4 forward;
        double degrees;
    };
    const Case cases[] = {{{1, 0, 0, 0}, 90.0}, {{0, 0, 1, 0}, 0.0}, {{-1, 0, 0, 0}, -90.0},
                          {{3, 0, 3, 0}, 45.0}, {{0, 0, -2, 0}, -180.0}};
    for (float rotation : {0.0f, 30.0f, -72.5f})
        for (const Case& c : cases)
            EXPECT_NEAR(Layout::PointerRotationDegrees(c.forward, rotation), c.degrees + rotation, 1e-5)
                << c.forward.x << "," << c.forward.z << " R " << rotation;

    detailmaptest::Placement p;
    p.rotation = 30.0f;
    ShowArea(3, 0, p);
    Build();
    Layout::DetailMapPlayerView player;
    player.exists = true;
    player.hasForward = true;
    player.forward = {1, 0, 0, 0};
    icon->Open(player);
    EXPECT_NEAR(rig.Pane("map_hud")->GetRotation().z, 120.0f, 1e-4f);
}

}  // namespace
