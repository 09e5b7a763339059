// The shot evaluation over a Finder whose target list the test writes: the
// damage table with defences, the full-lock branch, kills and their bits,
// the status factor of the score, the chain a special shot starts, and the
// lock ratio with its full-lock sound.
#include <gtest/gtest.h>

#include <vector>

#include "character/character_manager.h"
#include "finder_rig.h"
#include "game/battle/fragment_manager.h"
#include "game/finder/finder_customize_manager.h"
#include "game/finder/finder_state.h"
#include "game/story/story_manager.h"
#include "prg/game/player/player_rig.h"

namespace {

using namespace Game::Player;

class ShotEvaluationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        FinderCustomizeManager* custom = FinderCustomizeManager::GetInstance();
        ASSERT_FLOAT_EQ(custom->GetFilmPower(), 50.0f) << "film 0 at difficulty 0";
        ASSERT_FLOAT_EQ(custom->GetAbilityValue(2), 1.0f);
    }
    // An enemy with `life` of `life` hit points.
    Character::CharacterObject* Ghost(int32_t defence, int32_t life = 600)
    {
        Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(30, m_nextId++, 0);
        EXPECT_NE(ghost, nullptr);
        if (ghost != nullptr) {
            ghost->flags |= 0x10;
            ghost->damageReduction = defence;
            ghost->hitPoints = ghost->maxHitPoints = life;
        }
        return ghost;
    }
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
    FinderState& Finder() { return player->GetFinder(); }
    void Shoot() { Finder().EvaluateShot(player, true, nullptr, nullptr); }

    testsupport::PlayerRig rig;
    findertest::ScriptedFinderIo io;
    PlayerObject* player = nullptr;

private:
    uint16_t m_nextId = 200;
};

TEST_F(ShotEvaluationTest, DamageFollowsTheFormulasAndTheDefence)
{
    struct Case {
        const char* name;
        int32_t defence;
        int32_t lockCount;
        float damage;
        int32_t grade;
    } cases[] = {
        {"no full lock, defence 0", 0, 0, 75.0f, 0},
        {"no full lock, defence 50", 50, 0, 37.0f, 0},
        {"no full lock, defence 100", 100, 0, 0.0f, 0},
        {"full lock: M 2 over (P + Q) x W", 0, 5, 150.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* ghost = Ghost(c.defence);
        ASSERT_NE(ghost, nullptr);
        Finder().targets = {Target(ghost)};
        Finder().lockCount = c.lockCount;
        Shoot();
        EXPECT_FLOAT_EQ(Finder().damageSum, c.damage);
        EXPECT_EQ(Finder().grade, c.grade);
        EXPECT_EQ(ghost->hitPoints, 600 - static_cast<int32_t>(c.damage));
        EXPECT_EQ(ghost->lastDamage, static_cast<int32_t>(c.damage));
        Character::CharacterManager::ReleaseCharacter(ghost);
    }
}

TEST_F(ShotEvaluationTest, TwoKillsSetTheirBitAndClampTheLife)
{
    Character::CharacterObject* a = Ghost(0, 50);
    Character::CharacterObject* b = Ghost(0, 60);
    ASSERT_NE(b, nullptr);
    Finder().targets = {Target(a), Target(b)};
    Shoot();
    EXPECT_EQ(a->hitPoints, 0);
    EXPECT_EQ(b->hitPoints, 0);
    EXPECT_NE(Finder().bonusFlags & (1u << 15), 0u) << "two ghosts killed";
    EXPECT_EQ(Finder().bonusFlags & (1u << 18), 0u) << "neither left at -100 or below";
    EXPECT_NE(Finder().bonusFlags & (1u << 6), 0u) << "two counted targets";
    EXPECT_GT(Finder().score, 0.0f);
}

TEST_F(ShotEvaluationTest, GhostsUnderStatusThreeMultiplyTheScore)
{
    struct Case {
        int32_t underStatus;
        float factor;
    } cases[] = {{2, 2.25f}, {3, 3.375f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.underStatus);
        std::vector<Character::CharacterObject*> ghosts;
        Finder().targets.clear();
        for (int32_t i = 0; i < 3; ++i) {
            ghosts.push_back(Ghost(100));  // no damage: the score is its bits
            Finder().targets.push_back(Target(ghosts.back()));
        }
        Shoot();
        const float plain = Finder().score;
        ASSERT_GT(plain, 0.0f);
        for (int32_t i = 0; i < c.underStatus; ++i)
            ghosts[static_cast<size_t>(i)]->status3Timer = 1.0f;
        Shoot();
        EXPECT_FLOAT_EQ(Finder().score, plain * c.factor);
        for (Character::CharacterObject* ghost : ghosts)
            Character::CharacterManager::ReleaseCharacter(ghost);
    }
}

TEST_F(ShotEvaluationTest, ASpecialShotThatDamagesStartsAChainOfAtLeastFifteen)
{
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    Finder().targets = {Target(ghost)};
    Finder().lockCount = 5;
    Finder().lensKind = 9;  // the special lens with a full lock
    const int32_t chains = Game::Story::StoryManager::GetInstance()->GetChains();
    Shoot();
    EXPECT_EQ(Finder().grade, 3);
    EXPECT_GT(Finder().damageSum, 0.0f);
    EXPECT_TRUE(Finder().chainActive);
    EXPECT_FLOAT_EQ(Finder().chainTimer, 15.0f) << "P + 15 with P 0";
    EXPECT_EQ(Finder().chainCount, 0);
    EXPECT_EQ(Game::Story::StoryManager::GetInstance()->GetChains(), chains + 1);
    Shoot();
    EXPECT_EQ(Finder().chainCount, 1) << "a chained shot";
}

TEST_F(ShotEvaluationTest, LockRatioAndTheFullLockSound)
{
    struct Case {
        int32_t previous;
        int32_t count;
        float ratio;
        int32_t sounds;
    } cases[] = {{0, 4, 0.8f, 0}, {4, 6, 1.0f, 1}, {5, 6, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Finder().fullLockCooldown = 0;
        Finder().previousLockCount = c.previous;
        Finder().lockCount = c.count;
        io.sounds.clear();
        Finder().EvaluateShot(player, false, nullptr, nullptr);
        EXPECT_FLOAT_EQ(Finder().lockRatio, c.ratio);
        EXPECT_EQ(io.Count(kFullLockSound), c.sounds);
    }
}

TEST_F(ShotEvaluationTest, WithoutAShotNothingIsDamaged)
{
    Character::CharacterObject* ghost = Ghost(0);
    ASSERT_NE(ghost, nullptr);
    Finder().targets = {Target(ghost)};
    Finder().EvaluateShot(player, false, nullptr, nullptr);
    EXPECT_EQ(ghost->hitPoints, 600);
    EXPECT_FLOAT_EQ(Finder().damageSum, 0.0f);
    EXPECT_EQ(Finder().score, 0.0f);
}

}  // namespace
