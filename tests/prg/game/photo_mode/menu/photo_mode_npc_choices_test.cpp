// The choice list's rules over a ghost catalogue and story progress the
// test sets: what a new game offers, the twin entries, the categories that
// unlock types 60 and 69-71, the player's and the scene's types left out,
// the companion always offered, and the checks of a chosen row (already
// placed, cost limit, replacing a slot's own row).
#include "game/photo_mode/menu/photo_mode_npc_choices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/story/story_manager.h"
#include "game/story/story_progress.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "prg/game/photo_mode/photo_mode_catalogue_scope.h"

namespace {

namespace PM = Game::PhotoMode;
using phototest::PhotoModeCatalogueScope;

std::vector<int32_t> TypesOf(const std::vector<const PM::PhotoModeNpcRow*>& choices)
{
    std::vector<int32_t> types;
    for (const PM::PhotoModeNpcRow* row : choices)
        types.push_back(row != nullptr ? row->characterType : -1);
    return types;
}

bool Offers(const std::vector<const PM::PhotoModeNpcRow*>& choices, int32_t type)
{
    return std::any_of(choices.begin(), choices.end(),
                       [type](const PM::PhotoModeNpcRow* row) { return row != nullptr && row->characterType == type; });
}

TEST(PhotoModeNpcTableTest, HoldsItsRowsInOrderWithTheirCosts)
{
    const PM::PhotoModeNpcRow* table = PM::GetPhotoModeNpcTable();
    EXPECT_EQ(table[0].characterType, 1);
    EXPECT_EQ(table[0].npcName, 19186);
    EXPECT_EQ(table[0].storyRecord, 9);
    EXPECT_EQ(table[0].cost, 4);
    const PM::PhotoModeNpcRow& last = table[PM::kPhotoModeNpcRowCount - 1];
    EXPECT_EQ(last.characterType, 71);
    EXPECT_EQ(last.npcName, 19256);
    EXPECT_EQ(last.storyRecord, PM::kNoStoryRecord);
    // Type 53's name breaks the run of names.
    ASSERT_NE(PM::FindPhotoModeNpcRow(53), nullptr);
    EXPECT_EQ(PM::FindPhotoModeNpcRow(53)->npcName, 19201);
    EXPECT_EQ(PM::FindPhotoModeNpcRow(28)->cost, 5);
    EXPECT_EQ(PM::FindPhotoModeNpcRow(65)->cost, 1);
    EXPECT_EQ(PM::FindPhotoModeNpcRow(8), nullptr) << "type 8 is not offered";
    EXPECT_EQ(PM::FindPhotoModeNpcRow(0), nullptr);
    int32_t total = 0;
    for (size_t i = 0; i < PM::kPhotoModeNpcRowCount; ++i)
        total += table[i].cost;
    EXPECT_EQ(total, 130);
}

TEST(PhotoModeNpcChoicesTest, ANewGameOffersTheRegisteredGhostsWithoutRecordAndTheCompanion)
{
    PhotoModeCatalogueScope catalogue;
    // Type 62 (entry 247) registered; its row needs story record 11, which a
    // new game does not have.
    catalogue.Register(247);
    const std::vector<const PM::PhotoModeNpcRow*> choices = PM::BuildNpcChoices({1, 2, {}});
    EXPECT_EQ(TypesOf(choices), (std::vector<int32_t>{-1, 2})) << "none, then only the companion";

    // Types 69 and 70 (entries 254, 255) need category 3 as well; type 60
    // (entry 246) category 2.
    catalogue.Register(254);
    catalogue.Register(246);
    catalogue.CompleteCategory(2);
    catalogue.CompleteCategory(3);
    EXPECT_EQ(TypesOf(PM::BuildNpcChoices({1, 2, {}})), (std::vector<int32_t>{-1, 2, 60, 69, 70, 71}));
}

TEST(PhotoModeNpcChoicesTest, EitherTwinEntryUnlocksBothTypes)
{
    PhotoModeCatalogueScope catalogue;
    catalogue.CompleteCategory(3);
    EXPECT_FALSE(Offers(PM::BuildNpcChoices({1, 0, {}}), 69));
    EXPECT_TRUE(Offers(PM::BuildNpcChoices({1, 0, {}}), 71)) << "type 71 has no entry: category 3 alone";
    catalogue.Register(255);
    const std::vector<const PM::PhotoModeNpcRow*> choices = PM::BuildNpcChoices({1, 0, {}});
    EXPECT_TRUE(Offers(choices, 69));
    EXPECT_TRUE(Offers(choices, 70));
}

TEST(PhotoModeNpcChoicesTest, CategoriesGateTheirTypesEvenWhenRegisteredOrTheCompanion)
{
    PhotoModeCatalogueScope catalogue;
    catalogue.Register(254);
    catalogue.Register(246);
    struct Case {
        const char* name;
        int32_t type;
        int32_t companion;
        bool category2;
        bool category3;
        bool offered;
    };
    const Case cases[] = {
        {"69 registered, category 3 open", 69, 0, true, false, false},
        {"69 registered, category 3 complete", 69, 0, false, true, true},
        {"71 as companion, category 3 open", 71, 71, false, false, false},
        {"71 as companion, category 3 complete", 71, 71, false, true, true},
        {"60 registered, category 2 open", 60, 0, false, true, false},
        {"60 registered, category 2 complete", 60, 0, true, false, true},
    };
    for (const Case& c : cases) {
        catalogue.ResetCategories();
        if (c.category2)
            catalogue.CompleteCategory(2);
        if (c.category3)
            catalogue.CompleteCategory(3);
        EXPECT_EQ(Offers(PM::BuildNpcChoices({1, c.companion, {}}), c.type), c.offered) << c.name;
    }
}

TEST(PhotoModeNpcChoicesTest, StoryProgressUnlocksAndThePlayerAndSceneTypesAreNeverOffered)
{
    PhotoModeCatalogueScope catalogue;
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    Game::Story::ProgressRecord* record9 = story->GetProgressRecord(9, 0);
    ASSERT_NE(record9, nullptr);
    record9->cleared = 1;
    // Record 9 unlocks types 1, 2, 30, 31, 33 and 34 (30-34 are ghosts, but
    // their record decides).
    std::vector<const PM::PhotoModeNpcRow*> choices = PM::BuildNpcChoices({3, 0, {}});
    EXPECT_EQ(TypesOf(choices), (std::vector<int32_t>{-1, 1, 2, 30, 31, 33, 34}));
    choices = PM::BuildNpcChoices({1, 0, {2}});
    EXPECT_EQ(TypesOf(choices), (std::vector<int32_t>{-1, 30, 31, 33, 34})) << "player 1 and scene type 2 left out";
    choices = PM::BuildNpcChoices({1, 1, {}});
    EXPECT_FALSE(Offers(choices, 1)) << "the player's type, even as the companion's";
    record9->cleared = 0;
}

TEST(PhotoModeNpcChoicesTest, ChecksAChosenRowAgainstTheOtherSlots)
{
    const PM::PhotoModeNpcRow* const c28 = PM::FindPhotoModeNpcRow(28);  // cost 5, ghost
    const PM::PhotoModeNpcRow* const c29 = PM::FindPhotoModeNpcRow(29);  // cost 5, ghost
    const PM::PhotoModeNpcRow* const c1 = PM::FindPhotoModeNpcRow(1);    // cost 4, no traits
    const PM::PhotoModeNpcRow* const c65 = PM::FindPhotoModeNpcRow(65);  // cost 1
    const PM::PhotoModeNpcRow* const c2 = PM::FindPhotoModeNpcRow(2);    // cost 3, no traits
    struct Case {
        const char* name;
        const PM::PhotoModeNpcRow* chosen[PM::kPhotoModeNpcSlotCount];
        int32_t slot;
        const PM::PhotoModeNpcRow* row;
        int32_t expected;
    };
    const Case cases[] = {
        {"5 + 5 + 4 full: cost 1 refused", {c28, c29, c1, nullptr, nullptr}, 3, c65, PM::kNpcCostExceededMessage},
        {"5 + 5 + 4 full: none accepted", {c28, c29, c1, nullptr, nullptr}, 3, nullptr, 0},
        {"replacing its own cost-4 row by cost 3", {c28, c29, c1, nullptr, nullptr}, 2, c2, 0},
        {"replacing its own row by cost 5", {c28, c29, c1, nullptr, nullptr}, 2, c28, PM::kNpcCostExceededMessage},
        {"a placed non-enemy in another slot", {c1, nullptr, nullptr, nullptr, nullptr}, 1, c1,
         PM::kNpcAlreadyPlacedMessage},
        {"a non-enemy replacing itself", {c1, nullptr, nullptr, nullptr, nullptr}, 0, c1, 0},
        {"a ghost may stand twice", {c28, nullptr, nullptr, nullptr, nullptr}, 1, c28, 0},
        {"placed before over the limit", {c1, c28, c29, nullptr, nullptr}, 3, c1, PM::kNpcAlreadyPlacedMessage},
        {"exactly 14", {c28, c29, nullptr, nullptr, nullptr}, 2, c1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PM::CheckNpcChoice(c.chosen, c.slot, c.row), c.expected) << c.name;
    const PM::PhotoModeNpcRow* const full[PM::kPhotoModeNpcSlotCount] = {c28, c29, c1, nullptr, nullptr};
    EXPECT_EQ(PM::SumNpcCosts(full), 14);
}

}  // namespace
