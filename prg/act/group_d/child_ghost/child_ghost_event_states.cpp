// The child ghosts' event acts: hide-and-seek, the run-in to a point, the
// walking attack, the warp appearance, sitting, the runs away and escapes,
// and the scene acts 41 and 42. An exit act that ends fully transparent
// marks the ghost gone and asks for a new decision.
#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_move_steps.h"
#include "act/group_d/group_d_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;

// The walking attack strikes at this update at the latest, and vanishes
// this far into the strike (s).
constexpr uint32_t kWalkAttackUpdates = 120;
constexpr float kWalkAttackVanishAt = 2.6666667f;
// BOY_K turns before running away, for this long (s).
constexpr float kRunAwayTurn = 1.6666667f;
// The runs away vanish this far into the run (s).
constexpr float kRunAwayVanishAt = 2.5000002f;
// BOY_K's act 42 vanishes this far into its motion (s).
constexpr float kAct42VanishAt = 2.5000002f;

void RunHideAndSeek(const ChildMoveFrame& f)
{
    const int32_t loop = f.M().hideLoop;
    if (f.started) {
        f.context.moveState->SetMode(kFreeGlideMode);
        SetFollow(f, kFollowNone);
        ResetSpeeds(f);
        Play(f, loop);
        return;
    }
    if (!Plays(f, loop))
        return;
    if (f.blackboard->FindBool(ActKey::ShotHit))
        FadeOut(f, kEventFade);
    EndWhenClear(f);
    if (f.ended)
        Play(f, loop);
}

void RunRunIn(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    const Math::Vector4 point = f.blackboard->FindVector(ActKey::MacroPosition);
    if (f.started) {
        EnterGlide(f, kFollowTargetPoint);
        PlayForced(f, m.walkStart);
        f.context.moveState->SetTargetPoint(point);
        // The run starts on the next update: the motion read now is the one
        // before, whose stop would otherwise end the run-in at once.
        return;
    }
    if (!f.HasTarget())
        return;
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 v{point.x - own.x, point.y - own.y, point.z - own.z, 0.0f};
    if (PlaysEither(f, m.walkStart, m.walkLoop) &&
        Math::Vector3LengthSquared(v) < f.kind->runInStopRadiusSquared) {
        Play(f, m.stop);
        SetFollow(f, kFollowNone);
    }
    if (Plays(f, m.stop) && f.ended)
        Idle(f);
}

void RunWalkAttack(const ChildMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const ChildMotions& m = f.M();
    if (f.started) {
        bb.GetUInt(ActKey::UpdateCounter) = 0;
        f.Self().flags &= ~kFlagShown;
    }
    if (EnterWalkOrIdle(f, kFollowPlayer, m.walkStart, false))
        return;
    if (PlaysEither(f, m.walkStart, m.walkLoop) &&
        (bb.FindUInt(ActKey::UpdateCounter) == kWalkAttackUpdates ||
         bb.FindFloat(ActKey::TargetHorizontalDistance) < f.kind->walkAttackDistance))
        PlayForced(f, m.attack);
    if (Plays(f, m.attack)) {
        if (Passed(f, kBlowSoundAt))
            PlayKindSe(f, kSeGrapple);
        if (Passed(f, kWalkAttackVanishAt))
            FadeOut(f, kEventFade);
        EndWhenClear(f);
    }
    FollowTarget(f);
}

void RunSit(const ChildMoveFrame& f)
{
    if (!f.started)
        return;
    EnterGlide(f, kFollowNone);
    Play(f, f.M().sit);
}

// Entry of the runs away: BOY_K turns first, the girls run at once.
void EnterRunAway(const ChildMoveFrame& f, bool turnFirst)
{
    EnterGlide(f, kFollowNone);
    PlayForced(f, turnFirst ? f.M().turnLeft : f.M().runAway);
}

void RunChildRunAway(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    const RunAwayStyle style = f.kind->runAway;
    if (f.started) {
        EnterRunAway(f, style == RunAwayStyle::kTurnThenRun);
        return;
    }
    if (style == RunAwayStyle::kTurnThenRun) {
        if (Plays(f, m.turnLeft) && Passed(f, kRunAwayTurn))
            PlayForced(f, m.runAway);
    } else if (style == RunAwayStyle::kRunThenVanish && Plays(f, m.runAway)) {
        if (Passed(f, kRunAwayVanishAt))
            FadeOut(f, kEventFade);
        if (f.context.animation->GetPosition() > kRunAwayVanishAt)
            EndWhenClear(f);
    }
}

// BOY_K's and GIRL_K's escape (act 36, act 39) and GIRL_G's act 39 run:
// the turn (none for GIRL_G), the run, the vanish at the kind's times.
void RunEscape(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    const ChildKind& k = *f.kind;
    const bool turnsFirst = k.escapeTurnAt > 0.0f;
    if (f.started) {
        EnterRunAway(f, turnsFirst);
        return;
    }
    if (Plays(f, m.turnLeft)) {
        if (turnsFirst && Passed(f, k.escapeTurnAt))
            PlayForced(f, m.runAway);
    } else if (Plays(f, m.runAway) && Passed(f, k.escapeVanishAt)) {
        FadeOut(f, kEventFade);
    }
    EndWhenClear(f);
}

// The scene acts: shown, a motion, a vanish at its time (or its end).
void RunSceneAct(const ChildMoveFrame& f, int32_t motion, float vanishAt)
{
    if (f.started) {
        EnterGlide(f, kFollowNone);
        FadeIn(f, kEventFade);
        Play(f, motion);
        return;
    }
    if (!Plays(f, motion))
        return;
    if (vanishAt > 0.0f ? Passed(f, vanishAt) : f.ended)
        FadeOut(f, kEventFade);
    EndWhenClear(f);
}

}  // namespace

bool RunEventAct(const ChildMoveFrame& f)
{
    const ChildKind& k = *f.kind;
    if (f.act == ChildAct::ZARNE_KAKURENBO)
        RunHideAndSeek(f);
    else if (f.act == k.evPosRunIn)
        RunRunIn(f);
    else if (f.act == k.evWalkAttack)
        RunWalkAttack(f);
    else if (f.act == k.eventCmnWarpAppear)
        RunEventWarpAppear(f);
    else if (f.act == k.evSit)
        RunSit(f);
    else if (f.act == k.evChildRunAway)
        RunChildRunAway(f);
    else if (f.act == k.escapeAct)
        RunEscape(f);
    else if (f.act == k.act41)
        RunSceneAct(f, k.motions.act41, k.act41VanishAt);
    else if (f.act == k.act42)
        RunSceneAct(f, k.motions.act42, kAct42VanishAt);
    else
        return false;
    return true;
}

}  // namespace CharacterAct::ChildGhost
