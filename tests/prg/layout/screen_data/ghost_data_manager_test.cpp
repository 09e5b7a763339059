// The ghost catalogue over a test's own ghost rows and parameter groups:
// completion percentages and achievements, profiles revealed by group,
// record locations, defeated ghosts, special ghosts and the save block.
#include "layout/screen_data/ghost_data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/platform/platform.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/route_search/route_node.h"
#include "game/story/story_data/parameter_groups.h"
#include "host/os/file/user_folder.h"
#include "host/store/store.h"
#include "host/store/store_script.h"
#include "support/arena_scope.h"
#include "support/save/save_image_builder.h"
#include "support/temp_directory.h"
#include "support/app/game_layout_services_scope.h"

namespace {

using Layout::GhostDataManager;
using Layout::GhostRow;

// Entries 0-2 category 2, 3-5 category 3, 216-219 category 1 with the
// parameter records 0-3 of groups 10, 10, 11 and none; everything else 0.
std::vector<GhostRow> FixtureRows()
{
    std::vector<GhostRow> rows(GhostDataManager::kRowCount, GhostRow{-1, 0, 0});
    for (int i = 0; i < 3; ++i) {
        rows[static_cast<size_t>(i)].category = 2;
        rows[static_cast<size_t>(i + 3)].category = 3;
    }
    for (int i = 0; i < 4; ++i)
        rows[static_cast<size_t>(216 + i)] = {i, 1, 0};
    return rows;
}
const int32_t kFixtureGroups[] = {10, 10, 11, Game::Story::kNoParameterGroup};

class GhostCatalogueTest : public ::testing::Test {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        GhostDataManager::SetGhostTable(m_rows.data());
        Game::Story::SetParameterGroups(kFixtureGroups, 4);
        ResetEntries();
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
        ResetEntries();
        GhostDataManager::SetGhostTable(nullptr);
        Game::Story::SetParameterGroups(nullptr, 0);
        System::ResetPlatform();
        host::store::ResetScript();
        host::os::SetDocumentsFolderOverride(nullptr);
    }
    static void ResetEntries()
    {
        testsupport::SaveImageBuilder image;
        GhostDataManager::InitSaveBlock(image.GameData() + GhostDataManager::kSaveOffset);
        GhostDataManager::ReadSave(image.GameData());
    }
    static int Unlocks(const std::vector<std::string>& log, int index)
    {
        const std::string line = "SetAchievement NEW_ACHIEVEMENT_1_" + std::to_string(index);
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    testsupport::ArenaScope m_arenas;
    testsupport::TempDirectory m_documents;
    std::vector<GhostRow> m_rows = FixtureRows();
};

TEST_F(GhostCatalogueTest, CompletionPercentsAndTheAchievements)
{
    EXPECT_EQ(GhostDataManager::GetCompletionPercent(2), 0);
    GhostDataManager::MarkPhotographed(0);
    EXPECT_EQ(GhostDataManager::GetCompletionPercent(2), 33);
    GhostDataManager::MarkPhotographed(1);
    EXPECT_EQ(GhostDataManager::GetCompletionPercent(2), 66);
    EXPECT_EQ(Unlocks(host::store::TakeCallLog(), 6), 0);
    GhostDataManager::MarkPhotographed(2);
    EXPECT_EQ(GhostDataManager::GetCompletionPercent(2), 100);
    EXPECT_EQ(Unlocks(host::store::TakeCallLog(), 6), 1) << "the last one of category 2";
    GhostDataManager::MarkPhotographed(3);
    std::vector<std::string> log = host::store::TakeCallLog();
    EXPECT_EQ(Unlocks(log, 6), 1) << "every later registration unlocks again";
    EXPECT_EQ(Unlocks(log, 7), 0);

    // Category 1: 4 rows and 2 groups (10, 11); entry 216 registered and the
    // group of 217 revealed give 2 of 6.
    EXPECT_EQ(GhostDataManager::CountGroups(), 2);
    GhostDataManager::MarkPhotographed(216);
    GhostDataManager::RevealProfile(217);
    EXPECT_EQ(GhostDataManager::GetCompletionPercent(1), 33);
    EXPECT_EQ(GhostDataManager::GetCompletionPercent(3), 33);
    EXPECT_EQ(GhostDataManager::GetTotalCompletionPercent(), (33 + 100 + 33) / 3);
    EXPECT_EQ(GhostDataManager::GetCompletionPercent(5), 0) << "a category without rows";
}

TEST_F(GhostCatalogueTest, ProfilesLocationsAndScores)
{
    GhostDataManager::RevealProfile(217);
    EXPECT_TRUE(GhostDataManager::IsProfileRevealed(216)) << "same group";
    EXPECT_TRUE(GhostDataManager::IsProfileRevealed(217));
    EXPECT_FALSE(GhostDataManager::IsProfileRevealed(218));
    GhostDataManager::RevealProfile(219);  // no group: only itself
    EXPECT_TRUE(GhostDataManager::IsProfileRevealed(219));
    EXPECT_FALSE(GhostDataManager::IsProfileRevealed(218));
    EXPECT_EQ(GhostDataManager::GetGroup(216), 10);
    EXPECT_EQ(GhostDataManager::GetGroup(300), Game::Story::kNoParameterGroup);
    EXPECT_EQ(GhostDataManager::GetCategory(300), 0);

    GhostDataManager::SetRecordLocation(32, 2000001);
    EXPECT_EQ(GhostDataManager::GetRecordLocation(32), 1100005) << "entry 32's location is fixed";
    GhostDataManager::SetRecordLocation(33, 2000001);
    EXPECT_EQ(GhostDataManager::GetRecordLocation(33), 2000001);
    EXPECT_EQ(GhostDataManager::GetRecordLocation(600), -1);

    GhostDataManager::UpdateBestScore(1, 500);
    GhostDataManager::UpdateBestScore(1, 200);
    EXPECT_EQ(GhostDataManager::GetBestScore(1), 500u) << "scores only grow";
    GhostDataManager::UpdateBestScore(0, 70);
    EXPECT_EQ(GhostDataManager::SumBestScores(2), 0u) << "only registered entries count";
    GhostDataManager::MarkPhotographed(0);
    GhostDataManager::MarkPhotographed(1);
    EXPECT_EQ(GhostDataManager::SumBestScores(2), 570u);
    EXPECT_FALSE(GhostDataManager::IsOrdinaryEntry(229));
    EXPECT_TRUE(GhostDataManager::IsOrdinaryEntry(228));
    GhostDataManager::MarkViewed(5);
    EXPECT_TRUE(GhostDataManager::IsEntryViewed(5));
    EXPECT_FALSE(GhostDataManager::IsEntryRegistered(5));
    GhostDataManager::MarkPhotographed(-1);
    GhostDataManager::MarkViewed(512);
    EXPECT_FALSE(GhostDataManager::IsEntryRegistered(512));
}

TEST_F(GhostCatalogueTest, DefeatedGhostsAreRegistered)
{
    Character::CharacterManager::Initialize();
    Game::ZoneManager* zones = Game::ZoneManager::GetInstance();
    Game::RouteSearch::RouteNode room;
    room.room = 1300007;
    auto make = [&](int32_t type, uint16_t id, uint32_t flags) {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        c->hitPoints = 0;
        c->flags = flags;
        c->currentRoom = &room;
        return c;
    };
    make(69, 1, 0x100);             // entry 254: needs 0x100000
    make(70, 1, 0x100000);          // entry 255
    make(28, 1, 0x100);             // entry 216, never scored: the room
    make(29, 1, 0x100000);          // entry 217, scored: keeps the photo's place
    make(68, 1, 0x100);             // entry 253, and reveals 253
    Character::CharacterObject* alive = make(30, 1, 0x100);  // entry 218
    alive->hitPoints = 5;
    GhostDataManager::UpdateBestScore(217, 40);
    GhostDataManager::SetRecordLocation(217, 800001);
    GhostDataManager::RegisterDefeatedGhosts();

    EXPECT_FALSE(GhostDataManager::IsEntryRegistered(254));
    EXPECT_TRUE(GhostDataManager::IsEntryRegistered(255));
    EXPECT_TRUE(GhostDataManager::IsEntryRegistered(216));
    EXPECT_EQ(GhostDataManager::GetRecordLocation(216), 1300007);
    EXPECT_EQ(GhostDataManager::GetRecordLocation(217), 800001);
    EXPECT_TRUE(GhostDataManager::IsProfileRevealed(253));
    EXPECT_FALSE(GhostDataManager::IsEntryRegistered(218));

    // On stage 19 the stage is recorded.
    zones->SetCurrentZone(19);
    make(31, 1, 0x100);  // entry 219
    GhostDataManager::RegisterDefeatedGhosts();
    EXPECT_EQ(GhostDataManager::GetRecordLocation(219), 1900000);
    zones->SetCurrentZone(0);
    Character::CharacterManager::Shutdown();
}

TEST_F(GhostCatalogueTest, SpecialGhosts)
{
    Character::CharacterManager::Initialize();
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(player, nullptr);
    Game::RouteSearch::RouteNode room;
    room.room = 2100004;
    player->currentRoom = &room;
    Character::SetPlayerCharacter(player);

    GhostDataManager::RecordSpecialGhost(60);
    EXPECT_TRUE(GhostDataManager::IsEntryRegistered(246));
    for (int32_t entry : {246, 250, 251})
        EXPECT_TRUE(GhostDataManager::IsProfileRevealed(entry)) << entry;
    EXPECT_FALSE(GhostDataManager::IsEntryRegistered(250));
    GhostDataManager::RecordSpecialGhost(86);
    for (int32_t entry : {229, 230}) {
        EXPECT_TRUE(GhostDataManager::IsEntryRegistered(entry)) << entry;
        EXPECT_TRUE(GhostDataManager::IsProfileRevealed(entry)) << entry;
        EXPECT_EQ(GhostDataManager::GetRecordLocation(entry), 2100004) << entry;
    }
    Character::SetPlayerCharacter(nullptr);
    GhostDataManager::RecordSpecialGhost(105);
    EXPECT_TRUE(GhostDataManager::IsEntryRegistered(252));
    EXPECT_EQ(GhostDataManager::GetRecordLocation(252), -1) << "no player: no zone";
    GhostDataManager::RecordSpecialGhost(99);
    GhostDataManager::RecordSpecialGhost(7);
    Character::CharacterManager::Shutdown();
}

TEST_F(GhostCatalogueTest, TheSaveBlock)
{
    GhostDataManager::MarkPhotographed(5);
    GhostDataManager::MarkViewed(5);
    GhostDataManager::RevealProfile(511);
    GhostDataManager::UpdateBestScore(5, 0x01020304);
    GhostDataManager::SetRecordLocation(511, 1100005);
    testsupport::SaveImageBuilder image;
    GhostDataManager::WriteSave(image.GameData());
    EXPECT_TRUE(image.OnlyRegionsChanged({"ghost catalogue"}));
    EXPECT_EQ(image.GameData()[28471], testsupport::SaveImageBuilder::kCanary);
    EXPECT_EQ(image.GameData()[34616], testsupport::SaveImageBuilder::kCanary);
    const size_t five = 28472 + 5 * 12;
    EXPECT_EQ(image.GameData()[five], 3);
    EXPECT_EQ(image.GameData()[five + 1], 0);
    EXPECT_EQ(image.Word(five + 4), 0x01020304);
    EXPECT_EQ(image.Word(five + 8), -1);
    EXPECT_EQ(image.GameData()[28472 + 511 * 12 + 1], 1);
    EXPECT_EQ(image.Word(28472 + 511 * 12 + 8), 1100005);

    ResetEntries();
    EXPECT_FALSE(GhostDataManager::IsEntryRegistered(5));
    GhostDataManager::ReadSave(image.GameData());
    testsupport::SaveImageBuilder again;
    GhostDataManager::WriteSave(again.GameData());
    EXPECT_TRUE(std::equal(image.GameData(), image.GameData() + image.Size(), again.GameData()));

    std::vector<uint8_t> fresh(GhostDataManager::kSaveSize, 0xA5);
    GhostDataManager::InitSaveBlock(fresh.data());
    for (size_t e = 0; e < 512; ++e) {
        const uint8_t* at = fresh.data() + e * 12;
        ASSERT_EQ(at[0] | at[1] | at[2] | at[3] | at[4] | at[5] | at[6] | at[7], 0) << e;
        ASSERT_EQ(at[8] & at[9] & at[10] & at[11], 0xFF) << e;
    }
}

}  // namespace
