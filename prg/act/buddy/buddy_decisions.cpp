// The companion's decision leaves outside the battle and normal modes:
// the hold, the interrupts (grasp, fall, damage, targeting), the
// transitions out of finished acts, the escape route and door mode.
#include <initializer_list>

#include "character/act/blackboard.h"
#include "act/buddy/buddy_com_nodes.h"
#include "act/buddy/buddy_decision_steps.h"
#include "act/buddy/buddy_names.h"
#include "act/sensor_pass.h"
#include "act/tree_context.h"
#include "character/act/act_context.h"
#include "game/player/player_object.h"
#include "qmx/math/random.h"

namespace CharacterAct::BUDDY_ComBehavior {
namespace {

namespace Keys = Act::Keys;

// A fall: high above the ground and dropping by this much per sensor pass.
constexpr float kSafeWarpHeight = 300.0f;
constexpr float kSafeWarpDropMin = -50.0f;
constexpr float kSafeWarpDropMax = -10.0f;
constexpr float kSafeWarpTime = 1.0f;
// Damage and the turn after a finished escape route.
constexpr float kReactionTime = 10.0f;
constexpr float kTargetedTime = 5.0f;
constexpr float kBehindAngle = 90.0f;
constexpr float kFearStandBase = 1.5f;
constexpr float kFearStandSpread = 0.5f;
// A path move has arrived within this distance of a visible player.
constexpr float kPathArrivedDistance = 250.0f;
// From this distance on the wall-hit wish is dropped.
constexpr float kWallHitOffDistance = 100.0f;
constexpr float kFaceUpBase = 7.0f;
constexpr float kFaceUpSpread = 5.0f;
// Door mode: back off nearer than 50, walk from 70 on, stand between.
constexpr float kDoorBackDistance = 50.0f;
constexpr float kDoorWalkDistance = 70.0f;
constexpr float kDoorBackTime = 10.0f;
constexpr float kDoorStandTime = 1.0f;
constexpr float kFrameOutTime = 2.0f;
// The motion-kind selector of kinds 8, 9 and 14 (lying face up).
constexpr int32_t kFaceUpMotionKinds = 4;

bool HasActIn(const Act::Blackboard& blackboard, std::initializer_list<int32_t> acts)
{
    const int32_t act = blackboard.FindInt(Keys::NextAct);
    for (const int32_t a : acts)
        if (a == act)
            return true;
    return false;
}

}  // namespace

void SetBuddyAct(Act::Blackboard& blackboard, int32_t act, float timer)
{
    blackboard.GetInt(Keys::NextAct) = act;
    blackboard.GetFloat(Keys::ActTimer) = timer;
}

float DrawBuddyRandom() { return qmx::math::RandomFloat(); }

bool IsCompanionTargeted(const Act::Blackboard& blackboard)
{
    return Act::CountTargeting(blackboard, Act::kTargetBuddy, false) > 0;
}

bool GRASP::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(Keys::GrappleHeld); }
int32_t GRASP::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::GRASP, 0.0f);
    return Act::kBehaviorSuccess;
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard)
{
    const float drop = blackboard.FindFloat(Keys::HeightChange);
    return blackboard.FindInt(Keys::NextAct) != BuddyAct::WARP_BEHIND_PLAYER &&
           blackboard.FindFloat(Keys::ActTimer) != kHoldUntilEnded &&
           blackboard.FindFloat(Keys::HeightAboveGround) > kSafeWarpHeight && drop >= kSafeWarpDropMin &&
           drop < kSafeWarpDropMax;
}
int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::WARP_BEHIND_PLAYER, kSafeWarpTime);
    return Act::kBehaviorSuccess;
}

bool CHECK_STATUS::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(Keys::ActTimer) > 0.0f; }
int32_t CHECK_STATUS::Run(Act::Blackboard& blackboard)
{
    if (blackboard.FindBool(Keys::Damaged))
        return Act::kBehaviorFailure;
    int32_t& mode = blackboard.GetInt(Keys::ModeIndex);
    if (mode == BuddyMode::PATH_MOVE && blackboard.FindFloat(Keys::TargetDistance) < kPathArrivedDistance &&
        !blackboard.FindBool(Keys::PlayerOccluded) && blackboard.FindBool(Keys::SameAreaAsPlayer)) {
        mode = BuddyMode::NORMAL;
        return Act::kBehaviorFailure;
    }
    // A slot that reads free already needs no count (the count walks every
    // character, and writing free again changes nothing).
    if (Act::FindSharedModeIndex(blackboard, kTargetedSlot) != BuddyMode::FREE && !IsCompanionTargeted(blackboard))
        Act::SetSharedMode(blackboard, kTargetedSlot, BuddyMode::FREE);
    if (blackboard.FindFloat(Keys::TargetDistance) >= kWallHitOffDistance)
        Act::SetSharedMode(blackboard, kWallHitSlot, BuddyMode::WALL_HIT_OFF);
    return Act::kBehaviorSuccess;
}

bool ESCAPE_MODE::Check(Act::Blackboard& blackboard)
{
    return GetChildCount() != 0 && blackboard.FindInt(Keys::ModeIndex) == BuddyMode::ESCAPE;
}

bool PATH_RUN_TO_POSITION_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return HasActIn(blackboard, {BuddyAct::BATTLE_FEAR_STAND, BuddyAct::LOOK_PLAYER_TURN,
                                 BuddyAct::BUDDY_M12A_PATH_RUN_TO_POSITION});
}
int32_t PATH_RUN_TO_POSITION_TRANSITION::Run(Act::Blackboard& blackboard)
{
    if (blackboard.FindFloat(Keys::TargetAngle) >= kBehindAngle)
        SetBuddyAct(blackboard, BuddyAct::LOOK_PLAYER_TURN, kReactionTime);
    else
        SetBuddyAct(blackboard, BuddyAct::BATTLE_FEAR_STAND, kFearStandBase + kFearStandSpread * DrawBuddyRandom());
    return Act::kBehaviorSuccess;
}

bool PATH_RUN_TO_POSITION::Check(Act::Blackboard&) { return true; }
int32_t PATH_RUN_TO_POSITION::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::BUDDY_M12A_PATH_RUN_TO_POSITION, kHoldUntilEnded);
    return Act::kBehaviorSuccess;
}

bool DAMAGE_REACTION::Check(Act::Blackboard& blackboard) { return blackboard.FindBool(Keys::Damaged); }
int32_t DAMAGE_REACTION::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::DAMAGE_REACTION, kReactionTime);
    return Act::kBehaviorSuccess;
}

bool TARGETED_REACTION::Check(Act::Blackboard& blackboard)
{
    // The slot first: it is cheap, the count walks every character.
    return Act::FindSharedModeIndex(blackboard, kTargetedSlot) != BuddyMode::TARGETED && IsCompanionTargeted(blackboard);
}
int32_t TARGETED_REACTION::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::TARGETED_REACTION, kTargetedTime);
    Act::SetSharedMode(blackboard, kTargetedSlot, BuddyMode::TARGETED);
    return Act::kBehaviorSuccess;
}

bool MOVE_TO_PLAYER_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return HasActIn(blackboard,
                    {BuddyAct::BATTLE_WALK_TO_PLAYER, BuddyAct::BATTLE_CLOSE_TO_PLAYER, BuddyAct::BATTLE_PATH_MOVE});
}
int32_t MOVE_TO_PLAYER_TRANSITION::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::LOOK_ENEMY_TURN, kReactionTime);
    return Act::kBehaviorSuccess;
}

bool FACEUP_TRANSITION::Check(Act::Blackboard& blackboard) { return HasActIn(blackboard, {BuddyAct::FACEUP}); }
int32_t FACEUP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::FACEUP_TO_STAND, kLongHold);
    return Act::kBehaviorSuccess;
}

bool FACEUP::Check(Act::Blackboard&) { return true; }
int32_t FACEUP::Run(Act::Blackboard& blackboard)
{
    if (!Character::TestMotionKind(GetTreeCharacter(blackboard), kFaceUpMotionKinds))
        return Act::kBehaviorFailure;
    SetBuddyAct(blackboard, BuddyAct::FACEUP, kFaceUpBase + kFaceUpSpread * DrawBuddyRandom());
    return Act::kBehaviorSuccess;
}

bool GRASP_TRANSITION::Check(Act::Blackboard& blackboard) { return HasActIn(blackboard, {BuddyAct::GRASP}); }
int32_t GRASP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::GRASP_CANCEL, kGraspCancelTime);
    return Act::kBehaviorSuccess;
}

bool MODE_CHANGE_PATH_MOVE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(Keys::ModeIndex) == BuddyMode::PATH_MOVE &&
           !HasActIn(blackboard, {BuddyAct::PATH_MOVE, BuddyAct::BATTLE_PATH_MOVE});
}
int32_t MODE_CHANGE_PATH_MOVE::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(Keys::ModeIndex) = BuddyMode::NORMAL;
    return Act::kBehaviorSuccess;
}

bool DOOR_MODE::Check(Act::Blackboard& blackboard)
{
    return GetChildCount() != 0 && Act::FindSharedModeIndex(blackboard, kDoorSlot) == BuddyMode::DOOR_ON;
}

bool DOOR_BACK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(Keys::TargetDistance) < kDoorBackDistance;
}
int32_t DOOR_BACK::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::DOOR_BACK, kDoorBackTime);
    blackboard.GetInt(Keys::IdleCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool DOOR_WALK::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(Keys::TargetDistance) >= kDoorWalkDistance;
}
int32_t DOOR_WALK::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::DOOR_WALK, 2.0f + DrawBuddyRandom());
    blackboard.GetInt(Keys::IdleCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool DOOR_STAND::Check(Act::Blackboard&) { return true; }
int32_t DOOR_STAND::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::DOOR_STAND, kDoorStandTime);
    blackboard.GetInt(Keys::IdleCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool FRAME_OUT_REACTION::Check(Act::Blackboard& blackboard)
{
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    return player != nullptr && player->GetFinderSubFlag() != 0 && !blackboard.FindBool(Keys::FinderLocked) &&
           blackboard.FindInt(Keys::ModeIndex) == BuddyMode::NORMAL;
}
int32_t FRAME_OUT_REACTION::Run(Act::Blackboard& blackboard)
{
    const bool inFront = blackboard.FindFloat(Keys::TargetFacingAngle) < kBehindAngle;
    SetBuddyAct(blackboard, inFront ? BuddyAct::MOVE_FRAME_OUT : BuddyAct::STAND, kFrameOutTime);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::BUDDY_ComBehavior
