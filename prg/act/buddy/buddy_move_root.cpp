// The companion's movement root: the upkeep of every run (damage, grasp,
// hit points, door mode, posture), the stop motions between acts, then the
// act's own row and the first run's expression.
#include <algorithm>
#include <cmath>

#include "character/act/blackboard.h"
#include "act/buddy/buddy_com_nodes.h"
#include "act/buddy/buddy_move_steps.h"
#include "act/buddy/buddy_names.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "game/buddy/buddy_work.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace CharacterAct::BUDDY_MoveBehavior {
namespace {

namespace Keys = Act::Keys;
namespace Mode = BUDDY_ComBehavior::BuddyMode;
using Character::MoveState;
using namespace BuddyKey;

constexpr float kMaximumSpeed = 500.0f;
// Door mode: the height tolerance of the door area, and the runs a pushed
// body has left before door mode ends.
constexpr float kDoorAreaHeight = 100.0f;
constexpr int32_t kDoorCountdown = 30;
// Posture: injured below 200 hit points.
constexpr int32_t kInjuredHitPoints = 200;
constexpr int32_t kPostureInjured = 2;
constexpr int32_t kPostureBattle = 1;
constexpr int32_t kPostureNormal = 0;
// The grasp: the held expression and the partner motion's root mode.
constexpr int32_t kGraspExpression = 6;
constexpr float kExpressionBlend = 1.0f / 6.0f;
constexpr int32_t kPartnerMotionMode = 5;
constexpr uint8_t kGraspVoice = 0;
constexpr bool kGraspVoiceNonPositional = false;
// The character flag of a hit that landed.
constexpr uint32_t kFlagHitLanded = 0x20;
// The default expression of variant columns 0, 1 and 2 (others: 0).
constexpr int32_t kColumnExpressions[] = {1, 2, 5};

void EndDoorMode(Act::Blackboard& blackboard)
{
    Act::SetSharedMode(blackboard, BUDDY_ComBehavior::kDoorSlot, Mode::DOOR_OFF);
    blackboard.GetFloat(Keys::HomeRange) = -1.0f;
    blackboard.GetInt(Keys::FrameCounter) = 0;
}

void KeepDoorMode(const BuddyMoveRun& run)
{
    Act::Blackboard& bb = *run.blackboard;
    if (Act::FindSharedModeIndex(bb, BUDDY_ComBehavior::kDoorSlot) != Mode::DOOR_ON)
        return;
    const Math::Vector4 centre = bb.FindVector(Keys::HomePosition);
    const float radius = bb.FindFloat(Keys::HomeRange);
    const bool inside = Character::CharacterObject::IsWithinCylinder(run.context.character, centre, radius, kDoorAreaHeight) ||
                        Character::CharacterObject::IsWithinCylinder(run.context.target, centre, radius, kDoorAreaHeight);
    if (!inside) {
        EndDoorMode(bb);
        return;
    }
    int32_t& countdown = bb.GetInt(Keys::FrameCounter);
    if (countdown > 0) {
        if (--countdown == 0)
            EndDoorMode(bb);
    } else if (bb.FindBool(Keys::BodyContact)) {
        countdown = kDoorCountdown;
    }
}

void ApplyHit(const BuddyMoveRun& run)
{
    Character::CharacterObject* c = run.context.character;
    if (run.context.buddyWork != nullptr) {
        auto* work = static_cast<Game::Buddy::BuddyWork*>(run.context.buddyWork);
        work->ApplyDamage(c->pendingDamage);
        c->pendingDamage = 0;
    }
    c->flags &= ~kFlagHitLanded;
    run.blackboard->GetFloat(Keys::HomeRange) = -1.0f;
    Act::SetSharedMode(*run.blackboard, BUDDY_ComBehavior::kDoorSlot, Mode::DOOR_OFF);
}

Sound::GameSeManager* SeManager()
{
    return Sound::GameSoundManager::GetInstance() != nullptr ? &Sound::GameSoundManager::GetSeManager() : nullptr;
}

// Act 16: the grasp takes over in its first run and leaves everything to
// the partner afterwards.
void RunGrasp(const BuddyMoveRun& run)
{
    if (!run.first)
        return;
    Character::CharacterObject* c = run.context.character;
    EnterMoveMode(*run.context.moveState, 0, MoveState::kFaceNothing);
    Character::ParamRequest::SetDefault(&c->faceState, kGraspExpression, kExpressionBlend, 0.0f);
    if (Sound::GameSeManager* se = SeManager())
        se->PlayGraspVoice(c, kGraspVoice, kGraspVoiceNonPositional);
    Character::ActLink& link = *run.context.actLink;
    if (link.victimFlag != 0)
        run.context.animation->PlayMotionOf(link.partner, link.ownMotion1, kPartnerMotionMode, 0.0f, 1.0f, kOwnBlend);
    else
        run.Motion(link.ownMotion1);
    Character::CharacterObject::SetModelMatrix(c, link.matrix, true);
    link.Hold();
}

bool IsImmediateAct(int32_t act)
{
    using namespace BuddyMoveAct;
    switch (act) {
    case DAMAGE_REACTION_FRONT_L:
    case DAMAGE_REACTION:
    case TARGETED_REACTION:
    case WARP_BEHIND_PLAYER:
    case RESET_STAND:
    case EVENT_CRAWL:
    case EVENT_CRAWL_TO_STAND:
    case EVENT_CRAWL_WALK_OUT_RESET:
    case EVENT_CRAWL_OUT_TO_WALK:
    case BUDDY_FORCE_WALK_IN:
    case BUDDY_FORCE_STAND: return true;
    default: return false;
    }
}

// Plays the stop motion of a walk left; true when the run ends here.
bool StopWalkLeft(BuddyMoveRun& run, int32_t walk, int32_t walk2, int32_t stop)
{
    if (!run.IsEither(walk, walk2))
        return false;
    if (!run.Is(stop))
        run.PlayKey(stop);
    return true;
}

// The first run's stop motions, by the act left; true when the run ends.
bool StopPreviousAct(BuddyMoveRun& run)
{
    using namespace BuddyMoveAct;
    const bool mayStop = !run.blackboard->FindBool(Keys::ShotHit) && !IsImmediateAct(run.act);
    const int32_t previous = run.blackboard->FindInt(Keys::ActAtFrameStart);
    const bool changed = run.act != previous;
    switch (previous) {
    case MOVE_TO_TARGET:
    case DOOR_WALK: return changed && mayStop && StopWalkLeft(run, kWalk, kWalk2, kWalkStop);
    case RUN_TO_TARGET: return changed && mayStop && StopWalkLeft(run, kRun, kRun2, kRunStop);
    case BACK_TO_TARGET:
    case LOOK_ENEMY_WALK_BACK:
    case DOOR_BACK: return mayStop && StopWalkLeft(run, kWalkBack, kWalkBack2, kWalkBackStop);
    case BATTLE_WALK_TO_PLAYER: return mayStop && StopWalkLeft(run, kBattleWalk, kBattleWalk2, kBattleWalkStop);
    case BATTLE_CLOSE_TO_PLAYER:
    case BATTLE_PATH_MOVE:
    case BUDDY_PATH_RUN_TO_POSITION: return mayStop && StopWalkLeft(run, kRun, kRun2, kRunStop);
    case PATH_MOVE:
    case PATH_MOVE_TO_POSITION: return mayStop && StopWalkLeft(run, kRouteWalk, kRouteWalk2, kRouteWalkStop);
    case GRASP:
        if (Sound::GameSeManager* se = SeManager())
            se->StopGraspVoice(run.context.character);
        return false;
    case EVENT_NODAMAGE_STAND: run.context.character->damageReduction = 0; return false;
    default: return false;
    }
}

// Later runs wait for a stop motion to end; its end begins the act anew.
bool WaitForStopMotion(BuddyMoveRun& run)
{
    if (run.act == BuddyMoveAct::GRASP_CANCEL)
        return false;
    if (!run.Is(kWalkStop) && !run.Is(kBattleWalkStop) && !run.Is(kRouteWalkStop) && !run.Is(kWalkBackStop) &&
        !run.Is(kRunStop))
        return false;
    if (!run.ended)
        return true;
    StopInPlace(*run.context.moveState);
    run.first = true;
    return false;
}

void SetFirstRunExpression(const BuddyMoveRun& run)
{
    int32_t expression = run.expression;
    if (expression < 0) {
        const int32_t column = Character::CharacterObject::GetMotionVariantColumn(run.context.character);
        expression = column >= 0 && column < 3 ? kColumnExpressions[column] : 0;
    }
    Character::ParamRequest& face = run.context.character->faceState;
    if (face.requestedExpression != expression)
        Character::ParamRequest::SetDefault(&face, expression, kExpressionBlend, 0.0f);
}

}  // namespace

void BuddyMoveRun::PlayKey(int32_t key, float blend) const
{
    Character::ActContext::PlayNamedMotion(context, key, blend);
}

void BuddyMoveRun::Motion(int32_t motion, bool force, float blend) const
{
    Character::ActContext::ChangeMotion(context, motion, blend, force);
}

void BuddyMoveRun::End() const { blackboard->GetBool(Keys::EndActRequest) = true; }

void EnterMoveMode(Character::MoveState& moveState, int32_t mode, int32_t facingRule)
{
    moveState.SetMode(mode);
    moveState.facingRule = facingRule;
    StopInPlace(moveState);
}

void StopInPlace(Character::MoveState& moveState)
{
    moveState.speed = 0.0f;
    moveState.minimumSpeed = 0.0f;
    moveState.acceleration = 0.0f;
    moveState.maximumSpeed = kMaximumSpeed;
}

int32_t Root::Run(Act::Blackboard& blackboard)
{
    BuddyMoveRun run;
    Character::ActContext::FromBlackboard(&run.context, &blackboard);
    if (run.context.character == nullptr || run.context.moveState == nullptr || run.context.animation == nullptr)
        return Act::kBehaviorSuccess;
    run.blackboard = &blackboard;
    run.act = blackboard.FindInt(Keys::NextAct);
    run.first = blackboard.FindBool(Keys::ActEnded);
    run.ended = run.context.animation->IsMotionEnded();
    Character::CharacterObject* c = run.context.character;

    if (blackboard.FindBool(Keys::Damaged))
        ApplyHit(run);
    if (run.act == BuddyMoveAct::GRASP) {
        RunGrasp(run);
        return Act::kBehaviorSuccess;
    }
    if (blackboard.FindInt(Keys::ModeIndex) != Mode::BATTLE)
        c->hitPoints = std::max(c->maxHitPoints, 0);
    KeepDoorMode(run);
    if (run.context.buddyWork != nullptr) {
        auto* work = static_cast<Game::Buddy::BuddyWork*>(run.context.buddyWork);
        work->motionChoice.first = c->hitPoints < kInjuredHitPoints                         ? kPostureInjured
                                   : blackboard.FindInt(Keys::ModeIndex) == Mode::BATTLE ? kPostureBattle
                                                                                           : kPostureNormal;
    }
    if (run.first) {
        if (StopPreviousAct(run))
            return Act::kBehaviorSuccess;
    } else if (WaitForStopMotion(run)) {
        return Act::kBehaviorSuccess;
    }

    if (!RunStandActs(run) && !RunMoveActs(run) && !RunReactionActs(run))
        RunScriptedActs(run);
    if (run.first)
        SetFirstRunExpression(run);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::BUDDY_MoveBehavior
