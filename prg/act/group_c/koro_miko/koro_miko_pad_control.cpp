// KORO_MIKO under pad control: pad 0's held actions pick a scripted state
// or an act macro. Action 9 picks the macros (with 8: the broken-eyes
// scene, with 6: the turn fade-out, alone: the river float towards a fixed
// point, which with 15 is requested as a state at once); action 12 alone
// plays the broken-eyes state; action 6 keeps the current state. The
// request has no time limit of its own (MoveTime 0), so the pad decides
// again every frame.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_leaves.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "act/group_c/koro_miko/koro_miko_node_steps.h"
#include "act/tree_context.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {
namespace {

// The game actions the pad reads.
constexpr int32_t kKeepAction = 6;
constexpr int32_t kSceneAction = 8;
constexpr int32_t kMacroAction = 9;
constexpr int32_t kStateAction = 12;
constexpr int32_t kFloatAction = 15;
// Where the pad's river float drifts to.
constexpr Math::Vector4 kPadFloatTarget{5000.0f, 0.0f, 5000.0f, 0.0f};

}  // namespace

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    const bool keep = IsPadActionHeld(kKeepAction);
    int32_t state = keep ? blackboard.GetInt(KeysBC::MoveState) : KoroState::STAND;
    if (IsPadActionHeld(kMacroAction)) {
        if (IsPadActionHeld(kSceneAction)) {
            blackboard.GetInt(KeysBC::ActMacro) = KoroMacro::JYUKA_BROKEN_EYES_WITH_KILLER;
        } else if (keep) {
            blackboard.GetInt(KeysBC::ActMacro) = KoroMacro::OIRAN_POOL_TURN_RIGHT_FADEOUT;
        } else {
            blackboard.GetVector(KeysBC::ActTargetPosition) = kPadFloatTarget;
            if (!IsPadActionHeld(kFloatAction)) {
                // The macro runs through the decision tree.
                blackboard.GetInt(KeysBC::ActMacro) = KoroMacro::JYUKA_RIVER_FLOAT;
                return Act::kBehaviorFailure;
            }
            state = KoroState::JIDOU_M03A_JYUKA_RIVER_FLOAT;
        }
    } else if (IsPadActionHeld(kStateAction)) {
        const bool plain = !IsPadActionHeld(kSceneAction) && !keep && !IsPadActionHeld(kFloatAction);
        state = plain ? KoroState::KORO_MIKO_JIDOU_M06A_JYUKA_BROKEN_EYES_WITH_KILLER : KoroState::STAND;
    }
    RequestState(blackboard, state, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
