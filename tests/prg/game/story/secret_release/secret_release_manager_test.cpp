#include "game/story/secret_release/secret_release_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "item/equipment/costume_data.h"
#include "game/story/start_point.h"
#include "game/story/story_manager.h"

namespace {

using Game::SecretRelease::SecretReleaseManager;

// The story answers "none" unless a test says otherwise.
class SecretReleaseTest : public ::testing::Test {
protected:
    SecretReleaseTest() { Game::SecretRelease::SetSecretStoryQueries({}); }
    ~SecretReleaseTest() override { Game::SecretRelease::RestoreSecretStoryQueries(); }
    SecretReleaseManager manager;
};

TEST_F(SecretReleaseTest, TheLastTwoMoviesAlsoMarkTheirEarlierCuts)
{
    EXPECT_FALSE(manager.RecordMovie(131));
    EXPECT_EQ(manager.GetMovies(), (1u << 8) | (1u << 6));
    EXPECT_TRUE(manager.RecordMovie(132));
    EXPECT_EQ(manager.GetMovies(), (1u << 9) | (1u << 8) | (1u << 7) | (1u << 6));
    EXPECT_FALSE(SecretReleaseManager().RecordMovie(5)) << "an untracked movie sets nothing";
    manager.EvaluateSecrets();
    EXPECT_EQ(manager.GetEarned(), (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 17));
}

TEST_F(SecretReleaseTest, SecretSevenDoesNotNeedMovieThree)
{
    for (int32_t movie : {62, 63, 60, 64, 65, 67, 68})
        manager.RecordMovie(movie);
    manager.EvaluateSecrets();
    EXPECT_NE(manager.GetEarned() & (1u << 7), 0u);
}

TEST_F(SecretReleaseTest, NewSecretsAreAnnouncedInSecretOrderAndAReleaseEndsThem)
{
    manager.RecordMovie(62);  // secret 11
    manager.RecordMovie(64);  // secrets 6, 9, 10
    manager.EvaluateSecrets();
    ASSERT_EQ(manager.CountNewSecrets(), 4);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{848, 809}, {854, 823}, {854, 824}, {847, 805}};
    for (int32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(manager.GetNewSecretCategory(n), expected[n].first) << n;
        EXPECT_EQ(manager.GetNewSecretName(n), expected[n].second) << n;
    }
    EXPECT_EQ(manager.GetNewSecretCategory(4), -1);
    EXPECT_EQ(manager.GetNewSecretName(4), -1);

    CostumeData* costumes = CostumeData::GetInstance();
    costumes->Reset();
    manager.ReleaseSecrets();
    EXPECT_EQ(manager.CountNewSecrets(), 0);
    EXPECT_TRUE(costumes->IsCostumeUnlocked(0, 5));
    EXPECT_TRUE(costumes->IsCostumeNew(0, 5));
    costumes->ClearCostumeNew(0, 5);
    manager.EvaluateSecrets();
    manager.ReleaseSecrets();
    EXPECT_FALSE(costumes->IsCostumeNew(0, 5)) << "a second release sets no new mark";
    EXPECT_EQ(manager.CountNewSecrets(), 0);
    costumes->Reset();
}

TEST_F(SecretReleaseTest, TheFinalMissionEarnsItsSecretsThroughTheStoryQueries)
{
    Game::SecretRelease::SecretStoryQueries queries;
    queries.hasProgressRecord = [](int32_t mission, int32_t difficulty) { return mission == 31 && difficulty == 2; };
    Game::SecretRelease::SetSecretStoryQueries(queries);
    manager.EvaluateSecrets();
    EXPECT_EQ(manager.GetEarned(), (1u << 0) | (1u << 5) | (1u << 18) | (1u << 21) | (1u << 22));
}

TEST_F(SecretReleaseTest, MergesNeverClearABitAndLoadsKeepWhatIsEarned)
{
    manager.RecordMovie(63);
    manager.EvaluateSecrets();  // secrets 13 and 14
    manager.ReleaseSecrets();
    uint8_t words[8] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};  // secret 0, movie 9
    manager.MergeUnlockFlags(words);
    EXPECT_EQ(words[0], 0x01);
    EXPECT_EQ(words[1], (1 << (13 - 8)) | (1 << (14 - 8)));
    EXPECT_EQ(words[4], 0x02) << "movie 1";
    EXPECT_EQ(words[5], 0x02) << "movie 9 kept";

    manager.RecordMovie(62);
    manager.EvaluateSecrets();  // secret 11 earned, not released
    const uint8_t stored[8] = {0x04, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0x00, 0x00};
    manager.LoadFromGameData(stored);
    EXPECT_EQ(manager.GetReleased(), 1u << 2) << "bits past secret 24 are dropped";
    EXPECT_EQ(manager.GetMovies(), 0x3FFu) << "ten movie bits";
    EXPECT_NE(manager.GetEarned() & (1u << 11), 0u) << "earned stays";
}

// The default answers come from the run's story manager and the start-point
// table.
class SecretStoryManagerTest : public ::testing::Test {
protected:
    SecretStoryManagerTest()
    {
        Game::SecretRelease::RestoreSecretStoryQueries();
        Game::Story::InitializeStartPoints();
        Game::Story::ReleaseStory();
    }
    ~SecretStoryManagerTest() override { Game::Story::ReleaseStory(); }
    static Game::Story::ProgressRecord* Record(int32_t mission, int32_t difficulty)
    {
        return Game::Story::StoryManager::GetInstance()->GetProgressRecord(mission, difficulty);
    }
    static bool Earned(const SecretReleaseManager& secrets, int32_t secret)
    {
        return (secrets.GetEarned() & (1u << secret)) != 0;
    }
};

TEST_F(SecretStoryManagerTest, TheFinalMissionsRecordEarnsItsSecretsOnceSet)
{
    SecretReleaseManager before;
    before.EvaluateSecrets();
    EXPECT_EQ(before.GetEarned(), 0u) << "a fresh story has no records";
    Record(31, 1)->cleared = 1;
    SecretReleaseManager after;
    after.EvaluateSecrets();
    EXPECT_EQ(after.GetEarned(), (1u << 0) | (1u << 5) | (1u << 18) | (1u << 21) | (1u << 22));
}

TEST_F(SecretStoryManagerTest, FullCompletionEarnsSecretNineteen)
{
    for (int32_t m = 9; m <= 35; ++m)
        for (int32_t d = 0; d < 3; ++d)
            if (Game::Story::ProgressRecord* record = Record(m, d))
                record->cleared = 1;
    Record(14, 2)->cleared = 0;
    SecretReleaseManager partial;
    partial.EvaluateSecrets();
    EXPECT_FALSE(Earned(partial, 19));
    Record(14, 2)->cleared = 1;
    SecretReleaseManager full;
    full.EvaluateSecrets();
    EXPECT_TRUE(Earned(full, 19));
}

// Missions of kind 1 (9) and 2 (26) in the start-point table need no top
// result; every other scored mission does, on difficulties 1 and 2.
TEST_F(SecretStoryManagerTest, TopResultsEarnSecretTwentyWhereTheStartPointsKindCounts)
{
    for (int32_t m = 10; m <= 35; ++m)
        if (m != 19 && m != 26)
            for (int32_t d = 1; d <= 2; ++d)
                Record(m, d)->resultValue = 6;
    SecretReleaseManager topped;
    topped.EvaluateSecrets();
    EXPECT_TRUE(Earned(topped, 20));
    Record(14, 2)->resultValue = 5;
    SecretReleaseManager oneShort;
    oneShort.EvaluateSecrets();
    EXPECT_FALSE(Earned(oneShort, 20));
}

}  // namespace
