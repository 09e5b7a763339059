// The KASA_WOMAN's movement root. She glides (mode 13) with no speed of her
// own; her walks carry her by their motions toward the target point.
#include "act/group_d/event_figures/kasa_woman_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_d/event_figures/kasa_woman_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::KASA_WOMAN_MoveBehavior {
namespace {

using namespace GroupD;
namespace KasaAct = KASA_WOMAN_ComBehavior::KasaWomanAct;

// Motions (the stop after a walk is the group's).
constexpr int32_t kKasaWalkMotion = 1;
constexpr int32_t kKasaWalkMotionB = 2;
constexpr int32_t kKasaTurnMotion = 4;
constexpr int32_t kKasaFlowerMotion = 5;
constexpr int32_t kKasaFlowerMotionB = 6;
constexpr int32_t kKasaFlowerEndMotion = 7;
constexpr int32_t kKasaUmbrellaMotion = 8;
constexpr int32_t kKasaUmbrellaTimeOutMotion = 9;
constexpr int32_t kKasaUmbrellaSuccessMotion = 10;
constexpr int32_t kKasaGrappleTurnMotion = 11;
// Sounds: a hit that is not a strong one, and the grapple turn.
constexpr int32_t kKasaSeHit = 85760;
constexpr int32_t kKasaSeGrapple = 85761;
// The time the stop motions add to the act that follows (seconds).
constexpr float kKasaWalkStopTime = 2.633f;
constexpr float kKasaFlowerEndTime = 4.667f;
// Her fades (seconds).
constexpr float kKasaFade = 1.0f;
// Updates into an act at which she fades, and (the umbrella) is shown.
constexpr uint32_t kKasaFadeUpdate = 150;
constexpr uint32_t kKasaSuccessFadeUpdate = 200;
constexpr uint32_t kKasaUmbrellaShownUpdate = 160;
// Motion times (seconds): the grapple sound, and the second scene's turn
// showing her, fading her and starting her walk.
constexpr float kKasaGrappleSoundAt = 2.0f;
constexpr float kKasaTurnShownAt = 7.3333335f;
constexpr float kKasaTurnFadeAt = 10.000001f;
constexpr float kKasaTurnWalkAt = 10.333334f;
// The first scene's turn ends once her head faces the target this closely
// (degrees).
constexpr float kKasaTurnedHeadAngle = 15.0f;
// Distances to the target that end the second scene's stand and the flower.
constexpr float kKasaStandEndRange = 350.0f;
constexpr float kKasaFlowerReach = 120.0f;
// The fragment-state row of the umbrella.
constexpr int32_t kKasaUmbrellaFragmentRow = 1;

bool IsWalking(const MoveFrame& f) { return f.Motion() == kKasaWalkMotion || f.Motion() == kKasaWalkMotionB; }
bool IsFlowering(const MoveFrame& f) { return f.Motion() == kKasaFlowerMotion || f.Motion() == kKasaFlowerMotionB; }
// Fully shown: her own fade is over (weight exactly 1). We test her fade
// rather than the opacity, so that a camera fade or script transparency at
// the one update her fade is due cannot skip that fade for good.
bool IsFullyShown(const MoveFrame& f) { return IsOpaque(f); }
uint32_t& UpdatesOf(const MoveFrame& f) { return f.blackboard->GetUInt(ActKey::UpdateCounter); }

void Halt(const MoveFrame& f) { EnterGlide(f, kFollowNone); }

// She fades away: no longer shown, and dying.
void Fade(const MoveFrame& f)
{
    FadeOut(f, kKasaFade);
    f.Self().flags &= ~kFlagShown;
    f.Self().flags |= kFlagDying;
}

// The move target point is the target; without one she stands.
void Follow(const MoveFrame& f)
{
    if (f.HasTarget())
        f.context.moveState->SetTargetPoint(TargetPosition(f));
    else
        Play(f, kStandMotion);
}

// With a target: a fade once `at` updates into the act while fully shown,
// the end once hidden, and the target followed. Without one she stands.
void FadeAtUpdate(const MoveFrame& f, uint32_t at)
{
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    if (IsFullyShown(f) && UpdatesOf(f) == at)
        Fade(f);
    EndWhenClear(f);
    Follow(f);
}

// Placed the warp distance from the target at the warp angle in its frame,
// on the ground there, facing the target.
void PlaceUmbrella(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    const float angle = bb.FindFloat(ActKey::WarpAngle) * GhostMove::kDegreesToRadians;
    const Math::Vector4 p =
        Character::CharacterObject::TransformLocalPoint(f.context.target, angle, bb.FindFloat(ActKey::WarpDistance));
    // The ground point lies straight below p, so facing the target from it
    // is facing it from p: only the horizontal direction turns her.
    PlaceFacingTarget(f, Character::SampleGround(p));
}

// The stop motion after a walk or a flower; true when the pass ends there.
bool FinishPreviousAct(MoveFrame* f)
{
    Act::Blackboard& bb = *f->blackboard;
    if (f->started) {
        if (bb.FindBool(ActKey::StrongHit) || f->act == KasaAct::TURN_GRAPPLE || f->act == KasaAct::DEAD)
            return false;
        const int32_t previous = bb.FindInt(ActKey::PreviousAct);
        if (previous == KasaAct::MOVE_TO_TARGET && IsWalking(*f)) {
            Play(*f, kStopMotion);
            bb.GetFloat(ActKey::ActTimeLimit) += kKasaWalkStopTime;
            return true;
        }
        if (previous == KasaAct::FLOWER && IsFlowering(*f)) {
            Play(*f, kKasaFlowerEndMotion);
            bb.GetFloat(ActKey::ActTimeLimit) += kKasaFlowerEndTime;
            return true;
        }
        return false;
    }
    if (f->Motion() != kStopMotion && f->Motion() != kKasaFlowerEndMotion)
        return false;
    if (!f->ended)
        return true;
    ResetSpeeds(*f);
    f->started = true;
    return false;
}

void RunGrappleTurn(const MoveFrame& f)
{
    if (f.started) {
        Halt(f);
        PlayForced(f, kKasaGrappleTurnMotion);
    }
    // Only the turn's own clock counts, not the motion it replaces.
    if (!f.HasTarget() || f.Motion() != kKasaGrappleTurnMotion)
        return;
    if (Passed(f, kKasaGrappleSoundAt))
        PlaySe(f, kKasaSeGrapple);
    if (f.ended)
        EndAct(f);
}

void RunFirstSceneTurn(const MoveFrame& f)
{
    if (f.started) {
        Halt(f);
        PlayForced(f, kKasaTurnMotion);
        f.Self().flags &= ~kFlagStrongHit;
        return;
    }
    if (f.Motion() != kKasaTurnMotion)
        return;
    if (IsFullyShown(f) && (f.ended || f.blackboard->FindFloat(ActKey::HeadAngle) < kKasaTurnedHeadAngle))
        Fade(f);
    EndWhenClear(f);
}

void RunSecondSceneTurn(const MoveFrame& f)
{
    if (f.started) {
        Halt(f);
        PlayForced(f, kKasaTurnMotion);
        return;
    }
    if (f.Motion() != kKasaTurnMotion)
        return;
    if (IsFullyShown(f)) {
        if (Passed(f, kKasaTurnShownAt))
            f.Self().flags |= kFlagShown;
        if (f.blackboard->FindBool(ActKey::ShotHit) && !f.blackboard->FindBool(ActKey::StrongHit)) {
            FadeOut(f, kKasaFade);
            f.Self().flags &= ~kFlagShown;
        }
        if (Passed(f, kKasaTurnFadeAt))
            Fade(f);
    }
    EndWhenClear(f);
}

void RunSecondSceneTurnAndWalk(const MoveFrame& f)
{
    if (f.started) {
        Halt(f);
        PlayForced(f, kKasaTurnMotion);
        f.Self().flags &= ~kFlagShown;
        return;
    }
    if (f.Motion() == kKasaTurnMotion) {
        if (Passed(f, kKasaTurnWalkAt)) {
            PlayForced(f, kKasaWalkMotion);
            UpdatesOf(f) = 0;
        }
    } else if (IsWalking(f)) {
        if (IsFullyShown(f) && UpdatesOf(f) == kKasaFadeUpdate)
            Fade(f);
        EndWhenClear(f);
    }
}

void RunUmbrella(const MoveFrame& f)
{
    if (f.started) {
        Halt(f);
        PlayForced(f, kKasaUmbrellaMotion);
        if (f.HasTarget())
            PlaceUmbrella(f);
        FadeIn(f, kKasaFade);
        f.Self().flags &= ~kFlagShown;
        UpdatesOf(f) = 0;
        Character::ActContext::SetTargetRow(f.context, kKasaUmbrellaFragmentRow);
    }
    if (!f.HasTarget()) {
        Play(f, kStandMotion);
        return;
    }
    if (UpdatesOf(f) == kKasaUmbrellaShownUpdate)
        f.Self().flags |= kFlagShown;
    Follow(f);
}

// Starts an act that only halts her and plays a motion.
void StartWith(const MoveFrame& f, int32_t motion, bool forced)
{
    if (!f.started)
        return;
    Halt(f);
    if (forced)
        PlayForced(f, motion);
    else
        Play(f, motion);
}

void RunAct(const MoveFrame& f)
{
    const bool s = f.started;
    switch (f.act) {
    case KasaAct::STAND:
        StartWith(f, kStandMotion, false);
        return;
    case KasaAct::STAND_PLAYER:
        if (s) {
            EnterGlide(f, kFollowPlayer);
            Play(f, kStandMotion);
        }
        return;
    case KasaAct::TURN_RIGHT:
        if (s) {
            StartWith(f, kKasaTurnMotion, true);
        } else if (f.Motion() == kKasaTurnMotion && f.ended) {
            EndAct(f);
            Play(f, kStandMotion);
        }
        return;
    case KasaAct::MOVE_TO_TARGET:
        StartWith(f, kKasaWalkMotion, true);
        Follow(f);
        return;
    case KasaAct::FLOWER:
        StartWith(f, kKasaFlowerMotion, true);
        Follow(f);
        return;
    case KasaAct::UMBRELLA:
        StartWith(f, kKasaUmbrellaMotion, true);
        Follow(f);
        return;
    case KasaAct::TURN_GRAPPLE:
    case KasaAct::ACT4_TURN_GRAPPLE:
        RunGrappleTurn(f);
        return;
    case KasaAct::DEAD:
        if (s) {
            Halt(f);
            Fade(f);
        }
        EndWhenClear(f);
        return;
    case KasaAct::STAND_DEAD:
        if (s) {
            StartWith(f, kStandMotion, false);
            Fade(f);
        }
        EndWhenClear(f);
        return;
    case KasaAct::ACT1_TURN_RIGHT:
        RunFirstSceneTurn(f);
        return;
    case KasaAct::ACT2_STAND:
        if (s) {
            StartWith(f, kStandMotion, false);
            f.Self().flags &= ~kFlagShown;
        } else if (f.blackboard->FindFloat(ActKey::TargetHorizontalDistance) < kKasaStandEndRange) {
            EndAct(f);
        }
        return;
    case KasaAct::ACT2_TURN_RIGHT:
        RunSecondSceneTurn(f);
        return;
    case KasaAct::ACT2_TURN_RIGHT_MOVE:
        RunSecondSceneTurnAndWalk(f);
        return;
    case KasaAct::ACT3_STAND:
    case KasaAct::ACT4_STAND:
        if (s) {
            StartWith(f, kStandMotion, false);
            f.Self().flags &= ~kFlagShown;
        }
        return;
    case KasaAct::ACT3_MOVE_TO_TARGET:
        if (s) {
            StartWith(f, kKasaWalkMotion, true);
            UpdatesOf(f) = 0;
        }
        FadeAtUpdate(f, kKasaFadeUpdate);
        return;
    case KasaAct::ACT4_STAND2:
        if (s) {
            StartWith(f, kStandMotion, false);
            f.Self().flags |= kFlagShown;
            UpdatesOf(f) = 0;
            return;
        }
        if (IsFullyShown(f) && UpdatesOf(f) == kKasaFadeUpdate)
            Fade(f);
        EndWhenClear(f);
        return;
    case KasaAct::ACT4_FLOWER:
        StartWith(f, kKasaFlowerMotion, true);
        if (!f.HasTarget()) {
            Play(f, kStandMotion);
            return;
        }
        if (f.blackboard->FindFloat(ActKey::TargetHorizontalDistance) < kKasaFlowerReach)
            EndAct(f);
        Follow(f);
        return;
    case KasaAct::ACT5_UMBRELLA_START:
        RunUmbrella(f);
        return;
    case KasaAct::ACT5_UMBRELLA_TIME_OUT:
        if (s) {
            StartWith(f, kKasaUmbrellaTimeOutMotion, false);
            UpdatesOf(f) = 0;
        }
        FadeAtUpdate(f, kKasaFadeUpdate);
        return;
    case KasaAct::ACT5_UMBRELLA_SUCCESS:
        if (s) {
            StartWith(f, kKasaUmbrellaSuccessMotion, false);
            UpdatesOf(f) = 0;
            f.Self().flags &= ~kFlagShown;
        }
        FadeAtUpdate(f, kKasaSuccessFadeUpdate);
        return;
    default:
        return;
    }
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    TakeShotHit(f, kKasaSeHit);
    if (f.act == KasaAct::GRASP) {
        if (f.started)
            ReleaseGrasp(f);
        return Act::kBehaviorSuccess;
    }
    if (FinishPreviousAct(&f))
        return Act::kBehaviorSuccess;
    RunAct(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KASA_WOMAN_MoveBehavior
