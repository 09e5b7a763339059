// KUBITSURI_G's reactions: the glass hit's stun and recovery, and the
// Finder rows after the glass broke.
#include <gtest/gtest.h>

#include <cstdint>

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/kubitsuri_move_rig.h"
#include "support/random_script.h"

namespace kubitsuri_g_move_reactions_test {

namespace K = CharacterAct::KeysF;
namespace A = CharacterAct::GroupF::KubitsuriGAct;
namespace M = CharacterAct::GroupF::KubitsuriGMode;
using testsupport::ServiceCall;

constexpr int32_t kKubitsuriGType = 53;
constexpr uint32_t kFlagHits = 0x40 | 0x80;

class KubitsuriGMoveReactionsTest
    : public testsupport::KubitsuriMoveRig<CharacterAct::KUBITSURI_G_MoveBehavior::Root, kKubitsuriGType> {};

TEST_F(KubitsuriGMoveReactionsTest, GlassHitHidesTheGlassStunsAndRecoversAway)
{
    SetMotion(74, 4.0f);
    MakeScene(M::GROUND);
    ghost->flags |= kFlagHits;
    Enter(A::GROUND_DAMAGE_REACTION_HIT_GLASS, A::STAND);
    const auto parts = CallsOf(ghost, ServiceCall::kSetPartVisible);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].text, "G_KBG_A_P_glass");
    EXPECT_EQ(parts[0].a, 0);
    EXPECT_EQ(LastRow(), 2);
    EXPECT_EQ(bb().GetInt(K::KindCounter), 1);
    EXPECT_EQ(ghost->flags & kFlagHits, 0u);
    EXPECT_NE(ghost->flags & kFlagChance, 0u);
    EXPECT_EQ(Pending(), 72);

    PlayNow(73);
    bb().GetFloat(K::ActTimer) = 3.5f;
    Run();
    EXPECT_EQ(Pending(), -1) << "the stun holds while 3 s or more are left";
    bb().GetFloat(K::ActTimer) = 2.9f;
    Run();
    EXPECT_EQ(Pending(), 74);

    PlayNow(74);
    RunAt(2.0f);
    EXPECT_NE(ghost->flags & kFlagShown, 0u);
    RunAt(2.1f);
    EXPECT_EQ(ghost->flags & kFlagShown, 0u) << "the recovery vanishes";
    EXPECT_FALSE(TakeEnd());
    Continue(0.5f);
    EXPECT_TRUE(TakeEnd());
    EXPECT_TRUE(bb().GetBool(K::Relocated));
    ASSERT_EQ(SearchesAroundTarget().size(), 1u);
    EXPECT_EQ(SearchesAroundTarget().back().distance, 500.0f);
}

TEST_F(KubitsuriGMoveReactionsTest, AfterTheGlassBrokeLandingsPickRowTwoAndTheSafeWarpRowZero)
{
    MakeScene(M::FLYING, true, Math::Vector4{0.0f, 300.0f, 1000.0f, 1.0f});
    bb().GetInt(K::KindCounter) = 1;
    bb().GetBool(K::DamageHit) = true;
    Enter(A::HANGED_DAMAGE_REACTION, A::STAND);
    EXPECT_EQ(Pending(), 70);
    EXPECT_EQ(ms().acceleration, 980.0f);
    bb().GetBool(K::DamageHit) = false;
    MoveTo(Math::Vector4{0.0f, 10.0f, 1000.0f, 1.0f});
    Continue();
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(bb().GetInt(K::BehaviorMode), M::GROUND);
    EXPECT_EQ(LastRow(), 2);

    // The dash's end picks the same row.
    Enter(A::HANGED_DASH_ATTACK_IMMEDIATE, A::STAND);
    EXPECT_EQ(LastRow(), 1);
    PlayNow(20);
    Continue(2.1f);
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(LastRow(), 2);

    Enter(A::SAFE_WARP, A::STAND);
    Continue(0.5f);
    EXPECT_TRUE(TakeEnd());
    EXPECT_EQ(LastRow(), 0);
    EXPECT_EQ(ms().mode, 13);
}

TEST_F(KubitsuriGMoveReactionsTest, MorrowReactionsAlternateAndAGroundHitRestarts)
{
    MakeScene(M::GROUND);
    bb().GetBool(K::MorrowHit) = true;
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    Enter(A::GROUND_MORROW_REACTION, A::STAND);
    EXPECT_EQ(Pending(), 62);
    Continue();
    EXPECT_EQ(Pending(), 61);
    Continue();
    EXPECT_EQ(Pending(), 62);

    bb().GetBool(K::MorrowHit) = false;
    bb().GetBool(K::DamageHit) = true;
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    Enter(A::GROUND_DAMAGE_REACTION, A::STAND);
    EXPECT_EQ(Pending(), 59);
    Continue();
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    Run();
    EXPECT_EQ(Pending(), 60) << "a second hit restarts the reaction";
}

}  // namespace kubitsuri_g_move_reactions_test
