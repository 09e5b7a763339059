// The companion's stand, idle and turn acts, and the acts that move towards,
// around or away from the player.
#include <algorithm>
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/buddy/buddy_move_steps.h"
#include "act/buddy/buddy_names.h"
#include "character/character_manager.h"
#include "character/guidance/character_searches.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmx/math/random.h"

namespace CharacterAct::BUDDY_MoveBehavior {
namespace {

namespace Keys = Act::Keys;
using Character::MoveState;
using namespace BuddyKey;
using namespace BuddyMoveAct;

constexpr float kDegreesToRadians = 0.017453292f;
// A turn ends once the angle left is below 5 degrees.
constexpr float kTurnDoneAngle = 5.0f;
// Walks end nearer than these distances, the backing off farther.
constexpr float kWalkNear = 120.0f;
constexpr float kRunNear = 300.0f;
constexpr float kBattleNear = 180.0f;
constexpr float kDoorWalkNear = 70.0f;
constexpr float kDoorStandFar = 80.0f;
constexpr float kBackOffFar = 100.0f;
constexpr float kDoorBackFar = 50.0f;
constexpr float kEnemyBackFar = 90.0f;
// Leaving the Finder's frame: out of view from 90 degrees on, heading for
// a point 150 away a third of a turn round the player.
constexpr float kFrameOutAngle = 90.0f;
constexpr float kFrameOutDistance = 150.0f;
constexpr float kFrameOutTurn = 2.0943952f;
// The enemy search of the backing off from an enemy reaches this far.
constexpr float kEnemySearchRange = 1000000.0f;
constexpr int32_t kIdleVariants = 3;


void EnterIfFirst(const BuddyMoveRun& run, int32_t facing)
{
    if (run.first)
        EnterMoveMode(run.Moves(), kStandMoveMode, facing);
}

void Stand(const BuddyMoveRun& run, float blend = kOwnBlend)
{
    if (!run.IsEither(kStandSettled, kStand))
        run.PlayKey(kStand, blend);
}

// The walk patterns: a walk key pair, replayed when it ended or is not on.
void Walk(const BuddyMoveRun& run, int32_t key, int32_t key2)
{
    if (run.ended || !run.IsEither(key, key2))
        run.PlayKey(key);
}

Math::Vector4 PlayerPosition(const BuddyMoveRun& run) { return run.context.target->GetWorldMatrix().r[3]; }

void AimAtPlayer(const BuddyMoveRun& run) { run.Moves().SetTargetPoint(PlayerPosition(run)); }

// The turn on the spot towards a side: left (negative) or right, around
// past 90 degrees.
int32_t TurnKeyFor(float signedAngle)
{
    if (signedAngle >= -90.0f && signedAngle < 0.0f)
        return kTurnLeft;
    if (signedAngle >= -180.0f && signedAngle < -90.0f)
        return kTurnLeftAround;
    if (signedAngle >= 0.0f && signedAngle < 90.0f)
        return kTurnRight;
    return kTurnRightAround;
}

bool IsTurning(const BuddyMoveRun& run)
{
    return run.Is(kTurnRight) || run.Is(kTurnRightAround) || run.Is(kTurnLeft) || run.Is(kTurnLeftAround);
}

// Acts 25, 27 and 31: turn until the angle left is small, then settle.
void TurnTowards(const BuddyMoveRun& run, const Act::BlackboardKey<float>& angle,
                 const Act::BlackboardKey<float>& signedAngle, int32_t settleKey)
{
    if (IsTurning(run)) {
        if (run.blackboard->FindFloat(angle) < kTurnDoneAngle || run.ended) {
            run.End();
            run.PlayKey(settleKey);
        }
        return;
    }
    run.PlayKey(TurnKeyFor(run.blackboard->FindFloat(signedAngle)));
}

}  // namespace

int32_t TargetedVoiceOf(int32_t type)
{
    switch (type) {
    case 2: return 156160;
    case 6: return 160000;
    case 7: return 153600;
    case 9: return 157440;
    case 10: return 158720;
    case 14: return 165120;
    case 17: return 163840;
    case 18: return 161280;
    default: return 0;
    }
}

namespace {

void RunTargetedReaction(BuddyMoveRun& run)
{
    constexpr int32_t kVoiceJoint = 12;
    constexpr int32_t kTargetedExpression = 7;
    constexpr float kTargetedBlend = 1.0f / 30.0f;
    if (run.first) {
        EnterMoveMode(run.Moves(), kStandMoveMode, MoveState::kFaceNothing);
        const int32_t voice = TargetedVoiceOf(run.context.character->GetType());
        if (voice != 0)
            Character::ActContext::PlaySeAtJoint(run.context, voice, kVoiceJoint);
        else
            run.End();
        Character::ParamRequest::SetDefault(&run.context.character->faceState, kTargetedExpression, kTargetedBlend,
                                            0.0f);
        run.expression = kTargetedExpression;
    }
    TurnTowards(run, Keys::NearestEnemyAngle, Keys::NearestEnemySignedAngle, kWaryStand);
}

// Act 35: twice the offset to the player's body, at the companion's
// ground height plus twice the bodies' height difference.
Math::Vector4 DoorWalkTarget(const BuddyMoveRun& run)
{
    const Math::Vector4 own = Character::CharacterObject::GetJointPosition(run.context.character, kBodyJoint);
    const Math::Vector4 other = Character::CharacterObject::GetJointPosition(run.context.target, kBodyJoint);
    const float ground = run.context.character->GetWorldMatrix().r[3].y;
    return Math::Vector4{own.x + 2.0f * (other.x - own.x), ground + 2.0f * (other.y - own.y),
                         own.z + 2.0f * (other.z - own.z), 1.0f};
}

void RunFrameOut(const BuddyMoveRun& run)
{
    if (run.blackboard->FindFloat(Keys::TargetFacingAngle) >= kFrameOutAngle)
        run.End();
    Walk(run, kWalk, kWalk2);
    const float s = run.blackboard->FindFloat(Keys::TargetFacingSignedAngle);
    if (s > -90.0f && s < 0.0f)
        run.Moves().SetTargetPoint(
            Character::CharacterObject::TransformLocalPoint(run.context.target, kFrameOutTurn, kFrameOutDistance));
    else if (s >= 0.0f && s < 90.0f)
        run.Moves().SetTargetPoint(
            Character::CharacterObject::TransformLocalPoint(run.context.target, -kFrameOutTurn, kFrameOutDistance));
}

// The nearest enemy by horizontal distance, null when none is in range.
Character::CharacterObject* FindNearestEnemy(const Character::CharacterObject* c)
{
    Character::CharacterRingQuery query;
    query.includeEnemies = 1;
    query.ringMax = kEnemySearchRange;
    query.centre = c->GetWorldMatrix().r[3];
    Character::CharacterRingResult result;
    result.bestDistance = kEnemySearchRange * kEnemySearchRange;
    return Character::FindNearestCharacterInRing(query, &result) ? result.character : nullptr;
}

Math::Vector4 NearestEnemyPoint(const BuddyMoveRun& run)
{
    const float angle = -run.blackboard->FindFloat(Keys::NearestEnemySignedAngle) * kDegreesToRadians;
    return Character::CharacterObject::TransformLocalPoint(run.context.character, angle,
                                                           run.blackboard->FindFloat(Keys::NearestEnemyDistance));
}

// The acts that follow, circle or back away from the player.
bool RunWithPlayer(BuddyMoveRun& run)
{
    const float distance = run.blackboard->FindFloat(Keys::TargetDistance);
    switch (run.act) {
    case MOVE_TO_TARGET:
        if (distance < kWalkNear)
            run.End();
        Walk(run, kWalk, kWalk2);
        AimAtPlayer(run);
        return true;
    case RUN_TO_TARGET:
        if (distance < kRunNear)
            run.End();
        Walk(run, kRun, kRun2);
        AimAtPlayer(run);
        return true;
    case BATTLE_WALK_TO_PLAYER:
        if (distance < kBattleNear)
            run.End();
        Walk(run, kBattleWalk, kBattleWalk2);
        AimAtPlayer(run);
        return true;
    case BATTLE_CLOSE_TO_PLAYER:
        if (distance < kBattleNear)
            run.End();
        Walk(run, kRun, kRun2);
        AimAtPlayer(run);
        return true;
    case MOVE_FRAME_OUT: RunFrameOut(run); return true;
    case DOOR_WALK:
        if (distance < kDoorWalkNear)
            run.End();
        else
            Walk(run, kWalk, kWalk2);
        run.Moves().SetTargetPoint(DoorWalkTarget(run));
        return true;
    case BACK_TO_TARGET:
        if (distance > kBackOffFar)
            run.End();
        Walk(run, kWalkBack, kWalkBack2);
        AimAtPlayer(run);
        if (run.blackboard->FindBool(Keys::BodyContact)) {
            Act::SetSharedMode(*run.blackboard, BUDDY_ComBehavior::kWallHitSlot, BUDDY_ComBehavior::BuddyMode::WALL_HIT_ON);
            run.Moves().facingRule = MoveState::kFaceNothing;
            run.PlayKey(kStandSettled);
            run.End();
        }
        return true;
    case DOOR_BACK:
        if (distance > kDoorBackFar)
            run.End();
        Walk(run, kWalkBack, kWalkBack2);
        AimAtPlayer(run);
        return true;
    case BACK_FROM_ENEMY:
        if (distance > kEnemyBackFar)
            run.End();
        Walk(run, kWalkBack, kWalkBack2);
        AimAtPlayer(run);
        return true;
    case LOOK_ENEMY_WALK_BACK:
        Walk(run, kWalkBack, kWalkBack2);
        run.Moves().SetTargetPoint(NearestEnemyPoint(run));
        return true;
    default: return false;
    }
}

int32_t FacingOf(int32_t act)
{
    switch (act) {
    case BATTLE_WALK_TO_PLAYER:
    case BATTLE_CLOSE_TO_PLAYER: return MoveState::kFacePlayer;
    case WALL_HIT_MOVE: return MoveState::kFaceNothing;
    default: return MoveState::kFaceTargetPoint;
    }
}

}  // namespace

bool RunStandActs(BuddyMoveRun& run)
{
    switch (run.act) {
    case STAND:
    case RESET_STAND:
        EnterIfFirst(run, MoveState::kFaceNothing);
        Stand(run);
        return true;
    case BUDDY_FORCE_STAND:
        EnterIfFirst(run, MoveState::kFaceNothing);
        Stand(run, 0.0f);
        return true;
    case BATTLE_FEAR_STAND:
        EnterIfFirst(run, MoveState::kFaceNothing);
        if (!run.Is(kWaryStand))
            run.PlayKey(kWaryStand);
        return true;
    case DOOR_STAND:
        EnterIfFirst(run, MoveState::kFaceNothing);
        if (run.blackboard->FindFloat(Keys::TargetDistance) > kDoorStandFar)
            run.End();
        Stand(run);
        return true;
    case STAND_IDLE:
        if (run.first) {
            EnterMoveMode(run.Moves(), kStandMoveMode, MoveState::kFaceNothing);
            const int32_t i = std::min(static_cast<int32_t>(kIdleVariants * qmx::math::RandomFloat()), kIdleVariants - 1);
            run.PlayKey(kIdleFirst + i);
        } else if (run.ended) {
            run.End();
        }
        return true;
    case LOOK_PLAYER_TURN:
        EnterIfFirst(run, MoveState::kFaceNothing);
        TurnTowards(run, Keys::TargetAngle, Keys::TargetSignedAngle, kStandSettled);
        return true;
    case LOOK_ENEMY_TURN:
        EnterIfFirst(run, MoveState::kFaceNothing);
        TurnTowards(run, Keys::NearestEnemyAngle, Keys::NearestEnemySignedAngle, kWaryStand);
        return true;
    case TARGETED_REACTION: RunTargetedReaction(run); return true;
    default: return false;
    }
}

bool RunMoveActs(BuddyMoveRun& run)
{
    switch (run.act) {
    case MOVE_TO_TARGET:
    case RUN_TO_TARGET:
    case BATTLE_WALK_TO_PLAYER:
    case BATTLE_CLOSE_TO_PLAYER:
    case MOVE_FRAME_OUT:
    case DOOR_WALK:
    case BACK_TO_TARGET:
    case DOOR_BACK:
    case LOOK_ENEMY_WALK_BACK: EnterIfFirst(run, FacingOf(run.act)); break;
    case BACK_FROM_ENEMY:
        if (run.first) {
            Character::CharacterObject* enemy = FindNearestEnemy(run.context.character);
            EnterMoveMode(run.Moves(), kStandMoveMode,
                          enemy != nullptr ? MoveState::kFaceTargetCharacter : MoveState::kFaceTargetPoint);
            run.Moves().SetFaceTarget(enemy);
        }
        break;
    case WALL_HIT_MOVE:
        EnterIfFirst(run, MoveState::kFaceNothing);
        Walk(run, kWalk, kWalk2);
        return true;
    default: return false;
    }
    if (run.act == LOOK_ENEMY_WALK_BACK && run.first)
        run.Moves().SetTargetPoint(NearestEnemyPoint(run));
    if (!run.HasPlayer()) {
        // Without a player there is nothing to move by: stand.
        const bool wary = run.act == BATTLE_CLOSE_TO_PLAYER || run.act == LOOK_ENEMY_WALK_BACK;
        run.PlayKey(wary ? kWaryStand : kStandSettled);
        return true;
    }
    return RunWithPlayer(run);
}

}  // namespace CharacterAct::BUDDY_MoveBehavior
