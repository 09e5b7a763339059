// The shape of KUBITSURI_G's combat tree. Every node is made with weight 1
// but the search's children (0, 30, 70); a node that cannot be allocated is
// left out with its subtree (and counted), and the weighting composites
// keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/kubitsuri_g/kubitsuri_g_nodes.h"
#include "act/group_f/kubitsuri_g_shared_nodes.h"

namespace CharacterAct::KUBITSURI_G_ComBehavior {
namespace {

// The search's weights as built (its Run sets them again).
constexpr int32_t kSearchPlayerWeight = 0;
constexpr int32_t kMoveRandomWeight = 30;
constexpr int32_t kSearchStandWeight = 70;

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

template <class T>
T* AddWeighted(Act::CompositeBehaviorNode* parent, int32_t weight)
{
    T* node = Add<T>(parent);
    if (node != nullptr)
        node->SetPriority(weight);
    return node;
}

Act::BehaviorNode* AddMoveWarp(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<GROUND_MOVE_WARP>(parent);
    if (node != nullptr) {
        Add<GROUND_FRONT_MOVE_WARP>(node);
        Add<GROUND_BACK_MOVE_WARP>(node);
    }
    return node;
}

void AddEventAndStatus(Root* root)
{
    Add<GRASP>(root);
    if (auto* buddy = Add<BUDDY_GRASP_TRANSITION>(root))
        Add<BUDDY_TO_SAFE>(buddy);
    if (auto* event = Add<EVENT>(root)) {
        Add<CHECK_EVENT_BEGIN>(event);
        Add<GRASP>(event);
        Add<CHECK_EVENT_END>(event);
    }
    Add<CHECK_STATUS>(root);
}

void AddReactions(Root* root)
{
    Add<HANGED_DEAD_REACTION>(root);
    Add<GROUND_MORROW_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<GROUND_DEAD_REACTION>(root);
    if (auto* shot = Add<DAMAGE_REACTION_S>(root)) {
        if (auto* counter = Add<GROUND_COUNTER_ATTACK>(shot)) {
            using R = GROUND_COUNTER_ATTACK;
            counter->SetRole(R::kChoke, Add<CHOKING_GRAPPLE>(counter));
            counter->SetRole(R::kDropAttack, Add<GROUND_DROP_ATTACK>(counter));
            counter->SetRole(R::kDash, Add<HANGED_DASH_ATTACK>(counter));
        }
    }
    if (auto* t = Add<DAMAGE_TRANSITION>(root))
        Add<CHANCE>(t);
    Add<WARP_TRANSITION>(root);
    Add<SAFE_WARP>(root);
    Add<BUDDY_GRAPPLE>(root);
}

void AddSearchMode(Root* root)
{
    auto* mode = Add<SEARCH_MODE>(root);
    if (mode == nullptr)
        return;
    Add<GROUND_RESET_WARP>(mode);
    if (auto* s = Add<SEARCH_ACTION>(mode)) {
        using R = SEARCH_ACTION;
        auto* search = AddWeighted<SEARCH_PLAYER>(s, kSearchPlayerWeight);
        if (search != nullptr)
            Add<LOOK_AROUND>(search);
        s->SetRole(R::kSearchPlayer, search);
        s->SetRole(R::kMoveRandom, AddWeighted<GROUND_MOVE_RANDOM>(s, kMoveRandomWeight));
        s->SetRole(R::kStand, AddWeighted<STAND>(s, kSearchStandWeight));
    }
    Add<STAND>(mode);
}

void AddGroundMode(Root* root)
{
    auto* mode = Add<GROUND_MODE>(root);
    if (mode == nullptr)
        return;
    Add<GROUND_DOWN_GRAPPLE>(mode);
    if (auto* t = Add<GROUND_ATTACK_TRANSITION>(mode)) {
        using R = GROUND_ATTACK_TRANSITION;
        t->SetRole(R::kMoveBack, Add<GROUND_MOVE_BACK>(t));
        t->SetRole(R::kMoveWarp, AddMoveWarp(t));
        t->SetRole(R::kWarpRandom, Add<WARP_RANDOM>(t));
    }
    if (auto* s = Add<GROUND_SHORT_RANGE_ACTION>(mode)) {
        using R = GROUND_SHORT_RANGE_ACTION;
        s->SetRole(R::kAttack, Add<GROUND_ATTACK>(s));
        s->SetRole(R::kChoke, Add<CHOKING_GRAPPLE>(s));
        s->SetRole(R::kMoveBack, Add<GROUND_MOVE_BACK>(s));
        s->SetRole(R::kMoveWarp, AddMoveWarp(s));
    }
    if (auto* s = Add<GROUND_MIDDLE_RANGE_ACTION>(mode)) {
        using R = GROUND_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<GROUND_MOVE_TO_TARGET>(s));
        s->SetRole(R::kMoveBack, Add<GROUND_MOVE_BACK>(s));
        s->SetRole(R::kDropAttack, Add<GROUND_DROP_ATTACK>(s));
        s->SetRole(R::kDash, Add<HANGED_DASH_ATTACK>(s));
        s->SetRole(R::kMoveWarp, AddMoveWarp(s));
        s->SetRole(R::kDropFake, Add<WARP_DROP_FAKE>(s));
    }
    if (auto* s = Add<GROUND_LONG_RANGE_ACTION>(mode)) {
        using R = GROUND_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<GROUND_MOVE_TO_TARGET>(s));
        s->SetRole(R::kStand, Add<STAND>(s));
        s->SetRole(R::kImmediateDash, Add<HANGED_DASH_ATTACK_IMMEDIATE>(s));
        s->SetRole(R::kDropAttack, Add<GROUND_DROP_ATTACK>(s));
        s->SetRole(R::kDash, Add<HANGED_DASH_ATTACK>(s));
        s->SetRole(R::kMoveWarp, AddMoveWarp(s));
        s->SetRole(R::kDropFake, Add<WARP_DROP_FAKE>(s));
    }
    Add<STAND>(mode);
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddEventAndStatus(root);
    AddReactions(root);
    AddSearchMode(root);
    AddGroundMode(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::KUBITSURI_G_ComBehavior
