// The shape of NURE_MIKO's decision tree. Composites are made with priority
// 1, leaves with weight 1 unless a weight is given; a node that cannot be
// allocated is left out with its subtree (and counted), and the weighting
// composites keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_c/nure_miko/nure_miko_behavior.h"
#include "act/group_c/nure_miko/nure_miko_leaves.h"
#include "act/group_c/nure_miko/nure_miko_node_steps.h"
#include "act/group_c/nure_miko/nure_miko_selectors.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {
namespace {

// The two halves of the follow-up after an attack, and each dance's share.
constexpr int32_t kAttackFollowUpHalf = 50;
constexpr int32_t kKaguraShare = 10;

template <class T>
T* Add(Act::CompositeBehaviorNode* parent, int32_t weight = kBuiltWeight)
{
    return AddRoleChild<T>(parent, weight);
}

// Makes a selector of type T under `parent` and its one child of type C.
template <class T, class C>
void AddWithChild(Act::CompositeBehaviorNode* parent)
{
    if (auto* node = Add<T>(parent))
        Add<C>(node);
}

void AddFollowUps(Root* root)
{
    AddWithChild<KAGURA_TRANSITION, KAGURA_WARP>(root);
    AddWithChild<KAGURA_WARP_TRANSITION, KAGURA_STAND>(root);
    if (auto* stand = Add<KAGURA_STAND_TRANSITION>(root)) {
        Add<KAGURA_ATTACK>(stand);
        Add<KAGURA_GRAPPLE>(stand);
    }
    if (auto* attack = Add<ATTACK_TRANSITION>(root)) {
        Add<WARP_RANDOM>(attack, kAttackFollowUpHalf);
        Add<MOVE_BACK>(attack, kAttackFollowUpHalf);
    }
    AddWithChild<WARP_TRANSITION, STAND>(root);
}

Act::BehaviorNode* AddKaguraRandom(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<KAGURA_RANDOM>(parent);
    if (node != nullptr) {
        Add<KAGURA_A>(node, kKaguraShare);
        Add<KAGURA_B>(node, kKaguraShare);
        Add<KAGURA_C>(node, kKaguraShare);
    }
    return node;
}

}  // namespace

void BuildCombatModeTree(COMBAT_MODE* combat)
{
    if (combat == nullptr)
        return;
    if (auto* turn = Add<TURN>(combat)) {
        Add<TURN_LEFT>(turn);
        Add<TURN_RIGHT>(turn);
    }
    Add<DOWN_GRAPPLE>(combat);
    Add<MOVE_BACK>(combat);
    AddWithChild<LONG_RANGE_ACTION, WARP_RANDOM>(combat);
    if (auto* s = Add<MIDDLE_RANGE_ACTION>(combat)) {
        using R = MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kMoveWarp, Add<MOVE_WARP>(s));
        s->SetRole(R::kMoveToTargetSlide, Add<MOVE_TO_TARGET_SLIDE>(s));
        s->SetRole(R::kKaguraRandom, AddKaguraRandom(s));
        s->SetRole(R::kAttack, Add<ATTACK>(s));
    }
    if (auto* s = Add<SHORT_RANGE_ACTION>(combat)) {
        using R = SHORT_RANGE_ACTION;
        s->SetRole(R::kAttack, Add<ATTACK>(s));
        s->SetRole(R::kStandGrapple, Add<STAND_GRAPPLE>(s));
        s->SetRole(R::kPushAttack, Add<PUSH_ATTACK>(s));
    }
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    Add<EVENT>(root);
    Add<GRASP>(root);
    AddWithChild<BUDDY_GRASP_TRANSITION, BUDDY_TO_SAFE>(root);
    Add<CHECK_STATUS>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<DEAD_REACTION>(root);
    Add<DAMAGE_REACTION_S>(root);
    AddFollowUps(root);
    AddWithChild<LOCKON_REACT, SHOW_EYE>(root);
    Add<SAFE_WARP>(root);
    Add<BUDDY_GRAPPLE>(root);
    BuildCombatModeTree(Add<COMBAT_MODE>(root));
    Add<MOVE_WARP>(root);
    Add<MOVE_TO_TARGET>(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
