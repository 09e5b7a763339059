// TOBIORI_G's builder and the shape of its combat tree. Every node is made
// with weight 1; a node that cannot be allocated is left out with its
// subtree (and counted), and the weighting composites keep what they built
// by role. Under pad control the two large damage reactions come before
// PAD_CONTROL.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_builders.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_set_builder.h"
#include "act/group_f/tobiori_g/tobiori_g_tree_nodes.h"
#include "act/group_f/tobiori_g_shared_nodes.h"

namespace CharacterAct::TOBIORI_G_ComBehavior {
namespace {

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

void AddEventAndStatus(Root* root)
{
    if (auto* event = Add<EVENT>(root)) {
        Add<CHECK_EVENT_BEGIN>(event);
        Add<GRASP>(event);
        Add<CHECK_EVENT_END>(event);
    }
    Add<GRASP>(root);
    if (auto* buddy = Add<BUDDY_GRASP_TRANSITION>(root))
        Add<BUDDY_TO_SAFE>(buddy);
    Add<CHECK_STATUS>(root);
}

void AddReactions(Root* root)
{
    Add<DEAD_REACTION_GROUND>(root);
    Add<MORROW_REACTION_GROUND>(root);
    Add<DAMAGE_REACTION_L_GROUND>(root);
    Add<DEAD_REACTION_FLYING>(root);
    Add<MORROW_REACTION_FLYING>(root);
    Add<DAMAGE_REACTION_L_FLYING>(root);
    if (auto* small = Add<DAMAGE_REACTION_S>(root)) {
        if (auto* counter = Add<DAMAGE_COUNTER>(small)) {
            if (auto* far = Add<LONG_RANGE_COUNTER>(counter))
                Add<BREAKDOWN>(far);
            if (auto* near = Add<SHORT_RANGE_COUNTER>(counter))
                Add<SPEEDUP_GRAPPLE>(near);
        }
    }
}

void AddTransitions(Root* root)
{
    Add<RESET_WARP>(root);
    Add<DOWN_GRAPPLE>(root);
    if (auto* node = Add<BREAKDOWN_TRANSITION>(root))
        Add<WARP_ABOVE>(node);
    if (auto* node = Add<WARP_ABOVE_TRANSITION>(root))
        Add<KEEP_ABOVE>(node);
    if (auto* node = Add<KEEP_ABOVE_TRANSITION>(root))
        Add<DROP_ATTACK>(node);
    if (auto* topple = Add<TOPPLE_TRANSITION>(root)) {
        topple->SetRole(TOPPLE_TRANSITION::kWarpAbove, Add<WARP_ABOVE>(topple));
        topple->SetRole(TOPPLE_TRANSITION::kStandUp, Add<STANDUP>(topple));
        topple->SetRole(TOPPLE_TRANSITION::kStand, Add<STAND>(topple));
    }
}

void AddRangeActions(Root* root)
{
    if (auto* far = Add<LONG_RANGE_ACTION>(root)) {
        auto* turn = Add<MOVE_TURN>(far);
        if (turn != nullptr) {
            Add<TURN_LEFT>(turn);
            Add<TURN_RIGHT>(turn);
            Add<STAND>(turn);
        }
        far->SetRole(LONG_RANGE_ACTION::kMoveTurn, turn);
        far->SetRole(LONG_RANGE_ACTION::kMoveFront, Add<MOVE_FRONT>(far));
        far->SetRole(LONG_RANGE_ACTION::kMovePushed, Add<MOVE_PUSHED>(far));
        far->SetRole(LONG_RANGE_ACTION::kBreakdown, Add<BREAKDOWN>(far));
        far->SetRole(LONG_RANGE_ACTION::kMovePushedFake, Add<MOVE_PUSHED_FAKE>(far));
    }
    if (auto* near = Add<SHORT_RANGE_ACTION>(root))
        Add<SPEEDUP_GRAPPLE>(near);
}

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupF::GroupFNodes<Root, TOBIORI_G_MoveBehavior::Root, Initialize, PadControl,
                                      DAMAGE_REACTION_L_GROUND, DAMAGE_REACTION_L_FLYING, PAD_CONTROL>;
    return GroupF::BuildGroupFSet<Nodes>(memory, GroupF::kTobioriG);
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddEventAndStatus(root);
    AddReactions(root);
    AddTransitions(root);
    Add<SAFE_WARP>(root);
    Add<BUDDY_GRAPPLE>(root);
    AddRangeActions(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::TOBIORI_G_ComBehavior
