// The game's own set-up services over the banks: the player bank, and the
// save regions they write and restore.
#include <gtest/gtest.h>

#include "game/story/story_game_services.h"
#include "support/bank_rig.h"
#include "support/save_image_builder.h"
#include "system/bank/bank_kinds.h"
#include "system/loadset/load_set_id_helper.h"

namespace {

using testsupport::SaveImageBuilder;

class StoryGameServicesTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        // Player kind 1 plays character type 4, held by set 14.
        m_tables.character[kPlayerSet].characterId = 4;
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Game::PlayerBankManager::GetInstance()->Initialize();
    }
    static constexpr int32_t kPlayerSet = 14;

    Game::Story::GameStorySetupServices m_services;
};

TEST_F(StoryGameServicesTest, ThePlayerBankLoadsThePlayersSetOnce)
{
    Game::PlayerBankManager& bank = *Game::PlayerBankManager::GetInstance();
    EXPECT_FALSE(m_services.IsPlayerBankReady(1));
    m_services.LoadPlayerBank(1, 12);
    EXPECT_TRUE(bank.IsLoadsetRequested(kPlayerSet, 0));
    testsupport::g_readyIndices.insert(kPlayerSet);
    ASSERT_TRUE(StepUntil(bank, [&] { return m_services.IsPlayerBankReady(1); }));
    // Held already: nothing more is queued.
    m_services.LoadPlayerBank(1, 12);
    EXPECT_FALSE(bank.HasQueuedCommands());
}

TEST_F(StoryGameServicesTest, ThePlayerRegionsAreWrittenAndTheirBankRestoresFinish)
{
    Game::BgBankManager::GetInstance()->Initialize();
    Game::StageBankManager::GetInstance()->Initialize();
    Game::CharacterBankManager::GetInstance()->Initialize();
    SaveImageBuilder image;
    m_services.WritePlayerRegions(image.GameData(), image.Size());
    EXPECT_TRUE(image.OnlyRegionsChanged(
        {"player state", "companion state", "costume", "bank background", "bank stage", "bank character",
         "stage objects"}));

    uint32_t commands[3] = {};
    m_services.StartBankRestores(image.GameData(), image.Size(), commands);
    for (int32_t bank = 0; bank < 3; ++bank)
        EXPECT_TRUE(m_services.IsBankCommandDone(bank, commands[bank])) << bank;
    // The block too small for the game data gives nothing to restore.
    uint32_t none[3] = {7, 7, 7};
    m_services.StartBankRestores(image.GameData(), 100, none);
    EXPECT_EQ(none[0], 7u);
    size_t size = 1;
    EXPECT_EQ(m_services.FindStoryData(900, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

}  // namespace
