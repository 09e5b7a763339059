// The companion looks at the touch the player is offered, and not once it
// runs.
#include <gtest/gtest.h>

#include "game/buddy/buddy_character.h"
#include "support/game/touch_rig.h"

namespace {

using BuddyTouchRow = testsupport::TouchTableFixture::Row;

class BuddyTouchLookTest : public testsupport::TouchEntriesRig {
protected:
    void SetUp() override
    {
        TouchEntriesRig::SetUp();
        companion = Character::CharacterManager::CreateCharacter(3, 2, 0);
        ASSERT_NE(companion, nullptr);
        work = Game::Buddy::SetBuddyCharacter(companion);
        ASSERT_NE(work, nullptr);
    }
    void TearDown() override
    {
        Game::Buddy::ClearBuddyCharacter();
        TouchEntriesRig::TearDown();
    }
    // One entry about the origin, its target on screen, enabled.
    void Load() { LoadEntries({BuddyTouchRow{1, 0}}); }
    void Look()
    {
        Character::CharacterUpdateContext step;
        step.dt = step.realDt = 1.0f / 60.0f;
        work->Update(step, companion);
    }

    Character::CharacterObject* companion = nullptr;
    Game::Buddy::BuddyWork* work = nullptr;
};

TEST_F(BuddyTouchLookTest, TheOfferedTouchIsLookedAtUntilItRuns)
{
    Look();
    EXPECT_FALSE(companion->lookAt.HasTarget()) << "nothing offered, no player under control";
    Load();
    manager->Update(1.0f / 60.0f);
    ASSERT_EQ(manager->HasTouchCandidate(), 1);
    Look();
    EXPECT_NE(companion->lookAt.pointMode, 0);
    EXPECT_EQ(companion->lookAt.targetPoint.x, 0.5f);
    EXPECT_EQ(companion->lookAt.targetPoint.y, 0.5f);

    HoldTouch(true);
    manager->Update(1.0f / 60.0f);
    ASSERT_TRUE(manager->IsActive());
    Look();
    EXPECT_FALSE(companion->lookAt.HasTarget()) << "a running touch: the player's case, which has nothing here";
}

}  // namespace
