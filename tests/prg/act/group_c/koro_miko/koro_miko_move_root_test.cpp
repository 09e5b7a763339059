// KORO_MIKO's movement root, run frame by frame on a rig character: the
// motion clock, the fades and the move record are stepped by the test, so
// each frame's effect can be read before the next.
#include "act/group_c/koro_miko/koro_miko_move_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "act/group_c/koro_miko/koro_miko_names.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "qmgl/core/math/trig.h"
#include "support/act/ghost_move_root_rig.h"

namespace {

namespace KeysBC = CharacterAct::KeysBC;
namespace Act_ = CharacterAct::KORO_MIKO_ComBehavior::KoroAct;
namespace KoroState = CharacterAct::KORO_MIKO_ComBehavior::KoroState;
using testsupport::ServiceCall;

constexpr uint32_t kKoroFlagShown = 0x10000;
constexpr uint32_t kKoroFlagSliding = 0x4000;
constexpr uint32_t kKoroFlagNotCounted = 0x200;
constexpr int32_t kKoroType = 45;
constexpr int32_t kNoticeMode = 1;
constexpr int32_t kFreeMode = 0;

class KoroMikoMoveRootTest : public testsupport::GhostMoveRootRig<CharacterAct::KORO_MIKO_MoveBehavior::Root> {
protected:
    // The player at the origin facing +z, KORO_MIKO at `position` facing
    // her, in the notice mode with its hit points.
    void MakeScene(bool withPlayer = true, const Math::Vector4& position = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f})
    {
        MakeGhostScene(kKoroType, withPlayer, position);
        bb().GetInt(KeysBC::Mode) = kNoticeMode;
        bb().GetInt(KeysBC::HitPoints) = 600;
    }
    // A frame whose clock moves from the previous float below `to` to `to`.
    void FrameAt(float to)
    {
        Clock(std::nextafter(to, 0.0f), to);
        Continue();
    }
    size_t SoundsOf(int32_t seId)
    {
        size_t n = 0;
        for (const ServiceCall& call : CallsOf(ghost, ServiceCall::kPlaySeAtJoint))
            n += call.a == seId ? 1 : 0;
        return n;
    }
    void ResetFade() { ghost->fade0 = System::FadeTimer{0.0f, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f}; }
};

TEST_F(KoroMikoMoveRootTest, EnteringWhileFullyFadedShowsFirst)
{
    MakeScene();
    ghost->flags &= ~kKoroFlagShown;
    ghost->fade0.StartFadeOut(0.0f, 0.0f);
    ASSERT_EQ(ghost->GetOpacity(), 0.0f);
    Enter(KoroState::STAND);
    EXPECT_NE(ghost->flags & kKoroFlagShown, 0u);
    EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_EQ(ghost->moveParamValue, 10.0f);
}

TEST_F(KoroMikoMoveRootTest, TheRightSlideSteersAsideSlidesAndSteersBack)
{
    MakeScene();
    PlayNow(4);
    Enter(KoroState::MOVE_TO_TARGET_RIGHT_SLIDE);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFacePlayer);
    FrameAt(1.5000001f);
    EXPECT_EQ(ghost->moveParamMode, 2);
    EXPECT_EQ(ms().maximumSpeed, 200.0f);
    EXPECT_EQ(ms().acceleration, 200.0f);
    // The own position (0, 0, 1000) turned about the target at the origin,
    // 1000 from it.
    float s = 0.0f;
    float c = 0.0f;
    Math::SinCos(1.2217305f, &s, &c);
    EXPECT_NEAR(ms().targetPoint.x, 1000.0f * s, 1e-2f);
    EXPECT_NEAR(ms().targetPoint.z, 1000.0f * c, 1e-2f);
    // The slide flag, exactly over its window of float times.
    struct Case {
        float time;
        bool sliding;
    };
    const Case cases[] = {
        {std::nextafter(1.5666668f, 0.0f), false}, {1.5666668f, true}, {2.0f, true},
        {3.5f, true},                              {3.5000002f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.time);
        ghost->flags &= ~kKoroFlagSliding;
        FrameAt(k.time);
        EXPECT_EQ((ghost->flags & kKoroFlagSliding) != 0, k.sliding);
    }
    // At 3.5000002 the slide ends: the plain post effect, the target as point.
    EXPECT_EQ(ghost->moveParamMode, 0);
    EXPECT_NEAR(ms().targetPoint.x, 0.0f, 1e-3f);
    EXPECT_NEAR(ms().targetPoint.z, 0.0f, 1e-3f);
    // The notice mode keeps facing the player; the free mode turns it off.
    FrameAt(0.33333334f);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFacePlayer);
    bb().GetInt(KeysBC::Mode) = kFreeMode;
    FrameAt(0.33333334f);
    EXPECT_EQ(ms().facingRule, Character::MoveState::kFaceNothing);
}

TEST_F(KoroMikoMoveRootTest, StopMotionsPlayToTheirEndAndLengthenTheNextRequest)
{
    MakeScene();
    struct Case {
        const char* name;
        int32_t left;
        int32_t motion;
        int32_t next;
        int32_t stopMotion;
        float time;  // MoveTime after leaving
    };
    const Case cases[] = {
        {"back-off", KoroState::MOVE_BACK, 6, KoroState::STAND, 8, 12.666667f},
        // In double precision; the float sum would be 19.033333.
        {"second back-off", KoroState::MOVE_BACK2, 7, KoroState::TURN_LEFT, 9, 19.033335f},
        {"approach", KoroState::MOVE_TO_TARGET, 3, KoroState::STAND, 5, 10.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PlayNow(k.motion);
        ms().SetMode(99);
        bb().GetFloat(KeysBC::MoveTime) = 10.0f;
        Enter(k.next, k.left);
        EXPECT_EQ(Pending(), k.stopMotion);
        EXPECT_EQ(bb().GetFloat(KeysBC::MoveTime), k.time);
        EXPECT_EQ(ms().mode, 99) << "entered before the stop motion";
        StartPending();
        Continue();
        EXPECT_EQ(ms().mode, 99) << "entered while the stop motion plays";
        EndMotion();
        Continue();
        EXPECT_EQ(ms().mode, 13) << "entered once it ended";
    }
    EXPECT_NE(19.033335f, 10.0f + static_cast<float>(9.03333380445838));
    // A stunned character and the unstoppable states cut it short.
    PlayNow(6);
    bb().GetBool(KeysBC::Stunned) = true;
    Enter(KoroState::STAND, KoroState::MOVE_BACK);
    EXPECT_NE(Pending(), 8);
    bb().GetBool(KeysBC::Stunned) = false;
    PlayNow(3);
    Enter(KoroState::ATTACK, KoroState::MOVE_TO_TARGET);
    EXPECT_EQ(Pending(), 13);
}

TEST_F(KoroMikoMoveRootTest, TheFourPartAttackSwitchesItsMotionsAndFacesAtEachSwitch)
{
    constexpr int32_t kSe = 119049;
    MakeScene();
    Enter(KoroState::INV_DOUBLE_ATTACK);
    EXPECT_EQ(Pending(), 14);
    struct Part {
        int32_t motion;
        float nextAt;
        int32_t next;
        size_t sounds;  // after its sound time
    };
    const Part parts[] = {{14, 4.0f, 15, 1}, {15, 2.6666667f, 16, 1}, {16, 3.3333335f, 17, 2}};
    for (const Part& p : parts) {
        SCOPED_TRACE(p.motion);
        StartPending();
        FrameAt(0.16666667f);
        EXPECT_EQ(SoundsOf(kSe), p.sounds);
        ms().facingRule = Character::MoveState::kFaceNothing;
        FrameAt(p.nextAt);
        EXPECT_EQ(Pending(), p.next);
        EXPECT_EQ(ms().facingRule, Character::MoveState::kFacePlayer);
    }
    StartPending();
    FrameAt(0.16666667f);
    EXPECT_EQ(SoundsOf(kSe), 2u);
    EXPECT_FALSE(Finished());
    EndMotion();
    Continue();
    EXPECT_TRUE(Finished());
}

TEST_F(KoroMikoMoveRootTest, TheEventTurnFadesOutOverTwoSecondsAndFinishes)
{
    MakeScene();
    for (float transparency : {1.0f, 0.5f}) {
        SCOPED_TRACE(transparency);
        ghost->transparency = transparency;
        ResetFade();
        Enter(Act_::EV_TURN_LEFT);
        EXPECT_EQ(Pending(), 10);
        EXPECT_EQ(ghost->flags & kKoroFlagShown, 0u);
        StartPending();
        EndMotion();
        Continue();
        EXPECT_NEAR(ghost->fade0.fadeOutRemaining, 2.0f, 1e-6f);
        int32_t updates = 0;
        while (!Finished() && updates < 200) {
            Continue();
            ++updates;
        }
        EXPECT_EQ(updates, 121);
        EXPECT_NE(ghost->flags & kKoroFlagNotCounted, 0u);
        bb().GetBool(KeysBC::MoveStateFinished) = false;
        ghost->flags &= ~kKoroFlagNotCounted;
    }
}

TEST_F(KoroMikoMoveRootTest, TheRiverFloatVanishesOnlyWithinOneHundred)
{
    struct Case {
        float x;
        bool vanishes;
    };
    const Case cases[] = {{std::sqrt(9999.0f), true}, {100.0f, false}};
    MakeScene(true, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        ResetFade();
        bb().GetVector(KeysBC::ActTargetPosition) = Math::Vector4{k.x, 0.0f, 0.0f, 0.0f};
        Enter(KoroState::JIDOU_M03A_JYUKA_RIVER_FLOAT);
        EXPECT_EQ(ms().mode, 14);
        EXPECT_EQ(ms().maximumSpeed, 50.0f);
        Continue();
        EXPECT_EQ(ghost->fade0.fadeOutRemaining > 0.0f, k.vanishes);
    }
}

TEST_F(KoroMikoMoveRootTest, TheWarpGrapplePlacesOnDecisionThirtyEightAndShowsOnThirtyNine)
{
    MakeScene();
    bb().GetFloat(KeysBC::MoveAngle) = 30.0f;
    bb().GetFloat(KeysBC::MoveDistance) = 320.0f;
    Enter(Act_::WARP_GRAPPLE);
    EXPECT_EQ(Pending(), 28);
    EXPECT_EQ(bb().GetUInt(KeysBC::DecisionCount), 0u);
    EXPECT_EQ(ghost->flags & kKoroFlagShown, 0u);
    StartPending();
    const Math::Vector4 start = Position();
    bb().GetUInt(KeysBC::DecisionCount) = 37;
    Continue();
    EXPECT_EQ(Position().z, start.z);
    bb().GetUInt(KeysBC::DecisionCount) = 38;
    Continue();
    const Math::Vector4 expected =
        Character::CharacterObject::TransformLocalPoint(playerCharacter, 30.0f * 0.017453292f, 320.0f);
    EXPECT_NEAR(Position().x, expected.x, 1e-3f);
    EXPECT_NEAR(Position().z, expected.z, 1e-3f);
    EXPECT_EQ(ghost->flags & kKoroFlagShown, 0u);
    bb().GetUInt(KeysBC::DecisionCount) = 39;
    Continue();
    EXPECT_NE(ghost->flags & kKoroFlagShown, 0u);
    EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);
}

TEST_F(KoroMikoMoveRootTest, DeathFadesFromTheFloatAfterItsThreshold)
{
    MakeScene();
    ResetFade();
    Enter(KoroState::DEAD_REACTION);
    EXPECT_EQ(Pending(), 75);
    StartPending();
    FrameAt(2.8666668f);
    EXPECT_EQ(ghost->fade0.fadeOutRemaining, System::FadeTimer::kNoFadeOut);
    FrameAt(std::nextafter(2.8666668f, 3.0f));
    EXPECT_NEAR(ghost->fade0.fadeOutRemaining, 1.0f, 1e-6f);
    EXPECT_FALSE(Finished());
}

// The probe around home finds no ground: the character stays at home.
TEST_F(KoroMikoMoveRootTest, AWanderWalkWhoseProbeMissesReappearsAtHome)
{
    MakeScene();
    const Math::Vector4 home{8000.0f, 0.0f, 8000.0f, 1.0f};
    bb().GetVector(KeysBC::HomePosition) = home;
    bb().GetFloat(KeysBC::HomeRadius) = 100.0f;
    Enter(KoroState::CMN_SNEAK_WANDERING_WALK);
    bb().GetBool(KeysBC::Visible) = false;
    ghost->fade0 = System::FadeTimer{0.0f, 0.0f, 0.0f, 0.4f};
    Continue();
    EXPECT_EQ(Position().x, home.x);
    EXPECT_EQ(Position().y, home.y);
    EXPECT_EQ(Position().z, home.z);
    EXPECT_NE(ghost->flags & kKoroFlagShown, 0u);
    EXPECT_NEAR(ghost->fade0.fadeInRemaining, 0.4f, 1e-6f);
}

// Leaving the second back-off for its slide while its stop motion plays
// steers by the target; without one the steer is skipped.
TEST_F(KoroMikoMoveRootTest, TheBackSlideSlidesWithATarget)
{
    MakeScene();
    PlayNow(9);
    Clock(2.5f, 2.51f);
    Enter(KoroState::MOVE_BACK2_LEFT_SLIDE, KoroState::MOVE_BACK2);
    EXPECT_NE(ghost->flags & kKoroFlagSliding, 0u);
    EXPECT_EQ(Pending(), 6);  // the slide's own row follows in the frame
}

TEST_F(KoroMikoMoveRootTest, TheBackSlideWithoutATargetIsSkipped)
{
    MakeScene(false);
    PlayNow(9);
    Clock(2.5f, 2.51f);
    Enter(KoroState::MOVE_BACK2_LEFT_SLIDE, KoroState::MOVE_BACK2);
    EXPECT_EQ(ghost->flags & kKoroFlagSliding, 0u);
}

// Without a player no state may place the character; only the wander walk
// reappears around home, which needs no target.
TEST_F(KoroMikoMoveRootTest, EveryStateRunsWithoutATarget)
{
    MakeScene(false);
    for (int32_t state = -1; state < CharacterAct::KORO_MIKO_ComBehavior::kKoroMikoStateCount; ++state) {
        SCOPED_TRACE(state);
        Place(ghost, Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
        ghost->flags |= kKoroFlagShown;
        ResetFade();
        bb().GetBool(KeysBC::WarpPlaced) = false;
        bb().GetBool(KeysBC::Stunned) = state % 3 == 0;
        const size_t placements = CallsOf(ghost, ServiceCall::kPlaceFacing).size();
        Enter(state);
        for (int32_t frame = 1; frame < 60; ++frame) {
            if (frame % 20 == 0)
                EndMotion();
            else
                StartPending();
            if (frame == 30)
                ghost->fade0.StartFadeOut(0.0f, 0.0f);
            Clock(frame * kRigDt - kRigDt, frame * kRigDt);
            Continue();
        }
        if (state != KoroState::CMN_SNEAK_WANDERING_WALK) {
            EXPECT_EQ(Position().x, 0.0f);
            EXPECT_EQ(Position().z, 1000.0f);
            EXPECT_EQ(CallsOf(ghost, ServiceCall::kPlaceFacing).size(), placements);
        }
    }
}

}  // namespace
