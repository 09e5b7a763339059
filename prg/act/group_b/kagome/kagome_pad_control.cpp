// KAGOME under pad control: pad 0's held direction action (game actions 9
// to 12) picks the column, the first held modifier action the row; with no
// direction held KAGOME stands. The request has no time limit of its own
// (MoveTime 0), so the pad decides again every frame.
#include <iterator>

#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_b/kagome/kagome_node_steps.h"
#include "act/group_bc_keys.h"
#include "act/tree_context.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// The direction actions, one column each.
constexpr int32_t kColumnActions[] = {9, 10, 11, 12};
constexpr int32_t kColumnCount = static_cast<int32_t>(std::size(kColumnActions));
// The modifier actions, one row each, asked top to bottom.
constexpr int32_t kRowActions[] = {16, 14, 15, 8, 6};
constexpr int32_t kRowCount = static_cast<int32_t>(std::size(kRowActions));
// The row of the forced-mode actions (action 6).
constexpr int32_t kModeRow = 4;
static_assert(kRowActions[kModeRow] == 6);

// The state per modifier row and direction column; the last row is a
// direction held with no modifier (FirstHeldPadAction's `count`).
constexpr int32_t kPadStates[][kColumnCount] = {
    {KagomeState::ATTACK, KagomeState::DASH_ATTACK, KagomeState::LIE_GRAPPLE, KagomeState::UPSIDEDOWN_GRAPPLE},
    {KagomeState::STAND, KagomeState::WARP_RANDOM, KagomeState::WARP_LIE_GRAPPLE, KagomeState::WARP_UPSIDEDOWN_GRAPPLE},
    {KagomeState::MOVE_UP, KagomeState::MOVE_DOWN, KagomeState::TURN_LEFT, KagomeState::TURN_RIGHT},
    {KagomeState::DEAD_REACTION, KagomeState::DAMAGE_REACTION, KagomeState::WRITHE, KagomeState::WARP_DISTURB},
    {KagomeState::STAND, KagomeState::STAND, KagomeState::STAND, KagomeState::STAND},
    {KagomeState::MOVE_TO_TARGET, KagomeState::MOVE_BACKWARD, KagomeState::MOVE_LEFT, KagomeState::MOVE_RIGHT},
};
static_assert(std::size(kPadStates) == kRowCount + 1, "one row per modifier and one for none");

}  // namespace

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    int32_t state = KagomeState::STAND;
    const int32_t column = FirstHeldPadAction(kColumnActions, kColumnCount);
    if (column < kColumnCount) {
        const int32_t row = FirstHeldPadAction(kRowActions, kRowCount);
        state = kPadStates[row][column];
        // Action 6 with the first two directions: the pain macro, or the savage mode.
        if (row == kModeRow && column == 0)
            blackboard.GetInt(KeysBC::ActMacro) = KagomeMacro::KAGOME_KINDAN;
        else if (row == kModeRow && column == 1)
            blackboard.GetInt(KeysBC::Mode) = KagomeMode::SAVAGE;
    }
    RequestState(blackboard, state, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KAGOME_ComBehavior
