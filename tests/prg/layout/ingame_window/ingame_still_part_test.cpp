// The picture part over the layout manager and the item state rows: the
// picture table by number with its fallback, the frame by row, and the
// loads it posts and releases once.
#include "layout/ingame_window/ingame_still_part.h"

#include <gtest/gtest.h>

#include "item/inventory/item_state.h"
#include "support/layout/inventory_rows.h"
#include "layout/layout_kinds.h"
#include "layout/layout_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"

namespace {

using Layout::IngameStillPart;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using testsupport::MakePane;

constexpr int32_t kStillKindA = 300;
constexpr int32_t kStillKindB = 301;
constexpr int32_t kStillKindLoaded = 302;

class IngameStillPartTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        manager = Layout::LayoutManager::Create();
        testsupport::ClearInventoryRows();
        testsupport::SetItemSlotRow(0, {100, 7, kStillKindLoaded});
        testsupport::SetItemSlotRow(5, {105, 55, kStillKindA});
        testsupport::SetItemSlotRow(6, {106, 66, kStillKindB});
        testsupport::SetCollectionRow(140, {0, 1140, 0, 77, kStillKindLoaded});
        testsupport::SetCollectionRow(290, {0, 1290, 0, 88, kStillKindLoaded});
        testsupport::SetCollectionRow(20, {0, 1020, 0, 88, kStillKindA});  // no row names entry 20
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("INGAME_STILL", kPicturePane),  MakePane("OUTGAME_STILL", kPicturePane),
                         MakePane("G_img_item", kPicturePane),    MakePane("G_img_item_00", kPicturePane),
                         MakePane("G_img_photo", kPicturePane),   MakePane("G_img_photo_00", kPicturePane)};
        rig.Build(0, root, {layouttest::Animation("STILL_IN", 2), layouttest::Animation("STILL_OUT", 2)});
        rig.Build(1, MakePane("cmn_blackscreen", kPicturePane, 1280, 720));
        picture.Setup(rig.Instance(0), rig.Instance(1), nullptr);
        manager->RequestLoad(kStillKindLoaded, false);
        manager->Update();
        LoadAndSetUp();
        ASSERT_TRUE(manager->IsLayoutLoaded(kStillKindLoaded));
    }
    void TearDown() override
    {
        Item::ItemState::ResetTables();
        rig.ReleaseAll();
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }
    void Step()
    {
        picture.Step();
        rig.Instance(0)->AdvanceFrame();
    }

    Layout::LayoutManager* manager = nullptr;
    layouttest::ScreenLayoutRig rig;
    IngameStillPart picture;
};

TEST_F(IngameStillPartTest, PictureNumbersGoThroughTheTableWithSlotZeroAsFallback)
{
    struct Case {
        int32_t number;
        int32_t imageKind;
        bool itemStyle;
    };
    for (const Case& c : {Case{12345, kStillKindLoaded, true},  // no row: item slot 0
                          Case{77, kStillKindLoaded, false},    // entry 140: a photograph
                          Case{88, kStillKindLoaded, true},     // entries 20 and 290: only 290 is named
                          Case{55, kStillKindA, true}}) {
        picture.ShowByNumber(c.number, true);
        EXPECT_EQ(picture.GetImageKind(), c.imageKind) << c.number;
        EXPECT_EQ(picture.IsItemStyle(), c.itemStyle) << c.number;
    }
    picture.ShowByNumber(77, true);
    EXPECT_EQ(picture.GetState(), IngameStillPart::kOpening) << "a loaded kind opens at once";
    EXPECT_TRUE(rig.Visible("G_img_photo"));
    EXPECT_FALSE(rig.Visible("G_img_item"));
    EXPECT_TRUE(rig.Visible("OUTGAME_STILL"));
    EXPECT_FALSE(rig.Visible("INGAME_STILL"));
}

TEST_F(IngameStillPartTest, APostedLoadIsReleasedWhenReplacedAndOnceAtTheClose)
{
    picture.ShowItem(5, true);  // kind A, not loaded
    EXPECT_EQ(picture.GetState(), IngameStillPart::kWaiting);
    EXPECT_TRUE(picture.IsLoadRequested());
    manager->Update();
    EXPECT_NE(manager->FindGroup(kStillKindA), nullptr) << "PostLoad(A)";
    picture.ShowItem(6, true);  // kind B, not loaded
    manager->Update();
    EXPECT_EQ(manager->FindGroup(kStillKindA), nullptr) << "PostUnload(A)";
    EXPECT_NE(manager->FindGroup(kStillKindB), nullptr) << "PostLoad(B)";
    picture.Close();
    EXPECT_EQ(picture.GetState(), IngameStillPart::kClosing);
    for (int32_t i = 0; i < 3; ++i)
        Step();
    manager->Update();
    EXPECT_NE(manager->FindGroup(kStillKindB), nullptr) << "not before \"STILL_OUT\" has ended";
    for (int32_t i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(picture.GetState(), IngameStillPart::kIdle);
    EXPECT_FALSE(picture.IsLoadRequested());
    manager->Update();
    EXPECT_EQ(manager->FindGroup(kStillKindB), nullptr) << "PostUnload(B)";

    // Outside the slots (kind -1), and a collection picture numbered past
    // the layout kinds: nothing can load, so each opens with no picture
    // rather than waiting, and the still is no longer busy once shown.
    testsupport::SetCollectionRow(150, {0, 1150, 0, 99, Layout::kLayoutKindCount + 98});
    for (const bool item : {true, false}) {
        if (item)
            picture.ShowItem(27, true);
        else
            picture.ShowCollection(150, true);
        EXPECT_EQ(picture.GetState(), IngameStillPart::kOpening) << item;
        EXPECT_FALSE(picture.IsLoadRequested()) << "nothing posted";
        const int32_t groups = manager->GetGroupCount();
        manager->Update();
        EXPECT_EQ(manager->GetGroupCount(), groups);
        for (int32_t i = 0; i < 10; ++i)
            Step();
        EXPECT_EQ(picture.GetState(), IngameStillPart::kShown) << item;
        picture.Hide();
    }
}

TEST_F(IngameStillPartTest, ALoadedKindShownAgainKeepsItsRequest)
{
    picture.ShowItem(5, true);
    manager->Update();
    LoadAndSetUp();
    ASSERT_TRUE(manager->IsLayoutLoaded(kStillKindA));
    for (int32_t i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(picture.GetState(), IngameStillPart::kShown) << "opened once loaded";
    picture.ShowItem(5, true);
    EXPECT_TRUE(picture.IsLoadRequested()) << "released once, at the close";
    picture.Close();
    for (int32_t i = 0; i < 10; ++i)
        Step();
    manager->Update();
    EXPECT_FALSE(manager->IsLayoutLoaded(kStillKindA));
}

}  // namespace
