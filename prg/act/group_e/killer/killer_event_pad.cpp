// KILLER's start, its act macros and its pad control.
#include <iterator>

#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_nodes.h"
#include "act/story_actor/story_actor_steps.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

// The first act's limit, and the counters KILLER starts with.
constexpr float kFirstActTime = 1.0f;
constexpr int32_t kFirstBuddyGrappleSteps = 900;
constexpr int32_t kTorchLit = 1;
// The hitbacks' limit.
constexpr float kHitbackTime = 10.0f;
// The warp appearances: their limit, and where around the target.
constexpr float kAppearTime = 1.0f;
constexpr float kAppearDistanceBase = 350.0f;
constexpr float kAppearDistanceSpread = 50.0f;
constexpr float kAppearAngleBase = -20.0f;
constexpr float kAppearAngleSpread = 40.0f;
constexpr float kCloseAppearDistance = 150.0f;
constexpr float kWarpBehindAngle = 180.0f;
constexpr float kInFrontAngle = 0.0f;
constexpr float kWatchWarpDistanceBase = 400.0f;
constexpr float kWatchWarpDistanceSpread = 50.0f;
constexpr float kWatchWarpAngleBase = -45.0f;
constexpr float kWatchWarpAngleSpread = 90.0f;

// The macros that only request an act with no limit, by macro index (-1:
// not such a macro).
constexpr int32_t kPlainMacroActs[] = {
    -1, KillerAct::CMN_ENEMY_STAND, KillerAct::CMN_ENEMY_STAND_TURN, -1, -1,
    KillerAct::JIDOU_M03A_OIRAN_POOL_STAND, KillerAct::JIDOU_M03A_OIRAN_YAMAM_RUN,
    KillerAct::JIDOU_M03A_OIRAN_YAMAM_RUN, KillerAct::MYIGM_BREAK_TOITA, -1, -1, -1, -1, -1,
    KillerAct::KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO, KillerAct::CMN_SNEAK_WANDERING_WALK,
    KillerAct::CMN_ENEMY_STAND, KillerAct::CMN_SNEAK_WANDERING_LOOK, KillerAct::CMN_SNEAK_WATCHMOVE_TURN,
    KillerAct::CMN_SNEAK_WATCHMOVE_WALK, -1, -1, KillerAct::CMN_SNEAK_DAMAGE_STUN,
};
static_assert(std::size(kPlainMacroActs) == kKillerMacroCount);

void AppearAt(Act::Blackboard& bb, float distance, float angle)
{
    bb.GetInt(KeysE::kMode) = KillerMode::COMBAT;
    RequestAct(bb, KillerAct::EVENT_CMN_WARP_APPEAR, kAppearTime);
    SetWarp(bb, distance, angle);
    bb.GetFloat(KeysE::kWarpHeight) = 0.0f;
}

void ApplyMacro(Act::Blackboard& bb, int32_t macro)
{
    switch (macro) {
    case KillerMacro::CMN_ENEMY_COMBAT:
    case KillerMacro::CMN_SNEAK_COMBAT_MODE:
        bb.GetInt(KeysE::kMode) = KillerMode::COMBAT;
        bb.GetBool(KeysE::kActTimerExpire) = true;
        return;
    case KillerMacro::KILLER_FIRE_HITBACK:
        // At 0 hit points the hitback is consumed without effect.
        if (bb.GetInt(KeysE::kHitPoints) > 0) {
            RequestAct(bb, PickOf(KillerAct::DAMAGE_REACTION_FIRE_HITBACK, KillerAct::DAMAGE_REACTION_FIRE_HITBACK2),
                       kHitbackTime);
            bb.GetInt(KeysE::kMode) = KillerMode::FIRE_HITBACK;
            RestartLostCounter(bb);
        }
        return;
    case KillerMacro::KILLER_WEAPON_HITBACK:
        RequestAct(bb, PickOf(KillerAct::DAMAGE_REACTION_WEAPON_HITBACK, KillerAct::DAMAGE_REACTION_WEAPON_HITBACK2),
                   kHitbackTime);
        bb.GetInt(KeysE::kMode) = KillerMode::NO_WEAPON;
        return;
    case KillerMacro::CMN_ENEMY_WARP_APPEAR: {
        const float distance = Spread(kAppearDistanceBase, kAppearDistanceSpread);
        AppearAt(bb, distance, Spread(kAppearAngleBase, kAppearAngleSpread));
        return;
    }
    case KillerMacro::CMN_ENEMY_WARP_BACK_APPEAR: AppearAt(bb, kCloseAppearDistance, kWarpBehindAngle); return;
    case KillerMacro::CMN_ENEMY_WARP_SURPRISE_APPEAR: AppearAt(bb, kCloseAppearDistance, kInFrontAngle); return;
    case KillerMacro::KILLER_M12A_TREE_APPEAR:
    case KillerMacro::KILLER_TREE_APPEAR:
        RequestAct(bb, KillerAct::M12A_TREE_APPEAR, kNoTimeLimit);
        bb.GetInt(KeysE::kMode) = KillerMode::COMBAT;
        return;
    case KillerMacro::CMN_SNEAK_WATCHMOVE_WARP: {
        RequestAct(bb, KillerAct::CMN_SNEAK_WATCHMOVE_WARP, kNoTimeLimit);
        const float distance = Spread(kWatchWarpDistanceBase, kWatchWarpDistanceSpread);
        SetWarp(bb, distance, Spread(kWatchWarpAngleBase, kWatchWarpAngleSpread));
        bb.GetFloat(KeysE::kWarpHeight) = 0.0f;
        return;
    }
    default: RequestAct(bb, kPlainMacroActs[macro], kNoTimeLimit); return;
    }
}

// The pad: the modifiers asked in this order within a row, and the act of
// every row (9, 10, 11, 12) for each of them and for none held. kBaseAct
// stands for the base act.
constexpr int32_t kBaseAct = -1;
constexpr int32_t kPadModifiers[] = {8, 6, 15};
constexpr int32_t kPadModifierCount = static_cast<int32_t>(std::size(kPadModifiers));
constexpr int32_t kPadActs[][kPadModifierCount + 1] = {
    {kBaseAct, KillerAct::DOUBLE_ATTACK1, KillerAct::RUN_TO_TARGET, kBaseAct},
    {KillerAct::TURN_ATTACK, KillerAct::BLOOD_PUT, KillerAct::FIRE_OFF,
     KillerAct::KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO},
    {KillerAct::TURN_LEFT, KillerAct::LOOK_AROUND, KillerAct::AVOID_LEFT, KillerAct::MOVE_LEFT},
    {KillerAct::TURN_RIGHT, KillerAct::DEAD_REACTION, KillerAct::AVOID_RIGHT, KillerAct::MOVE_RIGHT},
};
// Row 9 posts a macro instead of an act: with 8 held, and with none.
constexpr int32_t kPadMacroWith8 = KillerMacro::KILLER_JIDOU_M03A_OIRAN_POOL_STAND;
constexpr int32_t kPadMacroAlone = KillerMacro::KILLER_JIDOU_M06A_JYUKA_BREAK_EYES_WITH_NURE_MIKO;
// The modifier that keeps the current act as the base act.
constexpr int32_t kKeepActAction = 6;

}  // namespace

int32_t Initialize::Run(Act::Blackboard& bb)
{
    RequestAct(bb, KillerAct::INIT, kFirstActTime);
    ResetUrges(bb);
    bb.GetInt(KeysE::kMode) = KillerMode::COMBAT;
    bb.GetInt(KeysE::kBuddyGrappleSteps) = kFirstBuddyGrappleSteps;
    bb.GetInt(KeysE::kSafeWarpSteps) = 0;
    bb.GetInt(KeysE::kKindState) = kTorchLit;
    return Act::kBehaviorSuccess;
}

bool EVENT::Check(Act::Blackboard& bb) { return bb.FindInt(KeysE::kMacroRequest) >= 0; }

int32_t EVENT::Run(Act::Blackboard& bb)
{
    int32_t& request = bb.GetInt(KeysE::kMacroRequest);
    const int32_t macro = request;
    request = -1;
    if (macro < 0 || macro >= kKillerMacroCount)
        return Act::kBehaviorFailure;
    ApplyMacro(bb, macro);
    return Act::kBehaviorSuccess;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& bb)
{
    const int32_t base = StoryActor::IsPadActionHeld(kKeepActAction) ? ActOf(bb) : KillerAct::STAND;
    int32_t act = base;
    const GroupE::PadChoice choice = GroupE::ChoosePadRow(kPadModifiers, kPadModifierCount);
    if (choice.row >= 0) {
        const int32_t column = choice.pick >= 0 ? choice.pick : kPadModifierCount;
        const int32_t chosen = kPadActs[choice.row][column];
        act = chosen == kBaseAct ? base : chosen;
        if (choice.row == 0 && column == 0)
            bb.GetInt(KeysE::kMacroRequest) = kPadMacroWith8;
        else if (choice.row == 0 && column == kPadModifierCount)
            bb.GetInt(KeysE::kMacroRequest) = kPadMacroAlone;
    }
    RequestAct(bb, act, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KILLER_ComBehavior
