// The shape of the child ghosts' decision trees and their builders. Every
// priority is 1, so each priority selector tries its children in push
// order; the weights of a random selector are equal (10 under the two
// reaction transitions, 1 elsewhere). The kinds differ in four places: the
// countdown call wait's place under the root, OVERLAP_CHECK (none in
// GIRL_G), ATTACK in BOY_K's attack transition and the girls' height reset
// heading the combat mode.
#include <cstdint>

#include "act/ghost_tree_helpers.h"
#include "act/group_d/child_ghost/boy_k_behavior.h"
#include "act/group_d/child_ghost/girl_g_behavior.h"
#include "act/group_d/child_ghost/girl_k_behavior.h"
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"

namespace CharacterAct::ChildGhost {
namespace {

// The weight of each child of the two reaction transitions.
constexpr int32_t kReactionWeight = 10;
// The root's children: BOY_K and GIRL_K 27, GIRL_G (no OVERLAP_CHECK) 26;
// the combat mode's: BOY_K 8, the girls 9 (the height reset first).
constexpr uint32_t kRootChildren = 27;
constexpr uint32_t kCombatChildren = 8;

template <class K>
constexpr bool kIsBoyK = K::kConstants.lists == GroupD::Kind::kBoyK;
template <class K>
constexpr bool kHasOverlapCheck = K::kConstants.lists != GroupD::Kind::kGirlG;

template <template <class> class T, class K>
T<K>* AddChild(Act::CompositeBehaviorNode* parent, int32_t value = 1)
{
    return AddRoleChild<T<K>>(parent, value);
}

template <class K>
void AddCountdownTransitions(Root<K>* root)
{
    if (auto* call = AddChild<COUNTDOWN_ATTACK_CALL_TRANSITION, K>(root))
        AddChild<COUNTDOWN_ATTACK_WARP, K>(call);
    if (auto* warp = AddChild<COUNTDOWN_ATTACK_WARP_TRANSITION, K>(root)) {
        AddChild<COUNTDOWN_ATTACK_FEINT_STAND, K>(warp);
        AddChild<COUNTDOWN_ATTACK_STAND, K>(warp);
    }
    if (auto* stand = AddChild<COUNTDOWN_ATTACK_STAND_TRANSITION, K>(root)) {
        AddChild<COUNTDOWN_ATTACK_MOVE1, K>(stand);
        AddChild<COUNTDOWN_ATTACK_MOVE2, K>(stand);
        AddChild<COUNTDOWN_ATTACK_MOVE3, K>(stand);
        AddChild<COUNTDOWN_ATTACK_MOVE4, K>(stand);
    }
    if (auto* move = AddChild<COUNTDOWN_ATTACK_MOVE_TRANSITION, K>(root))
        AddChild<COUNTDOWN_ATTACK_SUCCESS, K>(move);
}

// The transitions after a reaction, an attack, a warp, a stopped approach
// and a side step.
template <class K>
void AddFollowUps(Root<K>* root)
{
    if (auto* damage = AddChild<DAMAGE_REACTION_TRANSITION, K>(root)) {
        AddChild<MOVE_LEFT, K>(damage, kReactionWeight);
        AddChild<MOVE_RIGHT, K>(damage, kReactionWeight);
    }
    if (auto* attack = AddChild<ATTACK_TRANSITION, K>(root)) {
        AddChild<MOVE_LEFT, K>(attack, kReactionWeight);
        AddChild<MOVE_RIGHT, K>(attack, kReactionWeight);
        AddChild<MOVE_BACK, K>(attack, kReactionWeight);
        if constexpr (kIsBoyK<K>)
            AddChild<ATTACK, K>(attack, kReactionWeight);
    }
    if (auto* warp = AddChild<WARP_TRANSITION, K>(root))
        AddChild<STAND, K>(warp);
    if (auto* stop = AddChild<MOVE_TO_TARGET_STOP_TRANSITION, K>(root))
        AddChild<MOVE_BACK2, K>(stop);
    if (auto* side = AddChild<MOVE_SIDE_TRANSITION, K>(root)) {
        if (auto* turn = AddChild<SIDE_MOVE_TURN, K>(side)) {
            AddChild<SIDE_TURN_LEFT, K>(turn);
            AddChild<SIDE_TURN_RIGHT, K>(turn);
        }
        AddChild<STAND, K>(side);
    }
}

template <class K>
void AddCombatMode(Root<K>* root)
{
    auto* combat = AddChild<COMBAT_MODE, K>(root);
    if (combat == nullptr)
        return;
    combat->Reserve(kIsBoyK<K> ? kCombatChildren : kCombatChildren + 1);
    if constexpr (!kIsBoyK<K>) {
        if (auto* reset = AddChild<RESET_RANGE_ACTION, K>(combat))
            AddChild<WARP_RANDOM, K>(reset);
    }
    AddChild<DOWN_GRAPPLE, K>(combat);
    AddChild<DOWN_MOVE_WARP, K>(combat);
    AddChild<MOVE_BACK, K>(combat);
    if (auto* turn = AddChild<MOVE_TURN, K>(combat)) {
        AddChild<TURN_LEFT, K>(turn);
        AddChild<TURN_RIGHT, K>(turn);
    }
    AddChild<COUNTDOWN_ATTACK_CALL, K>(combat);
    if (auto* longRange = AddChild<LONG_RANGE_ACTION, K>(combat)) {
        AddChild<LONG_WARP_RANDOM, K>(longRange);
        AddChild<MOVE_TO_TARGET_SHORT, K>(longRange);
    }
    if (auto* middle = AddChild<MIDDLE_RANGE_ACTION, K>(combat)) {
        middle->SetRole(MiddleRole::kApproach, AddChild<MOVE_TO_TARGET, K>(middle));
        middle->SetRole(MiddleRole::kLeft, AddChild<MOVE_LEFT, K>(middle));
        middle->SetRole(MiddleRole::kRight, AddChild<MOVE_RIGHT, K>(middle));
        middle->SetRole(MiddleRole::kStand, AddChild<STAND, K>(middle));
        middle->SetRole(MiddleRole::kStop, AddChild<MOVE_TO_TARGET_STOP, K>(middle));
        middle->SetRole(MiddleRole::kApproachAttack, AddChild<MOVE_TO_TARGET_ATTACK, K>(middle));
    }
    if (auto* shortRange = AddChild<SHORT_RANGE_ACTION, K>(combat)) {
        shortRange->SetRole(ShortRole::kApproach, AddChild<MOVE_TO_TARGET, K>(shortRange));
        shortRange->SetRole(ShortRole::kAttack, AddChild<ATTACK, K>(shortRange));
        shortRange->SetRole(ShortRole::kStand, AddChild<STAND, K>(shortRange));
    }
}

}  // namespace

template <class K>
void BuildRootTree(Root<K>* root)
{
    if (root == nullptr)
        return;
    root->Reserve(kHasOverlapCheck<K> ? kRootChildren : kRootChildren - 1);
    if (auto* miniGame = AddChild<MINI_GAME, K>(root)) {
        AddChild<MINI_GAME_CHECK_STATUS, K>(miniGame);
        AddChild<ZARNE_KAKURENBO, K>(miniGame);
    }
    AddChild<EVENT, K>(root);
    AddChild<GRASP, K>(root);
    if (auto* buddy = AddChild<BUDDY_GRASP_TRANSITION, K>(root))
        AddChild<BUDDY_TO_SAFE, K>(buddy);
    AddChild<CHECK_STATUS, K>(root);
    AddChild<CDATK_STATE_CHECK, K>(root);
    AddChild<DAMAGE_REACTION_L, K>(root);
    AddChild<DEAD_REACTION, K>(root);
    AddChild<DAMAGE_REACTION_S, K>(root);
    AddChild<DOWN_COUNTER, K>(root);
    AddChild<DOWN_TRANSITION, K>(root);
    AddCountdownTransitions(root);
    // BOY_K waits for the countdown call before the follow-ups, the girls after them.
    if constexpr (kIsBoyK<K>)
        AddChild<COUNTDOWN_ATTACK_CALL_WAIT, K>(root);
    AddFollowUps(root);
    if constexpr (!kIsBoyK<K>)
        AddChild<COUNTDOWN_ATTACK_CALL_WAIT, K>(root);
    if constexpr (kHasOverlapCheck<K>)
        AddChild<OVERLAP_CHECK, K>(root);
    AddChild<SAFE_WARP, K>(root);
    AddChild<BUDDY_GRAPPLE, K>(root);
    AddCombatMode(root);
    if (auto* fallback = AddChild<WARP_OR_STAND, K>(root)) {
        AddChild<WARP_RANDOM, K>(fallback);
        AddChild<STAND, K>(fallback);
    }
    AddChild<STAND, K>(root);
}

// A strong hit still reacts under pad control; then pad 0 chooses.
template <class K>
void BuildPadTree(PadControl<K>* pad)
{
    GroupD::BuildPadTreeOf<DAMAGE_REACTION_L<K>, PAD_CONTROL<K>>(pad);
}

template <class K>
Character::ActMacroDataBehavior* BuildChildBehavior(void* memory)
{
    using Nodes = GroupD::KindNodes<Root<K>, MoveRoot<K>, Initialize<K>, PadControl<K>, &BuildRootTree<K>,
                                    &BuildPadTree<K>>;
    return GroupD::BuildKind<Nodes>(memory, K::kConstants.lists);
}

}  // namespace CharacterAct::ChildGhost

namespace CharacterAct::BOY_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory) { return ChildGhost::BuildChildBehavior<Kind>(memory); }
}  // namespace CharacterAct::BOY_K_ComBehavior
namespace CharacterAct::GIRL_G_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory) { return ChildGhost::BuildChildBehavior<Kind>(memory); }
}  // namespace CharacterAct::GIRL_G_ComBehavior
namespace CharacterAct::GIRL_K_ComBehavior {
Character::ActMacroDataBehavior* BuildBehavior(void* memory) { return ChildGhost::BuildChildBehavior<Kind>(memory); }
}  // namespace CharacterAct::GIRL_K_ComBehavior
