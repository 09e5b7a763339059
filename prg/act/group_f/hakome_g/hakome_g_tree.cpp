// HAKOME_G's combat tree: the shape both HAKOME kinds share
// (shared/hakome_tree_shape.h) over HAKOME_G's classes, with the random warp
// after an unanswered light hit, the grasp transition, its spacing and its
// three mode subtrees (flying, crawling, on the ground).
#include "act/ghost_tree_helpers.h"
#include "act/group_f/hakome_g/hakome_g_leaves.h"
#include "act/group_f/hakome_g/hakome_g_selectors.h"
#include "act/group_f/hakome_g_shared_nodes.h"
#include "act/group_f/shared/hakome_tree_shape.h"

namespace CharacterAct::HAKOME_G_ComBehavior {
namespace {

using GroupF::HakomeTree::Add;

struct HakomeGTreeNodes {
    QM_HAKOME_TREE_CLASSES(HAKOME_G_ComBehavior)
    using AttackWarp = FLYING_ATTACK_WARP;
    using Shape = HakomeGTreeNodes;

    // A light hit the counter does not answer ends in a random warp.
    static void AddShotTail(DAMAGE_REACTION_S* shot) { Add<WARP_RANDOM>(shot); }
    static void AddBeforeRise(Root* root) { Add<GRASP_TRANSITION>(root); }
    static void AddSpacing(Root* root)
    {
        GroupF::HakomeTree::AddOverlap<Shape>(root);
        Add<SAFE_WARP>(root);
    }

    static void AddFlyingMode(Root* root)
    {
        auto* mode = Add<FLYING_MODE>(root);
        if (mode == nullptr)
            return;
        GroupF::HakomeTree::AddTurn<Shape>(mode);
        GroupF::HakomeTree::AddFlyingShortRange<Shape>(mode);
        if (auto* s = Add<FLYING_MIDDLE_RANGE_ACTION>(mode)) {
            using R = FLYING_MIDDLE_RANGE_ACTION;
            s->SetRole(R::kMoveNormal, GroupF::HakomeTree::AddMoveNormal<Shape>(s));
            s->SetRole(R::kMoveSideways, GroupF::HakomeTree::AddMoveSideways<Shape>(s));
            s->SetRole(R::kMoveUpDown, GroupF::HakomeTree::AddMoveUpDown<Shape>(s));
            s->SetRole(R::kFlyingAttack, Add<FLYING_ATTACK>(s));
            s->SetRole(R::kAttackWarp, Add<FLYING_ATTACK_WARP>(s));
            s->SetRole(R::kWarpRandom, Add<WARP_RANDOM>(s));
        }
        GroupF::HakomeTree::AddFlyingLongRange<Shape>(mode);
    }

    static void AddCrawlMode(Root* root)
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

    static void AddGroundMode(Root* root)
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

    static void AddModes(Root* root)
    {
        AddFlyingMode(root);
        AddCrawlMode(root);
        AddGroundMode(root);
        Add<CHECKED_STAND>(root);
        Add<WARP_RANDOM>(root);
    }
};

}  // namespace

void BuildRootTree(Root* root) { GroupF::HakomeTree::BuildTree<HakomeGTreeNodes>(root); }

}  // namespace CharacterAct::HAKOME_G_ComBehavior
