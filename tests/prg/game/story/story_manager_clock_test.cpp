// The story manager's update: the play clock (kept in double, capped), the
// marks it clears, and a frozen step that changes nothing.
#include <gtest/gtest.h>

#include "game/story/story_manager.h"

namespace {

using Game::Story::StoryManager;

constexpr float kClockStep = 1.0f / 60.0f;

TEST(StoryManagerClock, PlayTimeKeepsCountingWhereAFloatWouldStop)
{
    // An f32 clock at 9,000,000 does not move by half a tick.
    StoryManager story;
    story.SetPlayTime(9000000.0);
    story.Update(kClockStep);
    story.Update(kClockStep);
    EXPECT_DOUBLE_EQ(story.GetPlayTime(), 9000001.0);
}

TEST(StoryManagerClock, PlayTimeEndsExactlyOnTheCapAndStaysThere)
{
    StoryManager story;
    story.SetPlayTime(10799969.0);
    story.Update(kClockStep);
    story.Update(kClockStep);
    EXPECT_EQ(story.GetPlayTime(), 10799970.0);
    story.Update(kClockStep);
    story.Update(1.0f);
    EXPECT_EQ(story.GetPlayTime(), 10799970.0);

    // Within one step of the cap: the step ends on it.
    story.SetPlayTime(10799969.75);
    story.Update(kClockStep);
    EXPECT_EQ(story.GetPlayTime(), 10799970.0);
}

TEST(StoryManagerClock, AFrozenStepChangesNothingAndKeepsTheMarks)
{
    StoryManager story;
    story.SetPlayTime(100.0);
    story.SetLensSwitched(true);
    story.NotifyGhostContact(9999);  // not a ghost type: the mark only

    story.Update(0.0f);
    EXPECT_EQ(story.GetPlayTime(), 100.0);
    EXPECT_TRUE(story.GetLensSwitched());
    EXPECT_TRUE(story.GetGhostMark());

    story.Update(kClockStep);
    EXPECT_DOUBLE_EQ(story.GetPlayTime(), 100.5);
    EXPECT_FALSE(story.GetLensSwitched());
    EXPECT_FALSE(story.GetGhostMark());
}

TEST(StoryManagerDifficulty, TheTablesReadColumnZeroForThreeWithMoreLife)
{
    struct Case {
        int32_t difficulty;
        int32_t lifeKind3;
        int32_t life;
        int32_t shot;
        float a, b, c, d;
    };
    const Case cases[] = {
        {0, 1000, 1000, 70, 1.5f, 1.5f, 0.5f, 0.5f},
        {1, 500, 750, 100, 1.2f, 1.2f, 1.2f, 0.8f},
        {2, 250, 500, 105, 0.5f, 0.7f, 1.1f, 1.5f},
        {3, 1500, 1500, 70, 1.5f, 1.5f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        StoryManager story;
        story.SetDifficulty(c.difficulty);
        EXPECT_EQ(story.GetPlayerLifeKind3(), c.lifeKind3) << c.difficulty;
        EXPECT_EQ(story.GetPlayerLife(), c.life) << c.difficulty;
        EXPECT_EQ(story.GetShotThreshold(), c.shot) << c.difficulty;
        EXPECT_EQ(story.GetGhostFactorA(), c.a) << c.difficulty;
        EXPECT_EQ(story.GetGhostFactorB(), c.b) << c.difficulty;
        EXPECT_EQ(story.GetGhostFactorC(), c.c) << c.difficulty;
        EXPECT_EQ(story.GetGhostFactorD(), c.d) << c.difficulty;
    }
    EXPECT_EQ(StoryManager().GetDifficulty(), 1);
}

// The ghosts' threshold follows the manager's difficulty; difficulty 3
// reads the first column without the life tables' bonus.
TEST(StoryDifficultyThreshold, FollowsTheDifficultyOfTheManager)
{
    StoryManager* story = StoryManager::GetInstance();
    const int32_t kept = story->GetDifficulty();
    const int32_t expected[] = {1000, 750, 500, 1000};
    for (int32_t difficulty = 0; difficulty < 4; ++difficulty) {
        story->SetDifficulty(difficulty);
        EXPECT_EQ(Game::Story::GetDifficultyThreshold(), expected[difficulty]) << difficulty;
    }
    story->SetDifficulty(kept);
}

}  // namespace
