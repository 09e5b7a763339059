// KILLER's sneak acts (the wander, the watch moves, the look) and its
// event acts (the break-in, the tree appearance, the scripted scene and
// the warp appearance).
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_move_acts.h"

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

// The group's warp appearance, with both items in hand.
void RunWarpAppear(const MoveStep& f)
{
    if (f.changed)
        EquipBoth(f);
    GroupE::RunEventWarpAppear(f);
}

}  // namespace

bool RunSneakAndEventActs(const MoveStep& f)
{
    switch (f.act) {
    case KillerAct::CMN_SNEAK_WANDERING_WALK:
        GroupE::RunWanderingWalk(f, kWalkMotion, kWarpOutMotion, kCombatMode);
        return true;
    case KillerAct::CMN_SNEAK_WANDERING_LOOK: RunWanderLook(f); return true;
    case KillerAct::CMN_SNEAK_WATCHMOVE_TURN: GroupE::RunWatchTurn(f, kTurnLeftMotion, kTurnRightMotion); return true;
    case KillerAct::CMN_SNEAK_WATCHMOVE_WALK: GroupE::RunWatchWalk(f, kWalkMotion); return true;
    case KillerAct::CMN_SNEAK_WATCHMOVE_WARP: GroupE::RunWatchWarp(f, kWarpOutMotion); return true;
    case KillerAct::MYIGM_BREAK_TOITA: RunBreakIn(f); return true;
    case KillerAct::M12A_TREE_APPEAR: RunScripted(f, kTreeMotion, true); return true;
    case KillerAct::KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO: RunScripted(f, kSceneMotion, false); return true;
    case KillerAct::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KILLER_MoveBehavior
