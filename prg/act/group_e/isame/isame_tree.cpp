// The shape of ISAME's combat tree, and its builder. Every node is made
// with weight 1 unless the range selectors give another; a node that
// cannot be allocated is left out with its subtree (and counted), and the
// weighting composites keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_builders.h"
#include "act/group_e/isame/isame_move_root.h"
#include "act/group_e/isame/isame_names.h"
#include "act/group_e/isame/isame_nodes.h"
#include "act/group_e/isame/isame_union_nodes.h"
#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::ISAME_ComBehavior {
namespace {

template <class T>
T* AddIsame(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

// A composite with one child of class C.
template <class T, class C>
T* AddIsameOver(Act::CompositeBehaviorNode* parent)
{
    T* node = AddIsame<T>(parent);
    if (node != nullptr)
        AddIsame<C>(node);
    return node;
}

void AddEventsAndModes(Root* root)
{
    if (auto* event = AddIsame<EVENT>(root)) {
        AddIsame<CHECK_EVENT_BEGIN>(event);
        AddIsame<GRASP>(event);
        AddIsame<CHECK_EVENT_END>(event);
    }
    AddIsame<GRASP>(root);
    AddIsameOver<BUDDY_GRASP_TRANSITION, BUDDY_TO_SAFE>(root);
    AddIsame<BOB_UNION_MODE>(root);
    AddIsame<BOB_SUMMON_MODE>(root);
    if (auto* bos = AddIsame<BOS_SUMMON_MODE>(root)) {
        AddIsame<CHECK_STATUS>(bos);
        AddIsame<BOS_SUMMON_DAMAGE_REACTION>(bos);
        AddIsame<BOS_SUMMON_WATER_GRAPPLE>(bos);
    }
    CHECK_UNION_BEHAVIOR::BuildChildren(AddIsame<CHECK_UNION_BEHAVIOR>(root));
}

void AddReactions(Root* root)
{
    AddIsame<CHECK_STATUS>(root);
    AddIsame<DAMAGE_REACTION_X3>(root);
    AddIsame<MORROW_REACTION>(root);
    AddIsame<DAMAGE_REACTION_L>(root);
    AddIsame<DEAD_REACTION>(root);
    AddIsame<DAMAGE_REACTION_S>(root);
}

void AddFollowUps(Root* root)
{
    AddIsameOver<WARP_TRANSITION, STAND>(root);
    if (auto* dive = AddIsame<DIVE_TRANSITION>(root)) {
        dive->SetRole(DIVE_TRANSITION::kWaterGrapple, AddIsame<WATER_GRAPPLE>(dive));
        dive->SetRole(DIVE_TRANSITION::kWaterAppear, AddIsame<WATER_APPEAR>(dive));
    }
    AddIsameOver<CHECK_RESET_WARP, WARP_RANDOM>(root);
    AddIsame<SAFE_WARP>(root);
    if (auto* after = AddIsame<ATTACK_TRANSITION>(root)) {
        after->SetRole(ATTACK_TRANSITION::kWarpRandom, AddIsame<WARP_RANDOM>(after));
        after->SetRole(ATTACK_TRANSITION::kMoveBack, AddIsame<MOVE_BACK>(after));
    }
    AddIsame<OVERLAP_CHECK>(root);
    AddIsame<DOWN_GRAPPLE>(root);
    AddIsame<BUDDY_GRAPPLE>(root);
    if (auto* turn = AddIsame<TURN>(root)) {
        AddIsame<TURN_LEFT>(turn);
        AddIsame<TURN_RIGHT>(turn);
    }
    AddIsame<MOVE_UP>(root);
    AddIsame<MOVE_DOWN>(root);
}

void AddRanges(Root* root)
{
    MakeShortRangeAction(root);
    MIDDLE_RANGE_ACTION::BuildChildren(AddIsame<MIDDLE_RANGE_ACTION>(root));
    LONG_RANGE_ACTION::BuildChildren(AddIsame<LONG_RANGE_ACTION>(root));
}

struct IsameNodes {
    using ComRoot = Root;
    using MoveRoot = ISAME_MoveBehavior::Root;
    using Initialize = ISAME_ComBehavior::Initialize;
    using PadRoot = PadControl;

    static void BuildCom(Root* root) { BuildRootTree(root); }
    static void BuildPad(PadControl* pad)
    {
        if (pad == nullptr)
            return;
        // A grasp and a large hit still win over the pad.
        AddIsame<GRASP>(pad);
        AddIsame<DAMAGE_REACTION_L>(pad);
        AddIsame<PAD_CONTROL>(pad);
    }
};

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddEventsAndModes(root);
    AddReactions(root);
    AddFollowUps(root);
    AddRanges(root);
    AddIsame<STAND>(root);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<IsameNodes>(
        memory, StoryActor::StoryActorLists{ActListA(), ActListB(), IsameMacroNames(), IsameModeNames(), IsameModeNames()});
}

}  // namespace CharacterAct::ISAME_ComBehavior
