// The child ghosts' decisions through their whole trees, one typed suite
// over the three kinds: keys set directly, one Decide, the draws scripted.
// The base keeps the later nodes (countdown, events) out of the way.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/group_d/child_ghost/boy_k_behavior.h"
#include "act/group_d/child_ghost/girl_g_behavior.h"
#include "act/group_d/child_ghost/girl_k_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "support/act/child_ghost_kinds.h"
#include "support/act/child_ghost_decision_rig.h"
#include "support/random_script.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace Child = CharacterAct::ChildGhost;
namespace ChildAct = Child::ChildAct;
using testsupport::DrawRange;

using Bb = Act::Blackboard;

template <class K>
using ChildDecisions = testsupport::ChildGhostDecisionRig<K>;
TYPED_TEST_SUITE(ChildDecisions, testsupport::ChildKinds);

TYPED_TEST(ChildDecisions, ReactionsToHitsAndDeath)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    const int32_t free = t.ModeId(t.Own("_FREE_MODE").c_str());
    const int32_t cry = t.ModeId(t.Own("_CRY_MODE").c_str());
    const int32_t failure = t.ModeId("CHILDREN_CDATK_FAILURE_MODE");
    const auto strongHit = [](float angle, int32_t current = ChildAct::STAND) {
        return [angle, current](Bb& bb) {
            bb.GetBool(ActKey::StrongHit) = true;
            bb.GetBool(ActKey::ShotHit) = true;
            bb.GetFloat(ActKey::TargetAngle) = angle;
            bb.GetInt(ActKey::CurrentAct) = current;
        };
    };
    using Decision = typename TestFixture::Decision;
    const std::vector<typename TestFixture::Row> rows = {
        {"a blow from behind fells it and one in three stays down", strongHit(121.0f), {{0, 21844}, {0, 65535}},
         ChildAct::DOWN,
         [&](const Decision& d, Bb& bb) {
             EXPECT_FLOAT_EQ(d.moveTime, t.P(1) + k.downTimeBase);
             EXPECT_EQ(d.mode, cry);
             EXPECT_EQ(bb.FindInt(ActKey::CounterD), 0);
             EXPECT_EQ(bb.FindInt(ActKey::DownFlag), 1);
             EXPECT_EQ(d.draws, 2);
         }},
        {"the other two in three get up", strongHit(121.0f), {{21846, 65535}, {0, 65535}}, ChildAct::DOWN,
         [](const Decision&, Bb& bb) { EXPECT_EQ(bb.FindInt(ActKey::DownFlag), 0); }},
        {"at 120 the blow is frontal", strongHit(120.0f), {}, ChildAct::DAMAGE_REACTION_L,
         [&](const Decision& d, Bb&) {
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(d.mode, free);
             EXPECT_EQ(d.draws, 0);
         }},
        {"heavy damage from the front",
         [&](Bb& bb) {
             strongHit(120.0f)(bb);
             bb.GetBool(ActKey::MorrowHit) = true;
         },
         {}, ChildAct::MORROW_REACTION, [](const Decision& d, Bb&) { EXPECT_EQ(d.moveTime, 10.0f); }},
        {"no fall out of a warp", strongHit(150.0f, ChildAct::WARP_RANDOM), {}, ChildAct::DAMAGE_REACTION_L, {}},
        {"no fall while down", strongHit(150.0f, ChildAct::DOWN), {}, ChildAct::DAMAGE_REACTION_L, {}},
        {"a hit spoils a countdown walk", strongHit(0.0f, ChildAct::COUNTDOWN_ATTACK_MOVE2), {},
         ChildAct::DAMAGE_REACTION_L, [&](const Decision& d, Bb&) { EXPECT_EQ(d.mode, failure); }},
        {"but not the feint stand", strongHit(0.0f, ChildAct::COUNTDOWN_ATTACK_FEINT_STAND), {},
         ChildAct::DAMAGE_REACTION_L, [&](const Decision& d, Bb&) { EXPECT_EQ(d.mode, free); }},
        {"death during a countdown walk spoils it",
         [](Bb& bb) {
             bb.GetInt(ActKey::HitPoints) = 0;
             bb.GetInt(ActKey::CurrentAct) = ChildAct::COUNTDOWN_ATTACK_MOVE1;
         },
         {}, ChildAct::DEAD_REACTION,
         [&](const Decision& d, Bb&) {
             EXPECT_EQ(d.mode, failure);
             EXPECT_EQ(d.moveTime, 10.0f);
         }},
        {"a hit notice alone swallows the decision",
         [](Bb& bb) {
             bb.GetBool(ActKey::ShotHit) = true;
             bb.GetFloat(ActKey::ActTimeLimit) = 3.0f;
         },
         {}, -1,
         [](const Decision& d, Bb&) {
             EXPECT_NE(d.node.find("DAMAGE_REACTION_S"), std::string::npos) << d.node;
             EXPECT_FLOAT_EQ(d.moveTime, 3.0f - testsupport::FakeCharacterWorld::kFrameTime);
         }},
        {"a running act holds the tree",
         [](Bb& bb) { bb.GetFloat(ActKey::ActTimeLimit) = 3.0f; }, {}, -1,
         [](const Decision& d, Bb&) { EXPECT_NE(d.node.find("CHECK_STATUS"), std::string::npos) << d.node; }},
    };
    t.RunRows(rows);
}

TYPED_TEST(ChildDecisions, DownGraspGrappleAndTheFollowUps)
{
    auto& t = *this;
    const Child::ChildKind& k = TypeParam::kConstants;
    const int32_t free = t.ModeId(t.Own("_FREE_MODE").c_str());
    const int32_t cry = t.ModeId(t.Own("_CRY_MODE").c_str());
    const auto current = [](int32_t act) { return [act](Bb& bb) { bb.GetInt(ActKey::CurrentAct) = act; }; };
    const bool boy = k.lists == CharacterAct::GroupD::Kind::kBoyK;
    using Decision = typename TestFixture::Decision;
    const std::vector<typename TestFixture::Row> rows = {
        {"down in its free mode at rank 0 it counters", current(ChildAct::DOWN), {}, ChildAct::ATTACK,
         [](const Decision& d, Bb& bb) {
             EXPECT_EQ(d.moveTime, 10.0f);
             EXPECT_EQ(bb.FindInt(ActKey::CounterA), 0);
         }},
        {"at rank 1 it warps away",
         [](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = ChildAct::DOWN;
             bb.GetUInt(ActKey::OthersAttacking) = 1;
         },
         {{0, 65535}, {0, 65535}, {0, 65535}}, ChildAct::WARP_RANDOM,
         [&](const Decision& d, Bb&) {
             EXPECT_FLOAT_EQ(d.moveTime, 1.5f + 1.5f * t.P(0));
             EXPECT_FLOAT_EQ(d.distance, 450.0f + 150.0f * t.P(1));
             EXPECT_FLOAT_EQ(d.angle, 270.0f * t.P(2) - 135.0f);
             EXPECT_EQ(d.mode, free);
         }},
        {"crying it warps and is free again",
         [&](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = ChildAct::DOWN;
             bb.GetInt(ActKey::Mode) = cry;
         },
         {}, ChildAct::WARP_RANDOM, [&](const Decision& d, Bb&) { EXPECT_EQ(d.mode, free); }},
        {"after an attack a low draw side-steps", current(ChildAct::ATTACK), {{0, 0}, {0, 65535}},
         ChildAct::MOVE_LEFT, [&](const Decision& d, Bb&) { EXPECT_FLOAT_EQ(d.moveTime, 4.0f + t.P(1)); }},
        {"close and in front a high draw attacks again (BOY_K) or steps back",
         [](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = ChildAct::ATTACK;
             bb.GetFloat(ActKey::TargetDistance) = 100.0f;
             bb.GetFloat(ActKey::AngleFromTargetFacing) = 30.0f;
         },
         {{65535, 65535}, {0, 65535}, {0, 65535}, {0, 65535}}, boy ? ChildAct::ATTACK : ChildAct::MOVE_BACK,
         [&](const Decision& d, Bb& bb) {
             if (boy) {
                 EXPECT_EQ(d.moveTime, 10.0f);
                 EXPECT_EQ(bb.FindInt(ActKey::CounterA), 0);
             } else {
                 EXPECT_FLOAT_EQ(d.moveTime, 3.5f + t.P(1));
                 EXPECT_FLOAT_EQ(d.distance, 600.0f + 100.0f * t.P(2));
                 EXPECT_FLOAT_EQ(d.angle, 30.0f * t.P(3) - 15.0f);
             }
         }},
        {"a stopped approach steps back far", current(ChildAct::MOVE_TO_TARGET_STOP), {{0, 65535}, {0, 65535}, {0, 65535}},
         ChildAct::MOVE_BACK,
         [&](const Decision& d, Bb&) {
             EXPECT_FLOAT_EQ(d.moveTime, 5.0f + 0.5f * t.P(0));
             EXPECT_FLOAT_EQ(d.distance, 600.0f + 100.0f * t.P(1));
             EXPECT_FLOAT_EQ(d.angle, 60.0f * t.P(2) - 30.0f);
         }},
        {"after a side step, a target off to the left",
         [](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = ChildAct::MOVE_LEFT;
             bb.GetFloat(ActKey::TargetAngle) = 40.0f;
             bb.GetFloat(ActKey::TargetAngleSigned) = -40.0f;
         },
         {}, ChildAct::TURN_LEFT, [](const Decision& d, Bb&) { EXPECT_EQ(d.moveTime, 10.0f); }},
        {"and off to the right",
         [](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = ChildAct::MOVE_LEFT;
             bb.GetFloat(ActKey::TargetAngle) = 40.0f;
             bb.GetFloat(ActKey::TargetAngleSigned) = 40.0f;
         },
         {}, ChildAct::TURN_RIGHT, {}},
        {"a joint act grasps", [](Bb& bb) { bb.GetBool(ActKey::ActLinkActive) = true; }, {}, ChildAct::GRASP,
         [](const Decision& d, Bb&) { EXPECT_EQ(d.moveTime, 0.0f); }},
        {"held by the companion it gets to safety",
         [](Bb& bb) {
             bb.GetInt(ActKey::CurrentAct) = ChildAct::GRASP;
             bb.GetInt(ActKey::TargetKind) = 1;
         },
         {}, k.buddyToSafe, [](const Decision& d, Bb&) { EXPECT_FLOAT_EQ(d.moveTime, 0.1f); }},
        {"the companion near, long after the last grapple",
         [](Bb& bb) {
             bb.GetInt(ActKey::FramesSinceBuddyGrapple) = 901;
             bb.GetFloat(ActKey::PlayerDistance) = 1000.0f;
             bb.GetFloat(ActKey::CompanionDistance) = 400.0f;
         },
         {}, k.buddyGrapple, [](const Decision& d, Bb&) { EXPECT_EQ(d.moveTime, Act::kNoTimeLimit); }},
        {"but not at 900 frames",
         [](Bb& bb) {
             bb.GetInt(ActKey::FramesSinceBuddyGrapple) = 900;
             bb.GetFloat(ActKey::PlayerDistance) = 1000.0f;
             bb.GetFloat(ActKey::CompanionDistance) = 400.0f;
         },
         {{36000, 45000}, {0, 65535}}, -1,
         [](const Decision& d, Bb&) { EXPECT_EQ(d.node.find("BUDDY_GRAPPLE"), std::string::npos) << d.node; }},
        {"a downed target near is grappled",
         [](Bb& bb) {
             bb.GetBool(ActKey::TargetDown) = true;
             bb.GetFloat(ActKey::TargetHorizontalDistance) = 149.9f;
         },
         {}, ChildAct::DOWN_GRAPPLE, [](const Decision& d, Bb&) { EXPECT_EQ(d.moveTime, 10.0f); }},
        {"at rank 1 the grappler waits standing",
         [](Bb& bb) {
             bb.GetBool(ActKey::TargetDown) = true;
             bb.GetFloat(ActKey::TargetHorizontalDistance) = 149.9f;
             bb.GetUInt(ActKey::OthersAttacking) = 1;
         },
         {{0, 65535}}, ChildAct::STAND, [&](const Decision& d, Bb&) { EXPECT_FLOAT_EQ(d.moveTime, 1.5f + 1.5f * t.P(0)); }},
        {"a downed target at 150 is warped to",
         [](Bb& bb) {
             bb.GetBool(ActKey::TargetDown) = true;
             bb.GetFloat(ActKey::TargetHorizontalDistance) = 150.0f;
         },
         {{0, 65535}, {0, 65535}, {0, 65535}}, ChildAct::DOWN_MOVE_WARP,
         [&](const Decision& d, Bb&) {
             EXPECT_FLOAT_EQ(d.moveTime, 0.5f + 0.5f * t.P(0));
             EXPECT_FLOAT_EQ(d.distance, 100.0f + 20.0f * t.P(1));
             EXPECT_FLOAT_EQ(d.angle, 60.0f * t.P(2) - 30.0f);
         }},
        {"a target behind on the left in combat",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetAngle) = 121.0f;
             bb.GetFloat(ActKey::TargetAngleSigned) = -150.0f;
         },
         {}, ChildAct::TURN_LEFT, {}},
        {"and behind on the right",
         [](Bb& bb) {
             bb.GetFloat(ActKey::TargetAngle) = 121.0f;
             bb.GetFloat(ActKey::TargetAngleSigned) = 150.0f;
         },
         {}, ChildAct::TURN_RIGHT, {}},
    };
    t.RunRows(rows);
}

}  // namespace
