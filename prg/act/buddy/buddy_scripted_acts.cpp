// The companion's route moves and the scripted acts story events request.
#include <cstdint>

#include "character/act/blackboard.h"
#include "act/buddy/buddy_move_steps.h"
#include "act/buddy/buddy_names.h"
#include "act/route_walks.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::BUDDY_MoveBehavior {
namespace {

namespace Keys = Act::Keys;
using Character::MoveState;
using namespace BuddyKey;
using namespace BuddyMoveAct;

// A blocked route walk searches again on this interval, a route run on
// the shorter one.
constexpr float kWalkSearchInterval = 1.0f;
constexpr float kRunSearchInterval = 0.5f;
constexpr int32_t kEventDefence = 100;


bool FollowRoute(const BuddyMoveRun& run, bool searchNow)
{
    return Character::NavigateToMoveTarget(run.context.character, searchNow);
}

bool SearchAgain(const BuddyMoveRun& run, float interval)
{
    return Act::OnInterval(*run.blackboard, interval) && run.blackboard->FindBool(Keys::BodyContact);
}

void AimRouteAtPlayer(const BuddyMoveRun& run)
{
    if (run.HasPlayer())
        run.blackboard->GetVector(Keys::MoveTargetPosition) = run.context.target->GetWorldMatrix().r[3];
}

void RunRouteWalk(const BuddyMoveRun& run)
{
    if (run.blackboard->FindBool(Keys::ActEnded)) {
        run.PlayKey(FollowRoute(run, true) ? kRouteWalk : kStandSettled);
        return;
    }
    const bool walking = run.IsEither(kRouteWalk, kRouteWalk2);
    const bool moving = FollowRoute(run, SearchAgain(run, kWalkSearchInterval));
    if (moving && !walking)
        run.PlayKey(kRouteWalk);
    else if (!moving && walking)
        run.PlayKey(kRouteWalkStop);
}

// Acts 54-56; act 56 ends on arrival.
void RunRouteRun(const BuddyMoveRun& run, bool endsOnArrival)
{
    if (run.blackboard->FindBool(Keys::ActEnded)) {
        const bool moving = FollowRoute(run, true);
        run.PlayKey(moving ? kRun : kStand);
        if (!moving && endsOnArrival)
            run.End();
        return;
    }
    const bool running = run.IsEither(kRun, kRun2);
    const bool moving = FollowRoute(run, SearchAgain(run, kRunSearchInterval));
    if (moving && !running)
        run.PlayKey(kRun);
    else if (!moving && running)
        run.PlayKey(kRunStop);
    if (run.ended && run.Is(kRunStop)) {
        run.PlayKey(kStand);
        if (endsOnArrival)
            run.End();
    }
}

bool RunRouteActs(BuddyMoveRun& run)
{
    switch (run.act) {
    case PATH_MOVE:
    case PATH_MOVE_TO_POSITION:
    case BATTLE_PATH_MOVE:
    case BUDDY_PATH_RUN_TO_POSITION:
    case BUDDY_M12A_PATH_RUN_TO_POSITION: break;
    default: return false;
    }
    if (run.first)
        EnterMoveMode(run.Moves(), kStandMoveMode, MoveState::kFaceTargetPoint);
    if (run.act == PATH_MOVE || run.act == BATTLE_PATH_MOVE)
        AimRouteAtPlayer(run);
    if (run.act == PATH_MOVE || run.act == PATH_MOVE_TO_POSITION)
        RunRouteWalk(run);
    else
        RunRouteRun(run, run.act == BUDDY_M12A_PATH_RUN_TO_POSITION);
    return true;
}

// Entry settings of a scripted act: the mode with facing 0, or (keepFacing)
// only the speeds with mode 13.
void EnterScripted(const BuddyMoveRun& run, int32_t mode, bool keepFacing = false)
{
    if (!run.first)
        return;
    if (keepFacing) {
        run.Moves().SetMode(kStandMoveMode);
        StopInPlace(run.Moves());
    } else {
        EnterMoveMode(run.Moves(), mode, MoveState::kFaceNothing);
    }
}

// The motion unless it (or its second motion) plays unfinished.
void KeepMotion(const BuddyMoveRun& run, int32_t motion, int32_t second, float blend = kOwnBlend)
{
    const int32_t current = run.context.currentMotionId;
    if ((current != motion && current != second) || run.ended)
        run.Motion(motion, true, blend);
}

void MotionUnlessCurrent(const BuddyMoveRun& run, int32_t motion)
{
    if (run.context.currentMotionId != motion)
        run.Motion(motion);
}

// A motion on entry, then `after` (with facing 0) once it ended.
void ThenMotion(const BuddyMoveRun& run, int32_t entry, int32_t after, bool ends = false)
{
    if (run.first) {
        run.Motion(entry);
    } else if (run.ended) {
        run.Moves().facingRule = MoveState::kFaceNothing;
        run.Motion(after);
        if (ends)
            run.End();
    }
}

}  // namespace

bool RunScriptedActs(BuddyMoveRun& run)
{
    // Turns 42-49 on the spot: left, left around, right, right around.
    constexpr int32_t kTurnMotions[] = {4, 6, 5, 7};
    if (RunRouteActs(run))
        return true;
    const int32_t current = run.context.currentMotionId;
    switch (run.act) {
    case BUDDY_WALK_IN:
    case EVENT_WALK_IN: EnterScripted(run, kStandMoveMode); KeepMotion(run, 8, 9); return true;
    case BUDDY_FORCE_WALK_IN: EnterScripted(run, kStandMoveMode); KeepMotion(run, 8, 9, 0.0f); return true;
    case BUDDY_RUN_IN: EnterScripted(run, kStandMoveMode); KeepMotion(run, 11, 12); return true;
    case BUDDY_WALK_OUT: EnterScripted(run, kStandMoveMode); ThenMotion(run, 10, 0); return true;
    case BUDDY_RUN_OUT: EnterScripted(run, kStandMoveMode); ThenMotion(run, 13, 0); return true;
    case BUDDY_LEFT_TURN:
    case BUDDY_LEFT_TURN_AROUND:
    case BUDDY_RIGHT_TURN:
    case BUDDY_RIGHT_TURN_AROUND:
        EnterScripted(run, kStandMoveMode, true);
        ThenMotion(run, kTurnMotions[run.act - BUDDY_LEFT_TURN], 0);
        return true;
    case BUDDY_LEFT_TURN_TO_WALK:
    case BUDDY_LEFT_TURN_AROUND_TO_WALK:
    case BUDDY_RIGHT_TURN_TO_WALK:
    case BUDDY_RIGHT_TURN_AROUND_TO_WALK:
        EnterScripted(run, kStandMoveMode, true);
        ThenMotion(run, kTurnMotions[run.act - BUDDY_LEFT_TURN_TO_WALK], 8);
        return true;
    case VUZU_HANGING_LOOP:
    case VUZU_HANGING_DROP:
        EnterScripted(run, kRestMoveMode);
        if (run.first)
            run.Motion(run.act == VUZU_HANGING_LOOP ? 168 : 169);
        return true;
    case EVENT_STAND: EnterScripted(run, kStandMoveMode); MotionUnlessCurrent(run, 0); return true;
    case EVENT_SIT: EnterScripted(run, kRestMoveMode); MotionUnlessCurrent(run, 232); return true;
    case BUDDY_SIT_PHOTO_REACTION_TO_LOOP:
        EnterScripted(run, kRestMoveMode);
        if (run.first)
            run.Motion(186);
        else if (run.ended && current == 186)
            run.Motion(232);
        return true;
    case EVENT_NODAMAGE_STAND:
        EnterScripted(run, kStandMoveMode);
        if (run.first)
            run.context.character->damageReduction = kEventDefence;
        MotionUnlessCurrent(run, 0);
        return true;
    case RUVARU_SLEEP: EnterScripted(run, kRestMoveMode); run.Motion(225, false); return true;
    case DIZ_BUDDY_SIT_DOWN_CBCAR: EnterScripted(run, kRestMoveMode); run.Motion(217, false); return true;
    case EVENT_CRAWL: EnterScripted(run, kStandMoveMode); MotionUnlessCurrent(run, 111); return true;
    case EVENT_CRAWL_TO_STAND:
        EnterScripted(run, kStandMoveMode);
        if (run.first)
            run.Motion(122, true, 0.0f);
        else if (run.ended && current == 122)
            run.End();
        return true;
    case EVENT_CRAWL_WALK_OUT_RESET:
        EnterScripted(run, kStandMoveMode);
        if (run.first)
            run.Motion(115);
        else if (run.ended && current == 115)
            run.Motion(122);
        else if (run.ended && current == 122)
            run.End();
        return true;
    case EVENT_CRAWL_OUT_TO_WALK:
        EnterScripted(run, kStandMoveMode);
        if (run.first)
            run.Motion(122, true, 0.0f);
        else if (run.ended && current == 122)
            run.Motion(8, true, 0.5f);
        return true;
    case RUVARU_JIDOU_M06A_CLOTH_TURN:
        EnterScripted(run, kStandMoveMode);
        if (run.first)
            run.Motion(228);
        return true;
    case ZUVEDO_SPECIAL_IDLE:
        EnterScripted(run, kStandMoveMode);
        if (run.first)
            run.Motion(181);
        else if (run.ended)
            run.Motion(Math::RandomIndex(2) != 0 ? 184 : 182);
        return true;
    case ZUVEDO_SPECIAL_IDLE_END:
    case ZIDIZE_SPECIAL_IDLE_END:
        EnterScripted(run, kStandMoveMode);
        ThenMotion(run, run.act == ZUVEDO_SPECIAL_IDLE_END ? 183 : 164, 0);
        return true;
    case ZUVEDO_SPECIAL_IDLE_RESET_END:
    case ZIDIZE_SPECIAL_IDLE_RESET_END:
        EnterScripted(run, kStandMoveMode);
        ThenMotion(run, run.act == ZUVEDO_SPECIAL_IDLE_RESET_END ? 183 : 164, 0, true);
        return true;
    case ZIDIZE_SPECIAL_IDLE:
        EnterScripted(run, kStandMoveMode);
        if (run.first)
            run.Motion(162);
        else if (run.ended)
            run.Motion(Math::RandomIndex(20) == 0 ? 165 : 163);
        return true;
    default: return false;
    }
}

}  // namespace CharacterAct::BUDDY_MoveBehavior
