// The child ghosts' movement root: the steps of every frame before the
// state (hit notice, grapple counters, the grasp, the animation speed),
// the finishing of the previous act when a new one is entered (the
// reappearance after a warp, the stop or get-up motion that postpones the
// new act's entry), and the dispatch on the act.
#include "act/group_d/child_ghost/child_ghost_move_root.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_instances.h"
#include "act/group_d/child_ghost/child_ghost_move_steps.h"
#include "act/group_d/group_d_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;

// The timer a stop motion adds to the act it postpones (s).
constexpr float kStopExtraTime = 2.333f;
// BOY_K's animation speed while walking, and otherwise.
constexpr float kWalkingSpeed = 0.8f;
constexpr float kPlainSpeed = 1.0f;
// From this horizontal distance the circle point is the nearer one.
constexpr float kCircleNearFrom = 500.0f;

bool IsUninterruptible(int32_t act)
{
    return act == ChildAct::ATTACK || act == ChildAct::DOWN_GRAPPLE || act == ChildAct::DAMAGE_REACTION_L ||
           act == ChildAct::DEAD_REACTION || act == ChildAct::DOWN || act == ChildAct::MORROW_REACTION;
}

// The stop motion postpones the new act's entry and lengthens its time.
void PostponeWithStop(const ChildMoveFrame& f)
{
    Play(f, f.M().stop);
    f.blackboard->GetFloat(ActKey::ActTimeLimit) += kStopExtraTime;
}

// Step 7: the previous act is finished as the new one is entered; true
// when the new act's entry is postponed (the Run ends).
bool FinishPreviousAct(const ChildMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const ChildKind& k = *f.kind;
    f.Self().flags &= ~kFlagLying;
    const bool interruptible = !f.strongHit && !IsUninterruptible(f.act);
    switch (bb.FindInt(ActKey::PreviousAct)) {
    case ChildAct::WARP_RANDOM:
    case ChildAct::DOWN_MOVE_WARP:
    case ChildAct::COUNTDOWN_ATTACK_WARP:
        if (!bb.FindBool(ActKey::Shown)) {
            Appear(f, kWarpFade);
            PlaceAroundTarget(f, k.warpByGroundPoint);
        }
        return false;
    case ChildAct::DAMAGE_REACTION_L:
        if (WaitsToReappear(f))
            ReappearAfterSafeWarp(f);
        return false;
    case ChildAct::MOVE_TO_TARGET:
    case ChildAct::MOVE_TO_TARGET_SHORT:
        if (interruptible && PlaysEither(f, f.M().approachStart, f.M().walkLoop)) {
            PostponeWithStop(f);
            return true;
        }
        return false;
    case ChildAct::MOVE_LEFT:
    case ChildAct::MOVE_RIGHT:
        if (interruptible && PlaysEither(f, f.M().walkStart, f.M().walkLoop)) {
            PostponeWithStop(f);
            return true;
        }
        return false;
    case ChildAct::MOVE_BACK:
        if (!bb.FindBool(ActKey::Shown)) {
            Appear(f, kWarpFade);
            f.context.animation->SetSpeed(k.moveBackEntrySpeed);
        }
        if (interruptible && Plays(f, f.M().walkLoop)) {
            PostponeWithStop(f);
            return true;
        }
        return false;
    case ChildAct::DOWN:
        Character::ActContext::SetTargetRow(f.context, 0);
        bb.GetInt(ActKey::Mode) = ChildMoveMode::OWN_FREE;
        if (interruptible && PlaysEither(f, f.M().fallDown, f.M().lieDown)) {
            Play(f, f.M().getUp);
            bb.GetFloat(ActKey::ActTimeLimit) += k.getUpExtraTime;
            return true;
        }
        return false;
    default:
        if (bb.FindInt(ActKey::PreviousAct) == k.safeWarp && WaitsToReappear(f))
            ReappearAfterSafeWarp(f);
        return false;
    }
}

void SetWalkingSpeed(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    const bool walking =
        Plays(f, m.walkStart) || Plays(f, m.approachStart) || Plays(f, m.walkLoop) || Plays(f, m.stop);
    f.context.animation->SetSpeed(walking ? kWalkingSpeed : kPlainSpeed);
}

}  // namespace

void Idle(const ChildMoveFrame& f) { Play(f, f.M().idle); }

void FollowTarget(const ChildMoveFrame& f)
{
    if (f.HasTarget())
        f.context.moveState->SetTargetPoint(TargetPosition(f));
}

Math::Vector4 CirclePoint(const ChildMoveFrame& f, float degrees, float radius)
{
    const Math::Vector4 t = TargetPosition(f);
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 v{own.x - t.x, own.y - t.y, own.z - t.z, own.w - t.w};
    const float a = degrees * GhostMove::kDegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const Math::Vector4 turned{v.x * c + v.z * s, v.y, v.z * c - v.x * s, v.w};
    Math::Vector4 n;
    Math::Vector3NormalizeSafe(&n, turned);
    return Math::Vector4{t.x + n.x * radius, t.y + n.y * radius, t.z + n.z * radius, t.w + n.w * radius};
}

void WalkAroundTarget(const ChildMoveFrame& f, float degrees, float nearRadius, float farRadius)
{
    if (!f.HasTarget())
        return;
    const bool far = f.blackboard->FindFloat(ActKey::TargetHorizontalDistance) >= kCircleNearFrom;
    f.context.moveState->SetTargetPoint(CirclePoint(f, degrees, far ? nearRadius : farRadius));
}

bool EnterWalkOrIdle(const ChildMoveFrame& f, int32_t facing, int32_t motion, bool follow)
{
    if (f.started) {
        EnterGlide(f, facing);
        PlayForced(f, motion);
        if (follow)
            FollowTarget(f);
        return true;
    }
    if (f.HasTarget())
        return false;
    Idle(f);
    return true;
}

void PlayKindSe(const ChildMoveFrame& f, int32_t offset) { PlaySe(f, f.kind->seBase + offset); }

bool Plays(const ChildMoveFrame& f, int32_t motion) { return motion >= 0 && f.Motion() == motion; }

bool PlaysEither(const ChildMoveFrame& f, int32_t a, int32_t b) { return Plays(f, a) || Plays(f, b); }

void ClearBuddyGrapple(const ChildMoveFrame& f)
{
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    f.blackboard->GetInt(ActKey::FramesSinceBuddyGrapple) = 0;
}

void TurnToTarget(const ChildMoveFrame& f)
{
    if (f.HasTarget())
        PlaceFacingTarget(f, OwnPosition(f));
}

void PlaceAroundTarget(const ChildMoveFrame& f, bool groundPoint)
{
    if (groundPoint)
        PlaceAtWarpSightPoint(f, 0.0f);
    else
        PlaceAtWarpOffset(f);
}

void RunChildMove(Act::Blackboard& bb, const ChildKind& k)
{
    ChildMoveFrame f;
    f.kind = &k;
    if (!BeginMoveFrame(&f, bb))
        return;
    f.strongHit = bb.FindBool(ActKey::StrongHit);
    if (bb.FindBool(ActKey::ShotHit)) {
        PostEffect(f, kPostEffectPlain);
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!f.strongHit)
            PlayKindSe(f, kSeHitNotice);
    }
    if (f.strongHit && bb.FindInt(ActKey::TargetKind) == 1) {
        ClearBuddyGrapple(f);
    }
    // Saturating: a ghost that never grapples must not wrap to a negative count.
    int32_t& sinceGrapple = bb.GetInt(ActKey::FramesSinceBuddyGrapple);
    sinceGrapple = Math::AddClamped(sinceGrapple, 1);
    if (k.safeWarpCountedAlways)
        CountPass(f);
    if (f.act == ChildAct::GRASP) {
        if (f.started)
            ReleaseGrasp(f);
        return;
    }
    if (!k.safeWarpCountedAlways)
        CountPass(f);
    if (k.speedByMotion)
        SetWalkingSpeed(f);
    if (f.started) {
        if (FinishPreviousAct(f))
            return;
    } else if (WaitForStopMotion(&f, {k.motions.stop, k.motions.getUp})) {
        // The postponed entry runs once the stop or get-up motion is over.
        return;
    }
    if (f.act < 0 || f.act >= k.actCount)
        return;
    if (RunCombatAct(f) || RunCountdownAct(f))
        return;
    RunEventAct(f);
}

template <class K>
int32_t MoveRoot<K>::Run(Act::Blackboard& blackboard)
{
    RunChildMove(blackboard, K::kConstants);
    return Act::kBehaviorSuccess;
}

QM_CHILD_INSTANTIATE(MoveRoot);

}  // namespace CharacterAct::ChildGhost
