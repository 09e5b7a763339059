// The shared turns, landings and warp acts of group F's flying kinds
// (target_turns.h).
#include "act/group_f/shared/target_turns.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/grasp_step.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::GroupF {
namespace {

namespace K = KeysF;

// No motion to play once the appearance has ended.
constexpr int32_t kNoMotion = -1;

// The sound of the safe warp.
constexpr int32_t kSeSafeWarp = 25634;
// The down grapple comes down on the point this far ahead of the target,
// from this high above it, slowly; it grapples this near the ground.
constexpr float kDownGrappleReach = 100.0f;
constexpr float kDownGrappleHeight = 300.0f;
constexpr float kDownGrappleSpeed = 80.0f;
constexpr float kDownGrappleClearance = 120.0f;

Math::Vector4 HorizontalBetween(const Math::Vector4& from, const Math::Vector4& to)
{
    return Math::Vector4{to.x - from.x, 0.0f, to.z - from.z, 0.0f};
}

}  // namespace

void FaceTarget(const MoveFrame& f)
{
    if (f.HasTarget())
        FaceAlong(f, HorizontalBetween(OwnPosition(f), TargetPosition(f)));
}

void FaceAwayFromTarget(const MoveFrame& f)
{
    if (f.HasTarget())
        FaceAlong(f, HorizontalBetween(TargetPosition(f), OwnPosition(f)));
}

Math::Vector4 GroundBelow(const Math::Vector4& p, float fallbackHeight)
{
    Math::Vector4 ground = Character::SampleGround(p);
    if (!Character::IsValidHeight(ground.y))
        ground.y = fallbackHeight;
    return ground;
}

void Land(const MoveFrame& f)
{
    ResetSpeeds(f);
    SetMoveMode(f, kGroundChase);
}

void RunWarpAppear(const MoveFrame& f, int32_t standMotion) { RunWarpAppear(f, standMotion, kNoMotion); }

void RunWarpAppear(const MoveFrame& f, int32_t appearMotion, int32_t thenMotion)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.entering) {
        if (IsOpaque(f)) {
            EndAct(f);
            if (thenMotion != kNoMotion)
                Play(f, thenMotion);
        }
        return;
    }
    Enter(f, kGroundChase, kFacePlayer);
    Play(f, appearMotion);
    Math::Vector4 p;
    if (FindWarpPoint(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), &p)) {
        const float lift = bb.FindFloat(K::ActHeight);
        if (lift != 0.0f)
            p.y += lift;
        PlaceFacingTarget(f, p);
    }
    bb.GetBool(K::Relocated) = false;
    Rise(f);
}

void RunSafeWarp(const MoveFrame& f, int32_t vanishMotion)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, vanishMotion);
        PlaySe(f, kSeSafeWarp);
        Vanish(f);
    }
    Act::Blackboard& bb = *f.blackboard;
    Math::Vector4 p;
    if (f.HasTarget() && IsClear(f)) {
        if (FindWarpPoint(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), &p))
            PlaceFacingTarget(f, p);
        bb.GetBool(K::Relocated) = true;
        EndAct(f);
    }
    bb.GetInt(K::StepsSinceSafeWarp) = 0;
}

bool BeginStep(MoveFrame& f, const StepRules& rules)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::ShotHit)) {
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(K::DamageHit))
            PlaySe(f, rules.shotSe);
    }
    // Saturates: a ghost that never safe-warps must not wrap to a negative count.
    int32_t& steps = bb.GetInt(K::StepsSinceSafeWarp);
    const bool grasp = f.act == rules.graspAct;
    if (!grasp || rules.countsGraspSteps)
        steps = Math::AddClamped(steps, 1);
    if (grasp) {
        if (f.entering)
            EnterGrasp(f.context, bb, true);
        return false;
    }
    if (f.entering) {
        f.Self().flags &= ~kFlagChance;
        return !rules.leave(f);
    }
    if (rules.holds(f)) {
        if (!f.ended)
            return false;
        ResetSpeeds(f);
        f.entering = true;
    }
    return true;
}

void RunDownGrapple(const MoveFrame& f, const DownGrappleMotions& motions)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, motions.stand);
        Vanish(f);
        return;
    }
    if (f.Motion() == motions.stand) {
        if (!f.HasTarget() || bb.FindBool(K::Relocated) || !IsClear(f))
            return;
        SetSpeeds(f, 0.0f, kDownGrappleSpeed, kDownGrappleSpeed);
        const Math::Vector4 p =
            Character::CharacterObject::TransformLocalPoint(f.context.target, 0.0f, kDownGrappleReach);
        Math::Vector4 above = p;
        above.y += kDownGrappleHeight;
        PlaceFacingTarget(f, above);
        SetTargetPoint(f, p);
        Play(f, motions.fall);
        // Re-placed and shown in the same step: nothing is left hidden.
        Show(f);
        bb.GetBool(K::Relocated) = false;
        PlaySe(f, motions.fallSe);
    } else if (f.Motion() == motions.fall) {
        if (bb.FindFloat(K::GroundClearance) < kDownGrappleClearance) {
            Land(f);
            Play(f, motions.grapple);
        }
    } else if (f.ended) {
        EndAct(f);
    }
}

}  // namespace CharacterAct::GroupF
