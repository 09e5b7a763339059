// TOBIORI_K's builder and the shape of its combat tree. Every node is made
// with weight 1 except MIDDLE_RANGE_ACTION's children (90 and 10); a node
// that cannot be allocated is left out with its subtree (and counted), and
// the weighting composites keep what they built by role. Under pad control
// the two large damage reactions come after GRASP and before PAD_CONTROL.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_builders.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_set_builder.h"
#include "act/group_f/tobiori_k/tobiori_k_tree_nodes.h"
#include "act/group_f/tobiori_k_shared_nodes.h"

namespace CharacterAct::TOBIORI_K_ComBehavior {
namespace {

// MIDDLE_RANGE_ACTION's chances: mostly the back-off, now and then the collapse.
constexpr int32_t kMiddleMoveAwayWeight = 90;
constexpr int32_t kMiddleBreakdownWeight = 10;

template <class T, class... Args>
T* AddK(Act::CompositeBehaviorNode* parent, Args... args)
{
    return AddRoleChild<T>(parent, args...);
}

template <class Gate, class Child>
void AddGate(Root* root)
{
    if (auto* gate = AddK<Gate>(root))
        AddK<Child>(gate);
}

void AddEventAndStatusK(Root* root)
{
    if (auto* event = AddK<EVENT>(root)) {
        AddK<CHECK_EVENT_BEGIN>(event);
        AddK<GRASP>(event);
        AddK<CHECK_EVENT_END>(event);
    }
    AddK<GRASP>(root);
    AddGate<BUDDY_GRASP_TRANSITION, BUDDY_TO_SAFE>(root);
    AddK<CHECK_STATUS>(root);
}

void AddReactionsK(Root* root)
{
    AddK<MORROW_REACTION_GROUND>(root);
    AddK<DAMAGE_REACTION_L_GROUND>(root);
    AddK<DEAD_REACTION_GROUND>(root);
    AddK<DEAD_REACTION_FLYING>(root);
    AddK<MORROW_REACTION_FLYING>(root);
    AddK<DAMAGE_REACTION_L_FLYING>(root);
    if (auto* small = AddK<DAMAGE_REACTION_S>(root)) {
        if (auto* counter = AddK<DAMAGE_COUNTER>(small)) {
            AddK<LOOK_BACK_WARP_ATTACK>(counter);
            AddK<BREAKDOWN>(counter);
        }
    }
}

void AddTransitionsK(Root* root)
{
    AddK<DOWN_GRAPPLE>(root);
    AddGate<WARP_TRANSITION, DROP_GRAPPLE>(root);
    AddGate<MOVE_AWAY_TRANSITION, BREAKDOWN>(root);
    AddGate<BREAKDOWN_TRANSITION, KEEP_ABOVE>(root);
    AddGate<RISE_ABOVE_TRANSITION, KEEP_ABOVE>(root);
    AddGate<KEEP_ABOVE_TRANSITION, DROP_GRAPPLE>(root);
    AddGate<ATTACK_TRANSITION_1, TURN_RIGHT_AWAY>(root);
    AddGate<ATTACK_TRANSITION_2, RISE_ABOVE>(root);
    if (auto* drop = AddK<DROP_TRANSITION>(root)) {
        drop->SetRole(DROP_TRANSITION::kCrouch, AddK<CROUCH>(drop));
        drop->SetRole(DROP_TRANSITION::kStandUp, AddK<STANDUP>(drop));
    }
    if (auto* turn = AddK<MOVE_TURN_AWAY>(root)) {
        AddK<TURN_LEFT_AWAY>(turn);
        AddK<TURN_RIGHT_AWAY>(turn);
    }
}

void AddRangeActionsK(Root* root)
{
    if (auto* near = AddK<SHORT_RANGE_ACTION>(root)) {
        near->SetRole(SHORT_RANGE_ACTION::kStandGrapple, AddK<STAND_GRAPPLE>(near));
        near->SetRole(SHORT_RANGE_ACTION::kMoveAway, AddK<MOVE_AWAY>(near));
    }
    if (auto* middle = AddK<MIDDLE_RANGE_ACTION>(root)) {
        AddK<MOVE_AWAY>(middle, kMiddleMoveAwayWeight);
        AddK<BREAKDOWN>(middle, kMiddleBreakdownWeight);
    }
    AddGate<LONG_RANGE_ACTION, BREAKDOWN>(root);
}

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupF::GroupFNodes<Root, TOBIORI_K_MoveBehavior::Root, Initialize, PadControl, GRASP,
                                      DAMAGE_REACTION_L_GROUND, DAMAGE_REACTION_L_FLYING, PAD_CONTROL>;
    return GroupF::BuildGroupFSet<Nodes>(memory, GroupF::kTobioriK);
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddEventAndStatusK(root);
    AddReactionsK(root);
    AddTransitionsK(root);
    AddK<SAFE_WARP>(root);
    AddK<BUDDY_GRAPPLE>(root);
    AddRangeActionsK(root);
    AddK<STAND>(root);
}

}  // namespace CharacterAct::TOBIORI_K_ComBehavior
