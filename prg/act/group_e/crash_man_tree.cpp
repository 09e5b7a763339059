// The shape of CRASH_MAN's combat tree, and its builder. Every node is made
// with weight 1; a node that cannot be allocated is left out with its
// subtree (and counted), and the weighting composites keep what they built
// by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_e/crash_man_move_root.h"
#include "act/group_e/crash_man_names.h"
#include "act/group_e/crash_man_nodes.h"
#include "act/group_e/group_e_builders.h"
#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::CRASH_MAN_ComBehavior {
namespace {

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

// A composite with one child of class C.
template <class T, class C>
T* AddOver(Act::CompositeBehaviorNode* parent)
{
    T* node = Add<T>(parent);
    if (node != nullptr)
        Add<C>(node);
    return node;
}

void AddEventAndGrasp(Root* root)
{
    if (auto* event = Add<EVENT>(root)) {
        Add<CHECK_EVENT_BEGIN>(event);
        Add<GRASP>(event);
        Add<CHECK_EVENT_END>(event);
    }
    Add<GRASP>(root);
    AddOver<BUDDY_GRASP_TRANSITION, BUDDY_TO_SAFE>(root);
}

void AddReactions(Root* root)
{
    Add<CHECK_STATUS>(root);
    Add<DEAD_REACTION>(root);
    Add<MORROW_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    if (auto* small = Add<DAMAGE_REACTION_S>(root))
        AddOver<DAMAGE_COUNTER, DASH_CLOSE>(small);
    Add<GRASP_TRANSITION>(root);
    Add<DOWN_GRAPPLE>(root);
}

void AddFollowUps(Root* root)
{
    AddOver<CHECK_RESET_WARP, WARP_RANDOM>(root);
    if (auto* warp = Add<WARP_TRANSITION>(root)) {
        warp->SetRole(WARP_TRANSITION::kStand, Add<STAND>(warp));
        warp->SetRole(WARP_TRANSITION::kSurprizeLegsGrapple, Add<SURPRIZE_LEGS_GRAPPLE>(warp));
    }
    AddOver<PAIN_TRANSITION, WARP_RANDOM>(root);
    AddOver<LOCKED_COUNTER, DASH_CLOSE>(root);
    Add<SAFE_WARP>(root);
    Add<BUDDY_GRAPPLE>(root);
    if (auto* turn = Add<MOVE_TURN>(root)) {
        Add<TURN_LEFT>(turn);
        Add<TURN_RIGHT>(turn);
    }
}

void AddRanges(Root* root)
{
    if (auto* s = Add<SHORT_RANGE_ACTION>(root)) {
        Add<CLIMB_GRAPPLE>(s);
        Add<LEGS_GRAPPLE>(s);
        Add<TURN_WARP>(s);
    }
    if (auto* s = Add<MIDDLE_RANGE_ACTION>(root)) {
        using R = MIDDLE_RANGE_ACTION;
        s->SetRole(R::kDashClose, Add<DASH_CLOSE>(s));
        s->SetRole(R::kMoveFrontFast, Add<MOVE_FRONT_FAST>(s));
        s->SetRole(R::kLegsGrapple, Add<LEGS_GRAPPLE>(s));
        s->SetRole(R::kAttackWarp, Add<ATTACK_WARP>(s));
        s->SetRole(R::kTurnWarp, Add<TURN_WARP>(s));
    }
    if (auto* s = Add<LONG_RANGE_ACTION>(root)) {
        using R = LONG_RANGE_ACTION;
        s->SetRole(R::kDashClose, Add<DASH_CLOSE>(s));
        s->SetRole(R::kMoveFrontFast, Add<MOVE_FRONT_FAST>(s));
        s->SetRole(R::kMoveFront, Add<MOVE_FRONT>(s));
        s->SetRole(R::kAttackWarp, Add<ATTACK_WARP>(s));
        s->SetRole(R::kTurnWarp, Add<TURN_WARP>(s));
    }
}

struct CrashManNodes {
    using ComRoot = Root;
    using MoveRoot = CRASH_MAN_MoveBehavior::Root;
    using Initialize = CRASH_MAN_ComBehavior::Initialize;
    using PadRoot = PadControl;

    static void BuildCom(Root* root) { BuildRootTree(root); }
    static void BuildPad(PadControl* pad)
    {
        if (pad == nullptr)
            return;
        // A large hit still wins over the pad.
        Add<DAMAGE_REACTION_L>(pad);
        Add<PAD_CONTROL>(pad);
    }
};

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddEventAndGrasp(root);
    AddReactions(root);
    AddFollowUps(root);
    AddRanges(root);
    Add<STAND>(root);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    // List B is list A; no move mode list.
    const StoryActor::NameList acts = ActListA();
    return StoryActor::BuildStoryActor<CrashManNodes>(
        memory, StoryActor::StoryActorLists{acts, acts, CrashManMacroNames(), CrashManModeNames()});
}

}  // namespace CharacterAct::CRASH_MAN_ComBehavior
