// TADASUME under pad control: pad 0's first held action of 9-12 picks a
// row group, the first held of 15, 8, 6, 16 the row's state. A plain state
// has no time limit of its own (MoveTime 0), so the pad decides again every
// frame; a warp attack starts only when it is not the running state (three
// passes, 100 s), so holding the buttons lets it run. Nothing held stands.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "act/group_c/tadasume/tadasume_leaves.h"
#include "act/group_c/tadasume/tadasume_names.h"
#include "act/tree_context.h"

namespace CharacterAct::TADASUME_ComBehavior {
namespace {

constexpr int32_t kTadaGroupActions[] = {9, 10, 11, 12};
constexpr int32_t kTadaRowActions[] = {15, 8, 6, 16};
constexpr int32_t kTadaGroupCount = 4;
constexpr int32_t kTadaRowCount = 4;
// A warp attack asked by the pad: its passes and time limit.
constexpr int32_t kPadWarpPasses = 3;
constexpr float kPadWarpAttackTime = 100.0f;

// By group, the states for 15, 8, 6, 16 held and then for none of them.
constexpr int32_t kTadaPadRows[kTadaGroupCount][kTadaRowCount + 1] = {
    {TadaState::CLOSE_BOX, TadaState::DEAD_REACTION, TadaState::MOVE_TO_TARGET, TadaState::ATTACK,
     TadaState::MOVE_TO_TARGET},
    {TadaState::WARP_RANDOM, TadaState::DAMAGE_REACTION, TadaState::MIRROR_ATTACK, TadaState::DOWN_FACE_GRAPPLE,
     TadaState::MOVE_BACK},
    {TadaState::MOVE_LEFT, TadaState::WARP_ATTACK1, TadaState::WARP_ATTACK2, TadaState::DOWN_CHEST_GRAPPLE,
     TadaState::MOVE_LEFT},
    {TadaState::MOVE_RIGHT, TadaState::WARP_ATTACK3, TadaState::WARP_ATTACK4, TadaState::STAND_GRAPPLE,
     TadaState::MOVE_RIGHT},
};

bool IsWarpAttack(int32_t s) { return s >= TadaState::WARP_ATTACK1 && s <= TadaState::WARP_ATTACK4; }

}  // namespace

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    const int32_t group = FirstHeldPadAction(kTadaGroupActions, kTadaGroupCount);
    const int32_t state = group == kTadaGroupCount
                              ? TadaState::STAND
                              : kTadaPadRows[group][FirstHeldPadAction(kTadaRowActions, kTadaRowCount)];
    if (IsWarpAttack(state)) {
        if (blackboard.GetInt(KeysBC::MoveState) != state) {
            PairTree::RequestState(blackboard, state, kPadWarpAttackTime);
            blackboard.GetInt(KeysBC::RepeatCount) = kPadWarpPasses;
        }
        return Act::kBehaviorSuccess;
    }
    if (state == TadaState::WARP_RANDOM)
        PairTree::RequestPadWarpPlacement(blackboard);
    PairTree::RequestState(blackboard, state, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::TADASUME_ComBehavior
