// The inventory: slot counts and their clamps, films, points, the uses on
// the player, the mission set-up and the save block.
#include "item/inventory/item_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/platform/platform.h"
#include "system/singleton_ptr.h"
#include "game/story/start_point.h"
#include "support/app/game_services_scope.h"
#include "support/game/start_point_scope.h"
#include "game/story/story_manager.h"
#include "host/os/file/user_folder.h"
#include "host/store/store.h"
#include "host/store/store_script.h"
#include "item/inventory/life_gauge_recovery.h"
#include "prg/game/player/player_rig.h"
#include "support/log_capture.h"
#include "support/save/save_image_builder.h"
#include "support/temp_directory.h"

namespace {

using Item::ItemState;
using testsupport::SaveImageBuilder;

void ResetInventory()
{
    ItemState::ResetTables();
    System::SingletonPtr<ItemState>::Holder().Handle(System::SingletonInvalidateEvent{});
    System::SingletonPtr<Game::Player::FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    Item::ClearLifeGaugeRecoverCounts();
}

class ItemStateTest : public ::testing::Test {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player, touch and inventory partners
    void SetUp() override { ResetInventory(); }
    void TearDown() override { ResetInventory(); }
    static ItemState& Items() { return *ItemState::GetInstance(); }
    static Game::Player::FinderCustomizeManager& Finder() { return *Game::Player::FinderCustomizeManager::GetInstance(); }
};

TEST_F(ItemStateTest, CountsPointsFilmsAndDefaults)
{
    struct Case {
        const char* name;
        std::function<int64_t(ItemState&)> run;
        int64_t expected;
    };
    const Case cases[] = {
        {"+200 to empty slot 0 returns 99", [](ItemState& s) { return s.AddItemCount(0, 200); }, 99},
        {"+200 to empty slot 0 leaves 99", [](ItemState& s) { s.AddItemCount(0, 200); return s.GetItemCount(0); }, 99},
        {"-5 with 3 returns -3", [](ItemState& s) { s.SetItemCount(0, 3); return s.AddItemCount(0, -5); }, -3},
        {"-5 with 3 leaves 0", [](ItemState& s) { s.SetItemCount(0, 3); s.AddItemCount(0, -5); return s.GetItemCount(0); }, 0},
        {"points -10 from 5 gives 0", [](ItemState& s) { s.AddPoints(5); s.AddPoints(-10); return s.GetPoints(); }, 0},
        {"points -10 keeps the total", [](ItemState& s) { s.AddPoints(5); s.AddPoints(-10); return s.GetTotalPoints(); }, 5},
        {"points +10 adds to the total", [](ItemState& s) { s.AddPoints(10); return s.GetTotalPoints(); }, 10},
        {"points clamp high", [](ItemState& s) { s.SetPoints(99999999); s.AddPoints(5); return s.GetPoints(); }, 99999999},
        {"points near INT32_MAX do not wrap",
         [](ItemState& s) { s.SetPoints(99999999); s.AddPoints(INT32_MAX); return s.GetPoints(); }, 99999999},
        {"difficulty 3 is priced as 0", [](ItemState& s) { return s.GetItemValue(1, 3); }, 1000},
        {"difficulty 5 is free", [](ItemState& s) { return s.GetItemValue(1, 5); }, 0},
        {"slot -1 category", [](ItemState& s) { return s.GetItemCategory(-1); }, 3},
        {"slot -1 image", [](ItemState& s) { return s.GetItemImageId(-1); }, -1},
        {"slot -1 seen", [](ItemState& s) { return s.IsItemSeen(-1); }, 1},
        {"slot -1 count", [](ItemState& s) { return s.GetItemCount(-1); }, 0},
        {"slot 27 add", [](ItemState& s) { return s.AddItemCount(27, 5); }, 0},
        {"slot 26 row", [](ItemState& s) { return s.GetItemImageId(26) * 100 + s.GetItemIconId(26); }, 22719},
        {"film 9 is slot 4", [](ItemState&) { return ItemState::GetItemSlotOfFilm(9); }, 4},
        {"film of slot 7", [](ItemState&) { return ItemState::GetFilmOfItemSlot(7); }, 3},
        {"film of slot 0", [](ItemState&) { return ItemState::GetFilmOfItemSlot(0); }, 0},
        {"film 2 name", [](ItemState& s) { return s.GetFilmNameTextId(2); }, 147},
    };
    for (const Case& c : cases) {
        ResetInventory();
        EXPECT_EQ(c.run(Items()), c.expected) << c.name;
    }
}

TEST_F(ItemStateTest, TheLogTellsOfEveryItemTakenAndOfNothingElse)
{
    testsupport::LogCapture log;
    Items().AddItemCount(0, 200);  // clamped to the slot's 99
    Items().AddItemCount(0, 1);    // full: nothing taken
    Items().AddItemCount(0, -5);
    Items().AddItemCount(27, 5);   // no such slot
    EXPECT_EQ(log.LinesStartingWith("item: "), std::vector<std::string>{"item: slot 0 taken, 99 more, 99 held"});
}

TEST_F(ItemStateTest, TheDefaultFilmReadsFullExceptForTheFilmlessKind)
{
    testsupport::PlayerRig rig;
    Items().SetItemCount(4, 0);
    for (int32_t kind : {0, 1, 2, 3}) {
        ASSERT_NE(rig.Make(kind, static_cast<uint16_t>(kind + 1)), nullptr);
        EXPECT_EQ(Items().GetItemCount(4), kind == 3 ? 0 : 1) << kind;
        EXPECT_EQ(Items().GetFilmCount(0), kind == 3 ? 0 : 1) << kind;
        Character::CharacterManager::ReleaseCharacter(rig.character);
        Game::Player::ClearPlayerCharacter();
    }
}

TEST_F(ItemStateTest, AFilmOutsideTheTableIsTakenFromSlotFour)
{
    Items().SetItemCount(4, 1);
    Items().SetItemCount(5, 3);
    Items().ConsumeFilm(9);
    Items().ConsumeFilm(1);
    SaveImageBuilder image;
    Items().WriteSave(image.GameData());
    EXPECT_EQ(image.Word(ItemState::kSaveSlotsOffset + 4 * 12), 0) << "slot 4's stored count";
    EXPECT_EQ(Items().GetItemCount(5), 2);
    EXPECT_TRUE(Finder().IsFilmAvailable(1)) << "a positive count registers the film";
}

TEST_F(ItemStateTest, UsingItemsOnThePlayer)
{
    testsupport::PlayerRig rig;
    Game::Player::PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    Character::CharacterObject& c = *rig.character;
    struct Case {
        int32_t life;
        int32_t expected;
    };
    for (const Case& k : {Case{50, 86}, Case{100, 120}}) {
        c.maxHitPoints = 120;
        c.hitPoints = k.life;
        Items().SetItemCount(0, 2);
        EXPECT_TRUE(Items().UseItem(0));
        EXPECT_EQ(c.hitPoints, k.expected) << k.life;
    }
    EXPECT_FALSE(Items().IsItemSeen(0)) << "one left";
    Items().SetItemCount(0, 1);
    EXPECT_TRUE(Items().UseItem(0));
    EXPECT_EQ(Items().GetItemCount(0), 0);
    EXPECT_TRUE(Items().IsItemSeen(0)) << "the last item used sets seen";
    EXPECT_FALSE(Items().UseItem(0)) << "none left";

    c.hitPoints = 3;
    Items().SetItemCount(1, 1);
    EXPECT_TRUE(Items().UseItem(1));
    EXPECT_EQ(c.hitPoints, 120);
    player->SetWetness(0.7f);
    player->ChangeWetState(true);
    Items().SetItemCount(2, 1);
    EXPECT_TRUE(Items().UseItem(2));
    EXPECT_EQ(player->GetWetness(), 0.0f);
    EXPECT_FALSE(player->GetWetLevel());
    player->SetHudGauge2(2000);
    Items().SetItemCount(9, 1);
    EXPECT_TRUE(Items().UseItem(9));
    EXPECT_EQ(player->GetHudGauge2(), 10000);
    Items().SetItemCount(3, 1);
    EXPECT_FALSE(Items().UseItem(3)) << "the revival item is not used from the list";
    EXPECT_EQ(Items().GetItemCount(3), 1);
}

TEST_F(ItemStateTest, NothingIsUsedWithoutAPlayer)
{
    Items().SetItemCount(0, 2);
    EXPECT_FALSE(Items().UseItem(0));
    Items().SetItemCount(3, 1);
    EXPECT_FALSE(Items().UseReviveItem());
    EXPECT_EQ(Items().GetItemCount(0), 2);
    EXPECT_EQ(Items().GetItemCount(3), 1);
}

class ItemStatePlatformTest : public ItemStateTest {
protected:
    void SetUp() override
    {
        ItemStateTest::SetUp();
        host::os::SetDocumentsFolderOverride(m_documents.Path().c_str());
        host::store::ResetScript();
        System::ResetPlatform();
        host::store::SetScript(host::store::Script{});
        ASSERT_TRUE(System::InitializePlatform());
        System::StartPlatformCallbacks();
        System::InitializeAchievements();
        host::store::TakeCallLog();
    }
    void TearDown() override
    {
        Game::Story::StoryManager::GetInstance()->SetHealingUseCount(0);
        System::ResetPlatform();
        host::store::ResetScript();
        host::os::SetDocumentsFolderOverride(nullptr);
        ItemStateTest::TearDown();
    }
    static int Unlocks()
    {
        const std::vector<std::string> log = host::store::TakeCallLog();
        return static_cast<int>(std::count(log.begin(), log.end(), "SetAchievement NEW_ACHIEVEMENT_2_3"));
    }
    testsupport::TempDirectory m_documents;
};

TEST_F(ItemStatePlatformTest, TheTwentiethHealUnlocksAndTheCounterStopsThere)
{
    testsupport::PlayerRig rig;
    ASSERT_NE(rig.Make(0), nullptr);
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    story->SetHealingUseCount(19);
    Items().SetItemCount(0, 5);
    EXPECT_TRUE(Items().UseItem(0));
    EXPECT_EQ(story->GetHealingUseCount(), 20);
    EXPECT_EQ(Unlocks(), 1);
    EXPECT_TRUE(Items().UseItem(0));
    EXPECT_EQ(story->GetHealingUseCount(), 20);
    EXPECT_EQ(Unlocks(), 1) << "every use past 20 unlocks again";
    story->SetHealingUseCount(3);
    EXPECT_TRUE(Items().UseItem(0));
    EXPECT_EQ(story->GetHealingUseCount(), 4);
    EXPECT_EQ(Unlocks(), 0);
}

TEST_F(ItemStateTest, TheRevivalItemRefillsLifeAndShowsTheGauge)
{
    testsupport::PlayerRig rig;
    Game::Player::PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    rig.character->maxHitPoints = 300;
    rig.character->hitPoints = 0;
    player->ChangeWetState(true);
    Items().SetItemCount(3, 1);
    EXPECT_TRUE(Items().UseReviveItem());
    EXPECT_EQ(rig.character->hitPoints, 300);
    EXPECT_FALSE(player->GetWetLevel());
    EXPECT_EQ(Items().GetItemCount(3), 0);
    EXPECT_TRUE(Items().IsItemSeen(3));
    EXPECT_EQ(Item::GetLifeGaugeRecoverCount(Item::LifeGaugeDisplay::kEventLayout), 1);
    EXPECT_EQ(Item::GetLifeGaugeRecoverCount(Item::LifeGaugeDisplay::kFinderHud), 0);
    EXPECT_FALSE(Items().UseReviveItem()) << "none left";
}

TEST_F(ItemStateTest, MissionItemsResetConsumablesAndKeepKeyItems)
{
    // Mission record 2 gives 60, 42 or 36 of film 1 (slot 5) and lists slot 26 with 0.
    const testsupport::ScopedStartPoint point(7, testsupport::MissionStartPoint(0, Game::Story::kNoMissionBankEntry, 2));
    Items().SetItemCount(0, 9);
    Items().SetItemBoughtCount(0, 4);
    Items().SetItemCount(8, 3);
    Items().SetItemCount(12, 1);
    Items().SetItemCount(26, 1);
    Finder().SetFilmAvailable(1, false);
    Items().PrepareMissionItems(7, 1);
    EXPECT_EQ(Items().GetItemCount(0), 10) << "the list's count for difficulty 1";
    EXPECT_EQ(Items().GetItemBoughtCount(0), 0);
    EXPECT_EQ(Items().GetItemCount(8), 0) << "a film outside the list";
    EXPECT_EQ(Items().GetItemCount(5), 42);
    EXPECT_EQ(Items().GetItemCount(12), 1) << "key items keep their counts";
    EXPECT_EQ(Items().GetItemCount(26), 1) << "slot 26 keeps its count although the list names it";
    EXPECT_TRUE(Finder().IsFilmAvailable(1));
}

TEST_F(ItemStateTest, WriteSaveTouchesOnlyItsRanges)
{
    SaveImageBuilder image;
    Items().SetItemCount(0, 7);
    Items().SetCollectionObtained(3, 1);
    Items().SetPoints(1234);
    Items().WriteSave(image.GameData());
    const uint8_t* block = image.GameData();
    struct Range {
        size_t begin;
        size_t end;
    };
    std::vector<Range> written;
    for (size_t slot = 0; slot < 27; ++slot)
        written.push_back({584 + 12 * slot, 584 + 12 * slot + 9});
    written.push_back({944, 944 + 620});
    written.push_back({1944, 1944 + 90});
    written.push_back({2144, 2144 + 202});
    written.push_back({2384, 2392});
    for (size_t offset = 0; offset < image.Size(); ++offset) {
        const bool inside = std::any_of(written.begin(), written.end(),
                                        [&](const Range& r) { return offset >= r.begin && offset < r.end; });
        if (!inside) {
            ASSERT_EQ(block[offset], SaveImageBuilder::kCanary) << "byte " << offset;
        }
    }
    EXPECT_EQ(image.Word(584), 7);
    EXPECT_EQ(block[944 + 6], 1);
    EXPECT_EQ(image.Word(2384), 1234);
    EXPECT_EQ(image.Word(2388), 0);

    SaveImageBuilder points;
    Items().WritePointsToSave(points.GameData());
    EXPECT_EQ(points.Word(2384), 1234);
    for (size_t offset = 0; offset < points.Size(); ++offset)
        if (offset < 2384 || offset >= 2388) {
            ASSERT_EQ(points.GameData()[offset], SaveImageBuilder::kCanary) << "byte " << offset;
        }
}

TEST_F(ItemStateTest, ASaveRoundTripRestoresEveryFlagAndCount)
{
    for (int32_t slot = 0; slot < 27; ++slot) {
        Items().SetItemCount(slot, slot % 3 + 1);
        Items().SetItemBoughtCount(slot, slot);
        Items().SetItemSeen(slot, static_cast<uint8_t>(slot & 1));
    }
    for (int32_t i = 0; i < 310; ++i) {
        Items().SetCollectionObtained(i, static_cast<uint8_t>(i % 2));
        Items().SetCollectionSeen(i, static_cast<uint8_t>(i % 3 == 0));
    }
    for (int32_t i = 0; i < 45; ++i) {
        Items().SetMovieWatched(i, static_cast<uint8_t>(i % 2));
        Items().SetMovieSeen(i, static_cast<uint8_t>(i % 5 == 0));
    }
    for (int32_t i = 0; i < 101; ++i) {
        Items().SetMemoObtained(i, static_cast<uint8_t>(i % 4 == 0));
        Items().SetMemoSeen(i, static_cast<uint8_t>(i % 2));
    }
    Items().SetPoints(777);
    Items().SetTotalPoints(5555);
    SaveImageBuilder image;
    Items().WriteSave(image.GameData());
    ResetInventory();
    Items().ReadSave(image.GameData());
    for (int32_t slot = 0; slot < 27; ++slot) {
        if (slot != 4) {
            EXPECT_EQ(Items().GetItemCount(slot), std::min(slot % 3 + 1, Items().GetItemMaxCount(slot))) << slot;
        }
        EXPECT_EQ(Items().GetItemBoughtCount(slot), slot) << slot;
        EXPECT_EQ(Items().IsItemSeen(slot), (slot & 1) != 0) << slot;
    }
    for (int32_t i = 0; i < 310; ++i) {
        EXPECT_EQ(Items().IsCollectionObtained(i), i % 2 != 0) << i;
        EXPECT_EQ(Items().IsCollectionSeen(i), i % 3 == 0) << i;
    }
    for (int32_t i = 0; i < 45; ++i) {
        EXPECT_EQ(Items().IsMovieWatched(i), i % 2 != 0) << i;
        EXPECT_EQ(Items().IsMovieSeen(i), i % 5 == 0) << i;
    }
    for (int32_t i = 0; i < 101; ++i) {
        EXPECT_EQ(Items().IsMemoObtained(i), i % 4 == 0) << i;
        EXPECT_EQ(Items().IsMemoSeen(i), i % 2 != 0) << i;
    }
    EXPECT_EQ(Items().GetPoints(), 777);
    EXPECT_EQ(Items().GetTotalPoints(), 5555);
}

TEST_F(ItemStateTest, StoredCountsAndPointsAreClampedOnLoad)
{
    SaveImageBuilder image;
    Items().WriteSave(image.GameData());
    uint8_t* block = image.GameData();
    block[584] = 250;  // slot 0 holds at most 99
    auto put = [&](size_t offset, int32_t value) {
        for (int b = 0; b < 4; ++b)
            block[offset + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
    };
    put(596, -4);  // slot 1
    // A forged image's points are clamped into 0..99,999,999 like every other write.
    put(2384, -50);
    put(2388, 2000000000);
    Items().ReadSave(block);
    EXPECT_EQ(Items().GetItemCount(0), 99);
    EXPECT_EQ(Items().GetItemCount(1), 0);
    EXPECT_EQ(Items().GetPoints(), 0);
    EXPECT_EQ(Items().GetTotalPoints(), 99999999);
}

}  // namespace
