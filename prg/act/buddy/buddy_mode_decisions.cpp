// The companion's decision leaves of battle mode and normal mode, and the
// idle weighting of STAND_ACTION.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/buddy/buddy_com_nodes.h"
#include "act/buddy/buddy_decision_steps.h"
#include "act/buddy/buddy_names.h"
#include "act/tree_context.h"
#include "character/character_manager.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::BUDDY_ComBehavior {
namespace {

namespace Keys = Act::Keys;

// Battle: the player counts as near within 800, as in front below 90.
constexpr float kBattleNearDistance = 800.0f;
constexpr float kFrontAngle = 90.0f;
constexpr float kBattleWalkDistance = 400.0f;
constexpr float kBattleWalkNearDistance = 200.0f;
constexpr float kLookEnemyAngle = 50.0f;
constexpr float kBattleWalkTime = 7.0f;
constexpr float kLookTime = 10.0f;
constexpr float kWalkBackTime = 5.0f;
constexpr float kBattleEndTime = 12.0f;
// Normal mode distances.
constexpr float kTurnAngle = 120.0f;
constexpr float kTurnDistance = 70.0f;
constexpr float kPathMoveDistance = 500.0f;
constexpr float kBackOffDistance = 90.0f;
constexpr float kMoveNearDistance = 180.0f;
constexpr float kMoveFarDistance = 350.0f;
constexpr float kWallHitTime = 2.0f;
// The ghost type that never puts the companion into battle.
constexpr int32_t kKasaWomanType = 67;
// STAND_ACTION: the stand's weight, and the idle's growth and offset.
constexpr int32_t kIdleGrowth = 5;
constexpr int32_t kIdleOffset = 50;

// Act 21 for 1.5 to 2 s.
void FearStandShort(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::BATTLE_FEAR_STAND, 1.5f + 0.5f * DrawBuddyRandom());
}

// MOVE_TO_TARGET and RUN_TO_TARGET: the route search when the player is out
// of sight, else the walk or run; the counters start again.
void MoveTowardsPlayer(Act::Blackboard& blackboard, int32_t act)
{
    if (blackboard.FindBool(Keys::PlayerOccluded)) {
        blackboard.GetInt(Keys::ModeIndex) = BuddyMode::PATH_MOVE;
        SetBuddyAct(blackboard, BuddyAct::PATH_MOVE, kLongHold);
    } else {
        SetBuddyAct(blackboard, act, 2.0f + DrawBuddyRandom());
    }
    blackboard.GetInt(Keys::StepCounter) = 0;
    blackboard.GetInt(Keys::IdleCounter) = 0;
}

}  // namespace

bool BATTLE_MODE::Check(Act::Blackboard& blackboard)
{
    return GetChildCount() != 0 && blackboard.FindInt(Keys::ModeIndex) == BuddyMode::BATTLE;
}

bool MODE_CHANGE_BATTLE::Check(Act::Blackboard& blackboard) { return blackboard.FindUInt(Keys::EnemyCount) == 0; }
int32_t MODE_CHANGE_BATTLE::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::BATTLE_END, kBattleEndTime);
    blackboard.GetInt(Keys::ModeIndex) = BuddyMode::NORMAL;
    return Act::kBehaviorSuccess;
}

bool BATTLE_ACTION::Check(Act::Blackboard& blackboard)
{
    return GetChildCount() != 0 && blackboard.FindFloat(Keys::TargetDistance) <= kBattleNearDistance;
}

bool PLAYER_IS_FRONT::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(Keys::TargetAngle) < kFrontAngle; }
int32_t PLAYER_IS_FRONT::Run(Act::Blackboard& blackboard)
{
    const float distance = blackboard.FindFloat(Keys::TargetDistance);
    const float angle = blackboard.FindFloat(Keys::TargetAngle);
    if (blackboard.FindFloat(Keys::NearestEnemyAngle) >= kFrontAngle) {
        if (distance > kBattleWalkDistance) {
            SetBuddyAct(blackboard, BuddyAct::BATTLE_WALK_TO_PLAYER, kBattleWalkTime);
            return Act::kBehaviorSuccess;
        }
    } else if (blackboard.FindFloat(Keys::NearestEnemyDistance) <= distance) {
        // The enemy in front is nearer than the player: back off or freeze.
        const bool back = static_cast<int32_t>(2.0f * DrawBuddyRandom()) != 0;
        const float again = DrawBuddyRandom();
        if (back)
            SetBuddyAct(blackboard, BuddyAct::LOOK_ENEMY_WALK_BACK, 3.0f + 2.0f * again);
        else
            SetBuddyAct(blackboard, BuddyAct::BATTLE_FEAR_STAND, 1.5f + 0.5f * again);
        return Act::kBehaviorSuccess;
    } else if (distance > kBattleWalkNearDistance && angle < kLookEnemyAngle) {
        SetBuddyAct(blackboard, BuddyAct::BATTLE_WALK_TO_PLAYER, kBattleWalkTime);
        return Act::kBehaviorSuccess;
    }
    if (angle >= kLookEnemyAngle)
        SetBuddyAct(blackboard, BuddyAct::LOOK_ENEMY_TURN, kLookTime);
    else
        FearStandShort(blackboard);
    return Act::kBehaviorSuccess;
}

bool PLAYER_IS_BACK::Check(Act::Blackboard& blackboard) { return blackboard.FindFloat(Keys::TargetAngle) >= kFrontAngle; }
int32_t PLAYER_IS_BACK::Run(Act::Blackboard& blackboard)
{
    if (blackboard.FindFloat(Keys::NearestEnemyAngle) < kFrontAngle) {
        SetBuddyAct(blackboard, BuddyAct::LOOK_ENEMY_WALK_BACK, kWalkBackTime);
        return Act::kBehaviorSuccess;
    }
    const bool playerNearer = blackboard.FindFloat(Keys::NearestEnemyDistance) > blackboard.FindFloat(Keys::TargetDistance);
    SetBuddyAct(blackboard, playerNearer ? BuddyAct::LOOK_PLAYER_TURN : BuddyAct::LOOK_ENEMY_TURN, kLookTime);
    return Act::kBehaviorSuccess;
}

bool BATTLE_CLOSE_TO_PLAYER::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(Keys::TargetDistance) > kBattleNearDistance;
}
int32_t BATTLE_CLOSE_TO_PLAYER::Run(Act::Blackboard& blackboard)
{
    if (blackboard.FindBool(Keys::PlayerOccluded)) {
        blackboard.GetInt(Keys::ModeIndex) = BuddyMode::PATH_MOVE;
        SetBuddyAct(blackboard, BuddyAct::BATTLE_PATH_MOVE, kLongHold);
    } else {
        SetBuddyAct(blackboard, BuddyAct::BATTLE_CLOSE_TO_PLAYER, 5.0f + 3.0f * DrawBuddyRandom());
    }
    blackboard.GetInt(Keys::StepCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool BATTLE_FEAR_STAND::Check(Act::Blackboard&) { return true; }
int32_t BATTLE_FEAR_STAND::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::BATTLE_FEAR_STAND, 1.0f + DrawBuddyRandom());
    blackboard.GetInt(Keys::StepCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool NOMAL_MODE::Check(Act::Blackboard& blackboard)
{
    return GetChildCount() != 0 && blackboard.FindInt(Keys::ModeIndex) == BuddyMode::NORMAL;
}

bool MODE_CHANGE_NOMAL::Check(Act::Blackboard& blackboard)
{
    // Signed: more live type-67 ghosts than counted enemies is no battle,
    // where the unsigned difference would wrap to a huge count.
    const int64_t others = static_cast<int64_t>(blackboard.FindUInt(Keys::EnemyCount)) -
                           static_cast<int64_t>(Character::CharacterManager::CountOfType(kKasaWomanType, false));
    return others > 0;
}
int32_t MODE_CHANGE_NOMAL::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::BATTLE_FEAR_STAND, 1.0f + DrawBuddyRandom());
    blackboard.GetInt(Keys::ModeIndex) = BuddyMode::BATTLE;
    return Act::kBehaviorSuccess;
}

bool TURN::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(Keys::TargetAngle) > kTurnAngle && blackboard.FindFloat(Keys::TargetDistance) > kTurnDistance;
}
int32_t TURN::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::LOOK_PLAYER_TURN, kLookTime);
    blackboard.GetInt(Keys::StepCounter) = 0;
    blackboard.GetInt(Keys::IdleCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool PATH_MOVE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(Keys::PlayerOccluded) && blackboard.FindFloat(Keys::TargetDistance) > kPathMoveDistance;
}
int32_t PATH_MOVE::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(Keys::ModeIndex) = BuddyMode::PATH_MOVE;
    SetBuddyAct(blackboard, BuddyAct::PATH_MOVE, kLongHold);
    blackboard.GetInt(Keys::StepCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool WALL_HIT_ACTION::Check(Act::Blackboard& blackboard)
{
    return Act::FindSharedModeIndex(blackboard, kWallHitSlot) == BuddyMode::WALL_HIT_ON;
}
int32_t WALL_HIT_ACTION::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::WALL_HIT_MOVE, kWallHitTime);
    Act::SetSharedMode(blackboard, kWallHitSlot, BuddyMode::WALL_HIT_OFF);
    blackboard.GetInt(Keys::IdleCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool BACK_TO_TARGET::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(Keys::TargetDistance) < kBackOffDistance;
}
int32_t BACK_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::BACK_TO_TARGET, kLookTime);
    blackboard.GetInt(Keys::StepCounter) = 0;
    blackboard.GetInt(Keys::IdleCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool MOVE_TO_TARGET::Check(Act::Blackboard& blackboard)
{
    const float distance = blackboard.FindFloat(Keys::TargetDistance);
    return distance > kMoveNearDistance && distance < kMoveFarDistance;
}
int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    MoveTowardsPlayer(blackboard, BuddyAct::MOVE_TO_TARGET);
    return Act::kBehaviorSuccess;
}

bool RUN_TO_TARGET::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(Keys::TargetDistance) > kMoveNearDistance;
}
int32_t RUN_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    MoveTowardsPlayer(blackboard, BuddyAct::RUN_TO_TARGET);
    return Act::kBehaviorSuccess;
}

bool STAND::Check(Act::Blackboard&) { return true; }
int32_t STAND::Run(Act::Blackboard& blackboard)
{
    SetBuddyAct(blackboard, BuddyAct::STAND, 1.0f + DrawBuddyRandom());
    blackboard.GetInt(Keys::StepCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool STAND_IDLE::Check(Act::Blackboard&) { return true; }
int32_t STAND_IDLE::Run(Act::Blackboard& blackboard)
{
    // The injured set has no idle motions.
    if (Character::CharacterObject::GetMotionVariantColumn(GetTreeCharacter(blackboard)) == kInjuredColumn)
        SetBuddyAct(blackboard, BuddyAct::STAND, 1.0f + DrawBuddyRandom());
    else
        SetBuddyAct(blackboard, BuddyAct::STAND_IDLE, kLongHold);
    blackboard.GetInt(Keys::IdleCounter) = 0;
    return Act::kBehaviorSuccess;
}

int32_t STAND_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t& counter = blackboard.GetInt(Keys::IdleCounter);
    const int32_t c = counter;
    counter = Math::AddClamped(c, kIdleGrowth);
    if (m_stand != nullptr)
        m_stand->SetPriority(kStandWeight);
    if (m_idle != nullptr)
        m_idle->SetPriority(c - kIdleOffset);
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::BUDDY_ComBehavior
