// The shape of YOMIBITO's combat tree and its two mode subtrees, and its
// builder. Every node is made with weight 1 (ATTACK_TRANSITION's children
// excepted); a node that cannot be allocated is left out with its subtree
// (and counted), and the weighting composites keep what they built by role.
#include <type_traits>

#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_builders.h"
#include "act/group_e/yomibito/yomibito_move_root.h"
#include "act/group_e/yomibito/yomibito_names.h"
#include "act/group_e/yomibito/yomibito_nodes.h"
#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::YOMIBITO_ComBehavior {
namespace {

template <class T>
T* Make(Act::CompositeBehaviorNode* parent);

// A composite with one child of each class C, in order.
template <class T, class... C>
T* AddOver(Act::CompositeBehaviorNode* parent)
{
    T* node = AddRoleChild<T>(parent);
    if (node != nullptr)
        (Make<C>(node), ...);
    return node;
}

// A node with the children its class always has.
template <class T>
T* Make(Act::CompositeBehaviorNode* parent)
{
    if constexpr (std::is_same_v<T, TURN>)
        return AddOver<TURN, TURN_LEFT, TURN_RIGHT>(parent);
    else if constexpr (std::is_same_v<T, MOVE_WARP>)
        return AddOver<MOVE_WARP, FRONT_MOVE_WARP, FAST_FRONT_MOVE_WARP, BACK_MOVE_WARP>(parent);
    else if constexpr (std::is_same_v<T, LONG_RANGE_ACTION>)
        return AddOver<LONG_RANGE_ACTION, WARP_RANDOM>(parent);
    else
        return AddRoleChild<T>(parent);
}

// A weighting composite whose children, in order, are its roles 0, 1, ...
template <class T, class... C>
T* AddWeighing(Act::CompositeBehaviorNode* parent)
{
    T* node = AddRoleChild<T>(parent);
    if (node != nullptr) {
        int32_t role = 0;
        (node->SetRole(role++, Make<C>(node)), ...);
    }
    return node;
}

void AddRootReactions(Root* root)
{
    AddWeighing<DAMAGE_REACTION_S, STAND_GRAPPLE, FAST_TO_TARGET, PUT_ATTACK, MASKED_ATTACK, ATTACK>(root);
    AddWeighing<FAST_MOVE_TRANSITION, ATTACK, PUT_ATTACK, MASKED_ATTACK, STAND_GRAPPLE_WARP, STAND>(root);
    AddWeighing<MOVE_BACK_ATTACK_TRANSITION, STAND_GRAPPLE, FAST_TO_TARGET, PUT_ATTACK>(root);
    AddOver<STAND_GRAPPLE_WARP_TRANSITION, STAND_GRAPPLE>(root);
    if (auto* attack = AddRoleChild<ATTACK_TRANSITION>(root)) {
        // The weights it was built with; it never runs.
        constexpr int32_t kBackWeight = 30;
        constexpr int32_t kBackAttackWeight = 30;
        constexpr int32_t kFastWeight = 40;
        SetRoleWeight(AddRoleChild<MOVE_BACK>(attack), kBackWeight);
        SetRoleWeight(AddRoleChild<MOVE_BACK_ATTACK>(attack), kBackAttackWeight);
        SetRoleWeight(AddRoleChild<FAST_TO_TARGET>(attack), kFastWeight);
    }
    AddOver<WARP_TRANSITION, WARP_STAND>(root);
}

// The nodes both modes start their fight with, after the mask sequence.
void AddCommonModeHead(Act::CompositeBehaviorNode* mode)
{
    Make<TURN>(mode);
    Make<DOWN_MOVE_WARP>(mode);
    Make<DOWN_GRAPPLE>(mode);
    Make<MOVE_BACK>(mode);
    Make<LONG_RANGE_ACTION>(mode);
}

struct YomibitoNodes {
    using ComRoot = Root;
    using MoveRoot = YOMIBITO_MoveBehavior::Root;
    using Initialize = YOMIBITO_ComBehavior::Initialize;
    using PadRoot = PadControl;

    static void BuildCom(Root* root) { BuildRootTree(root); }
    static void BuildPad(PadControl* pad)
    {
        if (pad != nullptr)
            AddRoleChild<PAD_CONTROL>(pad);
    }
};

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddRoleChild<EVENT>(root);
    AddRoleChild<GRASP>(root);
    AddOver<BUDDY_GRASP_TRANSITION, BUDDY_TO_SAFE>(root);
    AddRoleChild<CHECK_STATUS>(root);
    AddRoleChild<DAMAGE_REACTION_L>(root);
    AddRoleChild<DEAD_REACTION>(root);
    AddRootReactions(root);
    AddRoleChild<SAFE_WARP>(root);
    AddRoleChild<BUDDY_GRAPPLE>(root);
    BuildFaceModeTree(AddRoleChild<FACE_MODE>(root));
    MakeMaskMode(root);
    AddRoleChild<STAND>(root);
}

void BuildFaceModeTree(FACE_MODE* face)
{
    if (face == nullptr)
        return;
    AddOver<WARP_GET_MASK_TRANSITION, EQUIP_MASK>(face);
    Make<WARP_RANDOM_GET_MASK>(face);
    Make<WAIT_STAND>(face);
    AddCommonModeHead(face);
    AddWeighing<FACE_MIDDLE_RANGE_ACTION, MOVE_TO_TARGET, FAST_TO_TARGET, STAND, PUT_ATTACK, MOVE_WARP, WARP_RANDOM,
                STAND_GRAPPLE_WARP, STAND_GRAPPLE>(face);
    AddWeighing<FACE_SHORT_RANGE_ACTION, MOVE_TO_TARGET, ATTACK, MASKED_ATTACK, MOVE_BACK_ATTACK, STAND, MOVE_WARP,
                WARP_RANDOM, STAND_GRAPPLE_WARP, STAND_GRAPPLE>(face);
    Make<MOVE_TO_TARGET>(face);
}

MASK_MODE* MakeMaskMode(Act::CompositeBehaviorNode* parent)
{
    MASK_MODE* mask = AddRoleChild<MASK_MODE>(parent);
    if (mask == nullptr)
        return nullptr;
    AddCommonModeHead(mask);
    AddWeighing<MASK_MIDDLE_RANGE_ACTION, MOVE_TO_TARGET, FAST_TO_TARGET, STAND, PUT_ATTACK, MOVE_WARP, WARP_RANDOM,
                STAND_GRAPPLE>(mask);
    AddWeighing<MASK_SHORT_RANGE_ACTION, MOVE_TO_TARGET, ATTACK, MASKED_ATTACK, MOVE_BACK_ATTACK, STAND, MOVE_WARP,
                WARP_RANDOM, STAND_GRAPPLE>(mask);
    Make<MOVE_TO_TARGET>(mask);
    return mask;
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<YomibitoNodes>(
        memory, StoryActor::StoryActorLists{ActListA(), ActListB(), YomibitoMacroNames(), YomibitoModeNames(),
                                            YomibitoModeNames()});
}

}  // namespace CharacterAct::YOMIBITO_ComBehavior
