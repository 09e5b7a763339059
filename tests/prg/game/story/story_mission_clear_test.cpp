// Mission clears: which records a clear marks, where play goes next, when a
// save is asked for (and what it writes), and the achievements and
// completion they earn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/story/scene_selection.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/start_point.h"
#include "game/story/story_manager.h"
#include "support/app/achievement_platform_scope.h"
#include "support/save/save_folder_scope.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"

namespace {

using Game::Story::StoryManager;

class StoryMissionClearTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::Story::InitializeStartPoints();
        Game::SetSelectedStartPoint(-1);
        Game::SetResumeFromSave(true);
        m_saves = System::SaveDataManager::Create();
        m_saves->SetRunWorkersInline(true);
    }
    void TearDown() override
    {
        m_saves->Release();
        Game::SetSelectedStartPoint(-1);
        Game::SetResumeFromSave(false);
    }

    // A manager playing mission m at difficulty d (the begin itself runs
    // without set-up services: nothing to load).
    static void Play(StoryManager& story, int32_t mission, int32_t difficulty)
    {
        story.SetDifficulty(difficulty);
        story.SetStartPoint(mission, false);
    }
    // Whether a game save is running; it is then run to its end, so the
    // next clear finds the manager free.
    bool SaveRunning()
    {
        const bool running = m_saves->GetRequestState() == System::SaveDataManager::kStateSaveGame;
        for (int steps = 0; steps < 100 && m_saves->IsBusy(); ++steps)
            m_saves->UpdateRequest();
        return running;
    }
    // The "GAMEDATA" file's game-data word at `offset`, or `none` without a file.
    int32_t SavedWord(size_t offset, int32_t none) const
    {
        const std::vector<uint8_t> file = m_folder.ReadItem("GAMEDATA");
        if (file.size() < System::kSaveHeadSize + offset + 4)
            return none;
        return System::ReadI32(file.data() + System::kSaveHeadSize + offset);
    }
    static constexpr size_t kMissionResultOffset = 4216;

    testsupport::SaveFolderScope m_folder;
    System::SaveDataManager* m_saves = nullptr;
};

TEST_F(StoryMissionClearTest, TheClearTableChoosesTheNextStartAndTheSave)
{
    struct Case {
        const char* name;
        int32_t mission;
        bool clearedBefore;
        int32_t result;
        int32_t selected;  // -1: unchanged
        bool save;
    };
    const Case cases[] = {
        {"12 first", 12, false, 1, 13, true},
        {"12 again", 12, true, 0, -1, true},
        {"9 first", 9, false, 1, 10, true},
        {"9 again", 9, true, 0, -1, true},
        {"25 first", 25, false, 1, 26, false},
        {"25 again", 25, true, 1, 26, false},
        {"30 first", 30, false, 1, 31, false},
        {"14 first", 14, false, 0, -1, true},
        {"31", 31, false, 2, -1, true},
        {"35 again", 35, true, 2, -1, true},
    };
    for (const Case& c : cases) {
        StoryManager story;
        Play(story, c.mission, 1);
        if (c.clearedBefore)
            story.GetProgressRecord(c.mission, 2)->cleared = 1;
        Game::SetSelectedStartPoint(-1);
        Game::SetResumeFromSave(true);
        EXPECT_EQ(story.RecordMissionClear(), c.result) << c.name;
        EXPECT_EQ(story.GetMissionResult(), c.result) << c.name;
        EXPECT_EQ(Game::GetSelectedStartPoint(), c.selected) << c.name;
        EXPECT_EQ(SaveRunning(), c.save) << c.name;
        if (c.save) {
            EXPECT_EQ(m_saves->GetRequestState(), System::SaveDataManager::kStateFinished) << c.name;
            EXPECT_EQ(SavedWord(kMissionResultOffset, -1), c.result) << c.name << ": the clear is in the file";
        }
        // Only the missions that end the line keep the resume flag.
        EXPECT_EQ(Game::IsResumeFromSave(), c.result == 2) << c.name;
        EXPECT_TRUE(story.HasProgressRecord(c.mission)) << c.name;
        EXPECT_EQ(story.IsFinalMissionCleared(), c.mission == 31) << c.name;
    }
}

TEST_F(StoryMissionClearTest, AClearMarksItsDifficultyAndTheEasiestOrAllThree)
{
    struct Case {
        const char* name;
        int32_t mission;
        int32_t difficulty;
        bool marked[3];
    };
    const Case cases[] = {
        {"difficulty 0", 14, 0, {true, false, false}},
        {"difficulty 1 also marks 0", 14, 1, {true, true, false}},
        {"difficulty 2 also marks 0", 14, 2, {true, false, true}},
        {"difficulty 3 is column 0", 14, 3, {true, false, false}},
        {"kind 1 marks all three", 9, 0, {true, true, true}},
    };
    for (const Case& c : cases) {
        StoryManager story;
        Play(story, c.mission, c.difficulty);
        story.RecordMissionClear();
        for (int32_t d = 0; d < 3; ++d)
            EXPECT_EQ(story.GetProgressRecord(c.mission, d)->cleared != 0, c.marked[d]) << c.name << " record " << d;
    }
}

TEST_F(StoryMissionClearTest, MissionsWithoutRecordsChangeNothing)
{
    for (int32_t mission : {0, 8, 36, 64}) {
        StoryManager story;
        Play(story, mission, 1);
        EXPECT_EQ(story.RecordMissionClear(), 0) << mission;
        EXPECT_FALSE(SaveRunning()) << mission;
        EXPECT_EQ(m_saves->GetRequestState(), System::SaveDataManager::kStateIdle) << mission;
        EXPECT_FALSE(m_folder.HasItem("GAMEDATA")) << mission;
        EXPECT_EQ(Game::GetSelectedStartPoint(), -1) << mission;
        EXPECT_EQ(story.GetCompletionPercent(), 0) << mission;
    }
}

TEST_F(StoryMissionClearTest, EveryClearLetsTheExtrasLookAgain)
{
    using Game::SecretRelease::SecretReleaseManager;
    SecretReleaseManager* secrets = SecretReleaseManager::GetInstance();
    *secrets = SecretReleaseManager();
    // The two last movies earn secrets 1-4 and 17 once the extras look.
    secrets->RecordMovie(131);
    secrets->RecordMovie(132);
    const uint32_t moviesEarn = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 17);
    StoryManager story;
    Play(story, 25, 0);
    story.RecordMissionClear();
    EXPECT_EQ(secrets->GetEarned(), moviesEarn);
    // Movie 62 would earn secret 11, but a mission without records does not
    // make the extras look.
    secrets->RecordMovie(62);
    Play(story, 8, 0);
    story.RecordMissionClear();
    EXPECT_EQ(secrets->GetEarned(), moviesEarn);
    *secrets = SecretReleaseManager();
}

TEST_F(StoryMissionClearTest, CompletionCountsTheTwentyMissionsOnly)
{
    StoryManager story;
    for (int32_t m = 9; m <= 35; ++m)
        if (m == 19 || (m >= 25 && m <= 30))
            for (int32_t d = 0; d < 3; ++d)
                story.GetProgressRecord(m, d)->cleared = 1;
    EXPECT_EQ(story.GetCompletionPercent(), 0);
    int32_t counted = 0;
    for (int32_t m = 9; m <= 35; ++m) {
        if (m == 19 || (m >= 25 && m <= 30))
            continue;
        ++counted;
        for (int32_t d = 0; d < 3; ++d)
            story.GetProgressRecord(m, d)->cleared = 1;
        if (counted == 1) {
            EXPECT_EQ(story.GetCompletionPercent(), 5);  // 3 of 60
        }
    }
    EXPECT_EQ(counted, 20);
    EXPECT_EQ(story.GetCompletionPercent(), 100);
    story.GetProgressRecord(35, 2)->cleared = 0;
    EXPECT_EQ(story.GetCompletionPercent(), 98);  // 59 x 100 / 60
    EXPECT_EQ(story.GetProgressRecord(8, 0), nullptr);
    EXPECT_EQ(story.GetProgressRecord(9, 3), nullptr);
}

class StoryClearAchievementTest : public StoryMissionClearTest {
protected:
    void SetUp() override
    {
        StoryMissionClearTest::SetUp();
        ASSERT_TRUE(m_platform.Start());
    }

    testsupport::AchievementPlatformScope m_platform;
};

TEST_F(StoryClearAchievementTest, AClearUnlocksItsMissionsAchievement)
{
    struct Case {
        const char* name;
        int32_t mission;
        bool mark;
        int32_t achievement;  // -1: none
    };
    const Case cases[] = {
        {"9", 9, false, 17},       {"12", 12, false, 20},         {"14", 14, false, 21},
        {"24", 24, false, 30},     {"35", 35, false, 16},         {"13 has none", 13, false, -1},
        {"31 with the mark", 31, true, 8}, {"31 without the mark", 31, false, -1},
    };
    for (const Case& c : cases) {
        StoryManager story;
        Play(story, c.mission, 1);
        story.SetAchievementMark(c.mark);
        story.RecordMissionClear();
        const std::vector<std::string> calls = testsupport::AchievementPlatformScope::TakeCalls();
        EXPECT_EQ(testsupport::AchievementPlatformScope::CountUnlocks(calls), c.achievement < 0 ? 0 : 1) << c.name;
        if (c.achievement >= 0) {
            EXPECT_TRUE(testsupport::AchievementPlatformScope::Unlocks(calls, c.achievement)) << c.name;
        }
    }
}

}  // namespace
