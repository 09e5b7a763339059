// Enemies against the guest character: what each mode drains per step and
// when it moves on.
#include <gtest/gtest.h>

#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "prg/game/player/player_rig.h"

namespace {

using Character::CharacterObject;
namespace Keys = Act::Keys;

constexpr float kSneakStep = 1.0f / 60.0f;

class SneakModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = rig.Make(3);  // the guest character
        ASSERT_NE(player, nullptr);
        enemy = Character::CharacterManager::CreateCharacter(30, 5, 0);
        ASSERT_NE(enemy, nullptr);
        enemy->flags |= 0x10;
        player->SetHudGauge1(Game::Player::PlayerObject::kGaugeScale);
    }
    void Sees(float distance, float angle, bool occluded = false)
    {
        enemy->blackboard.GetFloat(Keys::PlayerDistance) = distance;
        enemy->blackboard.GetFloat(Keys::PlayerAngle) = angle;
        enemy->blackboard.GetBool(Keys::PlayerOccluded) = occluded;
    }
    // Gauge points one step drains.
    int32_t DrainOfOneStep()
    {
        const int32_t before = player->GetHudGauge1();
        CharacterObject::UpdateSneakMode(enemy, kSneakStep);
        return before - player->GetHudGauge1();
    }

    testsupport::PlayerRig rig;
    Game::Player::PlayerObject* player = nullptr;
    CharacterObject* enemy = nullptr;
};

TEST_F(SneakModeTest, DrainPerStepByModeDistanceAndAngle)
{
    struct Case {
        const char* name;
        int32_t mode;
        float distance, angle;
        bool occluded;
        int32_t drained;
    };
    const Case cases[] = {
        {"wander, in front at 200", 0, 200, 30, false, 70},
        {"wander, behind at 200", 0, 200, 120, false, 40},
        {"wander, occluded", 0, 200, 30, true, 0},
        {"wander, at 300", 0, 300, 30, false, 0},
        {"watch at 300", 1, 300, 30, false, 45},
        {"watch at 450", 1, 450, 30, false, 0},
        {"watch in front at 200", 1, 200, 30, false, 70},
        {"combat", 2, 2000, 0, true, 55},
    };
    for (const Case& c : cases) {
        player->SetHudGauge1(Game::Player::PlayerObject::kGaugeScale);
        enemy->sneakMode = c.mode;
        enemy->sneakAct = c.mode == 1 ? 159 : 74;
        enemy->watchTimer = 5.0f;
        Sees(c.distance, c.angle, c.occluded);
        EXPECT_EQ(DrainOfOneStep(), c.drained) << c.name;
        EXPECT_EQ(enemy->sneakMode, c.mode) << c.name;
    }
}

TEST_F(SneakModeTest, AnEmptyGaugeBringsCombatWithin400)
{
    for (int32_t mode : {0, 1}) {
        enemy->sneakMode = mode;
        enemy->watchTimer = 5.0f;
        player->SetHudGauge1(0);
        Sees(390, 30, true);
        CharacterObject::UpdateSneakMode(enemy, kSneakStep);
        EXPECT_EQ(enemy->sneakMode, 2) << mode;
        EXPECT_EQ(enemy->sneakAct, 174) << mode;
        EXPECT_EQ(enemy->combatTime, 0.0f) << mode;
    }
}

TEST_F(SneakModeTest, AWatchThatRunsOutGoesBackToWandering)
{
    struct Case {
        float wanderTimer;
        int32_t act;
    };
    for (const Case& c : {Case{0.0f, 307}, Case{-1.0f, 74}}) {
        enemy->sneakMode = 1;
        enemy->sneakAct = 159;
        enemy->watchTimer = 0.0f;
        enemy->wanderTimer = c.wanderTimer;
        Sees(900, 30, true);
        CharacterObject::UpdateSneakMode(enemy, kSneakStep);
        EXPECT_EQ(enemy->sneakMode, 0) << c.act;
        EXPECT_EQ(enemy->sneakAct, c.act);
        if (c.act == 307) {
            EXPECT_GE(enemy->wanderTimer, 15.0f);
            EXPECT_LE(enemy->wanderTimer, 60.0f);
        }
    }
}

TEST_F(SneakModeTest, AStunnedEnemyWaitsOutStopAndSlow)
{
    CharacterObject::SetSneakMode(enemy, 3);
    EXPECT_EQ(enemy->sneakAct, 175);
    Sees(900, 30, true);
    enemy->slowTimer = 1.0f;
    CharacterObject::UpdateSneakMode(enemy, kSneakStep);
    EXPECT_EQ(enemy->sneakMode, 3);
    enemy->slowTimer = 0.0f;
    enemy->stopOverride = 0.5f;
    CharacterObject::UpdateSneakMode(enemy, kSneakStep);
    EXPECT_EQ(enemy->sneakMode, 3);
    enemy->stopOverride = 0.0f;
    enemy->wanderTimer = -1.0f;
    CharacterObject::UpdateSneakMode(enemy, kSneakStep);
    EXPECT_EQ(enemy->sneakMode, 0);
    EXPECT_EQ(enemy->sneakAct, 74);
}

TEST_F(SneakModeTest, FlagBit5BringsCombatOnlyFromWanderAndWatch)
{
    enemy->sneakMode = 1;
    CharacterObject::SetFlagBit5(enemy, true);
    EXPECT_EQ(enemy->sneakMode, 2);
    EXPECT_NE(enemy->flags & 0x20, 0u);
    CharacterObject::SetSneakMode(enemy, 3);
    CharacterObject::SetFlagBit5(enemy, false);
    EXPECT_EQ(enemy->sneakMode, 3);
    EXPECT_EQ(enemy->flags & 0x20, 0u);
}

TEST_F(SneakModeTest, WithoutAGuestOnlyTheCombatTimeAndTheHeightCheckRun)
{
    rig.character->model = nullptr;
    Game::Player::ClearPlayerCharacter();
    enemy->sneakMode = 2;
    Sees(10, 0);
    CharacterObject::UpdateSneakMode(enemy, 0.5f);
    EXPECT_FLOAT_EQ(enemy->combatTime, 0.5f);
    EXPECT_EQ(player->GetHudGauge1(), Game::Player::PlayerObject::kGaugeScale);

    enemy->sneakMode = 0;
    Math::Matrix44 fallen = enemy->GetWorldMatrix();
    fallen.r[3].y = -10000.0f;
    enemy->SetWorldMatrix(fallen);
    CharacterObject::UpdateSneakMode(enemy, 0.5f);
    EXPECT_NE(enemy->flags & Character::kCharacterFlagVanished, 0u);
    EXPECT_EQ(enemy->sneakMode, 0);
}

}  // namespace
