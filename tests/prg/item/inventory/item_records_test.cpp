// The collection, movie and memo records: fixed rows, the lens and part
// ownership they grant, the completion rate and the memo text swap.
#include <gtest/gtest.h>

#include "system/singleton_ptr.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "item/inventory/item_state.h"
#include "support/app/game_services_scope.h"
#include "support/input/game_input_rig.h"

namespace {

using Item::ItemState;

void ResetRecords()
{
    ItemState::ResetTables();
    System::SingletonPtr<Game::Player::FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

class ItemRecordsTest : public ::testing::Test {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player, touch and inventory partners
    void SetUp() override { ResetRecords(); }
    void TearDown() override { ResetRecords(); }
    static ItemState& Items() { return *ItemState::GetInstance(); }
    static Game::Player::FinderCustomizeManager& Finder() { return *Game::Player::FinderCustomizeManager::GetInstance(); }
};

TEST_F(ItemRecordsTest, LensAndPartRecordsOwnTheirThingAndClearingKeepsIt)
{
    Finder().SetLensOwned(4, false);  // the start lens
    ASSERT_FALSE(Finder().IsPartOwned(2));
    Items().SetCollectionObtained(190, 1);
    EXPECT_TRUE(Finder().IsLensOwned(4));
    Items().SetCollectionObtained(198, 1);
    EXPECT_TRUE(Finder().IsPartOwned(2));
    Items().SetCollectionObtained(190, 0);
    Items().SetCollectionObtained(198, 0);
    EXPECT_FALSE(Items().IsCollectionObtained(190));
    EXPECT_TRUE(Finder().IsLensOwned(4));
    EXPECT_TRUE(Finder().IsPartOwned(2));

    Items().SetCollectionObtained(186, 0);
    EXPECT_FALSE(Finder().IsLensOwned(0)) << "flag 0 owns nothing";
    Items().SetCollectionObtained(202, 1);
    EXPECT_TRUE(Finder().IsPartOwned(4));
    Items().SetCollectionObtained(0, 1);  // a document: no side effect
    for (int32_t lens : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_FALSE(Finder().IsLensOwned(lens)) << lens;
    Items().SetCollectionObtained(310, 1);
    Items().SetCollectionObtained(-1, 1);
    EXPECT_FALSE(Items().IsCollectionObtained(-1));
}

TEST_F(ItemRecordsTest, TheFixedRowsAndTheMaps)
{
    struct Case {
        const char* name;
        int32_t value;
        int32_t expected;
    };
    ItemState& s = Items();
    const Case cases[] = {
        {"document kind", s.GetCollectionKind(0), 4},
        {"document texts run n, n+1, n+2",
         s.GetCollectionDescriptionTextId(5) - s.GetCollectionNameTextId(5) +
             10 * (s.GetCollectionBodyTextId(5) - s.GetCollectionNameTextId(5)),
         21},
        {"photograph on the yosuga tab", s.IsYosugaCollection(133) ? s.GetCollectionKind(133) : -1, 1},
        {"hint photograph, no icon", s.GetCollectionKind(146) * 100 + s.GetCollectionIconId(146), 300},
        {"special find", s.GetCollectionKind(170), 6},
        {"yosuga find 178", s.IsYosugaCollection(178), 1},
        {"plain find 177", s.IsYosugaCollection(177), 0},
        {"lens row picture", s.GetCollectionImageId(186) * 100 + s.GetCollectionIconId(186), 22719},
        {"part row picture", s.GetCollectionImageId(202) * 100 + s.GetCollectionIconId(202), 24018},
        {"find 203 name, body, description",
         (s.GetCollectionBodyTextId(203) - s.GetCollectionNameTextId(203)) * 10 +
             (s.GetCollectionDescriptionTextId(203) - s.GetCollectionNameTextId(203)),
         12},
        {"row 284 body", s.GetCollectionBodyTextId(284), 6001},
        {"row 285 has no texts", s.GetCollectionNameTextId(285), 0},
        {"row 307 photograph", s.GetCollectionKind(307) * 1000 + s.GetCollectionImageId(307), 1384},
        {"row 308 has row 168's texts", s.GetCollectionNameTextId(308) == s.GetCollectionNameTextId(168), 1},
        {"row 309 kind", s.GetCollectionKind(309), 0},
        {"lens of 190", ItemState::GetLensOfCollection(190), 4},
        {"lens of 185", ItemState::GetLensOfCollection(185), -1},
        {"part of 198", ItemState::GetPartOfCollection(198), 2},
        {"part of 5", ItemState::GetPartOfCollection(5), 0},
        {"collection -1 image", s.GetCollectionImageId(-1), -1},
        {"collection -1 seen", s.IsCollectionSeen(-1), 1},
        {"memo 2 ids", s.GetMemoNameTextId(2) * 10 + s.GetMemoImageId(2) - 140070, 202},
        {"memo 29 description", s.GetMemoDescriptionTextId(29), 14007 + 27 * 3 + 2},
        {"memo 30 name", s.GetMemoNameTextId(30), 14092},
        {"memo 49 image", s.GetMemoImageId(49), 233},
        {"memo 100 description", s.GetMemoDescriptionTextId(100), 14226 + 26 * 3 + 2},
        {"memo 101 image", s.GetMemoImageId(101), -1},
        {"movie 44 description", s.GetMovieDescriptionTextId(44), 15089},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}

TEST_F(ItemRecordsTest, TheCompletionRateCountsDocumentsOnly)
{
    EXPECT_EQ(Items().GetCollectionCompletionRate(), 0.0f);
    for (int32_t i = 0; i < 10; ++i)
        Items().SetCollectionObtained(i * 13, 1);
    Items().SetCollectionObtained(133, 1);
    Items().SetCollectionObtained(250, 1);
    EXPECT_EQ(Items().GetCollectionCompletionRate(), 10.0f / 133.0f);
}

TEST_F(ItemRecordsTest, MoviesByPlayedIdAndTheDefaultsPastTheEnd)
{
    EXPECT_EQ(Items().FindMovieByPlayedId(5), 0);
    EXPECT_EQ(Items().FindMovieByPlayedId(81), 43);
    EXPECT_EQ(Items().GetMovieRequestId(15), 79);
    const int32_t none = Items().FindMovieByPlayedId(6);
    ASSERT_EQ(none, 45);
    EXPECT_EQ(Items().GetMovieRequestId(none), 0xFFFF);
    EXPECT_EQ(Items().GetMovieNameTextId(none), 0);
    EXPECT_EQ(Items().GetMovieDescriptionTextId(none), 0);
    EXPECT_EQ(Items().GetMovieImageId(none), -1);
    EXPECT_FALSE(Items().IsMovieWatched(none));
    EXPECT_TRUE(Items().IsMovieSeen(none));
    Items().SetMovieWatched(none, 1);
    EXPECT_FALSE(Items().IsMovieWatched(none));
    EXPECT_FALSE(Items().IsValidMovieIndex(-1));
}

TEST_F(ItemRecordsTest, MemoBodiesWithoutAnOpenPad)
{
    EXPECT_EQ(Items().GetMemoBodyTextId(1), 21276);
    EXPECT_EQ(Items().GetMemoBodyTextId(0), 21277);
    EXPECT_EQ(Items().GetMemoBodyTextId(2), 14008);
}

class ItemRecordsInputTest : public testsupport::GameInputRig {};

TEST_F(ItemRecordsInputTest, MemoBodiesWithPadDeviceZeroOpen)
{
    ASSERT_TRUE(System::Input::IsDeviceOpen(0));
    EXPECT_FALSE(System::Input::IsDeviceOpen(1)) << "past the device count";
    Item::ItemState* items = Item::ItemState::GetInstance();
    EXPECT_EQ(items->GetMemoBodyTextId(1), 14001);
    EXPECT_EQ(items->GetMemoBodyTextId(0), 14308);
    EXPECT_EQ(items->GetMemoBodyTextId(-1), 0);
}

}  // namespace
