// KILLER's stands, turns, moves and running away.
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_move_acts.h"
#include "character/character_manager.h"
#include "qmx/math/random.h"

namespace CharacterAct::KILLER_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

// Motions.
constexpr int32_t kBloodMotion = 2;
constexpr int32_t kWalkOnMotion = 4;
constexpr int32_t kBackMotion = 6;
constexpr int32_t kBackOnMotion = 7;
constexpr int32_t kLeftMotion = 9;
constexpr int32_t kLeftOnMotion = 10;
constexpr int32_t kRightMotion = 12;
constexpr int32_t kRightOnMotion = 13;
constexpr int32_t kRunMotion = 17;
constexpr int32_t kRunOnMotion = 18;
// Sounds.
constexpr int32_t kSeLostLook = 101129;
constexpr int32_t kSeRunAway = 101127;
// Distance limits of the moves.
constexpr float kMoveNear = 180.0f;
constexpr float kMoveFar = 800.0f;
constexpr float kRunStopBase = 200.0f;
constexpr float kRunStopSpread = 80.0f;
constexpr float kBackFar = 450.0f;
constexpr float kCreepNear = 200.0f;
constexpr float kCreepFar = 1000.0f;
constexpr float kHideBackFar = 300.0f;
constexpr float kSideNear = 150.0f;
constexpr float kSideSeenNear = 200.0f;
constexpr float kSideSeenAngle = 150.0f;
// Running away fades out from frame 56 of the run over 1 s.
constexpr int32_t kRunAwayFadeFrame = 56;
constexpr float kRunAwayFade = 1.0f;

float Distance(const MoveStep& f) { return f.blackboard->FindFloat(KeysE::kTargetDistance); }

void RunStandAct(const MoveStep& f, int32_t facing)
{
    if (f.changed)
        StandardSetup(f, facing);
    Stand(f);
}

// A motion that is played on entry and finishes the act when it ends.
void RunOnce(const MoveStep& f, int32_t motion)
{
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        Force(f, motion);
        return;
    }
    if (f.Motion() == motion && f.ended) {
        Finish(f);
        Stand(f);
    }
}

// Blood: the attacking row while the motion plays.
void RunBloodPut(const MoveStep& f)
{
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        Force(f, kBloodMotion);
        SelectRow(f, kRowAttacking);
        return;
    }
    if (f.Motion() == kBloodMotion && f.ended) {
        Finish(f);
        Stand(f);
        SelectRow(f, kRowNormal);
    }
}

// A move toward or along the target; false (and a stand) without one.
bool NeedTarget(const MoveStep& f)
{
    if (f.HasTarget())
        return true;
    Stand(f);
    return false;
}

void RunMoveToTarget(const MoveStep& f)
{
    if (f.changed)
        StandardSetup(f, kFaceMovePoint);
    if (!NeedTarget(f))
        return;
    const float d = Distance(f);
    if (d < kMoveNear || d > kMoveFar)
        Finish(f);
    KeepOrForce(f, kWalkMotion, kWalkOnMotion);
    GroupE::AimAtTarget(f);
}

void RunRunToTarget(const MoveStep& f)
{
    if (f.changed)
        StandardSetup(f, kFaceMovePoint);
    if (!NeedTarget(f))
        return;
    // A new stop distance every run.
    const float stop = kRunStopBase + kRunStopSpread * qmx::math::RandomFloat();
    if (Distance(f) < stop)
        Finish(f);
    KeepOrForce(f, kRunMotion, kRunOnMotion);
    GroupE::AimAtTarget(f);
}

void RunStep(const MoveStep& f, bool creeping, bool done, int32_t a, int32_t b)
{
    if (f.changed) {
        if (creeping)
            GroupE::CreepingSetup(f, kFacePlayer);
        else
            StandardSetup(f, kFacePlayer);
    }
    if (done)
        Finish(f);
    KeepOrForce(f, a, b);
}

void RunHideMove(const MoveStep& f)
{
    if (f.changed)
        GroupE::CreepingSetup(f, kFaceMovePoint);
    if (!NeedTarget(f))
        return;
    const float d = Distance(f);
    if (d < kCreepNear || d > kCreepFar)
        Finish(f);
    KeepOrForce(f, kWalkMotion, kWalkOnMotion);
    GroupE::AimAtTarget(f);
}

bool SideMoveDone(const MoveStep& f)
{
    const float d = Distance(f);
    return d < kSideNear || d > kCreepFar ||
           (d < kSideSeenNear && f.blackboard->FindFloat(KeysE::kAngleFromTarget) > kSideSeenAngle);
}

void RunYamamRun(const MoveStep& f)
{
    if (f.changed)
        StandardSetup(f, kFaceNone);
    if (!NeedTarget(f))
        return;
    KeepOrForce(f, kRunMotion, kRunOnMotion);
    GroupE::AimAtTarget(f);
}

void RunRunAway(const MoveStep& f)
{
    if (f.changed) {
        GroupE::CreepingSetup(f, kFaceNone);
        GroupE::PlaySound(f, kSeRunAway);
        f.Self().flags |= kFlagRunningAway;
    }
    if (!NeedTarget(f))
        return;
    KeepOrForce(f, kRunMotion, kRunOnMotion);
    if (f.Motion() == kRunOnMotion && TimeAtLeastFrames(f, kRunAwayFadeFrame))
        Character::ActContext::BeginFade(f.context, kRunAwayFade);
    if (GroupE::IsInvisible(f)) {
        f.Self().flags |= kFlagFadedDead;
        Finish(f);
    }
    GroupE::AimAtTarget(f);
}

}  // namespace

bool RunStandsAndMoves(const MoveStep& f)
{
    switch (f.act) {
    case KillerAct::INIT:
        RunStandAct(f, kFacePlayer);
        EquipBoth(f);
        return true;
    case KillerAct::STAND:
    case KillerAct::LOST_STAND:
    case KillerAct::CMN_ENEMY_STAND_TURN: RunStandAct(f, kFacePlayer); return true;
    case KillerAct::JIDOU_M03A_OIRAN_POOL_STAND:
    case KillerAct::CMN_ENEMY_STAND: RunStandAct(f, kFaceNone); return true;
    case KillerAct::TURN_LEFT: RunOnce(f, kTurnLeftMotion); return true;
    case KillerAct::TURN_RIGHT:
    case KillerAct::RUN_AWAY_TURN: RunOnce(f, kTurnRightMotion); return true;
    case KillerAct::LOOK_AROUND: RunOnce(f, kLookMotion); return true;
    case KillerAct::LOST_LOOK_AROUND:
        RunOnce(f, kLookMotion);
        if (f.changed)
            GroupE::PlaySound(f, kSeLostLook);
        return true;
    case KillerAct::BLOOD_PUT: RunBloodPut(f); return true;
    case KillerAct::MOVE_TO_TARGET: RunMoveToTarget(f); return true;
    case KillerAct::RUN_TO_TARGET: RunRunToTarget(f); return true;
    case KillerAct::MOVE_BACK: RunStep(f, false, Distance(f) > kBackFar, kBackMotion, kBackOnMotion); return true;
    case KillerAct::MOVE_LEFT: RunStep(f, false, Distance(f) < kMoveNear, kLeftMotion, kLeftOnMotion); return true;
    case KillerAct::MOVE_RIGHT: RunStep(f, false, Distance(f) < kMoveNear, kRightMotion, kRightOnMotion); return true;
    case KillerAct::HIDE_MOVE: RunHideMove(f); return true;
    case KillerAct::HIDE_BACK: RunStep(f, true, Distance(f) > kHideBackFar, kBackMotion, kBackOnMotion); return true;
    case KillerAct::HIDE_LEFT_MOVE: RunStep(f, false, SideMoveDone(f), kLeftMotion, kLeftOnMotion); return true;
    case KillerAct::HIDE_RIGHT_MOVE: RunStep(f, false, SideMoveDone(f), kRightMotion, kRightOnMotion); return true;
    case KillerAct::JIDOU_M03A_OIRAN_YAMAM_RUN: RunYamamRun(f); return true;
    case KillerAct::RUN_AWAY: RunRunAway(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KILLER_MoveBehavior
