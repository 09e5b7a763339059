// The story manager's records of play that the Finder keeps.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/character_types.h"
#include "game/story/story_manager.h"
#include "layout/screen_data/ghost_data_manager.h"

namespace {

using Game::Story::StoryManager;

TEST(StoryManagerRecords, CountersStopAtTheirLimitsAndSayWhenReached)
{
    StoryManager story;
    int32_t reached = 0;
    for (int32_t i = 0; i < 120; ++i)
        reached += story.CountFullLockShot() ? 1 : 0;
    EXPECT_EQ(story.GetFullLockShots(), 100);
    EXPECT_EQ(reached, 1);
    reached = 0;
    for (int32_t i = 0; i < 40; ++i)
        reached += story.CountWetKill() ? 1 : 0;
    EXPECT_EQ(story.GetWetKills(), 30);
    EXPECT_EQ(reached, 1);
    for (int32_t i = 0; i < 99; ++i)
        EXPECT_FALSE(story.CountChain());
    EXPECT_TRUE(story.CountChain());
    EXPECT_FALSE(story.CountChain());
    story.AddTotalScore(250);
    story.AddTotalScore(50);
    EXPECT_EQ(story.GetScore(), 300);
}

// The shots add to the mission's one score, which a save may have left at
// any value: the sum stops at the limit.
TEST(StoryManagerRecords, ShotScoresStopAtTheLimitOfTheCarriedScore)
{
    StoryManager story;
    story.SetScore(INT32_MAX - 100);
    story.AddTotalScore(250);
    EXPECT_EQ(story.GetScore(), INT32_MAX);
}

TEST(StoryManagerRecords, ACaptureIsAGhostContactAndRevealsTheGhostEntry)
{
    int32_t type = -1;
    for (uint32_t t = 0; t < 80 && type < 0; ++t)
        if (Character::HasGhostEntry(t) && !Layout::GhostDataManager::IsProfileRevealed(Character::GetGhostEntryNumber(t)))
            type = static_cast<int32_t>(t);
    StoryManager story;
    EXPECT_FALSE(story.GetGhostMark());
    if (type < 0)
        GTEST_SKIP() << "no unrevealed ghost entry in the shipped table";
    story.NoteCapture(static_cast<uint32_t>(type));
    EXPECT_TRUE(story.GetGhostMark()) << "the event scripts' ghost contact";
    EXPECT_TRUE(Layout::GhostDataManager::IsProfileRevealed(Character::GetGhostEntryNumber(static_cast<uint32_t>(type))));
}

TEST(StoryManagerRecords, AGhostContactSetsTheMarkAndRegistersTheGhostEntry)
{
    int32_t type = -1;
    for (uint32_t t = 0; t < 80 && type < 0; ++t)
        if (Character::HasGhostEntry(t) && !Layout::GhostDataManager::IsEntryRegistered(Character::GetGhostEntryNumber(t)))
            type = static_cast<int32_t>(t);
    StoryManager story;
    story.NotifyGhostContact(9999);  // no ghost: the mark only
    EXPECT_TRUE(story.GetGhostMark());
    if (type < 0)
        GTEST_SKIP() << "no unregistered ghost entry in the shipped table";
    story.NotifyGhostContact(static_cast<uint32_t>(type));
    EXPECT_TRUE(Layout::GhostDataManager::IsEntryRegistered(Character::GetGhostEntryNumber(static_cast<uint32_t>(type))));
}

}  // namespace
