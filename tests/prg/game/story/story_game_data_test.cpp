// The story state in the game data: what WriteGameData stores comes back
// through ReadGameDataFlags and ReadGameData, the new-game defaults, and a
// saved difficulty the tables do not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/story/scene_selection.h"
#include "game/environment/weather_state.h"
#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_game_data.h"
#include "game/story/story_manager.h"
#include "support/save/save_image_builder.h"

namespace {

using Game::Story::StoryManager;
using testsupport::SaveImageBuilder;
namespace ES = Game::Story::EventScript;

// The regions the story manager writes itself.
const std::initializer_list<const char*> kStoryRegions = {
    "story fields", "story progress", "story mission result", "story flags", "persistent flags",
    "script variables", "running events", "return room", "rain byte", "story extras",
};

class StoryGameDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ES::EventScriptControl::GetInstance()->Stop();
        Game::ZoneManager::GetInstance()->Reset();
        Game::SetSelectedStartPoint(-1);
    }
    void TearDown() override
    {
        Game::ZoneManager::GetInstance()->SetCurrentZone(0, 0);
        Game::SetSelectedStartPoint(-1);
    }
};

TEST_F(StoryGameDataTest, WhatIsWrittenIsReadBack)
{
    SaveImageBuilder image;
    {
        StoryManager story;
        story.SetDifficulty(2);
        story.SetPlayTime(12345.5);
        story.SetStartPoint(25, false);  // a fresh begin: play time and score 0
        story.SetPlayTime(12345.5);
        story.SetAchievementMark(true);
        *story.GetProgressRecord(20, 1) = {1, {}, 900.25f, 4321, 3};
        *story.GetProgressRecord(35, 2) = {1, {}, 1.0f, -5, 0};
        story.SetSavedExtra(0, 11);
        story.SetSavedExtra(4, -9);
        story.SetSavedExtraByte(5);
        story.RecordMissionClear();  // 25: result 1, the carried state stays
        ES::SetVariable(0, 9);
        ES::SetVariable(255, -77);
        ES::SetStoryFlag(26623, true);
        ES::SetPersistentFlag(1279, true);
        story.WriteGameData(image.GameData(), image.Size());
    }
    EXPECT_TRUE(image.OnlyRegionsChanged(kStoryRegions));

    ES::ClearVariables();
    ES::GetStoryFlags().Clear();
    ES::GetPersistentFlags().Clear();
    StoryManager story;
    story.ReadGameDataFlags(image.GameData(), image.Size());
    story.ReadGameData(image.GameData(), image.Size());
    EXPECT_EQ(story.GetDifficulty(), 2);
    EXPECT_EQ(story.GetPlayTime(), 12345.5);
    EXPECT_EQ(story.GetMissionResult(), 1);
    EXPECT_TRUE(story.GetAchievementMark());
    EXPECT_EQ(story.GetProgressRecord(20, 1)->bestTime, 900.25f);
    EXPECT_EQ(story.GetProgressRecord(20, 1)->bestScore, 4321);
    EXPECT_EQ(story.GetProgressRecord(20, 1)->resultValue, 3);
    EXPECT_EQ(story.GetProgressRecord(35, 2)->bestScore, -5);
    EXPECT_EQ(story.GetProgressRecord(25, 2)->cleared, 1);
    EXPECT_EQ(story.GetProgressRecord(25, 0)->cleared, 1);
    EXPECT_EQ(story.GetProgressRecord(25, 1)->cleared, 0);
    EXPECT_EQ(story.GetSavedExtra(0), 11);
    EXPECT_EQ(story.GetSavedExtra(4), -9);
    EXPECT_EQ(story.GetSavedExtraByte(), 5);
    EXPECT_EQ(ES::GetVariable(0), 9);
    EXPECT_EQ(ES::GetVariable(255), -77);
    EXPECT_TRUE(ES::GetStoryFlag(26623));
    EXPECT_TRUE(ES::GetPersistentFlag(1279));
}

TEST_F(StoryGameDataTest, TheStartPointAndTheZoneAreSavedForTheNextBegin)
{
    struct Case {
        const char* name;
        int32_t storyStep;
        int32_t zone;
        int32_t savedStart;
        int32_t returnRoom;
    };
    // Start point 25 plays; the last clear chose 26 (the selected start point).
    const Case cases[] = {
        {"a step: the current start", 4, 19, 25, 1900000},
        {"no step: the selected start", -1, 24, 26, 2400000},
        {"zone 26", 4, 26, 25, 2600000},
        {"zone 27", 4, 27, 25, 2700000},
        {"no player area", 4, 5, 25, -1},
    };
    for (const Case& c : cases) {
        StoryManager story;
        story.SetStartPoint(25, false);
        Game::SetSelectedStartPoint(26);
        ES::SetVariable(0, c.storyStep);
        Game::ZoneManager::GetInstance()->SetCurrentZone(static_cast<uint32_t>(c.zone), 2u);
        SaveImageBuilder image;
        story.WriteGameData(image.GameData(), image.Size());
        int32_t zone = 0;
        int32_t subZone = 0;
        ASSERT_TRUE(Game::Story::ReadSavedZone(image.GameData(), image.Size(), &zone, &subZone)) << c.name;
        EXPECT_EQ(zone, c.zone) << c.name;
        EXPECT_EQ(subZone, 2) << c.name;
        EXPECT_EQ(image.Word(SaveImageBuilder::Find("return room")->offset), c.returnRoom) << c.name;
        EXPECT_EQ(image.Word(SaveImageBuilder::Find("story fields")->offset), c.savedStart) << c.name;
    }
}

TEST_F(StoryGameDataTest, TheSavedEventListHoldsTheFirst1024Threads)
{
    SaveImageBuilder image;
    StoryManager story;
    // No events running: the whole list is -1.
    story.WriteGameData(image.GameData(), image.Size());
    std::vector<int32_t> ids(1025, 0);
    EXPECT_EQ(Game::Story::ReadSavedEventIds(image.GameData(), image.Size(), ids.data()), 0);
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(Game::Story::ReadSavedEventIds(image.GameData(), 100, ids.data()), 0);
}

TEST_F(StoryGameDataTest, ADifficultyOutsideTheTablesIsReadAsOne)
{
    // The tables have four columns; any other saved value would index past them.
    for (int32_t saved : {4, -1, 1000000}) {
        SaveImageBuilder image;
        StoryManager writer;
        writer.SetDifficulty(saved);
        writer.WriteGameData(image.GameData(), image.Size());
        StoryManager story;
        story.SetDifficulty(0);
        story.ReadGameData(image.GameData(), image.Size());
        EXPECT_EQ(story.GetDifficulty(), 1) << saved;
        EXPECT_EQ(story.GetPlayerLife(), 750) << saved;
    }
    for (int32_t saved : {0, 3}) {
        SaveImageBuilder image;
        StoryManager writer;
        writer.SetDifficulty(saved);
        writer.WriteGameData(image.GameData(), image.Size());
        StoryManager story;
        story.ReadGameData(image.GameData(), image.Size());
        EXPECT_EQ(story.GetDifficulty(), saved);
    }
}

TEST_F(StoryGameDataTest, NewGameDefaultsReadBackAsAFreshManager)
{
    SaveImageBuilder image;
    StoryManager story;
    story.InitGameData(image.GameData(), image.Size());
    EXPECT_TRUE(image.OnlyRegionsChanged(kStoryRegions));
    EXPECT_EQ(image.Word(SaveImageBuilder::Find("story fields")->offset), -1);
    std::vector<int32_t> ids(1025, 0);
    EXPECT_EQ(Game::Story::ReadSavedEventIds(image.GameData(), image.Size(), ids.data()), 0);

    StoryManager read;
    read.SetDifficulty(3);
    read.SetSavedExtraByte(0);
    ES::SetVariable(3, 5);
    read.ReadGameDataFlags(image.GameData(), image.Size());
    read.ReadGameData(image.GameData(), image.Size());
    EXPECT_EQ(read.GetDifficulty(), 1);
    EXPECT_EQ(read.GetPlayTime(), 0.0);
    EXPECT_EQ(read.GetSavedExtraByte(), 1);
    EXPECT_EQ(ES::GetVariable(3), 0);
    EXPECT_FALSE(read.HasProgressRecord(9));

    // A block too small for the game data is left alone.
    std::vector<uint8_t> small(1000, 0xA5);
    story.InitGameData(small.data(), small.size());
    story.WriteGameData(small.data(), small.size());
    EXPECT_EQ(std::count(small.begin(), small.end(), 0xA5), 1000);
}

}  // namespace
