// The story manager's entry in the game's own owner table: a collect writes
// the story regions and, through the set-up services, the player, companion,
// costume, bank and stage-object regions; a distribution hands the story
// fields back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/hookup/game_system_hookup.h"
#include "game/story/story_game_services.h"
#include "game/story/story_manager.h"
#include "game/story/story_progress.h"
#include "game/story/story_setup_services.h"
#include "support/loadset/bank_rig.h"
#include "support/save/save_image_builder.h"
#include "system/bank/bank_kinds.h"
#include "system/save/save_image.h"
#include "system/save/save_owners.h"

namespace {

using testsupport::SaveImageBuilder;

class SaveOwnersStoryTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        Game::BgBankManager::GetInstance()->Initialize();
        Game::StageBankManager::GetInstance()->Initialize();
        Game::CharacterBankManager::GetInstance()->Initialize();
        size_t count = 0;
        const System::SaveOwner* owners = Game::GetGameSaveOwners(&count);
        System::SetSaveOwners(owners, count);
        Game::Story::ReleaseStory();
        Game::Story::SetStorySetupServices(&m_services);
    }
    void TearDown() override
    {
        System::SetSaveOwners(nullptr, 0);
        Game::Story::SetStorySetupServices(nullptr);
        Game::Story::ReleaseStory();
        BankRig::TearDown();
    }
    static bool Written(const SaveImageBuilder& image, const char* name)
    {
        const SaveImageBuilder::Region* region = SaveImageBuilder::Find(name);
        if (region == nullptr)
            return false;
        for (size_t i = 0; i < region->size; ++i)
            if (image.GameData()[region->offset + i] != SaveImageBuilder::kCanary)
                return true;
        return false;
    }

    Game::Story::GameStorySetupServices m_services;
};

TEST_F(SaveOwnersStoryTest, ACollectWritesTheStoryRegionsThroughTheStoryManager)
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    story->SetDifficulty(2);
    *story->GetProgressRecord(20, 1) = {1, {}, 900.25f, 4321, 3};
    SaveImageBuilder image;
    System::CollectGameData(image.GameData());

    for (const char* name : {"player state", "companion state", "costume", "bank background", "bank stage",
                             "bank character", "story fields", "story progress", "story mission result",
                             "stage objects", "running events", "return room", "rain byte", "story extras"})
        EXPECT_TRUE(Written(image, name)) << name;
    EXPECT_EQ(image.Word(2908), 2) << "the difficulty";
    const size_t record = 2920 + 16 * static_cast<size_t>(Game::Story::ProgressRecordNumber(20, 1));
    EXPECT_EQ(image.Word(record + 8), 4321) << "mission 20's best score on difficulty 1";
    // Every owner stays inside the regions of the map.
    EXPECT_TRUE(image.OnlyRegionsChanged(
        {"player state", "companion state", "finder customisation", "item slots", "inventory points", "costume",
         "unlock bits", "story fields", "story progress", "story mission result", "story flags",
         "persistent flags", "script variables", "bank background", "bank stage", "bank character",
         "stage objects", "running events", "map discovery", "return room", "ghost catalogue",
         "ghost trace routes", "rain byte", "story extras"}));
}

TEST_F(SaveOwnersStoryTest, ADistributionHandsTheStoryFieldsBack)
{
    // A new game's block, so the other owners take their defaults.
    std::vector<uint8_t> block(System::kGameDataSize, 0);
    System::ConstructGameData(block.data());
    {
        Game::Story::StoryManager saved;
        saved.SetDifficulty(3);
        *saved.GetProgressRecord(31, 0) = {1, {}, 12.5f, 77, 6};
        saved.WriteGameData(block.data(), block.size());
    }
    System::DistributeGameData(block.data());
    const Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    EXPECT_EQ(story->GetDifficulty(), 3);
    ASSERT_NE(story->GetProgressRecord(31, 0), nullptr);
    EXPECT_EQ(story->GetProgressRecord(31, 0)->bestScore, 77);
    EXPECT_TRUE(story->HasProgressRecord(31));
}

}  // namespace
