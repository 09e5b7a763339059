// The Finder's grade as the sound manager hears it: a shot's evaluation that
// reaches the full lock raises the danger event, and the danger loop runs
// until the grade falls back.
#include <gtest/gtest.h>

#include "../game_sound_rig.h"
#include "character/character_manager.h"
#include "game/finder/finder_state.h"
#include "game/finder/shot/finder_shot_formulas.h"
#include "support/item/item_manager_scope.h"

namespace soundtest {
namespace {

using Game::Player::FinderState;
using Game::Player::FinderTargetEntry;

class GameSeGradeTest : public GameSoundFixture {
protected:
    // An enemy in the frame with every part locked.
    static FinderTargetEntry Target(Character::CharacterObject* ghost)
    {
        FinderTargetEntry entry;
        entry.character = ghost;
        entry.weight = 1.0f;
        entry.lockedParts = 1;
        entry.distanceFactor = 1.5f;
        entry.nearestDistance = 100.0f;
        entry.centringFactor = 1.0f;
        return entry;
    }
};

TEST_F(GameSeGradeTest, TheFullLockRunsTheDangerLoopUntilTheGradeFalls)
{
    testsupport::ItemManagerScope items;
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    Character::CharacterObject* ghost = MakeCharacter(30);
    ASSERT_NE(ghost, nullptr);
    ghost->flags |= 0x10;
    ghost->hitPoints = ghost->maxHitPoints = 100000;
    FinderState& finder = player->GetFinder();
    Se().Update(1.0f);  // past the loop's restart spacing
    ASSERT_EQ(Se().GetDangerState(), 0);

    finder.targets = {Target(ghost)};
    finder.lockCount = 5;
    finder.EvaluateShot(player, false, nullptr, nullptr);
    ASSERT_EQ(finder.grade, Game::Player::kGradeFullLock);
    Se().Update(0.1f);
    EXPECT_EQ(Se().GetDangerState(), 1) << "the full lock's loop";

    finder.targets.clear();
    finder.lockCount = 0;
    finder.EvaluateShot(player, false, nullptr, nullptr);
    ASSERT_EQ(finder.grade, Game::Player::kGradeNone);
    Se().Update(0.5f);
    EXPECT_EQ(Se().GetDangerState(), 0) << "the grade fell: the loop ends";
    Character::CharacterManager::ReleaseCharacter(ghost);
}

}  // namespace
}  // namespace soundtest
