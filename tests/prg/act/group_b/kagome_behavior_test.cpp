#include "act/group_b/kagome_behavior.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "act/group_b/kagome_names.h"
#include "support/fake_character_world.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace KagomeState = CharacterAct::KAGOME_ComBehavior::KagomeState;
using testsupport::DrawRange;
using testsupport::FakeCharacterWorld;

constexpr float kNoLimit = 3.4028235e38f;
constexpr int32_t kKagomeType = 28;

// The value of a draw of step value v.
float DrawOf(uint16_t v) { return static_cast<float>(v) / 65535.0f; }

// FindDraws over a row's ranges (rows script at most three draws).
bool FindRowDraws(const std::vector<DrawRange>& r)
{
    switch (r.size()) {
    case 0:
        return true;
    case 1:
        return testsupport::FindDraws({r[0]});
    case 2:
        return testsupport::FindDraws({r[0], r[1]});
    case 3:
        return testsupport::FindDraws({r[0], r[1], r[2]});
    default:
        return false;
    }
}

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
        EXPECT_TRUE(FindRowDraws(draws)) << "no generator state gives these draws";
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
             EXPECT_EQ(d.moveState, KagomeState::PAIN);
             EXPECT_EQ(d.moveTime, kNoLimit);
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
         [](const Decision& d, const KagomeBehaviorTest&) { EXPECT_EQ(d.moveState, KagomeState::MOVE_LEFT); }},
        {"an enemy behind",
         [](Bb& bb) {
             bb.GetUInt(KeysBC::EnemyCount) = 2;
             bb.GetFloat(KeysBC::DistanceToNearestEnemy) = 40.0f;
             bb.GetFloat(KeysBC::SignedAngleToNearestEnemy) = 180.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 1000.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) { EXPECT_EQ(d.moveState, KagomeState::MOVE_TO_TARGET); }},
        {"an enemy ahead, the target close",
         [](Bb& bb) {
             bb.GetUInt(KeysBC::EnemyCount) = 2;
             bb.GetFloat(KeysBC::DistanceToNearestEnemy) = 40.0f;
             bb.GetFloat(KeysBC::SignedAngleToNearestEnemy) = 0.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 300.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) { EXPECT_EQ(d.moveState, KagomeState::MOVE_BACKWARD); }},
        {"an enemy ahead, the target not close",
         [](Bb& bb) {
             bb.GetUInt(KeysBC::EnemyCount) = 2;
             bb.GetFloat(KeysBC::DistanceToNearestEnemy) = 40.0f;
             bb.GetFloat(KeysBC::SignedAngleToNearestEnemy) = 0.0f;
             bb.GetFloat(KeysBC::DistanceToTarget) = 500.0f;
         },
         {},
         [](const Decision& d, const KagomeBehaviorTest&) { EXPECT_EQ(d.moveState, KagomeState::MOVE_LEFT); }},
        {"the target far below",
         [](Bb& bb) {
             bb.GetFloat(KeysBC::HeightToTarget) = -300.0f;
             bb.GetFloat(KeysBC::HorizontalDistanceToTarget) = 500.0f;
         },
         {{0, 65535}},
         [](const Decision& d, const KagomeBehaviorTest& t) {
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
             EXPECT_EQ(d.moveState, KagomeState::BUDDY_GRAPPLE);
             EXPECT_EQ(d.moveTime, kNoLimit);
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
             EXPECT_EQ(d.moveState, left ? KagomeState::MOVE_LEFT : KagomeState::MOVE_RIGHT);
             EXPECT_FLOAT_EQ(d.moveTime, (t.Peeked(2) * 2.0f + 1.0f) + 3.033f);
             EXPECT_EQ(d.draws, 3);
         }},
        {"after a disturbing warp: the lying grapple warp",
         [](Bb& bb) { bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_DISTURB; },
         {{0, 0}},
         [](const Decision& d, const KagomeBehaviorTest&) {
             EXPECT_EQ(d.moveState, KagomeState::WARP_LIE_GRAPPLE);
             EXPECT_EQ(d.moveTime, 999.0f);
         }},
        {"after a disturbing warp: the upside-down grapple warp",
         [](Bb& bb) { bb.GetInt(KeysBC::LastMoveState) = KagomeState::WARP_DISTURB; },
         {{65535, 65535}},
         [](const Decision& d, const KagomeBehaviorTest&) {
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
    EXPECT_EQ(d.moveState, KagomeState::DAMAGE_REACTION);
    EXPECT_EQ(d.moveTime, 999.0f);
}

}  // namespace
