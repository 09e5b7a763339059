// CRASH_MAN's start, its act macros and its pad control.
#include <iterator>

#include "character/act/blackboard.h"
#include "act/group_e/crash_man_nodes.h"
#include "act/group_e/group_e_keys.h"
#include "qmx/math/random.h"

namespace CharacterAct::CRASH_MAN_ComBehavior {
namespace {

using GroupE::kNoTimeLimit;
using GroupE::RequestAct;

constexpr float kFirstActTime = 2.0f;
constexpr int32_t kFirstAttackUrge = 30;

// An act macro's act, limit and warp (distance draw x spread + base, angle
// the same; no warp when both spreads and bases are 0 and `warps` is false).
struct MacroAct {
    int32_t act;
    float time;
    bool warps;
    float distanceSpread, distanceBase;
    float angleSpread, angleBase;
};
constexpr float kEventTime = 1.0f;
constexpr float kCloseBehind = 150.0f;
constexpr MacroAct kMacroActs[] = {
    {CrashManAct::EVENT_CMN_STAND, kNoTimeLimit, false, 0.0f, 0.0f, 0.0f, 0.0f},        // CMN_ENEMY_STAND
    {CrashManAct::EVENT_CMN_STAND_TURN, kNoTimeLimit, false, 0.0f, 0.0f, 0.0f, 0.0f},   // CMN_ENEMY_STAND_TURN
    {CrashManAct::STAND, kEventTime, false, 0.0f, 0.0f, 0.0f, 0.0f},                    // CMN_ENEMY_COMBAT
    {CrashManAct::EVENT_CMN_WARP_APPEAR, kEventTime, true, 50.0f, 350.0f, 40.0f, -20.0f},  // CMN_ENEMY_WARP_APPEAR
    {CrashManAct::EVENT_CMN_WARP_APPEAR, kEventTime, true, 0.0f, kCloseBehind, 0.0f, 180.0f},  // ..._BACK_APPEAR
    {CrashManAct::EVENT_CMN_WARP_APPEAR, kEventTime, true, 0.0f, kCloseBehind, 0.0f, 0.0f},    // ..._SURPRISE_APPEAR
};
static_assert(std::size(kMacroActs) == kCrashManMacroCount);

// A drawn value only where the span is open: the fixed warps draw nothing.
float DrawOrFixed(float spread, float base)
{
    return spread != 0.0f ? qmx::math::RandomFloat() * spread + base : base;
}

// The pad's second group of actions, asked in this order, and the act of
// every row (9, 10, 11, 12) for each of them and for none held.
constexpr int32_t kPickActions[] = {16, 15, 8, 6};
constexpr int32_t kPickCount = static_cast<int32_t>(std::size(kPickActions));
constexpr int32_t kPadActs[][kPickCount + 1] = {
    {CrashManAct::CLIMB_GRAPPLE, CrashManAct::STAND, CrashManAct::DEAD_REACTION, CrashManAct::STAND, CrashManAct::MOVE_FRONT},
    {CrashManAct::DOWN_GRAPPLE, CrashManAct::WARP_RANDOM, CrashManAct::DAMAGE_REACTION, CrashManAct::STAND,
     CrashManAct::MOVE_FRONT_FAST},
    {CrashManAct::LEGS_GRAPPLE, CrashManAct::PAIN, CrashManAct::STAND, CrashManAct::STAND, CrashManAct::TURN_LEFT},
    {CrashManAct::STAND, CrashManAct::STAND, CrashManAct::STAND, CrashManAct::STAND, CrashManAct::TURN_RIGHT},
};
// The pad's random warp: 500 + 200 r at 90 r - 45.
constexpr float kPadWarpSpread = 200.0f;
constexpr float kPadWarpBase = 500.0f;
constexpr float kPadAngleSpread = 90.0f;
constexpr float kPadAngleBase = -45.0f;

}  // namespace

int32_t Initialize::Run(Act::Blackboard& bb)
{
    GroupE::RequestFirstAct(bb, kFirstActTime, kFirstAttackUrge);
    // Answers 0: installation runs no Move.
    return Act::kBehaviorFailure;
}

int32_t CHECK_EVENT_BEGIN::Run(Act::Blackboard& bb)
{
    const int32_t index = GroupE::TakeMacroIndex(bb, kCrashManMacroCount);
    if (index < 0)
        return Act::kBehaviorFailure;
    const MacroAct& m = kMacroActs[index];
    bb.GetInt(KeysE::kMode) = CrashManMode::NORMAL;
    RequestAct(bb, m.act, m.time);
    if (m.warps)
        GroupE::WriteEventWarp(bb, m.distanceSpread, m.distanceBase, m.angleSpread, m.angleBase);
    return Act::kBehaviorSuccess;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& bb)
{
    int32_t act = CrashManAct::STAND;
    const GroupE::PadChoice choice = GroupE::ChoosePadRow(kPickActions, kPickCount);
    if (choice.row >= 0) {
        act = kPadActs[choice.row][choice.pick >= 0 ? choice.pick : kPickCount];
        if (act == CrashManAct::WARP_RANDOM) {
            const float distance = DrawOrFixed(kPadWarpSpread, kPadWarpBase);
            bb.GetFloat(KeysE::kWarpDistance) = distance;
            bb.GetFloat(KeysE::kWarpAngle) = DrawOrFixed(kPadAngleSpread, kPadAngleBase);
        }
    }
    RequestAct(bb, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::CRASH_MAN_ComBehavior
