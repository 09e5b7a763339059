// YUUKON_K's builder and the shape of its combat tree: the shared event,
// status and reaction nodes, the follow-up warp after an attack, the side
// change, one mode subtree per side, and the two walks last. Every node is
// made with weight 1 (the range composites weigh their children when they
// run); a node that cannot be allocated is left out with its subtree (and
// counted), and the weighting composites keep what they built by role.
// Types 58 and 59 get this one set: no node tests the type.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/group_f_builders.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_set_builder.h"
#include "act/group_f/yuukon_k/yuukon_k_tree_nodes.h"
#include "act/group_f/yuukon_k_shared_nodes.h"

namespace CharacterAct::YUUKON_K_ComBehavior {
namespace {

template <class T>
T* AddY(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

template <class Gate, class Child>
void AddGateY(Act::CompositeBehaviorNode* parent)
{
    if (auto* gate = AddY<Gate>(parent))
        AddY<Child>(gate);
}

void AddStatusAndReactionsY(Root* root)
{
    AddY<EVENT>(root);
    AddY<GRASP>(root);
    AddGateY<BUDDY_GRASP_TRANSITION, BUDDY_TO_SAFE>(root);
    AddY<CHECK_STATUS>(root);
    AddY<DEAD_REACTION>(root);
    AddY<DAMAGE_REACTION_L>(root);
    AddY<DAMAGE_REACTION_S>(root);
    AddGateY<ATTACK_TRANSITION, WARP_RANDOM>(root);
    AddGateY<WARP_TRANSITION, STAND>(root);
    AddY<SAFE_WARP>(root);
    AddY<BUDDY_GRAPPLE>(root);
    if (auto* change = AddY<CHANGE_MODE_ACTION>(root)) {
        AddY<CHANGE_FRONT_MODE>(change);
        AddY<CHANGE_BACK_MODE>(change);
    }
}

// The three children both sides begin with: the reset warp, then the warp
// to and the grapple of a downed target.
void AddModeOpeningY(Act::CompositeBehaviorNode* mode)
{
    AddGateY<RESET_RANGE_ACTION, RESET_WARP_RANDOM>(mode);
    AddY<DOWN_MOVE_WARP>(mode);
    AddY<FRONT_DOWN_GRAPPLE>(mode);
}

void AddFrontModeY(Root* root)
{
    auto* front = AddY<FRONT_COMBAT_MODE>(root);
    if (front == nullptr)
        return;
    AddModeOpeningY(front);
    AddGateY<FRONT_LONG_RANGE_ACTION, WARP_RANDOM>(front);
    if (auto* middle = AddY<FRONT_MIDDLE_RANGE_ACTION>(front)) {
        middle->SetRole(FRONT_MIDDLE_RANGE_ACTION::kMoveToTarget, AddY<MOVE_TO_TARGET>(middle));
        middle->SetRole(FRONT_MIDDLE_RANGE_ACTION::kStand, AddY<STAND>(middle));
    }
    if (auto* near = AddY<FRONT_SHORT_RANGE_ACTION>(front)) {
        near->SetRole(FRONT_SHORT_RANGE_ACTION::kAttack, AddY<FRONT_ATTACK>(near));
        near->SetRole(FRONT_SHORT_RANGE_ACTION::kTurnAttack, AddY<FRONT_TURN_ATTACK>(near));
        near->SetRole(FRONT_SHORT_RANGE_ACTION::kGrapple, AddY<FRONT_GRAPPLE>(near));
    }
    AddY<STAND>(front);
}

void AddBackModeY(Root* root)
{
    auto* back = AddY<BACK_COMBAT_MODE>(root);
    if (back == nullptr)
        return;
    AddModeOpeningY(back);
    AddGateY<BACK_LONG_RANGE_ACTION, WARP_RANDOM>(back);
    if (auto* middle = AddY<BACK_MIDDLE_RANGE_ACTION>(back))
        middle->SetRole(BACK_MIDDLE_RANGE_ACTION::kMoveBack, AddY<MOVE_BACK>(middle));
    if (auto* near = AddY<BACK_SHORT_RANGE_ACTION>(back)) {
        near->SetRole(BACK_SHORT_RANGE_ACTION::kAttack, AddY<BACK_ATTACK>(near));
        near->SetRole(BACK_SHORT_RANGE_ACTION::kTurnAttack, AddY<BACK_TURN_ATTACK>(near));
        near->SetRole(BACK_SHORT_RANGE_ACTION::kGrapple, AddY<BACK_GRAPPLE>(near));
    }
}

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupF::GroupFNodes<Root, YUUKON_K_MoveBehavior::Root, Initialize, PadControl, DAMAGE_REACTION_L,
                                      PAD_CONTROL>;
    return GroupF::BuildGroupFSet<Nodes>(memory, GroupF::kYuukonK);
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddStatusAndReactionsY(root);
    AddFrontModeY(root);
    AddBackModeY(root);
    AddY<MOVE_TO_TARGET>(root);
    AddY<MOVE_BACK>(root);
}

}  // namespace CharacterAct::YUUKON_K_ComBehavior
