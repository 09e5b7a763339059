#include "act/group_b/kagome/kagome_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "act/act_time.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_b/group_b_builders.h"
#include "act/group_b/kagome/kagome_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "support/act/fake_character_world.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace KagomeState = CharacterAct::KAGOME_ComBehavior::KagomeState;
using testsupport::DrawRange;
using testsupport::FakeCharacterWorld;

constexpr int32_t kKagomeType = 28;

// The value of a draw of step value v.
float DrawOf(uint16_t v) { return static_cast<float>(v) / 65535.0f; }

// A KAGOME decision node's class name.
std::string NodeName(const char* node) { return std::string("CharacterAct::KAGOME_ComBehavior::") + node; }

class KagomeBehaviorTest : public FakeCharacterWorld {
protected:
    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        kagome = Spawn(kKagomeType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(kagome, nullptr);
        ASSERT_NE(HostOf(kagome), nullptr);
    }

    // Angry, last state 0, no time left, 600 hit points, the target 1000
    // away (also horizontally), KAGOME the only enemy.
    void WriteBase(Act::Blackboard& bb) const
    {
        bb.GetInt(KeysBC::Mode) = ModeId("KAGOME_G_ANGRY_MODE");
        bb.GetInt(KeysBC::LastMoveState) = KagomeState::STAND;
        bb.GetFloat(KeysBC::MoveTime) = 0.0f;
        bb.GetInt(KeysBC::HitPoints) = 600;
        bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
        bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 1000.0f;
        bb.GetUInt(KeysBC::EnemyCount) = 1;
    }

    // The base, the change, the draws scripted; then one decision.
    Decision DecideFrom(const std::function<void(Act::Blackboard&)>& change, const std::vector<DrawRange>& draws)
    {
        EXPECT_TRUE(testsupport::FindDraws(draws)) << "no generator state gives these draws";
        peeked = testsupport::PeekDraws(static_cast<int32_t>(draws.size()));
        return Decide(kagome, [&](Act::Blackboard& bb) {
            WriteBase(bb);
            if (change)
                change(bb);
        });
    }
    Character::CharacterObject* kagome = nullptr;
    std::vector<uint16_t> peeked;

public:
    // The value of the i-th scripted draw.
    float Peeked(size_t i) const { return DrawOf(peeked.at(i)); }
};

TEST_F(KagomeBehaviorTest, InstallationStartsAngryAndStandingWithoutMoving)
{
    const Act::Blackboard& bb = kagome->blackboard;
    Character::ActMacroDataBehavior* host = HostOf(kagome);
    EXPECT_TRUE(host->HasActTable());
    EXPECT_NE(host->comRoot, nullptr);
    EXPECT_NE(host->moveRoot, nullptr);
    EXPECT_NE(host->initializeRoot, nullptr);
    EXPECT_NE(host->padControlRoot, nullptr);
    // The act table is the identity.
    ASSERT_EQ(host->GetActTableLength(), CharacterAct::KAGOME_ComBehavior::kKagomeStateCount);
    for (int32_t i = 0; i < host->GetActTableLength(); ++i)
        EXPECT_EQ(host->actTable.first[i], i);

    EXPECT_EQ(bb.FindInt(KeysBC::Mode), ModeId("KAGOME_G_ANGRY_MODE"));
    EXPECT_EQ(bb.FindInt(KeysBC::MoveState), KagomeState::STAND);
    EXPECT_EQ(bb.FindFloat(KeysBC::MoveTime), 2.0f);
    EXPECT_EQ(bb.FindInt(KeysBC::ActionCounter), 40);
    EXPECT_TRUE(bb.FindBool(KeysBC::MoveStateEntered));
    // Initialize answered 0: no Move ran, so nothing names a moving character.
    EXPECT_EQ(host->owner.acting, nullptr);
}

TEST_F(KagomeBehaviorTest, DecisionsFromTheBaseState)
{
    using Bb = Act::Blackboard;
    struct Row {
        const char* name;
        std::function<void(Bb&)> change;
        std::vector<DrawRange> draws;
        std::function<void(const Decision&, const KagomeBehaviorTest&)> expect;
    };
    const int32_t angry = ModeId("KAGOME_G_ANGRY_MODE");
    const int32_t savage = ModeId("KAGOME_G_SAVAGE_MODE");
    const int32_t normal = ModeId("KAGOME_G_NORMAL_MODE");
    const float dt = kFrameTime;
    const Row rows[] = {
        {"an appearing event warp",
         [](Bb& bb) { bb.GetInt(KeysBC::ActMacro) = MacroId("CMN_ENEMY_WARP_APPEAR"); },
         {{0, 0}, {65000, 65535}},
         [angry](const Decision& d, const KagomeBehaviorTest& t) {
             EXPECT_EQ(d.node, NodeName("CHECK_EVENT_BEGIN"));
             EXPECT_EQ(d.moveState, KagomeState::EVENT_CMN_WARP_APPEAR);
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_EQ(d.distance, 350.0f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(1) * 40.0f - 20.0f);
             EXPECT_EQ(d.height, 0.0f);
             EXPECT_EQ(d.macro, -1);
             EXPECT_EQ(d.mode, angry);
             EXPECT_EQ(d.draws, 2);
         }},
        {"the pain macro keeps the mode",
         [savage](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = savage;
             bb.GetInt(KeysBC::ActMacro) = MacroId("KAGOME_KINDAN");
         },
         {},
         [savage](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("CHECK_EVENT_BEGIN"));
             EXPECT_EQ(d.moveState, KagomeState::PAIN);
             EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
             EXPECT_EQ(d.mode, savage);
             EXPECT_EQ(d.macro, -1);
             EXPECT_EQ(d.draws, 0);
         }},
        {"an event whose time ran out goes on angry at long range",
         [](Bb& bb) { bb.GetInt(KeysBC::Mode) = ModeId("KAGOME_EVENT_MODE"); },
         {{0, 65535}},
         [angry](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.mode, angry);
             // ANGRY_LONG_RANGE_ACTION's pressure step (no warp can spend it yet).
             EXPECT_EQ(d.modeCounter, 10);
         }},
        {"a close move turns into a warp",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::MoveTime) = 1.5f;
             bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 100.0f;
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::MOVE_TO_TARGET;
             bb.GetFloat(KeysBC::TargetSignedAngleToSelf) = 90.0f;
         },
         {{0, 0}, {65000, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             EXPECT_EQ(d.node, NodeName("CHECK_STATUS"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_RANDOM);
             EXPECT_FLOAT_EQ(d.moveTime, 1.2f);
             EXPECT_EQ(d.distance, 350.0f);
             EXPECT_FLOAT_EQ(d.height, t.Peeked(1) * 40.0f + 50.0f);
             EXPECT_TRUE(d.entered);
         }},
        {"a close attack goes on",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::MoveTime) = 1.5f;
             bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 100.0f;
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::DASH_ATTACK;
             bb.GetFloat(KeysBC::TargetSignedAngleToSelf) = 90.0f;
         },
         {},
         [dt](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("CHECK_STATUS"));
             EXPECT_EQ(d.moveState, KagomeState::DASH_ATTACK);
             EXPECT_EQ(d.moveTime, 1.5f - dt);
             EXPECT_EQ(d.distance, 0.0f);
             EXPECT_FALSE(d.entered);
             EXPECT_EQ(d.draws, 0);
         }},
        {"a shot hit counter-attacks",
         [](Bb& bb) {
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetFloat(KeysBC::MoveTime) = 1.5f;
         },
         {{0, 0}, {0, 65535}, {0, 32767}},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("WARP_CHASE_ATTACK"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_ATTACK);
             EXPECT_EQ(d.actionCounter, 90);
             EXPECT_EQ(d.draws, 5);
         }},
        {"a shot hit without a counter-attack",
         [](Bb& bb) {
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetFloat(KeysBC::MoveTime) = 1.5f;
         },
         {{65535, 65535}},
         [dt](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("DAMAGE_REACTION_S"));
             EXPECT_EQ(d.moveState, KagomeState::STAND);
             EXPECT_EQ(d.moveTime, 1.5f - dt);
             EXPECT_EQ(d.actionCounter, 90);
             EXPECT_EQ(d.draws, 1);
         }},
        {"an enemy on the left",
         [](Bb& bb) {
             bb.GetUInt(KeysBC::EnemyCount) = 2;
             bb.GetFloat(KeysBC::DistanceToNearestEnemy) = 40.0f;
             bb.GetFloat(KeysBC::SignedAngleToNearestEnemy) = 90.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("MOVE_LEFT")); EXPECT_EQ(d.moveState, KagomeState::MOVE_LEFT); }},
        {"an enemy behind",
         [](Bb& bb) {
             bb.GetUInt(KeysBC::EnemyCount) = 2;
             bb.GetFloat(KeysBC::DistanceToNearestEnemy) = 40.0f;
             bb.GetFloat(KeysBC::SignedAngleToNearestEnemy) = 180.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("MOVE_TO_TARGET")); EXPECT_EQ(d.moveState, KagomeState::MOVE_TO_TARGET); }},
        {"an enemy ahead, the target close",
         [](Bb& bb) {
             bb.GetUInt(KeysBC::EnemyCount) = 2;
             bb.GetFloat(KeysBC::DistanceToNearestEnemy) = 40.0f;
             bb.GetFloat(KeysBC::SignedAngleToNearestEnemy) = 0.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("MOVE_BACKWARD")); EXPECT_EQ(d.moveState, KagomeState::MOVE_BACKWARD); }},
        {"an enemy ahead, the target not close",
         [](Bb& bb) {
             bb.GetUInt(KeysBC::EnemyCount) = 2;
             bb.GetFloat(KeysBC::DistanceToNearestEnemy) = 40.0f;
             bb.GetFloat(KeysBC::SignedAngleToNearestEnemy) = 0.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("MOVE_LEFT")); EXPECT_EQ(d.moveState, KagomeState::MOVE_LEFT); }},
        {"a grasp in progress",
         [](Bb& bb) {
             bb.GetBool(KeysBC::ActLinked) = true;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("GRASP"));
             EXPECT_EQ(d.moveState, KagomeState::GRASP);
             EXPECT_EQ(d.moveTime, 0.0f);
         }},
        {"an attack aimed at the companion lets go",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::ATTACK;
             bb.GetInt(KeysBC::TargetKind) = 1;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("BUDDY_TO_SAFE"));
             EXPECT_EQ(d.moveState, KagomeState::BUDDY_TO_SAFE);
             EXPECT_FLOAT_EQ(d.moveTime, 0.1f);
         }},
        {"a stun",
         [](Bb& bb) {
             bb.GetBool(KeysBC::Stunned) = true;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("DAMAGE_REACTION"));
             EXPECT_EQ(d.moveState, KagomeState::DAMAGE_REACTION);
             EXPECT_EQ(d.moveTime, 999.0f);
         }},
        {"death",
         [](Bb& bb) {
             bb.GetInt(KeysBC::HitPoints) = 0;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("DEAD_REACTION"));
             EXPECT_EQ(d.moveState, KagomeState::DEAD_REACTION);
             EXPECT_EQ(d.moveTime, 999.0f);
         }},
        {"a shot hit during the barrier rise never counter-attacks",
         [](Bb& bb) {
             bb.GetBool(KeysBC::ShotHit) = true;
             bb.GetFloat(KeysBC::MoveTime) = 1.5f;
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_FAST_RISE_BARRIER;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("DAMAGE_REACTION_S"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_FAST_RISE_BARRIER);
             EXPECT_EQ(d.actionCounter, 90);
             EXPECT_EQ(d.draws, 0);
         }},
        {"after a stun, angry: the barrier rise",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::DAMAGE_REACTION;
         },
         {{0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("DAMAGE_REACTION_TRANSITION"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_FAST_RISE_BARRIER);
             EXPECT_EQ(d.moveTime, 4.0f);
             EXPECT_EQ(d.distance, 600.0f);
             EXPECT_EQ(d.height, 150.0f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(0) * 40.0f - 20.0f);
         }},
        {"after a writhe: the fast rise",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::WRITHE;
             bb.GetInt(KeysBC::ModeCounter) = 30;
         },
         {{0, 65535}, {0, 65535}, {0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("WARP_FAST_RISE"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_FAST_RISE);
             EXPECT_FLOAT_EQ(d.distance, t.Peeked(0) * 200.0f + 500.0f);
             EXPECT_FLOAT_EQ(d.height, t.Peeked(1) * 90.0f + 90.0f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(2) * 360.0f - 180.0f);
             EXPECT_EQ(d.modeCounter, 0);
         }},
        {"after a random warp: a chained fake warp",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_RANDOM;
         },
         {{0, 8191}, {0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("WARP_TRANSITION"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_FAKE);
             EXPECT_EQ(d.moveTime, 4.5f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(1) * 360.0f - 180.0f);
             EXPECT_EQ(d.draws, 4);
         }},
        {"after a random warp: a stand",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_RANDOM;
             bb.GetFloat(KeysBC::TargetSignedAngleToSelf) = -45.0f;
         },
         {{8192, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("WARP_TRANSITION"));
             EXPECT_EQ(d.moveState, KagomeState::STAND);
             EXPECT_FLOAT_EQ(d.moveTime, 1.5f);
             EXPECT_EQ(d.draws, 1);
         }},
        {"after the barrier rise: always a stand",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_FAST_RISE_BARRIER;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("WARP_TRANSITION"));
             EXPECT_EQ(d.moveState, KagomeState::STAND);
             EXPECT_EQ(d.draws, 0);
         }},
        {"after a warp attack: the attack",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_ATTACK;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("WARP_TRANSITION"));
             EXPECT_EQ(d.moveState, KagomeState::ATTACK);
             EXPECT_EQ(d.moveTime, 999.0f);
         }},
        {"a downed target close by",
         [](Bb& bb) {
             bb.GetBool(KeysBC::TargetDown) = true;
             bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("DOWN_GRAPPLE"));
             EXPECT_EQ(d.moveState, KagomeState::DOWN_GRAPPLE);
             EXPECT_EQ(d.actionCounter, 0);
         }},
        {"the target far above",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::HeightToTarget) = 501.0f;
         },
         {{0, 65535}, {0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("SAFE_WARP"));
             EXPECT_EQ(d.moveState, KagomeState::SAFE_WARP);
             EXPECT_EQ(d.moveTime, 2.0f);
             EXPECT_FLOAT_EQ(d.distance, t.Peeked(0) * 100.0f + 350.0f);
         }},
        {"after an attack, close: a warp away",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::DASH_ATTACK;
             bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 399.0f;
         },
         {{0, 65535}, {0, 65535}, {0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("ATTACK_TRANSITION"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_RANDOM);
             EXPECT_FLOAT_EQ(d.moveTime, 0.7f);
             EXPECT_FLOAT_EQ(d.distance, t.Peeked(0) * 200.0f + 500.0f);
             EXPECT_FLOAT_EQ(d.angle, t.Peeked(2) * 60.0f - 30.0f);
         }},
        {"after an attack at 400: no warp, the turn decides",
         [](Bb& bb) {
             bb.GetInt(KeysBC::LastMoveState) = KagomeState::DASH_ATTACK;
             bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 400.0f;
             bb.GetFloat(KeysBC::SignedAngleToTarget) = -60.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("TURN_LEFT"));
             EXPECT_EQ(d.moveState, KagomeState::TURN_LEFT);
             EXPECT_EQ(d.moveTime, 999.0f);
         }},
        {"the target to the right",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::SignedAngleToTarget) = 60.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             (void)t;
             EXPECT_EQ(d.node, NodeName("TURN_RIGHT"));
             EXPECT_EQ(d.moveState, KagomeState::TURN_RIGHT);
         }},
        {"the target far below",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::HeightToTarget) = -300.0f;
             bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 500.0f;
         },
         {{0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             EXPECT_EQ(d.node, NodeName("TOO_HIGH_CHECK"));
             EXPECT_EQ(d.moveState, KagomeState::MOVE_DOWN);
             EXPECT_FLOAT_EQ(d.moveTime, (t.Peeked(0) + 2.0f) + 1.3f);
         }},
        {"the companion much closer after a long fight",
         [](Bb& bb) {
             bb.GetInt(KeysBC::ElapsedFrames) = 901;
             bb.GetFloat(KeysBC::DistanceToCompanion) = 100.0f;
             bb.GetFloat(KeysBC::DistanceToPlayer) = 300.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("BUDDY_GRAPPLE"));
             EXPECT_EQ(d.moveState, KagomeState::BUDDY_GRAPPLE);
             EXPECT_EQ(d.moveTime, Act::kNoTimeLimit);
             EXPECT_EQ(d.draws, 0);
         }},
        {"an angry long-range attack",
         [](Bb& bb) {
             bb.GetInt(KeysBC::ActionCounter) = 40;
             bb.GetInt(KeysBC::ModeCounter) = 55;
             bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
         },
         {{0, 0}},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("DASH_ATTACK"));
             EXPECT_EQ(d.moveState, KagomeState::DASH_ATTACK);
             EXPECT_EQ(d.actionCounter, 0);
             EXPECT_EQ(d.modeCounter, 65);
         }},
        {"an angry long-range fake warp",
         [](Bb& bb) {
             bb.GetInt(KeysBC::ActionCounter) = 40;
             bb.GetInt(KeysBC::ModeCounter) = 55;
             bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
         },
         {{65535, 65535}},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("WARP_FAKE"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_FAKE);
             EXPECT_EQ(d.moveTime, 4.5f);
             EXPECT_EQ(d.actionCounter, 45);
             EXPECT_EQ(d.modeCounter, 0);
         }},
        {"a savage long-range pick at short range stands",
         [savage](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = savage;
             bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f;
         },
         {{0, 0}},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("STAND"));
             EXPECT_EQ(d.moveState, KagomeState::STAND);
             EXPECT_EQ(d.moveTime, 1.0f);
             EXPECT_EQ(d.modeCounter, 0) << "the long-range selector never ran";
             EXPECT_EQ(d.draws, 1);
         }},
        {"a refused chase falls back to moving sideways",
         [normal](Bb& bb) {
             bb.GetInt(KeysBC::Mode) = normal;
             bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f;
             bb.GetUInt(KeysBC::OtherAttackerCount) = 1;
         },
         {{0, 0}, {0, 65535}, {0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             const bool left = t.Peeked(1) < 0.5f;
             EXPECT_EQ(d.node, NodeName(left ? "MOVE_LEFT" : "MOVE_RIGHT"));
             EXPECT_EQ(d.moveState, left ? KagomeState::MOVE_LEFT : KagomeState::MOVE_RIGHT);
             EXPECT_FLOAT_EQ(d.moveTime, (t.Peeked(2) * 2.0f + 1.0f) + 3.033f);
             EXPECT_EQ(d.draws, 3);
         }},
        {"after a disturbing warp: the lying grapple warp",
         [](Bb& bb) { bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_DISTURB; },
         {{0, 0}},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("WARP_TRANSITION"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_LIE_GRAPPLE);
             EXPECT_EQ(d.moveTime, 999.0f);
         }},
        {"after a disturbing warp: the upside-down grapple warp",
         [](Bb& bb) { bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_DISTURB; },
         {{65535, 65535}},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("WARP_TRANSITION"));
             EXPECT_EQ(d.moveState, KagomeState::WARP_UPSIDEDOWN_GRAPPLE);
             EXPECT_EQ(d.moveTime, 999.0f);
         }},
        {"a special shot pains a living savage KAGOME",
         [savage](Bb& bb) {
             bb.GetBool(KeysBC::MorrowShot) = true;
             bb.GetInt(KeysBC::Mode) = savage;
             bb.GetInt(KeysBC::HitPoints) = 100;
         },
         {{0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
             EXPECT_EQ(d.node, NodeName("MORROW_REACTION"));
             EXPECT_EQ(d.moveState, KagomeState::PAIN);
             EXPECT_FLOAT_EQ(d.moveTime, t.Peeked(0) * 2.0f + 10.0f);
         }},
        {"a special shot at 0 hit points is the plain reaction",
         [savage](Bb& bb) {
             bb.GetBool(KeysBC::MorrowShot) = true;
             bb.GetInt(KeysBC::Mode) = savage;
             bb.GetInt(KeysBC::HitPoints) = 0;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.node, NodeName("MORROW_REACTION"));
             EXPECT_EQ(d.moveState, KagomeState::MORROW_REACTION);
             EXPECT_EQ(d.moveTime, 999.0f);
             EXPECT_EQ(d.draws, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from a freshly installed KAGOME.
        kagome = Spawn(kKagomeType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(kagome, nullptr);
        row.expect(DecideFrom(row.change, row.draws), *this);
    }
}

}  // namespace

namespace {

class KagomePadControlTest : public KagomeBehaviorTest {
public:
    using KagomeBehaviorTest::HoldActions;
};

TEST_F(KagomePadControlTest, HeldActionsPickTheStateWithoutTheDecisionTree)
{
    struct Row {
        const char* name;
        std::function<void(KagomePadControlTest&)> hold;
        int32_t state;
        const char* macro;  // null: none
    };
    const Row rows[] = {
        {"direction 9 with modifier 16", [](KagomePadControlTest& t) { t.HoldActions({9, 10, 16}); }, KagomeState::ATTACK, nullptr},
        {"direction 10 with modifier 14", [](KagomePadControlTest& t) { t.HoldActions({10, 14, 15}); }, KagomeState::WARP_RANDOM, nullptr},
        {"direction 12 with modifier 8", [](KagomePadControlTest& t) { t.HoldActions({12, 8}); }, KagomeState::WARP_DISTURB, nullptr},
        {"direction 11 alone", [](KagomePadControlTest& t) { t.HoldActions({11}); }, KagomeState::MOVE_LEFT, nullptr},
        {"direction 9 with modifier 6", [](KagomePadControlTest& t) { t.HoldActions({9, 6}); }, KagomeState::STAND, "KAGOME_KINDAN"},
        {"nothing held", [](KagomePadControlTest& t) { t.HoldActions({}); }, KagomeState::STAND, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        kagome = Spawn(kKagomeType, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_NE(kagome, nullptr);
        SetPadControl(kagome, true);
        row.hold(*this);
        const Decision d = DecideFrom([](Act::Blackboard& bb) { bb.GetInt(KeysBC::LastMoveState) = KagomeState::MOVE_UP; }, {});
        EXPECT_EQ(d.node, NodeName("PAD_CONTROL"));
        EXPECT_EQ(d.moveState, row.state);
        EXPECT_EQ(d.moveTime, 0.0f);
        EXPECT_EQ(d.macro, row.macro != nullptr ? MacroId(row.macro) : -1);
        EXPECT_EQ(d.draws, 0);
    }
}

TEST_F(KagomePadControlTest, ActionSixWithDirectionTenTurnsSavageAndAStunOverridesThePad)
{
    SetPadControl(kagome, true);
    HoldActions({10, 6});
    Decision d = DecideFrom({}, {});
    EXPECT_EQ(d.moveState, KagomeState::STAND);
    EXPECT_EQ(d.mode, ModeId("KAGOME_G_SAVAGE_MODE"));
    d = DecideFrom([](Act::Blackboard& bb) { bb.GetBool(KeysBC::Stunned) = true; }, {});
    EXPECT_EQ(d.node, NodeName("DAMAGE_REACTION"));
    EXPECT_EQ(d.moveState, KagomeState::DAMAGE_REACTION);
    EXPECT_EQ(d.moveTime, 999.0f);
}

}  // namespace

namespace {

class KagomeBuildFailureTest : public KagomeBehaviorTest {};

// Every allocation of one build fails once, in each arena: the build leaves
// that node out, the partial behaviour still decides and moves, and its
// destruction gives every block back.
TEST_F(KagomeBuildFailureTest, EveryFailedAllocationLeavesAWorkingPartialTreeAndNoLeak)
{
    // Frames each partial behaviour runs.
    constexpr int32_t kFrames = 30;
    for (System::ArenaIndex index : {System::kArenaBehavior, System::kArenaCharacter}) {
        SCOPED_TRACE(index);
        void* memory = nullptr;
        Character::ActMacroDataBehavior* host = nullptr;
        int32_t characterBlocks = 0;
        int32_t behaviorBlocks = 0;
        const uint32_t dropped = CharacterAct::GetDroppedNodeCount();
        const int32_t fired = ForEachAllocationFailure(
            index,
            [&](int32_t) {
                characterBlocks = characterArena.LiveCount();
                behaviorBlocks = behaviorArena.LiveCount();
                memory = System::get_character_allocator()->Allocate(sizeof(Character::ActMacroDataBehavior),
                                                                     &qmgl::kDefaultTag);
                ASSERT_NE(memory, nullptr);
            },
            [&](int32_t) { host = CharacterAct::KAGOME_ComBehavior::BuildBehavior(memory); },
            [&](int32_t k) {
                SCOPED_TRACE(k);
                ASSERT_NE(host, nullptr);
                {
                    Act::Blackboard bb;
                    host->Initialize(&bb);
                    for (int32_t frame = 0; frame < kFrames; ++frame) {
                        bb.GetBool(KeysBC::ShotHit) = frame % 7 == 0;
                        bb.GetFloat(KeysBC::DistanceToTarget) = frame % 2 == 0 ? 300.0f : 900.0f;
                        host->Decide(&bb, kagome, kFrameTime);
                        host->Move(&bb, kagome);
                    }
                }
                host->~ActMacroDataBehavior();
                System::get_character_allocator()->Free(memory);
                EXPECT_EQ(characterArena.LiveCount(), characterBlocks);
                EXPECT_EQ(behaviorArena.LiveCount(), behaviorBlocks);
            });
        EXPECT_GT(fired, 0);
        // Tree nodes come from the behaviour arena: each one left out is counted.
        if (index == System::kArenaBehavior) {
            EXPECT_GT(CharacterAct::GetDroppedNodeCount(), dropped);
        }
    }
}

}  // namespace

namespace {

class KagomeWorldTest : public KagomeBehaviorTest {};

// The whole behaviour pass: the sensor and group keys feed the tree every
// frame, and every committed state is one of KAGOME's.
TEST_F(KagomeWorldTest, FramesOfAFightCommitOnlyKagomesStates)
{
    // Seconds of fight at 60 frames each.
    constexpr int32_t kFrames = 240;
    ASSERT_NE(AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}), nullptr);
    Character::CharacterObject* far = Spawn(kKagomeType, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f}, 180.0f);
    ASSERT_NE(far, nullptr);
    Steps(kFrames);
    const Act::Blackboard& bb = far->blackboard;
    EXPECT_EQ(bb.FindUInt(KeysBC::DecisionCount), static_cast<uint32_t>(kFrames));
    // Its moves carry it about as the draws fall (a rush may bring it
    // close, a warp sets it anywhere around the player): the sensor pass
    // still sees the player.
    EXPECT_GT(bb.FindFloat(KeysBC::DistanceToTarget), 0.0f);
    for (const StepRecord& record : History(far)) {
        EXPECT_GE(record.act, 0);
        EXPECT_LT(record.act, CharacterAct::KAGOME_ComBehavior::kKagomeStateCount);
    }
    // Far from the target the angry range decisions raise the warp pressure.
    EXPECT_GT(bb.FindInt(KeysBC::ModeCounter), 0);
}

}  // namespace
