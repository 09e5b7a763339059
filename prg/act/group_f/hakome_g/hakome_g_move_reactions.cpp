// HAKOME_G's reaction acts: the damage reactions (entered on a damaging
// hit, not on an act change), the morrow reaction and the dead reactions.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_g_move_frame.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::HAKOME_G_MoveBehavior {
namespace {

namespace K = KeysF;


// Motions.
constexpr int32_t kDropStartMotion = 112;
constexpr int32_t kDropFallMotion = 113;
constexpr int32_t kDropLandMotion = 114;
constexpr int32_t kCrawlDamageMotion = 110;   // and 111
constexpr int32_t kGroundDamageMotion = 120;  // and 121
constexpr int32_t kGroundDamageMotionB = 121;
constexpr int32_t kCrawlDeadMotion = 119;
constexpr int32_t kGroundDeadMotion = 124;

// The drop: the fall's acceleration, and the clearance at which it lands
// (the ghost then sinks by as much into its landing).
constexpr float kFallAcceleration = 980.0f;
constexpr float kFallCeiling = 500.0f;
constexpr float kLandingClearance = 100.0f;
// A damage reaction may vanish at 2 s (one chance in three) and re-appear
// 300-400 away, 90-270 degrees round from the target's facing; the stand
// after it ends at 0.5 s.
constexpr float kDamageVanishAt = 2.0f;
constexpr int32_t kDamageVanishChances = 3;
constexpr float kDamageWarpNearest = 300.0f;
constexpr float kDamageWarpSpread = 100.0f;
constexpr float kDamageWarpAngle = 90.0f;
constexpr float kDamageWarpAngleSpread = 180.0f;
constexpr float kDamageStandEndAt = 0.5f;

// Places the ghost where it stands, facing the target.
void FaceTarget(const MoveFrame& f) { PlaceFacingTarget(f, OwnPosition(f)); }

void ClearHitFlags(const MoveFrame& f) { f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit); }

// The fall of motion 113: once it follows on from the start motion the
// ghost drops toward the ground below it (its own height without ground);
// true on the step it comes within the landing clearance and lands.
bool Drop(const MoveFrame& f)
{
    if (MovedOnToFollowUp(f)) {
        const Math::Vector4 own = OwnPosition(f);
        Math::Vector4 ground = Character::SampleGround(own);
        if (!Character::IsValidHeight(ground.y))
            ground.y = own.y;
        SetTargetPoint(f, ground);
        SetSpeeds(f, 0.0f, kFallCeiling, kFallAcceleration);
    }
    if (!(f.blackboard->FindFloat(K::GroundClearance) < kLandingClearance))
        return false;
    ResetSpeeds(f);
    SetMoveMode(f, kGroundChase);
    Lower(f, kLandingClearance);
    return true;
}

void RunDropDownReaction(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::DamageHit)) {
        Enter(f, kFreeFlight, kFaceNothing);
        FaceTarget(f);
        Play(f, kDropStartMotion);
        ClearHitFlags(f);
        bb.GetInt(K::BehaviorMode) = Mode::CRAWL;
        return;
    }
    if (f.Motion() == kDropFallMotion && Drop(f)) {
        Play(f, kDropLandMotion);
        SetRow(f, kRowLying);
    }
    if (f.Motion() == kDropLandMotion && f.ended) {
        EndAct(f);
        SetRow(f, kRowAirborne);
    }
}

// Acts 3 and 4 after their entry: a chance to vanish, one re-placement
// once clear with the stand motion, and the end.
void FollowDamageReaction(const MoveFrame& f, int32_t standMotion)
{
    Act::Blackboard& bb = *f.blackboard;
    if (Passes(f, kDamageVanishAt) && bb.FindInt(K::HitPoints) > 0 && Math::RandomIndex(kDamageVanishChances) == 0)
        Vanish(f);
    bool& relocated = bb.GetBool(K::Relocated);
    if (!relocated && IsClear(f)) {
        relocated = true;
        if (f.HasTarget()) {
            const float distance = Math::RandomRange(kDamageWarpNearest, kDamageWarpNearest + kDamageWarpSpread);
            const float angle = Math::RandomRange(kDamageWarpAngle, kDamageWarpAngle + kDamageWarpAngleSpread);
            Math::Vector4 p;
            if (FindWarpPoint(f, angle, distance, &p))
                PlaceFacingTarget(f, p);
        }
        Play(f, standMotion);
    }
    if (f.Motion() == standMotion && Passes(f, kDamageStandEndAt))
        EndAct(f);
    if (f.ended) {
        EndAct(f);
        if (standMotion == kCrawlStandMotion)
            SetRow(f, kRowAirborne);
    }
}

void RunGroundDamageReaction(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::DamageHit)) {
        FollowDamageReaction(f, kGroundStandMotion);
        return;
    }
    Enter(f, kGroundChase, kFaceNothing);
    FaceTarget(f);
    Play(f, kGroundDamageMotion + Math::RandomIndex(2));
    f.Self().flags &= ~kFlagDamageHit;
}

void RunCrawlDamageReaction(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::DamageHit)) {
        FollowDamageReaction(f, kCrawlStandMotion);
        return;
    }
    Enter(f, kGroundChase, kFaceNothing);
    FaceTarget(f);
    Play(f, kCrawlDamageMotion + Math::RandomIndex(2));
    ClearHitFlags(f);
    SetRow(f, kRowLying);
}

void RunMorrowReaction(const MoveFrame& f)
{
    if (!HeldByMorrowShot(f))
        return;
    // The other damage motion than the one playing; a coin when neither plays.
    int32_t motion = kGroundDamageMotionB;
    if (f.Motion() == kGroundDamageMotionB)
        motion = kGroundDamageMotion;
    else if (f.Motion() != kGroundDamageMotion)
        motion = kGroundDamageMotion + Math::RandomIndex(2);
    Play(f, motion);
    ClearHitFlags(f);
}

// Marked dying, with the dying post effect; `toggle` toggles the chance
// state too.
void MarkDying(const MoveFrame& f, bool toggle)
{
    f.Self().flags |= kFlagDying;
    if (toggle)
        ToggleChance(f);
    RequestPostEffect(f, kPostEffectDying);
}

void RunDropDownDeath(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kDropStartMotion);
        f.Self().flags &= ~kFlagDamageHit;
        MarkDying(f, false);
        return;
    }
    if (f.Motion() == kDropFallMotion && Drop(f)) {
        ToggleChance(f);
        Play(f, kGroundDeadMotion);
    }
    if (f.Motion() == kGroundDeadMotion)
        RunDeadFade(f);
}

void RunGroundDeath(const MoveFrame& f)
{
    if (!f.entering) {
        if (f.Motion() != kGroundDamageMotionB) {
            RunDeadFade(f);
        } else if (f.ended) {
            Play(f, kGroundDeadMotion);
            MarkDying(f, true);
        }
        return;
    }
    Enter(f, kGroundChase, kFaceNothing);
    if (f.HasTarget()) {
        SetTargetPoint(f, Character::CharacterObject::GetJointPosition(f.context.target, kBodyJoint));
        FaceTargetBody(f);
    }
    if (f.blackboard->FindBool(K::DamageHit)) {
        Play(f, kGroundDamageMotionB);
    } else {
        Play(f, kGroundDeadMotion);
        MarkDying(f, true);
    }
    f.Self().flags &= ~kFlagDamageHit;
}

void RunCrawlDeath(const MoveFrame& f)
{
    if (!f.entering) {
        RunDeadFade(f);
        return;
    }
    Enter(f, kGroundChase, kFaceNothing);
    Play(f, kCrawlDeadMotion);
    f.Self().flags &= ~kFlagDamageHit;
    MarkDying(f, true);
}

}  // namespace

bool RunReactionAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::DAMAGE_REACTION_DROPDOWN: RunDropDownReaction(f); return true;
    case Acts::DAMAGE_REACTION_GROUND: RunGroundDamageReaction(f); return true;
    case Acts::DAMAGE_REACTION_CRAWL: RunCrawlDamageReaction(f); return true;
    case Acts::MORROW_REACTION: RunMorrowReaction(f); return true;
    case Acts::DEAD_REACTION_DROPDOWN: RunDropDownDeath(f); return true;
    case Acts::DEAD_REACTION_GROUND: RunGroundDeath(f); return true;
    case Acts::DEAD_REACTION_CRAWL: RunCrawlDeath(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
