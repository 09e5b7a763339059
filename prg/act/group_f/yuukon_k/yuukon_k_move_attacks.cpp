// YUUKON_K's attacks and grapples: the front and back strikes, each also
// after a turn toward the target, and the three grapples. A back strike
// ends in the front mode.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/yuukon_k/yuukon_k_move_frame.h"

namespace CharacterAct::YUUKON_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// The strike's sound at this motion time, and the facing stops at this.
constexpr float kStrikeSoundAtYk = 1.0f / 3.0f;  // 20 frames
constexpr float kStrikeFacingEndsAtYk = 0.5f;
// A grapple stops facing later.
constexpr float kGrappleFacingEndsAtYk = 2.0f / 3.0f;  // 40 frames
// A turning strike strikes once the target is this nearly ahead.
constexpr float kTurnedOnTargetYk = 15.0f;
// The front turn turns left beyond this signed angle, the back turn
// below it (the back turn is picked only within it, so it always turns left).
constexpr float kTurnSideAngleYk = 90.0f;

struct StrikeYk {
    int32_t motion;
    int32_t se;
    bool back;  // played directly, ends in the front mode
};
constexpr StrikeYk kFrontStrikeYk{kFrontAttackMotion, kSeFrontAttack, false};
constexpr StrikeYk kBackStrikeYk{kBackAttackMotion, kSeBackAttack, true};

struct GrappleYk {
    int32_t motion;
    int32_t se;
    bool direct;
};

void StartYk(const MoveFrame& f, int32_t motion, bool direct)
{
    if (direct)
        PlayDirect(f, motion);
    else
        Play(f, motion);
}

// The strike's step while its motion plays (with a target).
void StrikeStepYk(const MoveFrame& f, const StrikeYk& s)
{
    if (Passes(f, kStrikeSoundAtYk))
        PlaySe(f, s.se);
    if (s.back && StartedMotionEnded(f))
        f.blackboard->GetInt(K::BehaviorMode) = Modes::FRONT;
    StrikeEnd(f);
    if (Passes(f, kStrikeFacingEndsAtYk))
        SetFacing(f, kFaceNothing);
}

void RunStrikeYk(const MoveFrame& f, const StrikeYk& s)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        StartYk(f, s.motion, s.back);
    }
    if (f.HasTarget())
        StrikeStepYk(f, s);
}

void RunTurnStrikeYk(const MoveFrame& f, const StrikeYk& s)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        const float signedAngle = f.blackboard->FindFloat(K::TargetSignedAngle);
        const bool left = s.back ? signedAngle < kTurnSideAngleYk : signedAngle > kTurnSideAngleYk;
        StartYk(f, left ? kTurnLeftMotion : kTurnRightMotion, s.back);
    }
    if (!f.HasTarget())
        return;
    const int32_t m = f.Motion();
    if (m == kTurnLeftMotion || m == kTurnRightMotion) {
        if (StartedMotionEnded(f) || f.blackboard->FindFloat(K::TargetAngle) < kTurnedOnTargetYk) {
            SetFacing(f, kFacePlayer);
            StartYk(f, s.motion, s.back);
        }
    } else if (m == s.motion) {
        StrikeStepYk(f, s);
    }
}

void RunGrappleYk(const MoveFrame& f, const GrappleYk& g)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        StartYk(f, g.motion, g.direct);
        return;
    }
    if (f.Motion() != g.motion)
        return;
    if (Passes(f, kStrikeSoundAtYk))
        PlaySe(f, g.se);
    StrikeEnd(f);
    if (Passes(f, kGrappleFacingEndsAtYk))
        SetFacing(f, kFaceNothing);
}

}  // namespace

bool RunAttackAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::FRONT_ATTACK: RunStrikeYk(f, kFrontStrikeYk); return true;
    case Acts::FRONT_TURN_ATTACK: RunTurnStrikeYk(f, kFrontStrikeYk); return true;
    case Acts::BACK_ATTACK: RunStrikeYk(f, kBackStrikeYk); return true;
    case Acts::BACK_TURN_ATTACK: RunTurnStrikeYk(f, kBackStrikeYk); return true;
    case Acts::FRONT_GRAPPLE: RunGrappleYk(f, {kFrontGrappleMotion, kSeFrontGrapple, false}); return true;
    case Acts::FRONT_DOWN_GRAPPLE: RunGrappleYk(f, {kFrontDownGrappleMotion, kSeFrontDownGrapple, false}); return true;
    case Acts::BACK_GRAPPLE: RunGrappleYk(f, {kBackGrappleMotion, kSeBackGrapple, true}); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::YUUKON_K_MoveBehavior
