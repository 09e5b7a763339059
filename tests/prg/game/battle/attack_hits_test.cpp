// Attacks on the player and the companion: the defence, the pending damage,
// the hit direction from the attacker to the victim's joint 2, and what a
// fully absorbed attack leaves untouched.
#include "game/battle/attack_hits.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../../character/recording_model.h"
#include "game/buddy/buddy_work.h"
#include "prg/game/player/player_rig.h"

namespace {

using Math::Vector4;

// Joint 2 of the victims stands here.
const Vector4 kJoint2{10.0f, 40.0f, 20.0f, 1.0f};

class AttackHitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        skeleton.SetJoints({2});
        skeleton.joints[2].r[3] = kJoint2;
        rig.character->model = skeleton.Model();
        rig.character->modelOps = &testsupport::RecordingSkeletonOperations();
        rig.character->sneakMode = 4;  // standing: the damage flag changes no act
    }
    void TearDown() override
    {
        rig.character->model = nullptr;
    }

    testsupport::PlayerRig rig;
    testsupport::RecordingSkeleton skeleton;
    Game::Player::PlayerObject* player = nullptr;
};

// Attacker 3 to the left and 4 in front: the direction (3, 0, 4) / 5.
const Vector4 kAttacker{7.0f, 0.0f, 16.0f, 0.5f};

TEST_F(AttackHitsTest, TheDefenceReducesTheDamageAndAnAbsorbedAttackChangesNothing)
{
    const struct {
        int32_t defence;
        int32_t damage;
        int32_t pending;  // -1: the attack is ignored
    } cases[] = {
        {0, 7, 7}, {50, 7, 4}, {99, 7, 1}, {100, 7, -1}, {100, 1000, -1},
        // Mend: a defence above 100 made the damage negative, which healed.
        {150, 7, -1},
        {30, 0, -1},
    };
    for (const auto& c : cases) {
        Character::CharacterObject* ch = rig.character;
        ch->damageReduction = c.defence;
        ch->pendingDamage = -99;
        ch->flags &= ~0x20u;
        player->SetHitDirection(Vector4{9.0f, 9.0f, 9.0f, 9.0f});
        player->SetAttackCode(-5);
        player->SetPendingWetness(0.0f);
        player->GetFinder().suppressLockOnTest = false;

        Game::Battle::ApplyAttackOnPlayer(player, kAttacker, 0x800, c.damage, -0.1f);
        if (c.pending < 0) {
            EXPECT_EQ(ch->pendingDamage, -99) << c.defence << "/" << c.damage;
            EXPECT_EQ(ch->flags & 0x20u, 0u);
            EXPECT_EQ(player->GetHitDirection().x, 9.0f);
            EXPECT_EQ(player->GetAttackCode(), -5);
            EXPECT_EQ(player->GetPendingWetness(), 0.0f);
            EXPECT_FALSE(player->GetFinder().suppressLockOnTest);
            continue;
        }
        EXPECT_EQ(ch->pendingDamage, c.pending) << c.defence << "/" << c.damage;
        EXPECT_NE(ch->flags & 0x20u, 0u);
        EXPECT_FLOAT_EQ(player->GetHitDirection().x, 0.6f);
        EXPECT_EQ(player->GetHitDirection().y, 0.0f);
        EXPECT_FLOAT_EQ(player->GetHitDirection().z, 0.8f);
        EXPECT_FLOAT_EQ(player->GetHitDirection().w, 0.5f) << "the difference of the w parts";
        EXPECT_EQ(player->GetAttackCode(), 0x800);
        EXPECT_FLOAT_EQ(player->GetPendingWetness(), -0.1f);
        EXPECT_TRUE(player->GetFinder().suppressLockOnTest) << "the Finder hears of the hit";
    }
}

TEST_F(AttackHitsTest, AnInvulnerablePlayerTakesNoDamageButEverythingElse)
{
    player->SetInvulnerable(true);
    player->SetPendingWetness(0.5f);
    Game::Battle::ApplyAttackOnPlayer(player, kAttacker, 0x1000000, 30, 0.3f);
    EXPECT_EQ(rig.character->pendingDamage, 0);
    EXPECT_NE(rig.character->flags & 0x20u, 0u);
    EXPECT_FLOAT_EQ(player->GetHitDirection().z, 0.8f);
    EXPECT_EQ(player->GetAttackCode(), 0x1000000);
    EXPECT_FLOAT_EQ(player->GetPendingWetness(), 0.3f) << "the attack's change is stored, not added";
}

TEST_F(AttackHitsTest, AnAttackerRightAboveJointTwoGivesNoDirection)
{
    player->SetHitDirection(Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    Game::Battle::ApplyAttackOnPlayer(player, Vector4{10.0f, 90.0f, 20.001f, 1.0f}, 0, 5, 0.3f);
    const Vector4 d = player->GetHitDirection();
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_EQ(d.z, 0.0f);
    EXPECT_EQ(d.w, 0.0f);
    EXPECT_EQ(rig.character->pendingDamage, 5);
}

TEST_F(AttackHitsTest, TheCompanionHasNoInvulnerabilityAndNullVictimsAreIgnored)
{
    Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(4, 3, 0);
    ASSERT_NE(c, nullptr);
    testsupport::RecordingSkeleton companionSkeleton;
    companionSkeleton.SetJoints({2});
    companionSkeleton.joints[2].r[3] = kJoint2;
    c->model = companionSkeleton.Model();
    c->modelOps = &testsupport::RecordingSkeletonOperations();
    c->sneakMode = 4;
    c->damageReduction = 50;
    Game::Buddy::BuddyWork work(c);
    Game::Battle::ApplyAttackOnCompanion(&work, kAttacker, 0x800, 9, -0.1f);
    EXPECT_EQ(c->pendingDamage, 5) << "9 - 9 x 50 / 100, the fraction dropped";
    EXPECT_NE(c->flags & 0x20u, 0u);
    EXPECT_FLOAT_EQ(work.hitDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(work.hitDirection.z, 0.8f);
    EXPECT_FLOAT_EQ(work.pendingWetness, -0.1f);
    EXPECT_EQ(work.hitKindBits, 0x800);

    c->damageReduction = 200;
    c->pendingDamage = 0;
    Game::Battle::ApplyAttackOnCompanion(&work, kAttacker, 0x1, 9, 0.3f);
    EXPECT_EQ(c->pendingDamage, 0) << "a defence above 100 heals nothing";
    EXPECT_EQ(work.hitKindBits, 0x800);
    c->model = nullptr;

    Game::Battle::ApplyAttackOnPlayer(nullptr, kAttacker, 0, 5, 0.3f);
    Game::Battle::ApplyAttackOnCompanion(nullptr, kAttacker, 0, 5, 0.3f);
}

}  // namespace
