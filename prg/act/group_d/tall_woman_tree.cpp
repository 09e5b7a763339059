// The shape of the TALL_WOMAN's decision tree and its builder. Every node is
// made with value 1; the two range selectors rewrite their children's
// weights before every pick. All priorities are equal, so the priority
// selectors try their children in push order.
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"
#include "act/group_d/tall_woman_behavior.h"
#include "act/group_d/tall_woman_move_root.h"

namespace CharacterAct::TALL_WOMAN_ComBehavior {
namespace {

// The children of the root and of the combat mode, reserved at once.
constexpr uint32_t kRootChildren = 11;
constexpr uint32_t kCombatChildren = 6;

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

void AddTransitions(Root* root)
{
    if (auto* afterGrasp = Add<GRASP_TRANSITION>(root))
        Add<WARP_RANDOM>(afterGrasp);
    if (auto* afterWarp = Add<WARP_TRANSITION>(root))
        Add<STAND>(afterWarp);
}

void AddCombatMode(Root* root)
{
    auto* combat = Add<COMBAT_MODE>(root);
    if (combat == nullptr)
        return;
    combat->Reserve(kCombatChildren);
    if (auto* reset = Add<RESET_RANGE_ACTION>(combat))
        Add<RESET_WARP_RANDOM>(reset);
    if (auto* longRange = Add<LONG_RANGE_ACTION>(combat))
        Add<MOVE_TO_TARGET>(longRange);
    if (auto* turn = Add<TURN_ACTION>(combat)) {
        Add<TURN_LEFT>(turn);
        Add<TURN_RIGHT>(turn);
    }
    if (auto* middle = Add<MIDDLE_RANGE_ACTION>(combat)) {
        middle->SetRole(MIDDLE_RANGE_ACTION::kMoveToTarget, Add<MOVE_TO_TARGET>(middle));
        middle->SetRole(MIDDLE_RANGE_ACTION::kStand, Add<STAND>(middle));
        middle->SetFixedWeights();
    }
    if (auto* shortRange = Add<SHORT_RANGE_ACTION>(combat)) {
        shortRange->SetRole(SHORT_RANGE_ACTION::kAttack, Add<ATTACK>(shortRange));
        shortRange->SetRole(SHORT_RANGE_ACTION::kGrapple, Add<GRAPPLE>(shortRange));
    }
    // Too close, or nothing else passed: warp away.
    Add<WARP_RANDOM>(combat);
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    root->Reserve(kRootChildren);
    Add<EVENT>(root);
    Add<GRASP>(root);
    Add<CHECK_STATUS>(root);
    Add<DEAD_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<DAMAGE_REACTION_S>(root);
    AddTransitions(root);
    Add<SAFE_WARP>(root);
    AddCombatMode(root);
    Add<STAND>(root);
}

void BuildPadTree(PadControl* pad) { GroupD::BuildPadTreeOf<DAMAGE_REACTION_L, PAD_CONTROL>(pad); }

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupD::KindNodes<Root, TALL_WOMAN_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree, &BuildPadTree>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kTallWoman);
}

}  // namespace CharacterAct::TALL_WOMAN_ComBehavior
