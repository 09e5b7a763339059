// The camera page on layouts built in memory: the lens slot rotation, the
// points counter's digits, the menu column without the lens entries, the
// lens enhancement window, the help line of lenses and of the second
// camera's functions, the film rows and the opening's end.
#include "layout/inventory/layout_inventory_camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/finder/customize/finder_customize_manager.h"
#include "item/inventory/item_state.h"
#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/inventory_layout_builder.h"
#include "support/layout/menu_services_recorder.h"

namespace {

using Game::Baggage::BaggageManager;
using Game::Player::FinderCustomizeManager;
using Layout::LayoutInventoryCamera;

constexpr int32_t kCameraTabBarSlot = 2;

class LayoutInventoryCameraTest : public inventorytest::InventoryLayoutFixture {
protected:
    void SetUp() override
    {
        InventoryLayoutFixture::SetUp();
        finder = FinderCustomizeManager::GetInstance();
        LoadMessages();
    }
    void TearDown() override
    {
        camera.reset();
        InventoryLayoutFixture::TearDown();
    }
    void MakeCamera(int32_t missionKind = 0)
    {
        Build(missionKind);
        rig.Build(0, testsupport::InventoryCameraPanes(), testsupport::InventoryCameraAnimations());
        camera = std::make_unique<LayoutInventoryCamera>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::InventoryCameraPartPanes();
        for (int32_t slot = 0; slot < 4; ++slot) {
            rig.Build(slot + 1, parts[slot],
                      slot == 1 ? testsupport::ItemTabAnimations() : testsupport::ScrollPartAnimations());
            camera->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        camera->Setup();
    }
    void OwnOnlyLenses(std::initializer_list<int32_t> lenses)
    {
        for (int32_t lens = 0; lens < 12; ++lens)
            finder->SetLensOwned(lens, false);
        for (int32_t lens : lenses)
            finder->SetLensOwned(lens, true);
        finder->SetPartOwned(0, true);
        finder->SetPartEnabled(0, true);
    }
    void Update(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
            camera->Update();
    }

    FinderCustomizeManager* finder = nullptr;
    testsupport::MenuServicesRecorder services;
    std::unique_ptr<LayoutInventoryCamera> camera;
};

TEST_F(LayoutInventoryCameraTest, TheFramedMiddleRowShowsTheSelectedLensSlot)
{
    MakeCamera();
    OwnOnlyLenses({0, 4, 8});
    finder->SetLensInSlot(0, 0);
    finder->SetLensInSlot(1, 4);
    finder->SetLensInSlot(2, -1);
    finder->SetSelectedLensSlot(1);
    camera->Open(0, 1, 0, 0, 1);
    camera->EnterList();
    // Display rows 0, 1, 2 show slots 2 (empty), 1 (lens 4), 0 (lens 0).
    const int32_t expected[] = {0, 162, 154};
    for (int32_t row = 0; row < 3; ++row) {
        camera->MoveLensSlotCursor(row);
        EXPECT_EQ(camera->GetHelpMessageId(), expected[row]) << row;
    }
    // Display row 0 is handle 0 (part 09), row 1 handle 2 (part 11), row 2 handle 1 (part 10).
    EXPECT_FALSE(Shown("09_lens")) << "an empty slot shows no lens";
    EXPECT_FALSE(Shown("09_level_03"));
    EXPECT_TRUE(Shown("11_lens"));
    EXPECT_TRUE(Shown("11_lens_frame_base")) << "only the middle row is framed";
    EXPECT_FALSE(Shown("09_lens_frame_base"));
    const qmgl::scl::CPane* framed = rig.Pane("11_Lens_set_prg_RootNull");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->GetTranslation().x, 76.0f);
    EXPECT_EQ(framed->GetTranslation().y, -59.0f);
}

TEST_F(LayoutInventoryCameraTest, ThePointsCounterShowsDigitsUpToTheHighestNonZero)
{
    MakeCamera();
    struct Case {
        int32_t points;
        int32_t shownDigits;
        int32_t unitsChild;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{99999999, 8, 9}, Case{1000000, 7, 0}}) {
        BaggageManager::GetInstance()->SetPoints(c.points);
        camera->Open(1, 0, 0, 0, 0);
        for (int32_t i = 1; i <= 8; ++i) {
            const std::string pane = "number_pts_0" + std::to_string(i);
            EXPECT_EQ(Shown(pane.c_str()), i <= c.shownDigits) << c.points << " " << pane;
        }
        for (int32_t d = 0; d < 10; ++d) {
            const std::string child = "number_pts_01_" + std::to_string(d);
            EXPECT_EQ(Shown(child.c_str()), d == c.unitsChild) << c.points << " " << child;
        }
        if (c.points == 1000000) {
            EXPECT_TRUE(Shown("number_pts_07_1")) << "the millions digit shows 1";
        }
    }
}

TEST_F(LayoutInventoryCameraTest, LensEntriesVanishWithoutPartZeroAndInTheSecondCamera)
{
    struct Case {
        int32_t missionKind;
        bool partZero;
        int32_t equipEntries;
        int32_t levelUpEntries;
    };
    for (const Case& c : {Case{0, true, 3, 2}, Case{0, false, 2, 1}, Case{1, true, 2, 1}}) {
        camera.reset();
        MakeCamera(c.missionKind);
        OwnOnlyLenses({1});
        finder->SetPartEnabled(0, c.partZero);
        camera->Open(0, 0, 0, 0, 0);
        EXPECT_EQ(camera->GetMenuEntryCount(), c.equipEntries) << c.missionKind << c.partZero;
        EXPECT_EQ(camera->GetMenuEntry(c.equipEntries - 1), 2) << "parts last";
        camera->ChangeTab(1, 0, 0, 0, 0);
        EXPECT_EQ(camera->GetMenuEntryCount(), c.levelUpEntries) << c.missionKind << c.partZero;
    }
}

TEST_F(LayoutInventoryCameraTest, TheLensEnhancementWindowScrollsOnlyPastSixRows)
{
    MakeCamera();
    camera->Open(1, 1, 0, 0, 1);
    for (int32_t lens = 0; lens < 12; ++lens)
        camera->AddLensEnhancementRow(lens);
    camera->EnterList();
    for (int32_t row = 1; row <= 5; ++row)
        camera->MoveLensEnhancementCursor(row, false, false);
    EXPECT_EQ(camera->GetLensWindowRow(), 5);
    EXPECT_EQ(camera->GetFirstLensRow(), 0);
    camera->MoveLensEnhancementCursor(6, false, false);
    EXPECT_EQ(camera->GetLensWindowRow(), 5) << "the cursor stays on the last window row";
    EXPECT_EQ(camera->GetFirstLensRow(), 1) << "and the list moves by one";

    camera->ClearLensEnhancementRows();
    for (int32_t lens : {0, 1, 2})
        camera->AddLensEnhancementRow(lens);
    camera->MoveLensEnhancementCursor(0, true, true);
    camera->MoveLensEnhancementCursor(2, true, true);
    EXPECT_EQ(camera->GetLensWindowRow(), 2) << "three lenses never scroll";
    EXPECT_EQ(camera->GetFirstLensRow(), 0);
    EXPECT_TRUE(camera->LensRow(2).IsVisible());
    EXPECT_FALSE(camera->LensRow(3).IsVisible());
    EXPECT_TRUE(Shown("36_LIST_LENS_select_prg"));
    EXPECT_FALSE(Shown("34_LIST_LENS_select_prg"));
}

TEST_F(LayoutInventoryCameraTest, HelpLinesOfLensesAndTheSecondCamerasFunctions)
{
    MakeCamera();
    camera->Open(1, 1, 0, 0, 1);
    EXPECT_EQ(camera->GetHelpMessageId(), 482) << "cursor in the menu column";
    camera->AddLensEnhancementRow(2);
    camera->EnterList();
    finder->SetLensLevel(2, 0);
    EXPECT_EQ(camera->GetHelpMessageId(), 0) << "lens 2 below level 3";
    finder->SetLensLevel(2, 3);
    EXPECT_EQ(camera->GetHelpMessageId(), 581);

    camera.reset();
    MakeCamera(1);
    camera->Open(1, 0, 0, 3, 0);
    camera->EnterList();
    for (const auto& [level, help] : {std::pair{1, 543}, std::pair{2, 544}, std::pair{3, 581}}) {
        finder->SetBurstAbilityLevel(3, level);
        EXPECT_EQ(camera->GetHelpMessageId(), help) << level;
    }
    EXPECT_EQ(Text("33_sfnt_seinou"), u"541") << "the second camera's function 3";
}

TEST_F(LayoutInventoryCameraTest, FilmRowsShowCountsAndTheOpeningEndsInIdle)
{
    MakeCamera();
    for (int32_t film = 0; film < 5; ++film)
        finder->SetFilmAvailable(film, film == 0 || film == 2);
    camera->Open(0, 0, 0, 0, 0);
    EXPECT_TRUE(camera->IsBusy());
    EXPECT_EQ(Text("03_sfnt_num_max"), u"80") << "film 0 has no count";
    const BaggageManager& baggage = *BaggageManager::GetInstance();
    const std::string count = std::to_string(baggage.GetFilmCount(2)) + "/" + std::to_string(baggage.GetFilmMaxCount(2));
    EXPECT_EQ(Text("04_sfnt_num_max"), std::u16string(count.begin(), count.end()));
    EXPECT_TRUE(camera->FilmRow(1).IsVisible());
    EXPECT_FALSE(camera->FilmRow(2).IsVisible());
    EXPECT_EQ(camera->GetHelpMessageId(), 477);
    camera->EnterList();
    camera->MoveFilmCursor(1);
    EXPECT_EQ(camera->GetHelpMessageId(), 148) << "the second row's film 2";
    Update(12);
    EXPECT_EQ(camera->GetMode(), LayoutInventoryCamera::kIdle);
    camera->Close();
    Update(12);
    EXPECT_EQ(camera->GetMode(), LayoutInventoryCamera::kClosed);
}

}  // namespace
