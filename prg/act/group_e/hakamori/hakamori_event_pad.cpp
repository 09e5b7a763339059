// HAKAMORI's start, its act macros and its pad control.
#include <iterator>

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_nodes.h"
#include "act/tree_context.h"

namespace CharacterAct::HAKAMORI_ComBehavior {
namespace {

using Bb = Act::Blackboard;
using GroupE::kNoTimeLimit;
using GroupE::RequestAct;

constexpr float kFirstActTime = 1.0f;
// The first counters: the fire-set call is near, the knock weighs 10.
constexpr int32_t kFirstApproachUrge = 8;
constexpr int32_t kFirstWaitUrge = 10;
constexpr int32_t kFirstBuddyGrappleSteps = 900;
constexpr float kEventTime = 1.0f;

void RequestWarpAppear(Bb& bb, EventWarp warp)
{
    bb.GetInt(KeysE::kMode) = HakamoriMode::COMBAT;
    RequestAct(bb, HakamoriAct::EVENT_CMN_WARP_APPEAR, kEventTime);
    RequestEventWarp(bb, warp);
}

// The act each macro asks for with no time limit (-1: the macro is special).
constexpr int32_t kMacroActs[] = {
    -1,                                     // CMN_ENEMY_COMBAT
    HakamoriAct::CMN_ENEMY_STAND,           // CMN_ENEMY_STAND
    HakamoriAct::CMN_ENEMY_STAND_TURN,      // CMN_ENEMY_STAND_TURN
    -1,                                     // CMN_ENEMY_WARP_APPEAR
    -1,                                     // CMN_ENEMY_WARP_BACK_APPEAR
    -1,                                     // CMN_ENEMY_WARP_SURPRISE_APPEAR
    HakamoriAct::WALK_IN_WITH_BUDDY,        // HAKAMORI_WALK_IN_WITH_BUDDY
    HakamoriAct::CMN_ENEMY_STAND,           // HAKAMORI_JIDOU_M13A_MYIGS_SPELL_STAND
    HakamoriAct::CMN_SNEAK_WANDERING_WALK,  // CMN_SNEAK_WANDERING_WALK
    HakamoriAct::CMN_ENEMY_STAND,           // CMN_SNEAK_WANDERING_STAND
    HakamoriAct::CMN_SNEAK_WANDERING_LOOK,  // CMN_SNEAK_WANDERING_LOOK
    HakamoriAct::CMN_SNEAK_WATCHMOVE_TURN,  // CMN_SNEAK_WATCHMOVE_TURN
    HakamoriAct::CMN_SNEAK_WATCHMOVE_WALK,  // CMN_SNEAK_WATCHMOVE_WALK
    HakamoriAct::CMN_SNEAK_WATCHMOVE_WARP,  // CMN_SNEAK_WATCHMOVE_WARP
    -1,                                     // CMN_SNEAK_COMBAT_MODE
    HakamoriAct::CMN_SNEAK_DAMAGE_STUN,     // CMN_SNEAK_DAMAGE_STUN
    HakamoriAct::EV_SIT_DOWN,               // HAKAMORI_SIT_DOWN
    HakamoriAct::EV_STAND_UP,               // HAKAMORI_STAND_UP
};
static_assert(std::size(kMacroActs) == kHakamoriMacroCount);

// The pad's second group of actions, asked in this order, and the act of
// every row (9, 10, 11, 12) for each of them and for none held.
constexpr int32_t kPickActions[] = {8, 6, 15};
constexpr int32_t kPickCount = static_cast<int32_t>(std::size(kPickActions));
constexpr int32_t kPadActs[][kPickCount + 1] = {
    {HakamoriAct::SHOOT, HakamoriAct::WALK_IN_WITH_BUDDY, HakamoriAct::DASH_ATTACK, HakamoriAct::MOVE_TO_TARGET},
    {HakamoriAct::FIRE_SET, HakamoriAct::REVIVE, HakamoriAct::DOWN_ATTACK, HakamoriAct::MOVE_BACK},
    {HakamoriAct::DAMAGE_REACTION_L, HakamoriAct::DAMAGE_REACTION_L2, HakamoriAct::MOVE_SLIDE_LEFT,
     HakamoriAct::MOVE_SLIDE_LEFT},
    {HakamoriAct::KNOCK_GROUND, HakamoriAct::DEAD_REACTION, HakamoriAct::MOVE_SLIDE_RIGHT,
     HakamoriAct::MOVE_SLIDE_RIGHT},
};
constexpr int32_t kPadKeepAct = 6;

}  // namespace

int32_t Initialize::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::INIT, kFirstActTime);
    bb.GetInt(KeysE::kAttackUrge) = 0;
    bb.GetInt(KeysE::kApproachUrge) = kFirstApproachUrge;
    bb.GetInt(KeysE::kWaitUrge) = kFirstWaitUrge;
    bb.GetInt(KeysE::kKindState) = 0;
    bb.GetInt(KeysE::kShotVariant) = 0;
    bb.GetInt(KeysE::kStrikeUrge) = 0;
    bb.GetInt(KeysE::kBuddyGrappleSteps) = kFirstBuddyGrappleSteps;
    bb.GetInt(KeysE::kSafeWarpSteps) = 0;
    bb.GetInt(KeysE::kMode) = HakamoriMode::COMBAT;
    return Act::kBehaviorSuccess;
}

bool EVENT::Check(Bb& bb) { return bb.FindInt(KeysE::kMacroRequest) >= 0; }

int32_t EVENT::Run(Bb& bb)
{
    int32_t& macro = bb.GetInt(KeysE::kMacroRequest);
    const int32_t index = macro;
    if (index < 0 || index >= kHakamoriMacroCount) {
        macro = -1;
        return Act::kBehaviorFailure;
    }
    switch (index) {
    case HakamoriMacro::CMN_ENEMY_COMBAT:
    case HakamoriMacro::CMN_SNEAK_COMBAT_MODE:
        bb.GetInt(KeysE::kMode) = HakamoriMode::COMBAT;
        bb.GetBool(KeysE::kActTimerExpire) = true;
        break;
    case HakamoriMacro::CMN_ENEMY_WARP_APPEAR: RequestWarpAppear(bb, EventWarp::kAppear); break;
    case HakamoriMacro::CMN_ENEMY_WARP_BACK_APPEAR: RequestWarpAppear(bb, EventWarp::kBackAppear); break;
    case HakamoriMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR: RequestWarpAppear(bb, EventWarp::kSurpriseAppear); break;
    case HakamoriMacro::HAKAMORI_WALK_IN_WITH_BUDDY:
        // Kept pending: the walk is asked again every step until another macro comes.
        RequestAct(bb, HakamoriAct::WALK_IN_WITH_BUDDY, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    case HakamoriMacro::CMN_SNEAK_WATCHMOVE_WARP:
        RequestAct(bb, HakamoriAct::CMN_SNEAK_WATCHMOVE_WARP, kNoTimeLimit);
        RequestEventWarp(bb, EventWarp::kWatchMove);
        break;
    default: RequestAct(bb, kMacroActs[index], kNoTimeLimit); break;
    }
    bb.GetInt(KeysE::kMacroRequest) = -1;
    return Act::kBehaviorSuccess;
}

int32_t PAD_CONTROL::Run(Bb& bb)
{
    int32_t act = HakamoriAct::STAND;
    if (IsPadActionHeld(kPadKeepAct))
        act = bb.GetInt(KeysE::kAct);
    const GroupE::PadChoice choice = GroupE::ChoosePadRow(kPickActions, kPickCount);
    if (choice.row >= 0)
        act = kPadActs[choice.row][choice.pick >= 0 ? choice.pick : kPickCount];
    RequestAct(bb, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::HAKAMORI_ComBehavior
