// The Finder's grade as the sound manager hears it: a shot's evaluation that
// reaches the full lock plays the full-lock sound and raises the danger
// event, and the danger loop runs until the grade falls back.
#include <gtest/gtest.h>

#include <vector>

#include "../game_sound_rig.h"
#include "character/character_manager.h"
#include "qmsl/voicepool/voice_pool.h"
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

TEST_F(GameSeGradeTest, ReachingTheFullLockPlaysItsSoundATenthUpOnce)
{
    testsupport::ItemManagerScope items;
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    Character::CharacterObject* ghost = MakeCharacter(30);
    ASSERT_NE(ghost, nullptr);
    ghost->flags |= 0x10;
    ghost->hitPoints = ghost->maxHitPoints = 100000;
    FinderState& finder = player->GetFinder();
    finder.targets = {Target(ghost)};
    finder.previousLockCount = 0;
    finder.lockCount = 5;
    finder.fullLockCooldown = 0;
    finder.EvaluateShot(player, false, nullptr, nullptr);
    ASSERT_EQ(finder.grade, Game::Player::kGradeFullLock);

    // 25601: cue 1 of the camera bank (bank 200), raised by 0.1 octave.
    std::vector<const Sound::SeSlot*> raised;
    for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
        const Sound::SeSlot& slot = Se().GetSlots()[i];
        if (slot.IsBusy() && slot.key1 == 0 && slot.key2 == 0 && slot.pitchRamp.current != 0.0f)
            raised.push_back(&slot);
    }
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_FLOAT_EQ(raised[0]->pitchRamp.current, 0.1f);
    qmsl::QmslVoiceInfo info;
    ASSERT_EQ(Effects()->GetPool()->GetVoiceInfo(static_cast<uint32_t>(raised[0]->handle), &info), 0);
    EXPECT_EQ(info.cue, 1);
    EXPECT_FLOAT_EQ(info.pitch, 0.1f);
    int32_t row = -1;
    int32_t slot = -1;
    ASSERT_TRUE(Banks()->FindBank(200, &row, &slot));
    EXPECT_EQ(info.row, row);
    EXPECT_EQ(info.bank, slot);

    // Held at the full lock, the next frames play it no more.
    const int32_t busy = Se().CountBusySlots();
    finder.previousLockCount = finder.lockCount;
    finder.EvaluateShot(player, false, nullptr, nullptr);
    EXPECT_EQ(Se().CountBusySlots(), busy);
    Character::CharacterManager::ReleaseCharacter(ghost);
}

}  // namespace
}  // namespace soundtest
