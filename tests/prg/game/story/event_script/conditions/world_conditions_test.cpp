// Conditions on items, stage objects, movies and load sets.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "support/game/story_rig.h"

namespace {

class WorldConditionsTest : public testsupport::StoryRig {
protected:
    void TearDown() override
    {
        Item::ItemState::GetInstance()->SetItemCount(kSlot, 0);
        Game::Story::StoryManager::GetInstance()->SetDifficulty(1);
        StoryRig::TearDown();
    }
    static constexpr int32_t kSlot = 2;
};

// The amount by difficulty: 0, 1, 2 read operands 3, 4, 5; any other 3.
TEST_F(WorldConditionsTest, ItemRoomReadsTheDifficultysAmount)
{
    Item::ItemState* items = Item::ItemState::GetInstance();
    const int32_t maximum = items->GetItemMaxCount(kSlot);
    ASSERT_GT(maximum, 2);
    items->SetItemCount(kSlot, maximum - 2);
    struct Case {
        int32_t difficulty;
        bool room;  // amounts 2, 3, 4
    };
    const Case cases[] = {{0, true}, {1, false}, {2, false}, {3, true}, {-1, true}};
    for (const Case& c : cases) {
        Game::Story::StoryManager::GetInstance()->SetDifficulty(c.difficulty);
        EXPECT_EQ(Test(32, {kSlot, 2, 3, 4}), c.room) << "difficulty " << c.difficulty;
    }
}

TEST_F(WorldConditionsTest, CollectionRecordsEndAt309)
{
    Item::ItemState* items = Item::ItemState::GetInstance();
    items->SetCollectionObtained(309, 1);
    EXPECT_TRUE(Test(31, {309}));
    EXPECT_FALSE(Test(31, {310}));
    EXPECT_FALSE(Test(31, {-1}));
    items->SetCollectionObtained(309, 0);
    EXPECT_FALSE(Test(31, {309}));
}

TEST_F(WorldConditionsTest, MovieWithoutTheFlagIsDoneAtOnce)
{
    EXPECT_TRUE(Test(60, {0})) << "movie 0 has flag 0";
    EXPECT_FALSE(Test(60, {1})) << "movie 1 waits for its cutscene";
}

// The key's word count is checked against the instruction: a count that
// reaches past the instruction's end finds nothing, whatever follows.
TEST_F(WorldConditionsTest, StageObjectKeyStaysInsideTheInstruction)
{
    const int32_t fourWords = static_cast<int32_t>(4u << 27);
    EXPECT_FALSE(Test(35, {fourWords, 1, 2}));
    EXPECT_FALSE(Test(35, {fourWords, 1, 2, 3})) << "no such object";
    EXPECT_FALSE(Test(35, {0})) << "a key of no words";
    EXPECT_FALSE(Test(35)) << "no key";
    EXPECT_FALSE(Test(35, {static_cast<int32_t>(31u << 27)}));
}

TEST_F(WorldConditionsTest, LoadSetsNotHeldAreNotLoaded)
{
    EXPECT_FALSE(Test(56, {1}));
    EXPECT_FALSE(Test(57, {0}));
    EXPECT_FALSE(Test(59, {0}));
    EXPECT_FALSE(Test(61, {0})) << "no description for bank set 0";
}

}  // namespace
