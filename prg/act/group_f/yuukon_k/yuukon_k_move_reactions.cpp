// YUUKON_K's reactions: the two hits (each starts over whenever its hit is
// set, and may vanish the ghost and re-place it around the target), the
// knock-downs on the ground and into the box, and the death.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/target_turns.h"
#include "act/group_f/yuukon_k/yuukon_k_move_frame.h"
#include "character/character_manager.h"
#include "qmx/math/random.h"

namespace CharacterAct::YUUKON_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// A hit may vanish the ghost (one chance in this many) at this motion time;
// the stand that follows a re-placement ends at the same time.
constexpr float kHitVanishAtYk = 2.0f;
constexpr int32_t kHitVanishChancesYk = 3;
// The re-placement after a hit: 300 + 100 r1 away, at 90 + 180 r2 degrees.
constexpr float kReplaceLeastYk = 300.0f;
constexpr float kReplaceSpreadYk = 100.0f;
constexpr float kReplaceAngleLeastYk = 90.0f;
constexpr float kReplaceAngleSpreadYk = 180.0f;
// The knock-downs lie down at these motion times.
constexpr float kDownLiesAtYk = 3.0000002f;  // 180 frames
constexpr float kBoxLiesAtYk = 4.1666670f;   // 250 frames
// The death fades out over 1 s from this motion time.
constexpr float kDeadFadeAtYk = 4.3333335f;  // 260 frames

void RunHitYk(const MoveFrame& f, int32_t motion)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::DamageHit)) {
        Enter(f, kGroundChase, kFaceNothing);
        if (f.HasTarget()) {
            SetTargetPoint(f, TargetPosition(f));
            FaceTarget(f);
        }
        Play(f, motion);
        f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
        return;
    }
    if (f.Motion() == motion) {
        StrikeEnd(f);
        if (bb.FindInt(K::HitPoints) > 0 && Passes(f, kHitVanishAtYk) &&
            static_cast<int32_t>(qmx::math::RandomFloat() * kHitVanishChancesYk) == 0)
            VanishYk(f);
        bool& relocated = bb.GetBool(K::Relocated);
        if (!relocated && IsClear(f)) {
            relocated = true;
            if (f.HasTarget()) {
                const float distance = kReplaceLeastYk + kReplaceSpreadYk * qmx::math::RandomFloat();
                const float angle = kReplaceAngleLeastYk + kReplaceAngleSpreadYk * qmx::math::RandomFloat();
                Relocate(f, angle, distance, 0.0f);
            }
            Play(f, kStandMotion);
        }
    } else if (f.Motion() == kStandMotion && Passes(f, kHitVanishAtYk)) {
        EndAct(f);
    }
}

struct KnockDownYk {
    int32_t motion;
    int32_t se;
    bool box;
};

void RunKnockDownYk(const MoveFrame& f, const KnockDownYk& d)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, d.motion);
        f.Self().flags &= ~kFlagDamageHit;
        PlaySe(f, d.se);
    } else if (f.Motion() == d.motion && Passes(f, d.box ? kBoxLiesAtYk : kDownLiesAtYk)) {
        SetRowYk(f, kLyingRow);
    } else if (d.box && f.Motion() == kBoxLyingMotion && MovedOnToFollowUp(f)) {
        f.Self().flags |= kFlagChance;
    }
    // The get-up motions (73, 76) are hold motions: the step waits for their
    // end before any act runs, so the plain row comes with leaving the act.
    KeepOnTarget(f);
}

void RunDeadYk(const MoveFrame& f)
{
    Character::CharacterObject& c = f.Self();
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        PlaySoft(f, kDeadMotion);
        c.flags |= kFlagDying;
        ToggleChance(f);
        RequestPostEffect(f, kPostEffectDying);
        c.flags &= ~(kFlagDamageHit | kFlagMorrowHit);
    } else if (MotionTime(f) >= kDeadFadeAtYk) {
        Character::ActContext::BeginFade(f.context, kDeadFadeTime);
    }
    if (IsClear(f)) {
        c.flags |= kFlagFinished;
        EndAct(f);
    }
}

}  // namespace

bool RunReactionAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::DAMAGE_REACTION_L: RunHitYk(f, kHitMotion); return true;
    case Acts::DAMAGE_REACTION_L2: RunHitYk(f, kHit2Motion); return true;
    case Acts::DOWN: RunKnockDownYk(f, {kDownMotion, kSeDown, false}); return true;
    case Acts::BOX_DOWN: RunKnockDownYk(f, {kBoxDownMotion, kSeBoxDown, true}); return true;
    case Acts::DEAD_REACTION: RunDeadYk(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::YUUKON_K_MoveBehavior
