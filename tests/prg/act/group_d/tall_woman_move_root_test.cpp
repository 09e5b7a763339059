// The TALL_WOMAN's movement root inside the whole behaviour pass (60 Hz).
// Her model's pivot offset is zero, so model and world positions agree.
#include "act/group_d/tall_woman_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "act/group_d/group_d_keys.h"
#include "act/group_d/tall_woman_behavior.h"
#include "character/character_manager.h"
#include "support/act/group_d_move_rig.h"

namespace {

namespace ActKey = CharacterAct::ActKey;
namespace TallWomanAct = CharacterAct::TALL_WOMAN_ComBehavior::TallWomanAct;
using testsupport::ServiceCall;

constexpr int32_t kTallWomanMoveType = 68;
constexpr uint32_t kTallWomanFlagHit = 0x20;
constexpr uint32_t kTallWomanFlagStrongHit = 0x40;

float Distance(const Math::Vector4& a, const Math::Vector4& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

class TallWomanMoveRootTest : public testsupport::GroupDMoveRig {
protected:
    // The player at the origin facing +z, the TALL_WOMAN `z` ahead facing
    // her; further ones stand 3000 apart along x.
    Character::CharacterObject* Scene(bool requestsOnly, float z = 500.0f)
    {
        if (player == nullptr)
            player = AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        const float x = m_nextX;
        m_nextX += 3000.0f;
        return SpawnGhost(kTallWomanMoveType, Math::Vector4{x, 0.0f, z, 1.0f}, 180.0f, requestsOnly);
    }
    Math::Vector4 PlayerPosition() const { return player->GetWorldMatrix().r[3]; }
    void MovePlayerTo(float z) { Place(player, Math::Vector4{0.0f, 0.0f, z, 1.0f}); }

    Character::CharacterObject* player = nullptr;

private:
    float m_nextX = 0.0f;
};

TEST_F(TallWomanMoveRootTest, InstallationPlaysTheEntranceSoundOnce)
{
    Character::CharacterObject* tw = Scene(false);
    ASSERT_NE(tw, nullptr);
    Steps(60);
    size_t played = 0;
    for (const ServiceCall& call : Calls(tw))
        if (call.service == ServiceCall::kPlaySeAtJoint && call.a == 129284 && call.b == 12)
            ++played;
    EXPECT_EQ(played, 1u);
}

TEST_F(TallWomanMoveRootTest, ATargetWalkingAwayCannotOutrunHer)
{
    Character::CharacterObject* tw = Scene(true);
    ASSERT_NE(tw, nullptr);
    Request(tw, TallWomanAct::STAND);
    Step();
    const float start = Distance(tw->GetWorldMatrix().r[3], PlayerPosition());
    ASSERT_NEAR(start, 500.0f, 1e-3);
    float z = 0.0f;
    for (int32_t i = 0; i < 90; ++i) {
        z -= 100.0f / 60.0f;
        MovePlayerTo(z);
        Step();
        EXPECT_NEAR(Distance(tw->GetWorldMatrix().r[3], PlayerPosition()), start, 1e-3) << "step " << i;
    }
    EXPECT_LT(tw->GetWorldMatrix().r[3].z, 500.0f - 100.0f);
}

TEST_F(TallWomanMoveRootTest, ATargetTooCloseIsPushedOutToTwoHundredOnTheLine)
{
    Character::CharacterObject* tw = Scene(true);
    ASSERT_NE(tw, nullptr);
    Request(tw, TallWomanAct::STAND);
    Step();
    MovePlayerTo(350.0f);  // 150 from her
    Step();
    const Math::Vector4 p = tw->GetWorldMatrix().r[3];
    EXPECT_NEAR(Distance(p, PlayerPosition()), 200.0f, 1e-3);
    EXPECT_NEAR(p.x, 0.0f, 1e-3);
    EXPECT_GT(p.z, 350.0f);
    EXPECT_NEAR(tw->blackboard.FindFloat(ActKey::WarpDistance), 200.0f, 1e-3);
}

TEST_F(TallWomanMoveRootTest, AFrozenTallWomanIsNotClamped)
{
    Character::CharacterObject* tw = Scene(true);
    ASSERT_NE(tw, nullptr);
    Request(tw, TallWomanAct::STAND);
    Step();
    tw->stopTimer = 100.0f;
    tw->stopOverride = 0.0f;
    MovePlayerTo(-300.0f);
    Steps(3);
    EXPECT_NEAR(tw->GetWorldMatrix().r[3].z, 500.0f, 1e-3);
}

TEST_F(TallWomanMoveRootTest, ASmallHitSoundsAndAStrongOneDoesNot)
{
    struct Case {
        const char* name;
        uint32_t flags;
        size_t sounds;
    };
    const Case cases[] = {{"small", kTallWomanFlagHit, 1}, {"strong", kTallWomanFlagHit | kTallWomanFlagStrongHit, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character::CharacterObject* tw = Scene(true);
        ASSERT_NE(tw, nullptr);
        Request(tw, TallWomanAct::STAND);
        Step();
        const size_t from = History(tw).size();
        tw->flags |= c.flags;
        Step();
        EXPECT_EQ(StepsPlaying(tw, 129280, from).size(), c.sounds);
        EXPECT_EQ(tw->flags & kTallWomanFlagHit, 0u);
    }
}

TEST_F(TallWomanMoveRootTest, TheDeathFadesOnThe360thPassAfterItsStart)
{
    Character::CharacterObject* tw = Scene(true);
    ASSERT_NE(tw, nullptr);
    Request(tw, TallWomanAct::DEAD_REACTION, 100.0f);
    Step();
    const size_t start = History(tw).size() - 1;
    EXPECT_EQ(History(tw).back().requestedMotion, 16);
    const int64_t fading = StepUntil(tw, [](const StepRecord& r) { return r.opacity < 1.0f; }, 400);
    ASSERT_GE(fading, 0);
    EXPECT_EQ(fading - static_cast<int64_t>(start), 360);
    const int64_t gone = StepUntil(tw, [](const StepRecord& r) { return (r.flags & 0x200) != 0; }, 90);
    ASSERT_GE(gone, 0);
    EXPECT_EQ(History(tw)[gone].opacity, 0.0f);
}

TEST_F(TallWomanMoveRootTest, TheStopAfterAnApproachAddsFourSecondsToTheStand)
{
    SetMotion(1, 10.0f);
    Character::CharacterObject* tw = Scene(true, 1000.0f);
    ASSERT_NE(tw, nullptr);
    Request(tw, TallWomanAct::MOVE_TO_TARGET, 50.0f);
    Steps(3);
    ASSERT_EQ(History(tw).back().motion, 1);
    Request(tw, TallWomanAct::STAND, 3.0f);
    Step();
    EXPECT_EQ(History(tw).back().requestedMotion, 3);
    EXPECT_FLOAT_EQ(tw->blackboard.FindFloat(ActKey::ActTimeLimit), 7.0f);
    EXPECT_EQ(History(tw).back().move.facingRule, 0);
}

// The strike's start pass must not end it on the end of the motion it
// replaces.
TEST_F(TallWomanMoveRootTest, AStrikeIsNotEndedByTheMotionItReplaces)
{
    SetMotion(0, 0.1f);
    SetMotion(6, 6.0f);
    Character::CharacterObject* tw = Scene(true, 300.0f);
    ASSERT_NE(tw, nullptr);
    Request(tw, TallWomanAct::STAND);
    Steps(20);
    ASSERT_TRUE(History(tw).back().motionEnded);
    Request(tw, TallWomanAct::ATTACK);
    Step();
    EXPECT_EQ(History(tw).back().requestedMotion, 6);
    EXPECT_FALSE(tw->blackboard.FindBool(ActKey::EndActRequest));
    Steps(2);
    EXPECT_EQ(History(tw).back().motion, 6);
}

// After a random warp the reappearance places her before the clamp takes the
// act's start distance, so the warp's distance is kept.
TEST_F(TallWomanMoveRootTest, TheReappearanceAfterAWarpKeepsTheWarpDistance)
{
    Character::CharacterObject* tw = Scene(false);
    ASSERT_NE(tw, nullptr);
    Request(tw, TallWomanAct::WARP_RANDOM, 0.5f, 320.0f, 0.0f);
    Step();
    const int64_t stand = StepUntil(tw, [](const StepRecord& r) { return r.act == TallWomanAct::STAND; }, 60);
    ASSERT_GE(stand, 0);
    const Math::Vector4 p = History(tw)[stand].position;
    EXPECT_NEAR(p.x, 0.0f, 1e-3);
    EXPECT_NEAR(p.z, 320.0f, 1e-3);
    EXPECT_NEAR(tw->blackboard.FindFloat(ActKey::WarpDistance), 320.0f, 1e-3);
    // Facing the target.
    EXPECT_LT(tw->GetWorldMatrix().r[2].z, -0.99f);
    Steps(5);
    EXPECT_NEAR(tw->blackboard.FindFloat(ActKey::WarpDistance), 320.0f, 1e-3);
    EXPECT_NEAR(Distance(tw->GetWorldMatrix().r[3], PlayerPosition()), 320.0f, 1e-3);
}

}  // namespace
