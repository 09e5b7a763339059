// MUSUBIME under pad control: pad 0's first held action of 9-12 picks a
// row group, the first held of 15, 8, 6, 16 the row; a row either requests
// a move state (no time limit of its own, so the pad decides again every
// frame) or posts an act macro and fails, so that the decision tree turns
// the macro into its state in the same pass. Nothing held stands.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/musubime/musubime_leaves.h"
#include "act/group_c/musubime/musubime_names.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "act/tree_context.h"

namespace CharacterAct::MUSUBIME_ComBehavior {
namespace {

constexpr int32_t kMusuGroupActions[] = {9, 10, 11, 12};
constexpr int32_t kMusuRowActions[] = {15, 8, 6, 16};
constexpr int32_t kMusuGroupCount = 4;
constexpr int32_t kMusuRowCount = 4;

// A row's effect: a macro to post (>= 0, the Run fails), or a state with
// the shot pattern it sets (-1 none).
struct PadRow {
    int32_t macro;
    int32_t state;
    int32_t variant;
};
constexpr PadRow Macro(int32_t macro) { return PadRow{macro, -1, -1}; }
constexpr PadRow Go(int32_t state, int32_t variant = -1) { return PadRow{-1, state, variant}; }

// By group, the rows for 15, 8, 6, 16 held and then for none of them.
constexpr PadRow kMusuPadRows[kMusuGroupCount][kMusuRowCount + 1] = {
    {Macro(MusuMacro::HAKOGRASP_CLOSER), Go(MusuState::SHOOT1, 0), Go(MusuState::SHOOT1, 1),
     Go(MusuState::SHOOT1, 2), Macro(MusuMacro::HAKOGRASP_ST)},
    {Go(MusuState::WARP_RANDOM), Go(MusuState::DAMAGE_REACTION), Go(MusuState::MIRROR_ATTACK),
     Go(MusuState::DOWN_FACE_GRAPPLE), Macro(MusuMacro::HAKOGRASP_STOP)},
    {Go(MusuState::MOVE_LEFT), Go(MusuState::STAND), Go(MusuState::TURN_LEFT), Go(MusuState::DOWN_CHEST_GRAPPLE),
     Macro(MusuMacro::HAKOGRASP_SLIDE_L)},
    {Go(MusuState::MOVE_RIGHT), Go(MusuState::STAND), Go(MusuState::TURN_RIGHT), Go(MusuState::STAND_GRAPPLE),
     Macro(MusuMacro::HAKOGRASP_SLIDE_R)},
};

}  // namespace

int32_t PAD_CONTROL::Run(Act::Blackboard& blackboard)
{
    const int32_t group = FirstHeldPadAction(kMusuGroupActions, kMusuGroupCount);
    if (group == kMusuGroupCount) {
        PairTree::RequestState(blackboard, MusuState::STAND, 0.0f);
        return Act::kBehaviorSuccess;
    }
    const PadRow& row = kMusuPadRows[group][FirstHeldPadAction(kMusuRowActions, kMusuRowCount)];
    if (row.macro >= 0) {
        blackboard.GetInt(KeysBC::ActMacro) = row.macro;
        return Act::kBehaviorFailure;
    }
    if (row.variant >= 0)
        blackboard.GetInt(KeysBC::ActionVariant) = row.variant;
    if (row.state == MusuState::WARP_RANDOM)
        PairTree::RequestPadWarpPlacement(blackboard);
    PairTree::RequestState(blackboard, row.state, 0.0f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::MUSUBIME_ComBehavior
