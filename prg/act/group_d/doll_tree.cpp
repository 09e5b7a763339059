// The shape of the DOLL's decision tree and its builder. Every node is made
// with value 1 (the standing seizure's weight is rewritten before every
// pick); all priorities are equal, so the priority selectors try their
// children in push order.
#include "act/group_d/doll_behavior.h"
#include "act/group_d/doll_move_root.h"
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"

namespace CharacterAct::DOLL_ComBehavior {
namespace {

// The children of the root and of the combat mode, reserved at once.
constexpr uint32_t kRootChildren = 12;
constexpr uint32_t kCombatChildren = 5;

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

void AddEventMode(Root* root)
{
    if (auto* event = Add<EVENT_DOLL_WALK_ATTACK_MODE>(root)) {
        Add<EV_CHECK_STATUS>(event);
        Add<EV_DEAD_REACTION>(event);
        Add<EV_STAND_GRAPPLE>(event);
        Add<EV_MOVE_TO_TARGET>(event);
    }
}

void AddCombatMode(Root* root)
{
    auto* combat = Add<COMBAT_MODE>(root);
    if (combat == nullptr)
        return;
    combat->Reserve(kCombatChildren);
    if (auto* reset = Add<RESET_RANGE_ACTION>(combat))
        Add<WARP_RANDOM>(reset);
    Add<DOWN_GRAPPLE>(combat);
    if (auto* longRange = Add<LONG_RANGE_ACTION>(combat))
        Add<MOVE_TO_TARGET>(longRange);
    if (auto* shortRange = Add<SHORT_RANGE_ACTION>(combat))
        shortRange->SetRole(SHORT_RANGE_ACTION::kStandGrapple, Add<STAND_GRAPPLE>(shortRange));
    Add<STAND>(combat);
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    root->Reserve(kRootChildren);
    Add<EVENT>(root);
    AddEventMode(root);
    Add<INSTANT_DEAD_REACTION>(root);
    Add<GRASP>(root);
    Add<CHECK_STATUS>(root);
    Add<DEAD_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<DAMAGE_REACTION_S>(root);
    Add<SAFE_WARP>(root);
    Add<SUMMON_STAND>(root);
    AddCombatMode(root);
    Add<STAND>(root);
}

void BuildPadTree(PadControl* pad) { GroupD::BuildPadTreeOf<DAMAGE_REACTION_L, PAD_CONTROL>(pad); }

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupD::KindNodes<Root, DOLL_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree, &BuildPadTree>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kDoll);
}

}  // namespace CharacterAct::DOLL_ComBehavior
