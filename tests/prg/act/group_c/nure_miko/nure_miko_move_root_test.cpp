// NURE_MIKO's movement root frame by frame: the leaving actions between
// states, the grasp release, and every state without a target.
#include "act/group_c/nure_miko/nure_miko_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/act/nure_miko_move_rig.h"
#include "support/random_script.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace NureRootState = CharacterAct::NURE_MIKO_ComBehavior::NureState;
using testsupport::ServiceCall;

class NureMikoMoveRootTest : public testsupport::NureMikoMoveRig {};

// Leaving the walk for a stand plays the stop motion first; an attack is
// entered at once; a stunned character skips the stop.
TEST_F(NureMikoMoveRootTest, LeavingTheWalkStopsFirstExceptForAnAttack)
{
    MakeScene();
    PlayNow(5);
    ms().SetMode(99);
    Enter(NureRootState::STAND, NureRootState::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 7);
    EXPECT_EQ(ms().mode, 99) << "the stand was entered before the stop motion";
    StartPending();
    Continue();
    EXPECT_EQ(ms().mode, 99);
    EndMotion();
    Continue();
    EXPECT_EQ(ms().mode, 13);
    EXPECT_EQ(Pending(), 1);

    PlayNow(5);
    Enter(NureRootState::ATTACK, NureRootState::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 22);

    PlayNow(6);
    bb().GetBool(KeysBC::Stunned) = true;
    Enter(NureRootState::STAND, NureRootState::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 1);
}

// A warp hides the character on entry; the next state's entry places it
// where the warp's leaf chose and shows it again.
TEST_F(NureMikoMoveRootTest, WarpsPlaceAndShowWhenTheNextStateBegins)
{
    MakeScene();
    PlayNow(6);
    bb().GetFloat(KeysBC::MoveDistance) = 500.0f;
    bb().GetFloat(KeysBC::MoveAngle) = 20.0f;
    const size_t sounds = CountOf(ServiceCall::kPlaySeAtJoint);
    Enter(NureRootState::MOVE_WARP);
    EXPECT_EQ(Pending(), 86) << "the warp from the walk's second motion";
    EXPECT_EQ(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, kNurePostEffectVanished);
    EXPECT_EQ(SoundsSince(sounds), std::vector<int32_t>{kNureSeVanish});
    const Math::Vector4 start = Position();
    StartPending();
    FadeOutFully();
    Continue();
    EXPECT_EQ(Position().x, start.x) << "placed only when the next state begins";

    bb().GetBool(KeysBC::Visible) = false;
    Enter(NureRootState::STAND, NureRootState::MOVE_WARP);
    const Math::Vector4 want =
        Character::FindGroundPointInPlayerSight(playerCharacter, 20.0f * 0.017453292f, 500.0f, true);
    EXPECT_NEAR(Position().x, want.x, 1e-2f);
    EXPECT_NEAR(Position().z, want.z, 1e-2f);
    EXPECT_NE(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);

    // A shown character that placed nothing is left where it is.
    Place(ghost, Math::Vector4{1.0f, 0.0f, 2.0f, 1.0f});
    bb().GetBool(KeysBC::Visible) = true;
    bb().GetBool(KeysBC::WarpPlaced) = false;
    Enter(NureRootState::STAND, NureRootState::WARP_RANDOM);
    EXPECT_EQ(Position().x, 1.0f);
    EXPECT_EQ(Position().z, 2.0f);
}

// The grasp is over: a hidden character is shown at once, plays the
// link's release motion from the link's matrix, and the link breaks. The
// frame counters stop before the grasp: FramesSinceWarp does not move.
TEST_F(NureMikoMoveRootTest, GraspReleaseWhileHiddenShowsAtOnceAndBreaksTheLink)
{
    MakeScene();
    ghost->flags &= ~kNureFlagShown;
    ghost->fade0.StartFadeOut(0.0f, 0.0f);
    bb().GetBool(KeysBC::Visible) = false;
    bb().GetBool(KeysBC::WarpPlaced) = true;
    bb().GetInt(KeysBC::FramesSinceWarp) = 5;
    bb().GetInt(KeysBC::ElapsedFrames) = 5;
    Character::ActLink& link = ghost->GetActLink();
    link.ownMotion2 = 5;
    link.linked = 1;
    link.self = ghost;
    link.partner = playerCharacter;
    link.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {40, 0, 60, 1}}};
    Enter(NureRootState::GRASP);
    EXPECT_NE(ghost->flags & kNureFlagShown, 0u);
    EXPECT_EQ(ghost->fade0.GetWeight(), 1.0f);
    EXPECT_FALSE(bb().GetBool(KeysBC::WarpPlaced));
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_EQ(Pending(), 5);
    EXPECT_EQ(ghost->animation.GetPendingRootMotionKind(), 5);
    EXPECT_EQ(ms().mode, 0);
    EXPECT_EQ(link.linked, 0);
    EXPECT_EQ(Position().x, 40.0f);
    EXPECT_EQ(Position().z, 60.0f);
    EXPECT_EQ(bb().GetInt(KeysBC::ElapsedFrames), 6);
    EXPECT_EQ(bb().GetInt(KeysBC::FramesSinceWarp), 5);
    // Later frames of the grasp do nothing.
    ms().SetMode(99);
    Continue();
    EXPECT_EQ(ms().mode, 99);
}

// Without a player no state may place the character; only the wandering
// walk reappears around home, which needs no target.
TEST_F(NureMikoMoveRootTest, EveryStateRunsWithoutATarget)
{
    MakeScene(false);
    for (int32_t state = -1; state < CharacterAct::NURE_MIKO_ComBehavior::kNureMikoStateCount; ++state) {
        SCOPED_TRACE(state);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
        ghost->flags |= kNureFlagShown;
        ghost->fade0 = System::FadeTimer{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
        bb().GetBool(KeysBC::WarpPlaced) = false;
        bb().GetInt(KeysBC::PreviousMoveState) = -1;
        const size_t placements = CountOf(ServiceCall::kPlaceFacing) + CountOf(ServiceCall::kSetPosition);
        Enter(state);
        for (int32_t frame = 1; frame < 60; ++frame) {
            if (frame % 20 == 0)
                EndMotion();
            else
                StartPending();
            bb().GetUInt(KeysBC::DecisionCount) = static_cast<uint32_t>(frame);
            Clock(frame * kNureDt - kNureDt, frame * kNureDt);
            Continue();
        }
        if (state != NureRootState::CMN_SNEAK_WANDERING_WALK) {
            EXPECT_EQ(CountOf(ServiceCall::kPlaceFacing) + CountOf(ServiceCall::kSetPosition), placements);
            EXPECT_EQ(Position().x, 0.0f);
            EXPECT_EQ(Position().z, 1000.0f);
        }
    }
}

}  // namespace
