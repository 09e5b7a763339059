// YOMIBITO's start, its act macros and its pad control.
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/yomibito/yomibito_nodes.h"
#include "act/tree_context.h"
#include "qmx/math/random.h"

namespace CharacterAct::YOMIBITO_ComBehavior {
namespace {

using Bb = Act::Blackboard;
using GroupE::kNoTimeLimit;
using GroupE::RequestAct;

constexpr float kFirstActTime = 1.0f;
constexpr int32_t kFirstAttackUrge = 100;
// The companion grapple may come at once; no safe-warp steps yet.
constexpr int32_t kFirstBuddyGrappleSteps = 900;
// The warp-appear macros' limit, and the box breaks'.
constexpr float kEventTime = 1.0f;
constexpr float kBreakBoxTime = 10.0f;
// A draw below this breaks the box with the second reaction.
constexpr float kSecondBreakBelow = 0.5f;

// The pad's actions.
constexpr int32_t kPadKeepAct = 6;
constexpr int32_t kPadMove = 9;
constexpr int32_t kPadPut = 8;

void RequestWarpAppear(Bb& bb, EventWarp warp)
{
    bb.GetInt(KeysE::kMode) = YomibitoMode::MASK;
    RequestAct(bb, YomibitoAct::EVENT_CMN_WARP_APPEAR, kEventTime);
    RequestEventWarp(bb, warp);
}

// The macro's effect; false for an index past the list.
bool RunMacro(Bb& bb, int32_t macro)
{
    switch (macro) {
    case YomibitoMacro::CMN_ENEMY_COMBAT:
        bb.GetBool(KeysE::kActTimerExpire) = true;
        return true;
    case YomibitoMacro::CMN_ENEMY_STAND:
    case YomibitoMacro::YOMIBITO_JIDOU_M13A_HITAN_STAND:
    case YomibitoMacro::CMN_SNEAK_WANDERING_STAND:
        RequestAct(bb, YomibitoAct::CMN_ENEMY_STAND, kNoTimeLimit);
        return true;
    case YomibitoMacro::CMN_ENEMY_STAND_TURN:
        RequestAct(bb, YomibitoAct::CMN_ENEMY_STAND_TURN, kNoTimeLimit);
        return true;
    case YomibitoMacro::YOMIBITO_BREAK_BOX: {
        const bool second = qmx::math::RandomFloat() < kSecondBreakBelow;
        RequestAct(bb, second ? YomibitoAct::DAMAGE_REACTION_BREAK_BOX2 : YomibitoAct::DAMAGE_REACTION_BREAK_BOX,
                   kBreakBoxTime);
        return true;
    }
    case YomibitoMacro::CMN_ENEMY_WARP_APPEAR:
        RequestWarpAppear(bb, EventWarp::kAppear);
        return true;
    case YomibitoMacro::CMN_ENEMY_WARP_BACK_APPEAR:
        RequestWarpAppear(bb, EventWarp::kBackAppear);
        return true;
    case YomibitoMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR:
        RequestWarpAppear(bb, EventWarp::kSurpriseAppear);
        return true;
    case YomibitoMacro::YOMIBITO_FUJOU_COMBAT:
        RequestAct(bb, YomibitoAct::EV_FUJOU_COMBAT, kNoTimeLimit);
        bb.GetInt(KeysE::kMode) = YomibitoMode::MASK;
        return true;
    case YomibitoMacro::YOMIBITO_JIDOU_M14A_KOYAS_DOUKUTSU_WALK:
        RequestAct(bb, YomibitoAct::JIDOU_M14A_KOYAS_DOUKUTSU_WALK, kNoTimeLimit);
        return true;
    case YomibitoMacro::CMN_SNEAK_WANDERING_WALK:
        RequestAct(bb, YomibitoAct::CMN_SNEAK_WANDERING_WALK, kNoTimeLimit);
        return true;
    case YomibitoMacro::CMN_SNEAK_WANDERING_LOOK:
        RequestAct(bb, YomibitoAct::CMN_SNEAK_WANDERING_LOOK, kNoTimeLimit);
        return true;
    case YomibitoMacro::CMN_SNEAK_WATCHMOVE_TURN:
        RequestAct(bb, YomibitoAct::CMN_SNEAK_WATCHMOVE_TURN, kNoTimeLimit);
        return true;
    case YomibitoMacro::CMN_SNEAK_WATCHMOVE_WALK:
        RequestAct(bb, YomibitoAct::CMN_SNEAK_WATCHMOVE_WALK, kNoTimeLimit);
        return true;
    case YomibitoMacro::CMN_SNEAK_WATCHMOVE_WARP:
        RequestAct(bb, YomibitoAct::CMN_SNEAK_WATCHMOVE_WARP, kNoTimeLimit);
        RequestEventWarp(bb, EventWarp::kWatchMove);
        return true;
    case YomibitoMacro::CMN_SNEAK_COMBAT_MODE:
        bb.GetInt(KeysE::kMode) = YomibitoMode::MASK;
        bb.GetBool(KeysE::kActTimerExpire) = true;
        return true;
    case YomibitoMacro::CMN_SNEAK_DAMAGE_STUN:
        RequestAct(bb, YomibitoAct::CMN_SNEAK_DAMAGE_STUN, kNoTimeLimit);
        return true;
    default:
        return false;
    }
}

}  // namespace

int32_t Initialize::Run(Bb& bb)
{
    GroupE::RequestFirstAct(bb, kFirstActTime, kFirstAttackUrge);
    bb.GetInt(KeysE::kMode) = YomibitoMode::MASK;
    bb.GetInt(KeysE::kBuddyGrappleSteps) = kFirstBuddyGrappleSteps;
    bb.GetInt(KeysE::kSafeWarpSteps) = 0;
    return Act::kBehaviorSuccess;
}

bool EVENT::Check(Bb& bb) { return bb.FindInt(KeysE::kMacroRequest) >= 0; }

int32_t EVENT::Run(Bb& bb)
{
    const int32_t macro = bb.GetInt(KeysE::kMacroRequest);
    const bool known = RunMacro(bb, macro);
    bb.GetInt(KeysE::kMacroRequest) = -1;
    return known ? Act::kBehaviorSuccess : Act::kBehaviorFailure;
}

int32_t PAD_CONTROL::Run(Bb& bb)
{
    int32_t act = YomibitoAct::STAND;
    if (IsPadActionHeld(kPadKeepAct))
        act = bb.GetInt(KeysE::kAct);
    if (IsPadActionHeld(kPadMove))
        act = IsPadActionHeld(kPadPut) ? YomibitoAct::PUT_ATTACK : YomibitoAct::MOVE_TO_TARGET;
    RequestAct(bb, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::YOMIBITO_ComBehavior
