// TORIKO_EX's decision tree: the shape both TORIKO kinds share
// (toriko_tree_shape.h) over TORIKO_EX's classes, with the three tutorial
// drills and its own reactions in front, its lock-on walk and its range
// selectors.
#include "act/ghost_tree_helpers.h"
#include "act/group_b/toriko_ex/toriko_ex_behavior.h"
#include "act/group_b/toriko_ex/toriko_ex_leaves.h"
#include "act/group_b/toriko_ex/toriko_ex_selectors.h"
#include "act/group_b/toriko_tree_shape.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {
namespace {

using TorikoTree::Add;

struct TorikoExTreeNodes {
    QM_TORIKO_TREE_CLASSES(TORIKO_EX_ComBehavior)
    using DownRush = FAST_MOVE_TO_TARGET;

    static void AddRequests(Root* root)
    {
        Add<EVENT>(root);
        if (auto* lockon = Add<EV_TORIKO_EX_TUTO_LOCKON>(root)) {
            Add<EV_CHECK_STATUS>(lockon);
            Add<EV_MOVE_LEFT>(lockon);
            Add<EV_MOVE_RIGHT>(lockon);
        }
        if (auto* morrow = Add<EV_TORIKO_EX_TUTO_MORROW>(root)) {
            Add<GRASP>(morrow);
            Add<EV_CHECK_STATUS>(morrow);
            Add<EV_DAMAGE_REACTION_L>(morrow);
            Add<EV_ATTACK_WARP>(morrow);
            Add<EV_MOVE_TO_TARGET>(morrow);
            Add<EV_ATTACK>(morrow);
        }
        if (auto* chance = Add<EV_TORIKO_EX_TUTO_CHANCE>(root)) {
            Add<EV_CHECK_STATUS>(chance);
            Add<EV_DAMAGE_REACTION_L>(chance);
            Add<EV_SQUEAL>(chance);
        }
    }

    static void AddReactions(Root* root)
    {
        Add<GRASP>(root);
        Add<CHECK_STATUS>(root);
        Add<DEAD_REACTION>(root);
        Add<DAMAGE_REACTION_L>(root);
    }

    static void AddLockedMoves(LOCKED_MOVE* move) { Add<MOVE_TO_TARGET>(move); }
    // No safety warp, no companion grapple.
    static void AddGuards(Root*) {}

    static void AddMiddleRange(MIDDLE_RANGE_ACTION* s)
    {
        using R = MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveLeft, Add<MOVE_LEFT>(s));
        s->SetRole(R::kMoveRight, Add<MOVE_RIGHT>(s));
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kSqueal, Add<SQUEAL>(s));
    }

    static void AddShortRange(SHORT_RANGE_ACTION* s)
    {
        using R = SHORT_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kResetAction, Add<RESET_ACTION>(s));
        s->SetRole(R::kStand, Add<STAND>(s));
        s->SetRole(R::kMoveLeft, Add<MOVE_LEFT>(s));
        s->SetRole(R::kMoveRight, Add<MOVE_RIGHT>(s));
        s->SetRole(R::kSqueal, Add<SQUEAL>(s));
    }
};

}  // namespace

void BuildRootTree(Root* root) { TorikoTree::BuildTree<TorikoExTreeNodes>(root); }

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
