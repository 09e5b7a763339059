// The shape of HAKOME_G's combat tree. Every node is made with weight 1; a
// node that cannot be allocated is left out with its subtree (and counted),
// and the weighting composites keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/hakome_g/hakome_g_leaves.h"
#include "act/group_f/hakome_g/hakome_g_selectors.h"
#include "act/group_f/hakome_g_shared_nodes.h"

namespace CharacterAct::HAKOME_G_ComBehavior {
namespace {

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

Act::BehaviorNode* AddMoveNormal(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<MOVE_NORMAL>(parent);
    if (node != nullptr) {
        node->SetRole(MOVE_NORMAL::kMoveToTarget, Add<MOVE_TO_TARGET>(node));
        node->SetRole(MOVE_NORMAL::kMoveBack, Add<MOVE_BACK>(node));
    }
    return node;
}

Act::BehaviorNode* AddMoveSideways(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<MOVE_SIDEWAYS>(parent);
    if (node != nullptr) {
        Add<MOVE_LEFT>(node);
        Add<MOVE_RIGHT>(node);
    }
    return node;
}

Act::BehaviorNode* AddMoveUpDown(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<MOVE_UPDOWN>(parent);
    if (node != nullptr) {
        Add<MOVE_DOWN>(node);
        Add<MOVE_UP>(node);
    }
    return node;
}

void AddEventAndStatus(Root* root)
{
    if (auto* event = Add<EVENT>(root)) {
        Add<CHECK_EVENT_BEGIN>(event);
        Add<GRASP>(event);
        Add<CHECK_EVENT_END>(event);
    }
    Add<GRASP>(root);
    if (auto* buddy = Add<BUDDY_GRASP_TRANSITION>(root))
        Add<BUDDY_TO_SAFE>(buddy);
    Add<CHECK_STATUS>(root);
}

void AddReactions(Root* root)
{
    Add<DEAD_REACTION>(root);
    Add<INBOX>(root);
    Add<MORROW_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    if (auto* shot = Add<DAMAGE_REACTION_S>(root)) {
        if (auto* counter = Add<COUNTER_ATTACK>(shot)) {
            counter->SetRole(COUNTER_ATTACK::kFlyingAttackWarp, Add<FLYING_ATTACK_WARP>(counter));
            counter->SetRole(COUNTER_ATTACK::kFlyingAttack, Add<FLYING_ATTACK>(counter));
        }
        Add<WARP_RANDOM>(shot);
    }
}

void AddTransitions(Root* root)
{
    Add<GRASP_TRANSITION>(root);
    Add<FLYING_DOWN_GRAPPLE>(root);
    if (auto* rise = Add<DAMAGE_REACTION_TRANSITION>(root))
        Add<CRAWL_TO_FLYING>(rise);
    Add<WARP_TRANSITION>(root);
    if (auto* back = Add<ATTACK_TRANSITION_TO_BACK>(root))
        Add<FLYING_ATTACK_BACK>(back);
    if (auto* reset = Add<ATTACK_TRANSITION_TO_RESET>(root))
        Add<WARP_RANDOM>(reset);
    if (auto* reset = Add<CHECK_RESET_WARP>(root))
        Add<WARP_RANDOM>(reset);
    if (auto* overlap = Add<OVERLAP_CHECK>(root)) {
        overlap->SetRole(OVERLAP_CHECK::kMoveToTarget, Add<MOVE_TO_TARGET>(overlap));
        overlap->SetRole(OVERLAP_CHECK::kMoveBack, Add<MOVE_BACK>(overlap));
        overlap->SetRole(OVERLAP_CHECK::kMoveLeft, Add<MOVE_LEFT>(overlap));
        overlap->SetRole(OVERLAP_CHECK::kMoveRight, Add<MOVE_RIGHT>(overlap));
    }
    Add<SAFE_WARP>(root);
    Add<BUDDY_GRAPPLE>(root);
}

void AddFlyingMode(Root* root)
{
    auto* mode = Add<FLYING_MODE>(root);
    if (mode == nullptr)
        return;
    if (auto* turn = Add<TURN_ACTION>(mode)) {
        Add<TURN_LEFT>(turn);
        Add<TURN_RIGHT>(turn);
    }
    if (auto* s = Add<FLYING_SHORT_RANGE_ACTION>(mode)) {
        using R = FLYING_SHORT_RANGE_ACTION;
        s->SetRole(R::kMoveNormal, AddMoveNormal(s));
        s->SetRole(R::kFlyingAttack, Add<FLYING_ATTACK>(s));
        s->SetRole(R::kFlyingAttackWarp, Add<FLYING_ATTACK_WARP>(s));
        s->SetRole(R::kWarpRandom, Add<WARP_RANDOM>(s));
    }
    if (auto* s = Add<FLYING_MIDDLE_RANGE_ACTION>(mode)) {
        using R = FLYING_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveNormal, AddMoveNormal(s));
        s->SetRole(R::kMoveSideways, AddMoveSideways(s));
        s->SetRole(R::kMoveUpDown, AddMoveUpDown(s));
        s->SetRole(R::kFlyingAttack, Add<FLYING_ATTACK>(s));
        s->SetRole(R::kFlyingAttackWarp, Add<FLYING_ATTACK_WARP>(s));
        s->SetRole(R::kWarpRandom, Add<WARP_RANDOM>(s));
    }
    if (auto* s = Add<FLYING_LONG_RANGE_ACTION>(mode)) {
        using R = FLYING_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveNormal, AddMoveNormal(s));
        s->SetRole(R::kMoveSideways, AddMoveSideways(s));
        s->SetRole(R::kMoveUpDown, AddMoveUpDown(s));
        s->SetRole(R::kFlyingAttackWarp, Add<FLYING_ATTACK_WARP>(s));
        s->SetRole(R::kWarpRandom, Add<WARP_RANDOM>(s));
    }
}

void AddCrawlMode(Root* root)
{
    auto* mode = Add<CRAWL_MODE>(root);
    if (mode == nullptr)
        return;
    if (auto* water = Add<CRAWL_TO_FLYING_IN_WATER>(mode))
        Add<CRAWL_TO_FLYING>(water);
    if (auto* s = Add<CRAWL_LONG_RANGE_ACTION>(mode)) {
        using R = CRAWL_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kCrawlGrappleWarp, Add<CRAWL_GRAPPLE_WARP>(s));
        s->SetRole(R::kCrawlToFlying, Add<CRAWL_TO_FLYING>(s));
    }
    if (auto* s = Add<CRAWL_SHORT_RANGE_ACTION>(mode)) {
        using R = CRAWL_SHORT_RANGE_ACTION;
        s->SetRole(R::kCrawlGrapple, Add<CRAWL_GRAPPLE>(s));
        s->SetRole(R::kCrawlGrappleWarp, Add<CRAWL_GRAPPLE_WARP>(s));
        s->SetRole(R::kCrawlToFlying, Add<CRAWL_TO_FLYING>(s));
    }
    Add<WARP_RANDOM>(mode);
}

void AddGroundMode(Root* root)
{
    auto* mode = Add<GROUND_MODE>(root);
    if (mode == nullptr)
        return;
    if (auto* s = Add<GROUND_LONG_RANGE_ACTION>(mode))
        Add<MOVE_TO_TARGET>(s);
    if (auto* s = Add<GROUND_MIDDLE_RANGE_ACTION>(mode)) {
        using R = GROUND_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kStandGrapple, Add<STAND_GRAPPLE>(s));
    }
    if (auto* s = Add<GROUND_SHORT_RANGE_ACTION>(mode))
        Add<STAND_GRAPPLE>(s);
    Add<WARP_RANDOM>(mode);
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddEventAndStatus(root);
    AddReactions(root);
    AddTransitions(root);
    AddFlyingMode(root);
    AddCrawlMode(root);
    AddGroundMode(root);
    Add<CHECKED_STAND>(root);
    Add<WARP_RANDOM>(root);
}

}  // namespace CharacterAct::HAKOME_G_ComBehavior
