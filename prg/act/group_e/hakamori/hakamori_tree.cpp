// The shape of HAKAMORI's combat tree and its COMBAT_MODE subtree, and its
// builder. Every node is made with weight 1 (the long band's children with
// their build weights); a node that cannot be allocated is left out with
// its subtree (and counted), and the range selectors keep what they built
// by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_builders.h"
#include "act/group_e/hakamori/hakamori_move_root.h"
#include "act/group_e/hakamori/hakamori_names.h"
#include "act/group_e/hakamori/hakamori_nodes.h"
#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::HAKAMORI_ComBehavior {
namespace {

// A composite with one child of each class C, in order.
template <class T, class... C>
T* AddOverEach(Act::CompositeBehaviorNode* parent)
{
    T* node = AddRoleChild<T>(parent);
    if (node != nullptr)
        (AddRoleChild<C>(node), ...);
    return node;
}

// A range selector whose children, in order, are its roles 0, 1, ...
template <class T, class... C>
T* AddBand(Act::CompositeBehaviorNode* parent)
{
    T* node = AddRoleChild<T>(parent);
    if (node != nullptr) {
        int32_t role = 0;
        (node->SetRole(role++, AddRoleChild<C>(node)), ...);
    }
    return node;
}

struct HakamoriNodes {
    using ComRoot = Root;
    using MoveRoot = HAKAMORI_MoveBehavior::Root;
    using Initialize = HAKAMORI_ComBehavior::Initialize;
    using PadRoot = PadControl;

    static void BuildCom(Root* root) { BuildRootTree(root); }
    static void BuildPad(PadControl* pad)
    {
        if (pad == nullptr)
            return;
        // A large hit still wins over the pad.
        AddRoleChild<DAMAGE_REACTION_L>(pad);
        AddRoleChild<PAD_CONTROL>(pad);
    }
};

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddRoleChild<EVENT>(root);
    AddRoleChild<CHECK_STATUS>(root);
    AddRoleChild<KINDAN_DEAD>(root);
    AddRoleChild<CDATK_STATE_CHECK>(root);
    AddRoleChild<DEAD_REACTION>(root);
    AddRoleChild<STAFF_WARP_TRANSITION>(root);
    AddRoleChild<STAFF_WARP>(root);
    AddRoleChild<REVIVE_WAIT_LOOP>(root);
    AddRoleChild<REVIVE_WAIT>(root);
    AddRoleChild<MORROW_REACTION>(root);
    AddRoleChild<DAMAGE_REACTION_L>(root);
    AddRoleChild<DAMAGE_REACTION_S>(root);
    AddOverEach<DAMAGE_REACTION_TRANSITION, DAMAGE_MOVE_SIDE>(root);
    AddRoleChild<DASH_ATTACK_CALL_WAIT>(root);
    AddOverEach<DASH_ATTACK_CALL_TRANSITION, DASH_ATTACK>(root);
    AddRoleChild<FIRE_SET_CALL_WAIT>(root);
    AddOverEach<FIRE_SET_CALL_TRANSITION, FIRE_SET>(root);
    AddOverEach<KNOCK_GROUND_TRANSITION, FIRE_SET, KNOCK_WARP>(root);
    AddOverEach<WARP_TRANSITION, STAND>(root);
    AddRoleChild<MOVE_SLIDE_TRANSITION>(root);
    AddRoleChild<REVIVE_MEMBER_WARP_TRANSITION>(root);
    AddRoleChild<OVERLAP_CHECK>(root);
    AddRoleChild<REVIVE_MEMBER_WARP>(root);
    AddRoleChild<SAFE_WARP>(root);
    AddRoleChild<BUDDY_GRAPPLE>(root);
    BuildCombatModeTree(AddRoleChild<COMBAT_MODE>(root));
    AddRoleChild<STAND>(root);
}

void BuildCombatModeTree(COMBAT_MODE* combat)
{
    if (combat == nullptr)
        return;
    AddOverEach<TURN_ACTION, TURN_LEFT, TURN_RIGHT>(combat);
    AddRoleChild<MOVE_BACK>(combat);
    AddRoleChild<DASH_ATTACK_CALL>(combat);
    AddRoleChild<FIRE_SET_CALL>(combat);
    BuildLongRangeTree(AddRoleChild<LONG_RANGE_ACTION>(combat));
    AddBand<MIDDLE_RANGE_ACTION, KNOCK_GROUND, MOVE_TO_TARGET, MOVE_SLIDE_LEFT, MOVE_SLIDE_RIGHT, SHOOT, DASH_ATTACK>(
        combat);
    AddRoleChild<DOWN_ATTACK>(combat);
    AddBand<SHORT_RANGE_ACTION, ATTACK, MOVE_SLIDE_LEFT, MOVE_SLIDE_RIGHT, KNOCK_GROUND>(combat);
    AddRoleChild<MOVE_TO_TARGET>(combat);
}

void BuildLongRangeTree(LONG_RANGE_ACTION* range)
{
    if (range == nullptr)
        return;
    // The build weights; the band's Run rewrites them.
    constexpr int32_t kKnockWeight = 25;
    constexpr int32_t kWalkWeight = 15;
    constexpr int32_t kFarWeight = 20;
    using R = LONG_RANGE_ACTION;
    Act::BehaviorNode* node = AddRoleChild<KNOCK_GROUND>(range);
    SetRoleWeight(node, kKnockWeight);
    range->SetRole(R::kKnockGround, node);
    node = AddRoleChild<MOVE_TO_TARGET>(range);
    SetRoleWeight(node, kWalkWeight);
    range->SetRole(R::kMoveToTarget, node);
    node = AddOverEach<MOVE_WARP, FRONT_MOVE_WARP, BACK_MOVE_WARP>(range);
    SetRoleWeight(node, kFarWeight);
    range->SetRole(R::kMoveWarp, node);
    node = AddRoleChild<SHOOT>(range);
    SetRoleWeight(node, kFarWeight);
    range->SetRole(R::kShoot, node);
    node = AddRoleChild<DASH_ATTACK>(range);
    SetRoleWeight(node, kFarWeight);
    range->SetRole(R::kDashAttack, node);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<HakamoriNodes>(
        memory, StoryActor::StoryActorLists{ActListA(), ActListB(), HakamoriMacroNames(), HakamoriModeNames(),
                                            HakamoriMoveModeNames()});
}

}  // namespace CharacterAct::HAKAMORI_ComBehavior
