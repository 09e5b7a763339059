// The game's answers to the screens: a start point's facts are the table's
// (the player kind that defers resolved through the override), the story
// manager's clock and progress records, the Finder customisation and the
// player object as they stand, and nothing once the services are removed.
#include "app/hookup/game_layout_hookup.h"

#include <gtest/gtest.h>

#include "game/finder/customize/finder_customize_manager.h"
#include "game/player/player_object.h"
#include "game/story/start_point.h"
#include "game/story/story_manager.h"
#include "layout/services/finder_customize_view.h"
#include "layout/services/hud_player.h"
#include "layout/services/layout_story_services.h"
#include "prg/game/player/player_rig.h"

namespace {

class GameLayoutHookupTest : public ::testing::Test {
protected:
    void SetUp() override { Game::InstallGameLayoutServices(); }
    void TearDown() override
    {
        Game::RemoveGameLayoutServices();
        Game::Story::SetPlayerKindOverride(0);
    }
};

TEST_F(GameLayoutHookupTest, AStartPointsFactsAreTheTablesRecord)
{
    Game::Story::InitializeStartPoints();
    for (const int32_t index : {-1, 0, 9, 20, 35, Game::Story::kEndStartPoint, Game::Story::kStartPointCount}) {
        const Game::Story::StartPoint* point = Game::Story::GetStartPoint(index);
        Layout::MissionStartFacts facts;
        const Layout::MissionStartFacts* found = Layout::FindMissionStart(index, &facts);
        ASSERT_EQ(found != nullptr, point != nullptr) << index;
        if (point == nullptr)
            continue;
        EXPECT_EQ(found, &facts) << index;
        EXPECT_EQ(facts.missionRecordIndex, point->missionRecordIndex) << index;
        EXPECT_EQ(facts.missionKind, point->missionKind) << index;
        EXPECT_EQ(facts.missionBankEntry, point->missionBankEntry) << index;
        EXPECT_EQ(facts.playerKind, point->playerKind) << index;
        EXPECT_EQ(facts.resolvedPlayerKind, Game::Story::ResolvePlayerKind(*point)) << index;
    }

    // A record whose player is the current one reads the override.
    Game::Story::StartPoint deferring = *Game::Story::GetStartPoint(9);
    deferring.playerKind = Game::Story::kPlayerKindFromOverride;
    ASSERT_TRUE(Game::Story::SetStartPointRecord(9, deferring));
    Game::Story::SetPlayerKindOverride(3);
    Layout::MissionStartFacts facts;
    ASSERT_NE(Layout::FindMissionStart(9, &facts), nullptr);
    EXPECT_EQ(facts.playerKind, Game::Story::kPlayerKindFromOverride);
    EXPECT_EQ(facts.resolvedPlayerKind, 3);
    Game::Story::InitializeStartPoints();
}

TEST_F(GameLayoutHookupTest, TheStoryClockScoreAndProgressAreTheStoryManagers)
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    ASSERT_NE(story, nullptr);
    story->SetPlayTime(4321.0);
    story->SetScore(880);
    EXPECT_EQ(Layout::GetStoryPlayTime(), 4321.0);
    EXPECT_EQ(Layout::GetStoryScore(), 880);

    Game::Story::ProgressRecord* record = story->GetProgressRecord(9, 1);
    ASSERT_NE(record, nullptr);
    const Game::Story::ProgressRecord saved = *record;
    record->cleared = 1;
    record->bestTime = 1800.0f;
    record->bestScore = 5200;
    record->resultValue = 2;
    Layout::MissionProgressFacts progress;
    ASSERT_TRUE(Layout::FindMissionProgress(9, 1, &progress));
    EXPECT_TRUE(progress.cleared);
    EXPECT_EQ(progress.bestTime, 1800.0f);
    EXPECT_EQ(progress.bestScore, 5200);
    EXPECT_EQ(progress.resultValue, 2);
    EXPECT_EQ(Layout::FindMissionProgress(8, 1, &progress), story->GetProgressRecord(8, 1) != nullptr)
        << "a mission that keeps no record has none for the screens either";
    *record = saved;
    story->SetPlayTime(0.0);
    story->SetScore(0);
}

TEST_F(GameLayoutHookupTest, TheFinderViewAndThePlayerAreTheGamesAsTheyStand)
{
    testsupport::PlayerRig rig;
    EXPECT_EQ(Layout::GetHudPlayer(), nullptr) << "no player object yet";

    Game::Player::FinderCustomizeManager* customize = Game::Player::FinderCustomizeManager::GetInstance();
    customize->SetLensOwned(5, true);
    customize->SetLensInSlot(1, 5);
    customize->SetPartOwned(0, true);
    const Layout::FinderCustomizeView* view = Layout::GetFinderCustomizeView();
    EXPECT_EQ(view->GetLensInSlot(1), 5);
    EXPECT_TRUE(view->IsLensEquipped(5));
    EXPECT_TRUE(view->IsLensOwned(5));
    EXPECT_EQ(view->IsPartActive(0), customize->IsPartActive(0));
    EXPECT_EQ(view->GetLensGroup(5), customize->GetLensGroup(5));
    EXPECT_EQ(view->HasFilmLeft(), customize->HasFilmLeft());

    Game::Player::PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    const Layout::HudPlayer* shown = Layout::GetHudPlayer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetCharacter(), rig.character);
    EXPECT_EQ(Layout::GetHudPlayerCharacter(), rig.character);
    player->SetWetness(0.75f);
    player->SetPsychoGauge(1234);
    EXPECT_EQ(shown->GetWetness(), 0.75f);
    EXPECT_EQ(shown->GetPsychoGauge(), player->GetPsychoGauge());
    EXPECT_EQ(shown->GetMaxPsychoGauge(), player->GetMaxPsychoGauge());
    EXPECT_EQ(shown->GetCharacterKind(), 0);

    Game::RemoveGameLayoutServices();
    EXPECT_EQ(Layout::GetHudPlayer(), nullptr) << "removed: the screens see no player";
    EXPECT_EQ(Layout::GetFinderCustomizeView()->GetLensInSlot(1), Layout::FinderCustomizeView::kNoLens);
    Layout::MissionStartFacts facts;
    EXPECT_EQ(Layout::FindMissionStart(9, &facts), nullptr);
}

}  // namespace
