// HAKOME_K's combat tree: the shape both HAKOME kinds share
// (shared/hakome_tree_shape.h) over HAKOME_K's classes, with its spacing
// (the safe warp, the turn, the crowding check), its flying mode of two
// range actions and the rise out of crawling.
#include "act/ghost_tree_helpers.h"
#include "act/group_f/hakome_k/hakome_k_leaves.h"
#include "act/group_f/hakome_k/hakome_k_selectors.h"
#include "act/group_f/hakome_k_shared_nodes.h"
#include "act/group_f/shared/hakome_tree_shape.h"

namespace CharacterAct::HAKOME_K_ComBehavior {
namespace {

using GroupF::HakomeTree::Add;

struct HakomeKTreeNodes {
    QM_HAKOME_TREE_CLASSES(HAKOME_K_ComBehavior)
    using AttackWarp = ATTACK_WARP;
    using Shape = HakomeKTreeNodes;

    // Nothing after the light hit's counter, nothing before the rise.
    static void AddShotTail(DAMAGE_REACTION_S*) {}
    static void AddBeforeRise(Root*) {}
    static void AddSpacing(Root* root)
    {
        Add<SAFE_WARP>(root);
        GroupF::HakomeTree::AddTurn<Shape>(root);
        GroupF::HakomeTree::AddOverlap<Shape>(root);
    }

    static void AddModes(Root* root)
    {
        if (auto* mode = Add<FLYING_MODE>(root)) {
            GroupF::HakomeTree::AddFlyingLongRange<Shape>(mode);
            GroupF::HakomeTree::AddFlyingShortRange<Shape>(mode);
        }
        if (auto* crawl = Add<CRAWL_MODE>(root))
            Add<CRAWL_TO_FLYING>(crawl);
        Add<STAND>(root);
    }
};

}  // namespace

void BuildRootTree(Root* root) { GroupF::HakomeTree::BuildTree<HakomeKTreeNodes>(root); }

}  // namespace CharacterAct::HAKOME_K_ComBehavior
