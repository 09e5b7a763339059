// NURE_MIKO's warps and reactions frame by frame: the stun's chance
// vanish, the death fade, the kagura warp.
#include "act/group_c/nure_miko/nure_miko_move_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/act/nure_miko_move_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace NureWarpsState = CharacterAct::NURE_MIKO_ComBehavior::NureState;
using testsupport::ServiceCall;

class NureMikoWarpStatesTest : public testsupport::NureMikoMoveRig {};

// A new stun forces motion 79 and asks for row 0; at 2.0, with hit points
// and a draw below a third, the character vanishes and is placed behind
// the target once hidden.
TEST_F(NureMikoWarpStatesTest, StunReactionVanishesByChanceAndReappearsBehindTheTarget)
{
    MakeScene();
    ghost->flags |= kNureFlagStunned;
    bb().GetBool(KeysBC::Stunned) = true;
    Enter(NureWarpsState::DAMAGE_REACTION_L);
    EXPECT_EQ(Pending(), 79);
    EXPECT_EQ(ghost->flags & kNureFlagStunned, 0u);
    EXPECT_EQ(CallsOf(ghost, ServiceCall::kSetTargetRow).back().a, 0);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFaceTargetPoint);
    bb().GetBool(KeysBC::Stunned) = false;
    StartPending();

    // The vanish chance (below a third), then the distance and the angle.
    ASSERT_TRUE(testsupport::FindDraws({{0, 21844}, {0, 65535}, {0, 65535}}));
    const std::vector<uint16_t> draws = testsupport::PeekDraws(3);
    Clock(1.99f, 2.01f);
    Continue();
    EXPECT_EQ(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kNurePostEffectVanished);
    FadeOutFully();
    Clock(2.01f, 2.02f);
    Continue();
    EXPECT_TRUE(bb().GetBool(KeysBC::WarpPlaced));
    const float distance = 300.0f + 100.0f * (static_cast<float>(draws[1]) / 65535.0f);
    const float angle = 90.0f + 180.0f * (static_cast<float>(draws[2]) / 65535.0f);
    const Math::Vector4 want =
        Character::FindGroundPointInPlayerSight(playerCharacter, angle * 0.017453292f, distance, true);
    EXPECT_NEAR(Position().x, want.x, 1e-2f);
    EXPECT_NEAR(Position().z, want.z, 1e-2f);
    EXPECT_EQ(Pending(), 0);

    // A draw of a third or more keeps it visible.
    Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    ghost->flags |= kNureFlagShown;
    ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
    bb().GetBool(KeysBC::WarpPlaced) = false;
    PlayNow(79);
    testsupport::ScriptNextRandomValue(21845);
    Clock(1.99f, 2.01f);
    Continue();
    EXPECT_NE(ghost->flags & kNureFlagShown, 0u);
}

// A search that finds no ground answers the no-ground height; the chance
// vanish then leaves the character where it was, never below the world.
TEST_F(NureMikoWarpStatesTest, AMissedGroundSearchPlacesNothing)
{
    MakeScene();
    AnswerGroundPoint(playerCharacter, Math::Vector4{10.0f, Character::kNoGroundHeight, 20.0f, 0.0f});
    ghost->flags |= kNureFlagStunned;
    bb().GetBool(KeysBC::Stunned) = true;
    Enter(NureWarpsState::DAMAGE_REACTION_L);
    bb().GetBool(KeysBC::Stunned) = false;
    StartPending();
    testsupport::ScriptNextRandomValue(0);
    Clock(1.99f, 2.01f);
    Continue();
    ASSERT_EQ(ghost->flags & kNureFlagShown, 0u);
    FadeOutFully();
    const size_t placements = CountOf(ServiceCall::kPlaceFacing);
    Clock(2.01f, 2.02f);
    Continue();
    EXPECT_EQ(CountOf(ServiceCall::kPlaceFacing), placements);
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(Position().y, 0.0f);
    EXPECT_EQ(Position().z, 1000.0f);
}

// Death: motion 83 unforced, no fade before 86 frames of 1/30 s (the
// frame rounded to single precision), a 1.0 s fade from there; hidden, it
// leaves the count and asks for a decision.
TEST_F(NureMikoWarpStatesTest, DeathFadesFromItsFrameAndLeavesTheCount)
{
    MakeScene();
    PlayNow(83);
    Enter(NureWarpsState::DEAD_REACTION);
    EXPECT_FALSE(ghost->animation.IsStartRequested()) << "a playing death motion is not restarted";
    EXPECT_NE(ghost->flags & kNureFlagDying, 0u);
    const float frame = 1.0f / 30.0f;
    const double threshold = 86.0 * static_cast<double>(frame);
    const float below = std::nextafter(static_cast<float>(threshold), 0.0f);
    float at = static_cast<float>(threshold);
    if (static_cast<double>(at) < threshold)
        at = std::nextafter(at, 10.0f);
    ghost->animation.SetPosition(below);
    Continue();
    EXPECT_EQ(ghost->fade0.fadeOutRemaining, System::FadeTimer::kNoFadeOut) << "no fade before the frame";
    ghost->animation.SetPosition(at);
    Continue();
    EXPECT_NEAR(ghost->fade0.fadeOutRemaining, 1.0f, 1e-6f);
    for (int32_t i = 0; i < 70 && !Finished(); ++i)
        Continue();
    EXPECT_TRUE(Finished());
    EXPECT_NE(ghost->flags & kNureFlagNotCounted, 0u);
}

// The kagura warp asks for its decision at once: the dance left the
// character fading away.
TEST_F(NureMikoWarpStatesTest, KaguraWarpFinishesOnEntry)
{
    MakeScene();
    Enter(NureWarpsState::KAGURA_WARP);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Pending(), 85);
    EXPECT_EQ(ghost->moveParamMode, kNurePostEffectVanished);
}

}  // namespace
