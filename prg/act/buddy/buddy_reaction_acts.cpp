// The companion's reactions (damage, grasp release, lying face up, photo,
// battle end) and the warp behind the player.
#include <cmath>
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/buddy/buddy_decision_steps.h"
#include "act/buddy/buddy_move_steps.h"
#include "act/buddy/buddy_names.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_probes.h"
#include "character/motion/animation/character_animation_object.h"
#include "game/buddy/buddy_work.h"

namespace CharacterAct::BUDDY_MoveBehavior {
namespace {

namespace Keys = Act::Keys;
using Character::MoveState;
using namespace BuddyKey;
using namespace BuddyMoveAct;

constexpr uint32_t kFlagShotKnockBack = 0x40;
constexpr uint32_t kFlagNotCounted = 0x200;
constexpr float kFacingMinimum = 1.0f;
constexpr int32_t kVoiceJoint = 12;
// The damage voice follows the targeted voice: +5, or +6 when injured.
constexpr int32_t kDamageVoiceOffset = 5;
constexpr int32_t kInjuredDamageVoiceOffset = 6;
constexpr int32_t kDamageExpression = 6;
// Hit kinds, and the damage motions they give from the front and behind.
constexpr int32_t kHitHeavy = 0x800;
constexpr int32_t kHitSide = 0x1000;
constexpr int32_t kHitLow = 0x400;
// Lying face up: its motion (played at once) and getting up.
constexpr int32_t kFaceUpMotion = 35;
constexpr int32_t kFaceUpMotionMode = 3;
constexpr int32_t kGetUpMotion = 36;
constexpr int32_t kStandUpMotion = 1;
constexpr float kGraspCancelBlend = 0.8f;
// The warp: ground the player can see 150 behind her (or turned from
// behind), then a door area of 200 around it.
constexpr float kWarpDistance = 150.0f;
constexpr float kHalfTurn = 3.1415927f;
constexpr float kWarpHomeRange = 200.0f;

int32_t PhotoReactionMotion(int32_t type)
{
    switch (type) {
    case 2: return 166;
    case 6: return 192;
    case 7: return 154;
    case 9: return 227;
    case 10: return 185;
    case 14: return 231;
    case 17: return 216;
    case 18: return 223;
    default: return -1;
    }
}

void FacePlayer(const BuddyMoveRun& run)
{
    Character::CharacterObject* c = run.context.character;
    const Math::Vector4 own = c->GetWorldMatrix().r[3];
    const Math::Vector4 player = run.context.target->GetWorldMatrix().r[3];
    run.context.moveState->SetTargetPoint(player);
    const Math::Vector4 direction{player.x - own.x, 0.0f, player.z - own.z, 0.0f};
    Character::CharacterObject::PlaceFacing(c, direction, own, kFacingMinimum);
}

// From the front when the reversed hit direction lies within 90 degrees of
// the companion's forward axis.
bool HitFromFront(const Character::CharacterObject* c, const Math::Vector4& hitDirection)
{
    const Math::Vector4& forward = c->GetWorldMatrix().r[2];
    return -(forward.x * hitDirection.x + forward.y * hitDirection.y + forward.z * hitDirection.z) > 0.0f;
}

int32_t DamageMotion(int32_t bits, bool front)
{
    if ((bits & kHitHeavy) != 0)
        return front ? 138 : 144;
    if ((bits & kHitSide) != 0)
        return front ? 140 : 146;
    if ((bits & kHitLow) != 0)
        return front ? 147 : 148;
    return front ? 136 : 142;
}

void RunDamage(BuddyMoveRun& run)
{
    Character::CharacterObject* c = run.context.character;
    if (run.first) {
        EnterMoveMode(*run.context.moveState, kStandMoveMode, MoveState::kFaceNothing);
        const int32_t voice = TargetedVoiceOf(c->GetType());
        if (voice != 0) {
            const bool injured = Character::CharacterObject::GetMotionVariantColumn(c) == BUDDY_ComBehavior::kInjuredColumn;
            Character::ActContext::PlaySeAtJoint(
                run.context, voice + (injured ? kInjuredDamageVoiceOffset : kDamageVoiceOffset), kVoiceJoint);
        } else {
            run.End();
        }
        const auto* work = static_cast<const Game::Buddy::BuddyWork*>(run.context.buddyWork);
        const int32_t bits = work != nullptr ? work->hitKindBits : 0;
        const Math::Vector4 hit = work != nullptr ? work->hitDirection : Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        run.Motion(DamageMotion(bits, HitFromFront(c, hit)));
        run.expression = kDamageExpression;
        return;
    }
    const bool lying = run.context.currentMotionId == kFaceUpMotion;
    if (run.ended || lying) {
        run.End();
        if (!lying)
            run.PlayKey(kStandSettled);
    }
}

void RunWarp(const BuddyMoveRun& run)
{
    if (!run.first || !run.HasPlayer())
        return;
    Character::CharacterObject* c = run.context.character;
    const Character::CharacterObject* player = run.context.target;
    const Math::Vector4 point = Character::FindGroundPointInOwnSight(player, kHalfTurn, kWarpDistance);
    const Math::Vector4 at = player->GetWorldMatrix().r[3];
    Character::CharacterObject::PlaceFacing(c, Math::Vector4{at.x - point.x, 0.0f, at.z - point.z, 0.0f}, point,
                                            kFacingMinimum);
    c->ResetCloth();
    Character::CharacterObject::RequestJointSwayReset(c);
    Math::Vector4 home = Character::CharacterObject::GetJointPosition(player, kBodyJoint);
    home.y = at.y;
    run.blackboard->GetVector(Keys::HomePosition) = home;
    run.blackboard->GetFloat(Keys::HomeRange) = kWarpHomeRange;
    EnterMoveMode(*run.context.moveState, kRestMoveMode, MoveState::kFacePlayer);
    run.PlayKey(kStandSettled);
}

}  // namespace

bool RunReactionActs(BuddyMoveRun& run)
{
    Character::CharacterObject* c = run.context.character;
    MoveState& moves = *run.context.moveState;
    switch (run.act) {
    case DAMAGE_REACTION_FRONT_L:
        if (run.first) {
            EnterMoveMode(moves, kStandMoveMode, MoveState::kFaceTargetPoint);
            if (run.HasPlayer())
                FacePlayer(run);
            run.PlayKey(kFrontDamage);
            c->flags &= ~kFlagShotKnockBack;
        } else {
            if (run.ended && run.Is(kFrontDamage)) {
                run.End();
                run.PlayKey(kStandSettled);
            }
            if (c->hitPoints <= 0)
                c->flags |= kFlagNotCounted;
        }
        return true;
    case DAMAGE_REACTION: RunDamage(run); return true;
    case GRASP_CANCEL:
        if (run.first) {
            EnterMoveMode(moves, kStandMoveMode, MoveState::kFaceNothing);
            run.PlayKey(kWalkBackStop, kGraspCancelBlend);
        } else if (run.ended) {
            run.PlayKey(kStandSettled);
            run.End();
        }
        return true;
    case FACEUP:
        if (run.first) {
            EnterMoveMode(moves, kStandMoveMode, MoveState::kFaceNothing);
            run.context.animation->PlayMotion(kFaceUpMotion, kFaceUpMotionMode, 0.0f, 1.0f, kOwnBlend);
        }
        return true;
    case FACEUP_TO_STAND:
        if (run.first) {
            EnterMoveMode(moves, kStandMoveMode, MoveState::kFaceNothing);
            run.Motion(kGetUpMotion, false);
        } else if (run.ended && run.context.currentMotionId == kGetUpMotion) {
            run.Motion(kStandUpMotion, false);
            run.End();
        }
        return true;
    case PHOTO_REACTION:
        if (run.first) {
            EnterMoveMode(moves, kStandMoveMode, MoveState::kFaceNothing);
            if (run.HasPlayer())
                FacePlayer(run);
            const int32_t motion = PhotoReactionMotion(c->GetType());
            if (motion >= 0)
                run.Motion(motion, false);
            else
                run.End();
        } else if (run.ended) {
            run.End();
        }
        return true;
    case BATTLE_END:
        if (run.first) {
            EnterMoveMode(moves, kStandMoveMode, MoveState::kFaceNothing);
            run.PlayKey(kBattleEnd);
        }
        if (run.ended && run.Is(kBattleEnd)) {
            run.End();
            run.PlayKey(kStandSettled);
        }
        return true;
    case WARP_BEHIND_PLAYER: RunWarp(run); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::BUDDY_MoveBehavior
