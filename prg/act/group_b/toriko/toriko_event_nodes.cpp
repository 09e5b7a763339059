// TORIKO's requests from outside: the act macros that story events post
// (EVENT), the start-up leaf and the pad-control leaf.
#include "character/act/blackboard.h"
#include "act/group_b/toriko/toriko_leaves.h"
#include "act/group_b/toriko/toriko_names.h"
#include "act/group_b/toriko_node_steps.h"
#include "act/group_bc_keys.h"
#include "act/tree_context.h"

namespace CharacterAct::TORIKO_ComBehavior {
namespace {

using namespace TorikoNodes;
using Bb = Act::Blackboard;

// Own time limits of some macro rows.
constexpr float kGroundAppearTime = 10.0f;
constexpr float kJidouStandTime = 10.0f;
constexpr float kEventWaterGrappleTime = 100.0f;
constexpr float kEventWaterGrappleDistance = 100.0f;
constexpr float kEventWarpTime = 1.0f;
constexpr float kNearAppearDistance = 150.0f;
constexpr float kBackAppearAngle = 180.0f;
constexpr float kWalkBattleInTime = 31.0f;
constexpr DrawSpan kAppearDistance{50.0f, 350.0f};
constexpr DrawSpan kAppearAngle{40.0f, -20.0f};
constexpr DrawSpan kWatchWarpDistance{50.0f, 400.0f};
constexpr DrawSpan kWatchWarpAngle{90.0f, -45.0f};
// The start-up request and counters.
constexpr float kStartTime = 2.0f;
constexpr int32_t kStartActionCounter = 100;
constexpr int32_t kStartElapsedFrames = 900;
// Pad control: its macros, the walk test's goal, the warp's spans.
constexpr int32_t kPadWarpAction = 9;
constexpr int32_t kPadGrappleAction = 10;
constexpr int32_t kPadRivetMacro = TorikoMacro::TORIKO_JIDOU_M03A_JYUKA_RIVET_TEMANEKI;
constexpr int32_t kPadFloatMacro = TorikoMacro::TORIKO_JIDOU_M08A_HITAN_WATER_FLOAT;
constexpr Math::Vector4 kPadWalkGoal{5000.0f, 0.0f, 5000.0f, 0.0f};

void SetWarp(Bb& bb, float distance, float angle)
{
    bb.GetFloat(KeysBC::MoveDistance) = distance;
    bb.GetFloat(KeysBC::MoveAngle) = angle;
    bb.GetFloat(KeysBC::MoveHeight) = 0.0f;
}

// The event warps come in combat mode, with one second to appear.
void RequestEventWarp(Bb& bb, float distance, float angle)
{
    bb.GetInt(KeysBC::Mode) = TorikoMode::TORIKO_COMBAT_MODE;
    RequestState(bb, TorikoState::EVENT_CMN_WARP_APPEAR, kEventWarpTime);
    SetWarp(bb, distance, angle);
}

// A state with no time limit, the macro answered.
int32_t Answer(Bb& bb, int32_t state) { return AnswerTimed(bb, state, kNoTimeLimit); }

// The same in combat mode.
int32_t AnswerInCombat(Bb& bb, int32_t state)
{
    bb.GetInt(KeysBC::Mode) = TorikoMode::TORIKO_COMBAT_MODE;
    return Answer(bb, state);
}

}  // namespace

int32_t EVENT::Run(Bb& bb)
{
    using namespace TorikoMacro;
    namespace S = TorikoState;
    int32_t& macro = bb.GetInt(KeysBC::ActMacro);
    switch (macro) {
    case CMN_ENEMY_COMBAT:
    case TORIKO_CHANGE_STATE_COMBAT:
    case CMN_SNEAK_COMBAT_MODE:
        bb.GetBool(KeysBC::MoveStateFinished) = true;
        return AnswerMode(bb, TorikoMode::TORIKO_COMBAT_MODE);
    case CMN_ENEMY_STAND:
    case TORIKO_JIDOU_M04A_KYUUKAN_BEHIND_STAND:
    case TORIKO_M10A_SHOWROOM_STAND:
    case TORIKO_M10A_VOZI_ROOM_FRONT_STAND:
    case TORIKO4_M10A_SHOWROOM_STAND:
    case TORIKO4_M10A_VOZI_ROOM_FRONT_STAND:
    case CMN_SNEAK_WANDERING_STAND: return Answer(bb, S::CMN_ENEMY_STAND);
    case CMN_ENEMY_STAND_TURN:
    case TORIKO_JIDOU_M04A_RYOKAN_WATER_STAND: return Answer(bb, S::CMN_ENEMY_STAND_TURN);
    case GROUND_APPEAR: return AnswerTimed(bb, S::GROUND_APPEAR, kGroundAppearTime);
    case TORIKO_STAND: return Answer(bb, S::EV_STAND);
    case TORIKO_JIDOU_STAND:
        // The request stays pending: every decision answers it again.
        RequestState(bb, S::EV_JIDOU_STAND, kJidouStandTime);
        return Act::kBehaviorSuccess;
    case TORIKO_WARP_WATER_GRAPPLE:
        bb.GetInt(KeysBC::Mode) = TorikoMode::TORIKO_COMBAT_MODE;
        bb.GetFloat(KeysBC::MoveDistance) = kEventWaterGrappleDistance;
        bb.GetFloat(KeysBC::MoveAngle) = 0.0f;
        return AnswerTimed(bb, S::EV_WARP_WATER_GRAPPLE, kEventWaterGrappleTime);
    case TORIKO_DOWN_STAND:
    case TORIKO_JIDOU_M08A_MYIGM_ANAAKI_DOWN_STAND: return Answer(bb, S::EV_DOWN_STAND);
    case TEST_TORIKO_MOVE_TO_POSITION: return Answer(bb, S::TEST_EV_MOVE_TO_POSITION);
    case TORIKO_FUJOU: return AnswerInCombat(bb, S::EV_FUJOU);
    case TORIKO_CRAWL_UP: return AnswerInCombat(bb, S::EV_UP_YUKASHITA);
    case CMN_ENEMY_WARP_APPEAR: {
        const float distance = Draw(kAppearDistance);
        RequestEventWarp(bb, distance, Draw(kAppearAngle));
        macro = -1;
        return Act::kBehaviorSuccess;
    }
    case CMN_ENEMY_WARP_BACK_APPEAR:
        RequestEventWarp(bb, kNearAppearDistance, kBackAppearAngle);
        macro = -1;
        return Act::kBehaviorSuccess;
    case CMN_ENEMY_WARP_SURPRISE_APPEAR:
        RequestEventWarp(bb, kNearAppearDistance, 0.0f);
        macro = -1;
        return Act::kBehaviorSuccess;
    case TORIKO_HAND_GROUND: return Answer(bb, S::EV_HAND_GROUND);
    case TORIKO_WALK_BATTLE_IN: return AnswerTimed(bb, S::EVENT_WALK_BATTLE_IN, kWalkBattleInTime);
    case TORIKO_WALL_HAND_BATTLE: return AnswerInCombat(bb, S::EV_WALL_HAND_BATTLE);
    case TORIKO_JIDOU_M03A_JYUKA_RIVET_TEMANEKI: return Answer(bb, S::JIDOU_M03A_JYUKA_RIVET_TEMANEKI);
    case TORIKO_JIDOU_M08A_HITAN_WATER_FLOAT: return Answer(bb, S::JIDOU_M08A_HITAN_WATER_FLOAT);
    case TORIKO3_M10A_SHOWROOM_WALK:
    case TORIKO3_M10A_TO_VOZI_ROOM_WALK: return Answer(bb, S::EV_M10A_SHOWROOM_WALK);
    case TORIKO_EVENT_WALK:
        bb.GetVector(KeysBC::MoveTargetPosition) = bb.GetVector(KeysBC::ActTargetPosition);
        return Answer(bb, S::TORIKO_EVENT_WALK);
    case CMN_SNEAK_WANDERING_WALK: return Answer(bb, S::CMN_SNEAK_WANDERING_WALK);
    case CMN_SNEAK_WANDERING_LOOK: return Answer(bb, S::CMN_SNEAK_WANDERING_LOOK);
    case CMN_SNEAK_WATCHMOVE_TURN: return Answer(bb, S::CMN_SNEAK_WATCHMOVE_TURN);
    case CMN_SNEAK_WATCHMOVE_WALK: return Answer(bb, S::CMN_SNEAK_WATCHMOVE_WALK);
    case CMN_SNEAK_WATCHMOVE_WARP: {
        const float distance = Draw(kWatchWarpDistance);
        SetWarp(bb, distance, Draw(kWatchWarpAngle));
        return Answer(bb, S::CMN_SNEAK_WATCHMOVE_WARP);
    }
    case CMN_SNEAK_DAMAGE_STUN: return Answer(bb, S::CMN_SNEAK_DAMAGE_STUN);
    case TORIKO_EV_TUTO_LOCKON: return AnswerMode(bb, TorikoMode::TORIKO_TUTO_LOCKON_MODE);
    default: macro = -1; return Act::kBehaviorFailure;
    }
}

int32_t Initialize::Run(Bb& bb)
{
    RequestState(bb, TorikoState::INIT, kStartTime);
    bb.GetInt(KeysBC::ActionCounter) = kStartActionCounter;
    bb.GetInt(KeysBC::ActionRepeatCount) = 0;
    bb.GetInt(KeysBC::ModeCounter) = 0;
    bb.GetInt(KeysBC::Mode) = TorikoMode::TORIKO_PROWL_MODE;
    bb.GetInt(KeysBC::ElapsedFrames) = kStartElapsedFrames;
    bb.GetInt(KeysBC::FramesSinceWarp) = 0;
    return Act::kBehaviorSuccess;
}

int32_t PAD_CONTROL::Run(Bb& bb)
{
    int32_t result = TorikoState::STAND;
    if (IsPadActionHeld(kPadActionB))
        result = bb.GetInt(KeysBC::MoveState);
    const int32_t modifier = HeldPadModifier();
    int32_t& macro = bb.GetInt(KeysBC::ActMacro);
    if (IsPadActionHeld(kPadWarpAction)) {
        if (modifier == 0) {
            result = TorikoState::EV_FUJOU;
            macro = kPadRivetMacro;
        } else if (modifier == 1) {
            macro = kPadFloatMacro;
        } else if (modifier == kPadModifierNone) {
            // The walk test goes through the decision tree's EVENT node.
            if (bb.GetInt(KeysBC::MoveState) == TorikoState::TEST_EV_MOVE_TO_POSITION)
                return Act::kBehaviorSuccess;
            macro = TorikoMacro::TEST_TORIKO_MOVE_TO_POSITION;
            bb.GetVector(KeysBC::ActTargetPosition) = kPadWalkGoal;
            return Act::kBehaviorFailure;
        } else {
            result = TorikoState::WARP_RANDOM;
            if (IsPadActionPressed(kPadWarpAction)) {
                bb.GetFloat(KeysBC::MoveDistance) = Draw(kWarpDistance);
                bb.GetFloat(KeysBC::MoveAngle) = Draw(kWarpAngle);
            }
        }
    } else if (IsPadActionHeld(kPadGrappleAction)) {
        constexpr int32_t kRow[] = {TorikoState::DOWN_GRAPPLE, TorikoState::MOVE_BACK, TorikoState::DAMAGE_REACTION_L2};
        if (modifier == kPadModifierNone)
            macro = TorikoMacro::TORIKO_CHANGE_STATE_COMBAT;
        else
            result = kRow[modifier];
    } else {
        PadTurnOrAttack(&result);
    }
    RequestState(bb, result, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::TORIKO_ComBehavior
