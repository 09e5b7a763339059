// NURE_MIKO under pad control: pad 0's held actions pick a move state.
// Action 9 picks a kagura dance (or the slide advance), action 10 an attack
// (or the back-off), the modifiers 8, 6 and 15 which one, asked in that
// order; action 6 alone keeps the current state, nothing held stands. The
// request has no time limit of its own (MoveTime 0), so the pad decides
// again every frame.
#include <iterator>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_leaves.h"
#include "act/group_c/nure_miko/nure_miko_names.h"
#include "act/group_c/nure_miko/nure_miko_node_steps.h"
#include "act/tree_context.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {
namespace {

// The column actions, and the modifiers in the order they are asked.
constexpr int32_t kDanceAction = 9;
constexpr int32_t kAttackAction = 10;
constexpr int32_t kModifierB = 6;
constexpr int32_t kModifiers[] = {8, kModifierB, 15};
constexpr int32_t kModifierCount = static_cast<int32_t>(std::size(kModifiers));

// A column's state per modifier held (in kModifiers' order), then with none.
using PadColumn = int32_t[kModifierCount + 1];
constexpr PadColumn kDanceColumn{NureState::KAGURA_A, NureState::KAGURA_B, NureState::KAGURA_C,
                                 NureState::NURE_MIKO_JIDOU_M06A_JYUKA_SLIDE_ADVANCE};
constexpr PadColumn kAttackColumn{NureState::ATTACK, NureState::STAND_GRAPPLE, NureState::PUSH_ATTACK,
                                  NureState::MOVE_BACK};

int32_t PickInColumn(const PadColumn& column) { return column[FirstHeldPadAction(kModifiers, kModifierCount)]; }

}  // namespace

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    int32_t state = IsPadActionHeld(kModifierB) ? blackboard.GetInt(KeysBC::MoveState) : NureState::STAND;
    if (IsPadActionHeld(kDanceAction))
        state = PickInColumn(kDanceColumn);
    else if (IsPadActionHeld(kAttackAction))
        state = PickInColumn(kAttackColumn);
    RequestState(blackboard, state, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
