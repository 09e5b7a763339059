// TORIKO_EX's reactions, tutorial drills and act-macro states: the stun
// and death reactions, the drills' approach, attack, warp and squeal with
// their damage resistance, and the scripted stands and water grapple.
#include "character/act/blackboard.h"
#include "act/group_b/toriko_ex/toriko_ex_move_states.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/motion/animation/motion_chance_curves.h"
#include "game/story/story_manager.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::TORIKO_EX_MoveBehavior {
namespace {

using namespace TorikoMove;

constexpr int32_t kStunMotion = 99;
constexpr int32_t kStunMotion2 = 100;
constexpr int32_t kDrillRow = 1;
constexpr int32_t kSquealRow = 2;
// Damage resistance: none, and no damage at all.
constexpr int32_t kOpen = 0;
constexpr int32_t kShielded = 100;

void SetResistance(const MoveFrame& f, int32_t percent) { f.Self().damageReduction = percent; }

void RunStun(const MoveFrame& f, int32_t motion)
{
    if (f.blackboard->FindBool(KeysBC::Stunned)) {
        EnterStun(f, motion, motion == kStunMotion, kFlagStunned);
        return;
    }
    if (f.ended && f.Motion() == motion)
        FinishAndStand(f);
}

void RunDeadReaction(const MoveFrame& f)
{
    constexpr int32_t kDeathMotionA = 103;
    constexpr int32_t kDeathMotionB = 104;
    // The playhead widened to double is compared with these.
    constexpr double kFadeFromA = 2.866666816174984;
    constexpr double kFadeFromB = 7.3000003807246685;
    constexpr float kDeathFade = 1.0f;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        if (f.HasTarget()) {
            SetTargetPoint(f, TargetPosition(f));
            FaceTarget(f);
        }
        PlayForced(f, Math::RandomIndex(2) == 0 ? kStunMotion2 : kStunMotion);
        c.flags &= ~kFlagStunned;
    }
    if (f.HasTarget() && f.ended && (f.Motion() == kStunMotion || f.Motion() == kStunMotion2)) {
        Play(f, Math::RandomIndex(2) == 0 ? kDeathMotionB : kDeathMotionA);
        c.flags |= kFlagDying;
        SetPostEffect(f, kPostEffectDying);
    }
    const double t = f.context.animation->GetPosition();
    if ((f.Motion() == kDeathMotionA && t >= kFadeFromA) || (f.Motion() == kDeathMotionB && t >= kFadeFromB))
        Character::ActContext::BeginFade(f.context, kDeathFade);
    if (IsClear(f)) {
        c.flags |= Character::kCharacterFlagVanished;
        Finish(f);
    }
}

void RunScriptedWaterGrapple(const MoveFrame& f)
{
    constexpr int32_t kWaterGrappleMotion = 76;
    constexpr float kPlaceAt = 10.0f;
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        ResetKeepFacing(f, kGroundMoveMode);
        bb.GetBool(KeysBC::WarpPlaced) = true;
        f.Self().flags &= ~kFlagActive;
        PlayForced(f, kWaterGrappleMotion);
        // The grapple starts on the next update: the end and the playhead
        // read now still belong to the motion before.
        return;
    }
    if (!f.HasTarget())
        return;
    if (At(f, kPlaceAt)) {
        PlaceOnTargetGround(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance));
        bb.GetBool(KeysBC::WarpPlaced) = false;
        f.Self().flags |= kFlagActive;
    }
    if (f.ended)
        FinishAndStand(f);
}

// A drill's side step: the drill's target-set row, then the plain step.
void RunDrillStep(const MoveFrame& f, int32_t motionA, int32_t motionB)
{
    if (f.entered)
        SelectRow(f, kDrillRow);
    RunStep(f, motionA, motionB);
}

void RunDrillApproach(const MoveFrame& f)
{
    constexpr float kNear = 250.0f;
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
        SelectRow(f, kDrillRow);
        SetResistance(f, kShielded);
    }
    RunApproach(f, kNear, 4, 5);
}

void RunDrillAttack(const MoveFrame& f)
{
    constexpr int32_t kDrillAttackMotion = 51;
    constexpr float kFaceAt = 1.0f;
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFacePlayer);
        PlayForced(f, kDrillAttackMotion);
        SelectRow(f, kDrillRow);
        SetResistance(f, kShielded);
        return;
    }
    if (f.Motion() != kDrillAttackMotion)
        return;
    // Open to damage while the motion's chance curve is at the threshold
    // of the difficulty or above.
    const Character::CharacterAnimationObject& a = *f.context.animation;
    const float chance = Character::EvaluateParamCurve(&a.curveId, a.GetPosition());
    const bool open = chance >= static_cast<float>(Game::Story::GetDifficultyThreshold());
    SetResistance(f, open ? kOpen : kShielded);
    if (f.ended) {
        FinishAndStand(f);
        return;
    }
    if (At(f, kFaceAt))
        SetFacing(f, MoveState::kFaceNothing);
}

void RunDrillWarp(const MoveFrame& f)
{
    constexpr int32_t kWarpMotion = 105;
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        ResetKeepFacing(f, kGroundMoveMode);
        SelectRow(f, kDrillRow);
        Hide(f);
        Play(f, kWarpMotion);
    }
    if (f.HasTarget() && IsClear(f))
        PlaceOnTargetGround(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance));
}

void RunDrillSqueal(const MoveFrame& f)
{
    constexpr int32_t kSquealMotion = 2;
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        PlayForced(f, kSquealMotion);
        SelectRow(f, kSquealRow);
        SetResistance(f, kOpen);
        return;
    }
    if (f.Motion() == kSquealMotion && f.ended)
        FinishAndStand(f);
}

}  // namespace

bool RunDrillOrEventState(const MoveFrame& f)
{
    constexpr int32_t kCrawlStandMotion = 116;
    switch (f.state) {
    case Acts::DAMAGE_REACTION_L:
    case Acts::EV_DAMAGE_REACTION_L: RunStun(f, kStunMotion); return true;
    case Acts::DAMAGE_REACTION_L2: RunStun(f, kStunMotion2); return true;
    case Acts::DEAD_REACTION: RunDeadReaction(f); return true;
    case Acts::EV_STAND_LOOP:
        if (f.entered) {
            ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
            SelectRow(f, kDrillRow);
        }
        Stand(f);
        return true;
    case Acts::EV_JIDOU_STAND: RunJidouStand(f); return true;
    case Acts::EV_WARP_WATER_GRAPPLE: RunScriptedWaterGrapple(f); return true;
    case Acts::EV_CRAWL_STAND_LOOP:
        if (f.entered)
            ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        Play(f, kCrawlStandMotion);
        return true;
    case Acts::EV_MOVE_LEFT: RunDrillStep(f, 10, 11); return true;
    case Acts::EV_MOVE_RIGHT: RunDrillStep(f, 13, 14); return true;
    case Acts::EV_MOVE_TO_TARGET: RunDrillApproach(f); return true;
    case Acts::EV_ATTACK: RunDrillAttack(f); return true;
    case Acts::EV_ATTACK_WARP: RunDrillWarp(f); return true;
    case Acts::EV_SQUEAL: RunDrillSqueal(f); return true;
    default: return false;  // MOVE_WARP, SAFE_WARP and states outside the list
    }
}

}  // namespace CharacterAct::TORIKO_EX_MoveBehavior
