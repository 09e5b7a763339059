// The item page on layouts built in memory: the count and colour of item
// rows (the default film's slot, single items), the hint photograph's
// portrait frame, survey-camera mode's two tabs, the caption of entries
// that cannot be decided, and the preview panes emptied before their
// layout kind is released.
#include "layout/inventory/layout_inventory_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"
#include "layout/screen_data/hint_photo_data_manager.h"
#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/texture_map.h"
#include "support/layout/inventory_layout_builder.h"
#include "support/layout/menu_services_recorder.h"

namespace {

using Game::Baggage::BaggageManager;
using Layout::LayoutInventoryItem;

constexpr int32_t kTabBarPart = 2;

class LayoutInventoryItemTest : public inventorytest::InventoryLayoutFixture {
protected:
    void SetUp() override
    {
        InventoryLayoutFixture::SetUp();
        LoadMessages();
        rig.Build(0, testsupport::ItemPanes(), testsupport::ItemAnimations());
        item = std::make_unique<LayoutInventoryItem>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::ItemPartPanes();
        for (int32_t slot = 0; slot < 4; ++slot) {
            rig.Build(slot + 1, parts[slot],
                      slot == 1 ? testsupport::ItemTabAnimations() : testsupport::ScrollPartAnimations());
            item->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        item->Setup();
    }
    void TearDown() override
    {
        item.reset();
        BaggageManager::ResetTables();
        InventoryLayoutFixture::TearDown();
    }
    static BaggageManager* Baggage() { return BaggageManager::GetInstance(); }
    // The first item slot other than 4 whose maximum count is one, or -1.
    static int32_t SingleItemSlot()
    {
        for (int32_t slot = 0; slot < BaggageManager::kItemSlotCount; ++slot)
            if (slot != 4 && Baggage()->GetItemMaxCount(slot) == 1)
                return slot;
        return -1;
    }

    testsupport::MenuServicesRecorder services;
    std::unique_ptr<LayoutInventoryItem> item;
};

TEST_F(LayoutInventoryItemTest, TheDefaultFilmReadsItsMessageAndSingleItemsTheirColour)
{
    const int32_t single = SingleItemSlot();
    ASSERT_GE(single, 0);
    Baggage()->SetItemCount(4, 1);
    Baggage()->SetItemCount(single, 1);
    item->AddItemEntry(4);
    item->AddItemEntry(single);
    item->Open(0, 0);
    EXPECT_EQ(Text("00_sfnt_number_prg"), u"80");
    EXPECT_TRUE(Runs(item->RowColour(0), Part(0, "sfnt_coler_normal"))) << "slot 4 keeps the normal colour";
    EXPECT_EQ(Text("01_sfnt_number_prg"), u"1/1");
    EXPECT_TRUE(Runs(item->RowColour(1), Part(1, "sfnt_coler_kakushi_yes")));
    EXPECT_TRUE(Shown("item_ALL"));
    EXPECT_FALSE(Shown("photo_ALL"));
}

TEST_F(LayoutInventoryItemTest, APortraitHintPhotographUsesTheTallFrame)
{
    // Hint photographs 381 (portrait) and 382 (landscape).
    struct Case {
        int32_t picture;
        bool portrait;
    };
    for (const Case& c : {Case{381, true}, Case{382, false}}) {
        ASSERT_EQ(Layout::HintPhotoDataManager::FindPhoto(c.picture).turned, c.portrait);
        Item::CollectionTable()[0].kind = 3;
        Item::CollectionTable()[0].imageId = c.picture;
        item->ClearTabs();
        item->AddCollectionEntry(0);
        item->Open(2, 0);
        EXPECT_EQ(Shown("hinto_photo_ALL_tate"), c.portrait) << c.picture;
        EXPECT_EQ(Shown("hinto_photo_ALL"), !c.portrait) << c.picture;
        EXPECT_FALSE(Shown("item_ALL")) << c.picture;
        EXPECT_TRUE(Shown("G_base_preview")) << c.picture;
    }
}

TEST_F(LayoutInventoryItemTest, SurveyModeShowsTheCollectionAndMemoTabsOnly)
{
    item->SetSurveyMode(true);
    item->Open(1, 0);
    EXPECT_EQ(item->GetCurrentTab(), LayoutInventoryItem::kTabMemos);
    const qmgl::scl::CPane* collection = rig.Pane("10_TAB_prg_RootNull", kTabBarPart);
    const qmgl::scl::CPane* memo = rig.Pane("12_TAB_prg_RootNull", kTabBarPart);
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(collection->GetTranslation().x, 0.0f);
    EXPECT_EQ(memo->GetTranslation().x, 330.0f);
    EXPECT_FALSE(item->TabHandle(0).IsVisible());
    EXPECT_FALSE(item->TabHandle(3).IsVisible());
    EXPECT_TRUE(item->TabHandle(2).IsVisible());
    EXPECT_TRUE(Shown("12_tab_select", kTabBarPart));
    EXPECT_FALSE(Shown("10_tab_select", kTabBarPart));
    EXPECT_TRUE(Shown("G_arrow_01", kTabBarPart));
    EXPECT_FALSE(Shown("G_arrow_00", kTabBarPart));
}

TEST_F(LayoutInventoryItemTest, TheCaptionOffersDecideOnlyWhereItActs)
{
    item->Open(0, 0);
    EXPECT_EQ(std::u16string(item->BuildCaption()), u"46") << "an empty tab";
    EXPECT_EQ(item->GetSelectedMessageId(), 0);
    item->AddMovieEntry(0);
    item->SelectTab(3, 0);
    EXPECT_EQ(std::u16string(item->BuildCaption()), u"46 44");
    EXPECT_EQ(item->GetSelectedMessageId(), Baggage()->GetMovieDescriptionTextId(0));
}

TEST_F(LayoutInventoryItemTest, ThePreviewPanesLetGoBeforeTheirLayoutIsReleased)
{
    for (int32_t movie : {0, 1, 2})
        item->AddMovieEntry(movie);
    qmgl::scl::CLayout* layout = rig.Instance(0)->GetLayout();
    static void* const kPreviewTexture = nullptr;
    layout->GrowResources(1);
    layout->BindPointer("movie_still", &kPreviewTexture, false);
    qmgl::scl::CPane* still = rig.Pane("ex_img_movie");
    still->SetTextureMapCount(1);
    for (int32_t index = 0; index < 3; ++index) {
        item->Main().SetPaneTexture("ex_img_movie", "movie_still", 0);
        ASSERT_NE(still->GetTextureSlot(0, 0)->GetTextureHandle(), nullptr);
        if (index == 0)
            item->Open(3, 0);
        else
            item->MoveCursor(index, false, false);
        EXPECT_EQ(still->GetTextureSlot(0, 0)->GetTextureHandle(), nullptr) << index;
        EXPECT_EQ(item->GetPreviewState(), LayoutInventoryItem::kPreviewLoading) << index;
        item->Update();
    }
}

}  // namespace
