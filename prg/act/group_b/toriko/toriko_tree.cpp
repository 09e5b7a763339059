// TORIKO's decision tree: the shape both TORIKO kinds share
// (toriko_tree_shape.h) over TORIKO's classes, with its own requests and
// reactions, its lock-on approach (walk or rush), its safety warp and
// companion grapple, and its range selectors.
#include "act/ghost_tree_helpers.h"
#include "act/group_b/toriko/toriko_behavior.h"
#include "act/group_b/toriko/toriko_leaves.h"
#include "act/group_b/toriko/toriko_selectors.h"
#include "act/group_b/toriko_tree_shape.h"

namespace CharacterAct::TORIKO_ComBehavior {
namespace {

using TorikoTree::Add;

// The lock-on approach's draws.
constexpr int32_t kLockedMoveWeight = 10;

struct TorikoTreeNodes {
    QM_TORIKO_TREE_CLASSES(TORIKO_ComBehavior)
    using DownRush = DOWN_MOVE_TO_TARGET;

    static void AddRequests(Root* root)
    {
        Add<EVENT>(root);
        if (auto* lockon = Add<EV_TUTO_LOCKON>(root)) {
            Add<CHECK_STATUS>(lockon);
            Add<EV_MOVE_LEFT>(lockon);
            Add<EV_MOVE_RIGHT>(lockon);
        }
        Add<GRASP>(root);
        if (auto* buddy = Add<BUDDY_GRASP_TRANSITION>(root))
            Add<BUDDY_TO_SAFE>(buddy);
        Add<CHECK_STATUS>(root);
    }

    static void AddReactions(Root* root)
    {
        Add<MORROW_REACTION>(root);
        Add<DAMAGE_REACTION_L>(root);
        Add<DEAD_REACTION>(root);
    }

    static void AddLockedMoves(LOCKED_MOVE* move)
    {
        Add<MOVE_TO_TARGET>(move, kLockedMoveWeight);
        Add<FAST_MOVE_TO_TARGET>(move, kLockedMoveWeight);
    }

    static void AddGuards(Root* root)
    {
        Add<SAFE_WARP>(root);
        Add<BUDDY_GRAPPLE>(root);
    }

    static void AddMiddleRange(MIDDLE_RANGE_ACTION* s)
    {
        using R = MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveLeft, Add<MOVE_LEFT>(s));
        s->SetRole(R::kMoveRight, Add<MOVE_RIGHT>(s));
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kWaterGrappleWarp, Add<WATER_GRAPPLE_WARP>(s));
        s->SetRole(R::kSqueal, Add<SQUEAL>(s));
        s->SetRole(R::kFastMoveToTarget, Add<FAST_MOVE_TO_TARGET>(s));
    }

    static void AddShortRange(SHORT_RANGE_ACTION* s)
    {
        using R = SHORT_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kResetAction, Add<RESET_ACTION>(s));
        s->SetRole(R::kAttack, Add<ATTACK>(s));
        s->SetRole(R::kStand, Add<STAND>(s));
        s->SetRole(R::kMoveLeft, Add<MOVE_LEFT>(s));
        s->SetRole(R::kMoveRight, Add<MOVE_RIGHT>(s));
        s->SetRole(R::kWaterGrappleWarp, Add<WATER_GRAPPLE_WARP>(s));
        s->SetRole(R::kSqueal, Add<SQUEAL>(s));
    }
};

}  // namespace

void BuildRootTree(Root* root) { TorikoTree::BuildTree<TorikoTreeNodes>(root); }

}  // namespace CharacterAct::TORIKO_ComBehavior
