// KILLER's sneak acts (the wander, the watch moves, the look) and its
// event acts (the break-in, the tree appearance, the scripted scene and
// the warp appearance).
#include "act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_move_acts.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"

namespace CharacterAct::KILLER_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::Play;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

// Motions.
constexpr int32_t kBreakMotion = 67;
constexpr int32_t kTreeMotion = 71;
constexpr int32_t kSceneMotion = 72;
// The break-in's move mode.
constexpr int32_t kBreakMoveMode = 14;
// The watch turn ends this near the head's aim (degrees).
constexpr float kHeadAimedWithin = 5.0f;

void RunWanderLook(const MoveStep& f)
{
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        Play(f, kLookMotion);
        return;
    }
    if (f.Motion() == kLookMotion && f.ended)
        Play(f, kLookMotion);
}

void RunWatchTurn(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        Play(f, bb.FindFloat(KeysE::kTargetAngleSigned) < 0.0f ? kTurnLeftMotion : kTurnRightMotion);
        return;
    }
    if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) &&
        (bb.FindFloat(KeysE::kHeadAngleToTarget) < kHeadAimedWithin || f.ended))
        Stand(f);
}

void RunWatchWalk(const MoveStep& f)
{
    if (!f.changed)
        return;
    StandardSetup(f, kFaceMovePoint);
    Play(f, kWalkMotion);
    f.context.moveState->SetTargetPoint(f.blackboard->FindVector(KeysE::kActTargetPosition));
}

void RunWatchWarp(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.changed) {
        StandardSetup(f, kFacePlayer);
        Force(f, kWarpOutMotion);
        f.Self().flags &= ~GroupE::kFlagShown;
        f.Self().fade0.StartFadeOut(GroupE::kWarpFade, 0.0f);
    }
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (!f.HasTarget() || f.Motion() != kWarpOutMotion || placed || !GroupE::IsInvisible(f))
        return;
    GroupE::PlaceAroundTarget(f, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), true);
    placed = true;
    Stand(f);
}

void RunBreakIn(const MoveStep& f)
{
    if (f.changed) {
        GroupE::SetupMove(f, kBreakMoveMode, kFaceNone);
        Force(f, kBreakMotion);
        return;
    }
    if (f.Motion() == kBreakMotion && f.ended) {
        f.blackboard->GetInt(KeysE::kMode) = kCombatMode;
        Force(f, kStandMotion);
        Finish(f);
    }
}

// The scripted appearances: both items held, then their motion.
void RunScripted(const MoveStep& f, int32_t motion, bool finishes)
{
    if (f.changed) {
        StandardSetup(f, kFaceNone);
        EquipBoth(f);
        Play(f, motion);
    }
    if (finishes && f.Motion() == motion && f.ended)
        Finish(f);
}

void RunWarpAppear(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.changed) {
        if (GroupE::IsFullyVisible(f))
            Finish(f);
        return;
    }
    StandardSetup(f, kFacePlayer);
    EquipBoth(f);
    Force(f, kStandMotion);
    GroupE::PlaceAroundTarget(f, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), true);
    bb.GetBool(KeysE::kWarpPlaced) = false;
    f.Self().fade0.StartFadeIn(GroupE::kWarpFade, 0.0f);
}

}  // namespace

bool RunSneakAndEventActs(const MoveStep& f)
{
    switch (f.act) {
    case KillerAct::CMN_SNEAK_WANDERING_WALK:
        GroupE::RunWanderingWalk(f, kWalkMotion, kWarpOutMotion, kCombatMode);
        return true;
    case KillerAct::CMN_SNEAK_WANDERING_LOOK: RunWanderLook(f); return true;
    case KillerAct::CMN_SNEAK_WATCHMOVE_TURN: RunWatchTurn(f); return true;
    case KillerAct::CMN_SNEAK_WATCHMOVE_WALK: RunWatchWalk(f); return true;
    case KillerAct::CMN_SNEAK_WATCHMOVE_WARP: RunWatchWarp(f); return true;
    case KillerAct::MYIGM_BREAK_TOITA: RunBreakIn(f); return true;
    case KillerAct::M12A_TREE_APPEAR: RunScripted(f, kTreeMotion, true); return true;
    case KillerAct::KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO: RunScripted(f, kSceneMotion, false); return true;
    case KillerAct::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KILLER_MoveBehavior
