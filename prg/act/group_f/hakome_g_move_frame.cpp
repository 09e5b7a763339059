// HAKOME_G's own movement helpers, the posture and the aim above the
// target's ground, and those of both kinds' movement roots and act pieces
// (the group's frame helpers are in shared/move_frame.cpp).
#include "act/group_f/hakome_g_move_frame.h"

#include <cmath>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace CharacterAct::HAKOME_G_MoveBehavior {

namespace K = KeysF;

namespace {

// The rise out of crawling ends the act this long into the next motion.
constexpr float kRiseEndAt = 0.5f;
// The box: the descent's speed per unit of distance; the way out 3 s
// before the act's end, fading 2 s into it.
constexpr float kBoxSpeedPerDistance = 0.25f;
constexpr float kBoxLeaveTimer = 3.0f;
constexpr float kBoxFadeAt = 2.0f;

}  // namespace

void RestorePosture(const MoveFrame& f)
{
    const int32_t mode = f.blackboard->FindInt(K::BehaviorMode);
    SetMoveMode(f, mode == Mode::GROUND || mode == Mode::CRAWL ? kGroundChase : kFreeFlight);
    SetRow(f, mode == Mode::GROUND ? kRowGround : kRowAirborne);
}

void AimAboveTargetGround(const MoveFrame& f)
{
    if (!f.HasTarget())
        return;
    Math::Vector4 p = Character::SampleGroundHeight(TargetPosition(f));
    p.y += kWarpRise;
    p.w = 0.0f;
    SetTargetPoint(f, p);
}

void ShowIfRelocated(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& relocated = bb.GetBool(K::Relocated);
    if (relocated || !bb.FindBool(K::Visible)) {
        relocated = false;
        Show(f);
    }
}

void RunEventStand(const MoveFrame& f, bool turns, int32_t moveMode, int32_t motion)
{
    if (f.entering) {
        Enter(f, moveMode, turns ? kFacePlayer : kFaceNothing);
        Play(f, motion);
    }
}

int32_t RunMoveStep(Act::Blackboard& blackboard, void (*step)(MoveFrame& f))
{
    MoveFrame f;
    if (GroupF::FillMoveFrame(&f, blackboard))
        step(f);
    return Act::kBehaviorSuccess;
}

bool HeldByMorrowShot(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::MorrowHit)) {
        if (f.ended)
            EndAct(f);
        return false;
    }
    Enter(f, kFreeFlight, kFaceNothing);
    FaceTargetBody(f);
    return true;
}

bool RisesFromCrawl(const MoveFrame& f, int32_t riseMotion)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, riseMotion);
        return false;
    }
    if (f.Motion() != riseMotion) {
        if (Passes(f, kRiseEndAt))
            EndAct(f);
        return false;
    }
    return true;
}

void DescendToGroundBelow(const MoveFrame& f)
{
    const Math::Vector4 own = OwnPosition(f);
    Math::Vector4 ground = Character::SampleGroundHeight(own);
    if (!Character::IsValidHeight(ground.y)) {
        // Without ground below, the target's height; without a target too,
        // the ghost's own height, where reading a missing target would crash.
        ground.y = f.HasTarget() ? TargetPosition(f).y : own.y;
    }
    SetTargetPoint(f, ground);
    const Math::Vector4 toGround{ground.x - own.x, ground.y - own.y, ground.z - own.z, 0.0f};
    f.context.moveState->speed = kBoxSpeedPerDistance * std::sqrt(Math::Vector3LengthSquared(toGround));
}

void RunBoxStay(const MoveFrame& f, const BoxStay& box)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.Motion() == box.inBox) {
        if (MovedOnToFollowUp(f))
            f.Self().flags |= kFlagChance;
        if (bb.FindFloat(K::ActTimer) < kBoxLeaveTimer) {
            ResetSpeeds(f);
            f.Self().flags &= ~kFlagShown;
            bb.GetInt(K::BehaviorMode) = box.flyingMode;
            Play(f, box.outOfBox);
        }
    } else if (f.Motion() == box.outOfBox) {
        if (Passes(f, kBoxFadeAt))
            Fall(f);
        box.replace(f);
    }
}

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
