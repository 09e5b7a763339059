// TORIKO_EX's requests from outside: the act macros that story events and
// the tutorial post (EVENT), the start-up leaf and the pad-control leaf.
#include "character/act/blackboard.h"
#include "act/group_b/toriko_ex/toriko_ex_leaves.h"
#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "act/group_b/toriko_node_steps.h"
#include "act/group_bc_keys.h"
#include "act/tree_context.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {
namespace {

using namespace TorikoNodes;
using Bb = Act::Blackboard;
namespace Mode = TorikoExMode;

constexpr float kGroundAppearTime = 10.0f;
constexpr float kJidouStandTime = 10.0f;
constexpr float kWaterGrappleTime = 100.0f;
constexpr float kWaterGrappleDistance = 100.0f;
constexpr float kTutorialEndTime = 1.0f;
constexpr float kStartTime = 2.0f;
constexpr int32_t kPadWarpAction = 9;
constexpr int32_t kPadStandAction = 10;

}  // namespace

int32_t EVENT::Run(Bb& bb)
{
    using namespace TorikoExMacro;
    namespace S = TorikoExState;
    int32_t& macro = bb.GetInt(KeysBC::ActMacro);
    switch (macro) {
    case GROUND_APPEAR: return AnswerTimed(bb, S::GROUND_APPEAR, kGroundAppearTime);
    case TORIKO_STAND_LOOP:
    case TORIKO_EX_TUTO_STAND:
    case CMN_SNEAK_WANDERING_WALK:
    case CMN_SNEAK_WANDERING_STAND: return AnswerTimed(bb, S::EV_STAND_LOOP, kNoTimeLimit);
    case TORIKO_CHANGE_STATE_COMBAT:
        bb.GetBool(KeysBC::MoveStateFinished) = true;
        return AnswerMode(bb, Mode::TORIKO_COMBAT_MODE);
    case TORIKO_JIDOU_STAND:
        // The request stays pending: every decision answers it again.
        RequestState(bb, S::EV_JIDOU_STAND, kJidouStandTime);
        return Act::kBehaviorSuccess;
    case TORIKO_WARP_WATER_GRAPPLE:
        bb.GetFloat(KeysBC::MoveDistance) = kWaterGrappleDistance;
        bb.GetFloat(KeysBC::MoveAngle) = 0.0f;
        bb.GetInt(KeysBC::Mode) = Mode::TORIKO_COMBAT_MODE;
        return AnswerTimed(bb, S::EV_WARP_WATER_GRAPPLE, kWaterGrappleTime);
    case TORIKO_CRAWL_STAND_LOOP: return AnswerTimed(bb, S::EV_CRAWL_STAND_LOOP, kNoTimeLimit);
    case TORIKO_EX_TUTO_LOCKON: return AnswerMode(bb, Mode::TORIKO_EX_TUTO_LOCKON_MODE);
    case TORIKO_EX_TUTO_MORROW: return AnswerMode(bb, Mode::TORIKO_EX_TUTO_MORROW_MODE);
    case TORIKO_EX_TUTO_CHANCE: return AnswerMode(bb, Mode::TORIKO_EX_TUTO_CHANCE_MODE);
    case TORIKO_EX_TUTO_END:
        bb.GetInt(KeysBC::Mode) = Mode::TORIKO_COMBAT_MODE;
        return AnswerTimed(bb, S::STAND, kTutorialEndTime);
    default: macro = -1; return Act::kBehaviorFailure;
    }
}

int32_t Initialize::Run(Bb& bb)
{
    RequestState(bb, TorikoExState::INIT, kStartTime);
    bb.GetInt(KeysBC::ActionCounter) = 0;
    bb.GetInt(KeysBC::ActionRepeatCount) = 0;
    bb.GetInt(KeysBC::ModeCounter) = 0;
    bb.GetInt(KeysBC::Mode) = Mode::TORIKO_COMBAT_MODE;
    return Act::kBehaviorSuccess;
}

// Where a row posts an act macro, MoveState keeps the first step's result;
// the macro waits for the first decision without pad control.
int32_t PAD_CONTROL::Run(Bb& bb)
{
    using namespace TorikoExMacro;
    int32_t result = TorikoExState::STAND;
    if (IsPadActionHeld(kPadActionB))
        result = bb.GetInt(KeysBC::MoveState);
    const int32_t modifier = HeldPadModifier();
    int32_t& macro = bb.GetInt(KeysBC::ActMacro);
    if (IsPadActionHeld(kPadWarpAction)) {
        constexpr int32_t kDrills[] = {TORIKO_EX_TUTO_MORROW, TORIKO_EX_TUTO_CHANCE, -1, TORIKO_EX_TUTO_LOCKON};
        if (kDrills[modifier] >= 0) {
            macro = kDrills[modifier];
        } else {
            result = TorikoExState::WARP_RANDOM;
            if (IsPadActionPressed(kPadWarpAction)) {
                bb.GetFloat(KeysBC::MoveDistance) = Draw(kWarpDistance);
                bb.GetFloat(KeysBC::MoveAngle) = Draw(kWarpAngle);
            }
        }
    } else if (IsPadActionHeld(kPadStandAction)) {
        if (modifier == 0)
            macro = TORIKO_EX_TUTO_STAND;
        else if (modifier == 1)
            result = TorikoExState::MOVE_BACK;
        else if (modifier == 2)
            result = TorikoExState::DAMAGE_REACTION_L2;
        else
            macro = TORIKO_EX_TUTO_END;
    } else {
        PadTurnOrAttack(&result);
    }
    RequestState(bb, result, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
