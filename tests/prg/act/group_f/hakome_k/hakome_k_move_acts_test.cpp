// HAKOME_K's reactions, moves and attacks: the flying attack's phases and
// rates, the turns, the top-grade reaction's alternation, the falls of the
// drop-down reactions and the descent where no ground is found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_f/group_f_numbers.h"
#include "support/act/group_f_move_rig.h"
#include "support/random_script.h"

namespace {

namespace K = CharacterAct::KeysF;
namespace HKAA = CharacterAct::GroupF::HakomeKAct;
namespace HKAM = CharacterAct::GroupF::HakomeKMode;
using testsupport::ServiceCall;

// Ground probes beyond the rig's 5000 floor find nothing.
const Math::Vector4 kHkOverNothing{0.0f, 500.0f, 9000.0f, 1.0f};

class HakomeKMoveActsTest : public testsupport::GroupFMoveRig<CharacterAct::HAKOME_K_MoveBehavior::Root, 50> {
protected:
    float Rate() const { return ghost->animation.GetSpeed(); }
};

TEST_F(HakomeKMoveActsTest, FlyingAttackRisesAtAQuarterRateThenHalfThenLungesAtFullRate)
{
    SetMotion(17, 3.0f);
    MakeScene(true, Math::Vector4{0.0f, 30.0f, 1000.0f, 1.0f});
    Enter(HKAA::FLYING_ATTACK, HKAA::STAND);
    EXPECT_EQ(Pending(), 17);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 70408);
    StartPending();
    EXPECT_EQ(Rate(), 0.25f) << "the request carries the quarter rate";
    EXPECT_EQ(ms().facingRule, 3);

    Clock(0.3f, 0.4f);
    Run();
    EXPECT_EQ(ms().targetPoint.y, 130.0f) << "level with the target's height plus 130";
    EXPECT_EQ(ms().maximumSpeed, 100.0f);
    EXPECT_EQ(ms().acceleration, 200.0f);

    Clock(0.59f, 0.61f);
    Run();
    EXPECT_EQ(Rate(), 0.5f);
    EXPECT_EQ(ms().acceleration, -250.0f);

    Clock(0.79f, 0.81f);
    Run();
    EXPECT_EQ(Rate(), 1.0f);
    EXPECT_EQ(ms().maximumSpeed, 200.0f);
    EXPECT_EQ(ms().acceleration, 400.0f);
    EXPECT_LT(ms().targetPoint.z, Position().z - 900.0f) << "1000 toward the target";

    Clock(0.99f, 1.01f);
    Run();
    EXPECT_EQ(ms().facingRule, 0);
    Clock(1.79f, 1.81f);
    Run();
    EXPECT_EQ(ms().acceleration, -80.0f);
    EXPECT_FALSE(TakeEnd());

    // A shot after 1 s turns it 30 degrees aside.
    bb().GetBool(K::ShotHit) = true;
    bb().GetFloat(K::SignedAngleFromTarget) = -10.0f;
    const Math::Vector4 before = ghost->GetWorldMatrix().r[2];
    Clock(2.0f, 2.1f);
    Run();
    const Math::Vector4 after = ghost->GetWorldMatrix().r[2];
    EXPECT_NEAR(before.x * after.x + before.z * after.z, std::cos(0.5235988f), 1e-4f);
    bb().GetBool(K::ShotHit) = false;
}

TEST_F(HakomeKMoveActsTest, TurnsEndWithTheMotionOrOnceTheTargetIsWithinFiveDegrees)
{
    MakeScene();
    struct Case {
        float angle;
        bool ends;
    };
    for (const Case c : {Case{-5.0f, false}, Case{-4.99f, true}, Case{4.99f, true}, Case{30.0f, false}}) {
        Enter(HKAA::TURN_LEFT, HKAA::STAND);
        EXPECT_EQ(Pending(), 15);
        StartPending();
        bb().GetFloat(K::TargetSignedAngle) = c.angle;
        Run();
        EXPECT_EQ(TakeEnd(), c.ends) << c.angle;
    }
    Enter(HKAA::TURN_RIGHT, HKAA::STAND);
    EXPECT_EQ(Pending(), 16);
}

TEST_F(HakomeKMoveActsTest, TopGradeReactionChosenTwiceAlternatesItsMotions)
{
    MakeScene();
    bb().GetBool(K::MorrowHit) = true;
    Enter(HKAA::MORROW_REACTION, HKAA::STAND);
    const int32_t first = Pending();
    ASSERT_TRUE(first == 89 || first == 90);
    StartPending();
    const uint32_t seed = qmx::math::GetRandomSeed();
    Enter(HKAA::MORROW_REACTION, HKAA::MORROW_REACTION);
    EXPECT_EQ(Pending(), first == 89 ? 90 : 89);
    EXPECT_EQ(testsupport::DrawsSince(seed), 0);
    bb().GetBool(K::MorrowHit) = false;
    StartPending();
    Run();
    EXPECT_FALSE(TakeEnd());
}

TEST_F(HakomeKMoveActsTest, DropDownsFallToTheGroundOrStayLevelWhereThereIsNone)
{
    struct Case {
        const char* name;
        int32_t act;
        Math::Vector4 start;
        float targetHeight;
        int32_t landMotion;
    };
    const Case cases[] = {
        {"damage over the floor", HKAA::DAMAGE_REACTION_DROPDOWN, Math::Vector4{0.0f, 500.0f, 1000.0f, 1.0f}, 0.0f, 83},
        {"damage over nothing", HKAA::DAMAGE_REACTION_DROPDOWN, kHkOverNothing, 500.0f, 83},
        {"death over nothing", HKAA::DEAD_REACTION_DROPDOWN, kHkOverNothing, 500.0f, 93},
    };
    MakeScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(ghost, c.start, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        bb().GetBool(K::DamageHit) = c.act == HKAA::DAMAGE_REACTION_DROPDOWN;
        Enter(c.act, HKAA::STAND);
        EXPECT_EQ(Pending(), 81);
        bb().GetBool(K::DamageHit) = false;
        PlayNow(82);
        SetAnimationFlags(ghost, true, false);
        bb().GetFloat(K::GroundClearance) = 400.0f;
        Run();
        EXPECT_EQ(ms().targetPoint.y, c.targetHeight);
        EXPECT_EQ(ms().acceleration, 980.0f);
        bb().GetFloat(K::GroundClearance) = 120.0f;
        const float y = Position().y;
        Run();
        EXPECT_EQ(Pending(), c.landMotion);
        EXPECT_EQ(ms().mode, 13);
        EXPECT_NEAR(Position().y, y - 100.0f, 1e-3f);
    }
}

TEST_F(HakomeKMoveActsTest, DescentAimsAThousandBelowTheGroundOrBelowTheGhostWithoutGround)
{
    struct Case {
        Math::Vector4 start;
        float target;
    };
    MakeScene();
    for (const Case& c : {Case{Math::Vector4{0.0f, 500.0f, 1000.0f, 1.0f}, -1000.0f}, Case{kHkOverNothing, -500.0f}}) {
        Place(ghost, c.start, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f});
        Enter(HKAA::MOVE_DOWN, HKAA::STAND);
        EXPECT_EQ(ms().targetPoint.y, c.target);
        EXPECT_EQ(ms().maximumSpeed, 20.0f);
        bb().GetFloat(K::ActTimer) = 5.0f;
        bb().GetFloat(K::GroundClearance) = 159.0f;
        Run();
        EXPECT_EQ(ms().acceleration, -20.0f) << "brakes near the ground";
    }
}

TEST_F(HakomeKMoveActsTest, AttackBackLevelsThenLungesStretchedPast380)
{
    MakeScene();
    Enter(HKAA::FLYING_ATTACK_BACK, HKAA::STAND);
    EXPECT_EQ(ms().facingRule, 2);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaySeAtJoint).back().a, 70409);
    StartPending();
    bb().GetFloat(K::TargetHorizontalDistance) = 760.0f;
    Clock(0.49f, 0.51f);
    Run();
    EXPECT_EQ(Pending(), 18);
    EXPECT_EQ(ghost->animation.GetRootAxisScale().x, 2.0f);
    EXPECT_EQ(ms().acceleration, -100.0f);
}

}  // namespace
