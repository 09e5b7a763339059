// ISAME's start, its act macros, the end of an event act and its pad
// control.
#include <iterator>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_nodes.h"

namespace CharacterAct::ISAME_ComBehavior {
namespace {

using GroupE::kNoTimeLimit;
using GroupE::RequestAct;

constexpr float kIsameFirstActTime = 2.0f;
constexpr int32_t kIsameFirstAttackUrge = 100;
// Acts the move controller ends: a long bound.
constexpr float kEventUntilEnded = 999.0f;
constexpr float kEventShort = 1.0f;
// An act macro keeps the mode (-1) or sets it.
constexpr int32_t kKeepMode = -1;

// A macro's mode, act, limit and warp: distance draw x spread + base, angle
// the same, height 0 (nothing written when `warps` is false; a zero spread
// draws nothing).
struct IsameMacroAct {
    int32_t mode;
    int32_t act;
    float time;
    bool warps;
    float distanceSpread, distanceBase;
    float angleSpread, angleBase;
};
constexpr float kCloseBehind = 150.0f;
constexpr IsameMacroAct kIsameMacroActs[] = {
    {kKeepMode, IsameAct::HAND_UNION_ATTACK_BROKEN, kEventUntilEnded, false, 0, 0, 0, 0},   // BREAK_HAND_UNION
    {IsameMode::NORMAL, IsameAct::EVENT_CMN_STAND, kNoTimeLimit, false, 0, 0, 0, 0},        // CMN_ENEMY_STAND
    {IsameMode::NORMAL, IsameAct::EVENT_CMN_STAND_TURN, kNoTimeLimit, false, 0, 0, 0, 0},   // CMN_ENEMY_STAND_TURN
    {IsameMode::NORMAL, IsameAct::STAND, kEventShort, false, 0, 0, 0, 0},                   // CMN_ENEMY_COMBAT
    {IsameMode::NORMAL, IsameAct::EVENT_CMN_WARP_APPEAR, kEventShort, true, 50, 350, 40, -20},  // ..._WARP_APPEAR
    {IsameMode::NORMAL, IsameAct::EVENT_CMN_WARP_APPEAR, kEventShort, true, 0, kCloseBehind, 0, 180},  // ..._BACK_
    {IsameMode::NORMAL, IsameAct::EVENT_CMN_WARP_APPEAR, kEventShort, true, 0, kCloseBehind, 0, 0},  // ..._SURPRISE_
    {IsameMode::EVENT, IsameAct::EVENT_STAND, kNoTimeLimit, false, 0, 0, 0, 0},             // ISAME_STAND_LOOP
    {IsameMode::NORMAL, IsameAct::EVENT_OUSE_HAKOGRASP_ATTACK, kNoTimeLimit, false, 0, 0, 0, 0},
    {IsameMode::EVENT, IsameAct::EVENT_SUDDEN_GRASP, kNoTimeLimit, false, 0, 0, 0, 0},      // ISAME_SUDDEN_GRASP
    {IsameMode::EVENT, IsameAct::EVENT_Y_PLUS_UP_AND_WAIT, kNoTimeLimit, false, 0, 0, 0, 0},
    {IsameMode::EVENT, IsameAct::EVENT_WALK_M01A, kNoTimeLimit, false, 0, 0, 0, 0},         // BETA_ISAME_WALK_M01A
    {IsameMode::EVENT, IsameAct::EVENT_APP_WALK_M01A, kNoTimeLimit, false, 0, 0, 0, 0},     // ..._APP_KUMITUKI_KILL
    {IsameMode::EVENT, IsameAct::EVENT_M01A_WATER_APPEAR1, kEventUntilEnded, false, 0, 0, 0, 0},
    {IsameMode::EVENT, IsameAct::EVENT_M01A_WATER_APPEAR2, kEventUntilEnded, false, 0, 0, 0, 0},
    {IsameMode::NORMAL, IsameAct::CMN_SNEAK_WANDERING_WALK, kNoTimeLimit, false, 0, 0, 0, 0},
    {IsameMode::NORMAL, IsameAct::EVENT_CMN_STAND, kNoTimeLimit, false, 0, 0, 0, 0},        // ..._WANDERING_STAND
    {IsameMode::NORMAL, IsameAct::CMN_SNEAK_WANDERING_LOOK, kNoTimeLimit, false, 0, 0, 0, 0},
    {IsameMode::NORMAL, IsameAct::CMN_SNEAK_WATCHMOVE_TURN, kNoTimeLimit, false, 0, 0, 0, 0},
    {IsameMode::NORMAL, IsameAct::CMN_SNEAK_WATCHMOVE_WALK, kNoTimeLimit, false, 0, 0, 0, 0},
    {IsameMode::NORMAL, IsameAct::CMN_SNEAK_WATCHMOVE_WARP, kNoTimeLimit, true, 50, 400, 90, -45},
    {IsameMode::NORMAL, IsameAct::STAND, kEventShort, false, 0, 0, 0, 0},                   // CMN_SNEAK_COMBAT_MODE
    {IsameMode::NORMAL, IsameAct::CMN_SNEAK_DAMAGE_STUN, kNoTimeLimit, false, 0, 0, 0, 0},
};
static_assert(std::size(kIsameMacroActs) == kIsameMacroCount);

// The pad's second group of actions, asked in this order, and the act of
// every row (9, 10, 11, 12) for each of them and for none held.
constexpr int32_t kIsamePickActions[] = {16, 14, 15, 8, 6};
constexpr int32_t kIsamePickCount = static_cast<int32_t>(std::size(kIsamePickActions));
constexpr int32_t kIsamePadActs[][kIsamePickCount + 1] = {
    {IsameAct::ATTACK, IsameAct::FLY_ATTACK1, IsameAct::WATER_APPEAR, IsameAct::DEAD_REACTION, IsameAct::STAND,
     IsameAct::MOVE_TO_TARGET},
    {IsameAct::DOWN_GRAPPLE, IsameAct::STAND, IsameAct::WATER_DIVE, IsameAct::STAND, IsameAct::STAND,
     IsameAct::MOVE_BACK},
    {IsameAct::WATER_GRAPPLE, IsameAct::FLY_ATTACK2, IsameAct::TURN_LEFT, IsameAct::STAND,
     IsameAct::EVENT_OUSE_HAKOGRASP_ATTACK, IsameAct::MOVE_LEFT},
    {IsameAct::HAND_GRAPPLE, IsameAct::FLY_ATTACK3, IsameAct::TURN_RIGHT, IsameAct::STAND, IsameAct::STAND,
     IsameAct::MOVE_RIGHT},
};
// Rows 11 and 12 with action 8 post a macro; with action 6 they set a mode.
constexpr int32_t kRowLeft = 2;
constexpr int32_t kRowRight = 3;
constexpr int32_t kPickMacro = 3;  // action 8
constexpr int32_t kPickMode = 4;   // action 6

}  // namespace

int32_t Initialize::Run(Act::Blackboard& bb)
{
    bb.GetInt(KeysE::kMode) = IsameMode::NORMAL;
    GroupE::RequestFirstAct(bb, kIsameFirstActTime, kIsameFirstAttackUrge);
    // Answers 0: installation runs no Move.
    return Act::kBehaviorFailure;
}

int32_t CHECK_EVENT_BEGIN::Run(Act::Blackboard& bb)
{
    const int32_t index = GroupE::TakeMacroIndex(bb, kIsameMacroCount);
    if (index < 0)
        return Act::kBehaviorFailure;
    const IsameMacroAct& m = kIsameMacroActs[index];
    if (m.mode != kKeepMode)
        bb.GetInt(KeysE::kMode) = m.mode;
    RequestAct(bb, m.act, m.time);
    if (m.warps)
        GroupE::WriteEventWarp(bb, m.distanceSpread, m.distanceBase, m.angleSpread, m.angleBase);
    return Act::kBehaviorSuccess;
}

int32_t CHECK_EVENT_END::Run(Act::Blackboard& bb)
{
    if (bb.GetFloat(KeysE::kActTimer) > 0.0f)
        return Act::kBehaviorSuccess;
    if (bb.FindInt(KeysE::kAct) == IsameAct::GRASP) {
        RequestAct(bb, IsameAct::EVENT_WALK_M01A, kNoTimeLimit);
        return Act::kBehaviorSuccess;
    }
    bb.GetInt(KeysE::kMode) = IsameMode::NORMAL;
    return Act::kBehaviorFailure;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& bb)
{
    int32_t act = IsameAct::STAND;
    const GroupE::PadChoice choice = GroupE::ChoosePadRow(kIsamePickActions, kIsamePickCount);
    if (choice.row >= 0) {
        act = kIsamePadActs[choice.row][choice.pick >= 0 ? choice.pick : kIsamePickCount];
        if (choice.pick == kPickMacro && choice.row == kRowLeft)
            bb.GetInt(KeysE::kMacroRequest) = IsameMacro::ISAME_SUDDEN_GRASP;
        if (choice.pick == kPickMacro && choice.row == kRowRight)
            bb.GetInt(KeysE::kMacroRequest) = IsameMacro::BETA_ISAME_WALK_M01A;
        if (choice.pick == kPickMode && choice.row == kRowLeft)
            bb.GetInt(KeysE::kMode) = IsameMode::NORMAL;
        if (choice.pick == kPickMode && choice.row == kRowRight)
            bb.GetInt(KeysE::kMode) = IsameMode::BOS_SUMMON;
    }
    RequestAct(bb, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::ISAME_ComBehavior
