// The shape of TADASUME's decision tree. Composites are made with priority
// 1, leaves with weight 1 unless a weight is given; a node that cannot be
// allocated is left out with its subtree (and counted), and the weighting
// composites keep what they built by role. The subtrees both modes have
// are separate nodes under each.
#include "act/ghost_tree_helpers.h"
#include "act/group_c/pair/pair_tree_build.h"
#include "act/group_c/tadasume/tadasume_behavior.h"
#include "act/group_c/tadasume/tadasume_leaves.h"
#include "act/group_c/tadasume/tadasume_selectors.h"

namespace CharacterAct::TADASUME_ComBehavior {
namespace {

using PairTree::Add;
using PairTree::AddSideways;
using PairTree::AddWithChild;

// The back slide's share after an attack; the far approach's.
constexpr int32_t kTadaBackSlideShare = 2;
constexpr int32_t kTadaFarApproachShare = 2;

// The subtrees both modes open with: the warp off a height, the grapples
// of a target that is down, the turn.
void AddResetGrappleAndTurn(Act::CompositeBehaviorNode* mode)
{
    AddWithChild<RESET_RANGE_ACTION, WARP_RANDOM>(mode);
    PairTree::AddDownGrapples<DOWN_GRAPPLE, DOWN_CHEST_GRAPPLE, DOWN_FACE_GRAPPLE>(mode);
}

void AddTurn(Act::CompositeBehaviorNode* mode) { PairTree::AddTurn<MOVE_TURN, TURN_LEFT, TURN_RIGHT>(mode); }

}  // namespace

void BuildNormalModeTree(NORMAL_MODE* mode)
{
    if (mode == nullptr)
        return;
    AddResetGrappleAndTurn(mode);
    Add<DOWN_MOVE_WARP>(mode);
    AddTurn(mode);
    Add<MOVE_BACK>(mode);
    if (auto* s = Add<LONG_RANGE_ACTION>(mode)) {
        Add<MOVE_TO_TARGET>(s, kTadaFarApproachShare);
        Add<WARP_RANDOM>(s);
    }
    if (auto* s = Add<MIDDLE_RANGE_ACTION>(mode)) {
        using R = MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveSideways, AddSideways<MOVE_SIDEWAYS, MOVE_LEFT, MOVE_RIGHT>(s));
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kWarpAttack3, Add<WARP_ATTACK3>(s));
    }
    if (auto* s = Add<SHORT_RANGE_ACTION>(mode)) {
        using R = SHORT_RANGE_ACTION;
        s->SetRole(R::kAttack, Add<ATTACK>(s));
        s->SetRole(R::kStandGrapple, Add<STAND_GRAPPLE>(s));
    }
}

void BuildGuardModeTree(GUARD_MODE* mode)
{
    if (mode == nullptr)
        return;
    AddResetGrappleAndTurn(mode);
    AddTurn(mode);
    Add<MOVE_BACK>(mode);
    if (auto* s = Add<GUARD_LONG_RANGE_ACTION>(mode))
        s->SetRole(GUARD_LONG_RANGE_ACTION::kMoveToTarget, Add<GUARD_MOVE_TO_TARGET>(s));
    if (auto* s = Add<GUARD_MIDDLE_RANGE_ACTION>(mode)) {
        using R = GUARD_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveSideways, AddSideways<GUARD_MOVE_SIDEWAYS, GUARD_MOVE_LEFT, GUARD_MOVE_RIGHT>(s));
        s->SetRole(R::kMoveToTarget, Add<GUARD_MOVE_TO_TARGET>(s));
        s->SetRole(R::kWarpAttack1, Add<WARP_ATTACK1>(s));
        s->SetRole(R::kWarpAttack2, Add<WARP_ATTACK2>(s));
        s->SetRole(R::kWarpAttack3, Add<WARP_ATTACK3>(s));
        s->SetRole(R::kWarpAttack4, Add<WARP_ATTACK4>(s));
        s->SetRole(R::kWarpRandom, Add<WARP_RANDOM>(s));
    }
    if (auto* s = Add<GUARD_SHORT_RANGE_ACTION>(mode)) {
        using R = GUARD_SHORT_RANGE_ACTION;
        s->SetRole(R::kAttack, Add<GUARD_ATTACK>(s));
        s->SetRole(R::kStandGrapple, Add<GUARD_STAND_GRAPPLE>(s));
        s->SetRole(R::kWarpAttack1, Add<WARP_ATTACK1>(s));
        s->SetRole(R::kWarpAttack2, Add<WARP_ATTACK2>(s));
        s->SetRole(R::kWarpAttack3, Add<WARP_ATTACK3>(s));
        s->SetRole(R::kWarpAttack4, Add<WARP_ATTACK4>(s));
    }
}

namespace {

struct TadasumeRootNodes {
    QM_PAIR_ROOT_CLASSES(TADASUME_ComBehavior)

    // No guard hits of its own.
    static void AddGuardHits(Root*) {}
    static void AddAttackFollowUp(Root* root)
    {
        if (auto* after = Add<ATTACK_TRANSITION>(root)) {
            Add<BACK_SLIDE_MOVE>(after, kTadaBackSlideShare);
            AddSideways<MOVE_SIDEWAYS, MOVE_LEFT, MOVE_RIGHT>(after);
            Add<WARP_RANDOM>(after);
        }
    }
    static void BuildNormalMode(NORMAL_MODE* mode) { BuildNormalModeTree(mode); }
    static void BuildGuardMode(GUARD_MODE* mode) { BuildGuardModeTree(mode); }
};

}  // namespace

void BuildRootTree(Root* root) { PairTree::BuildRoot<TadasumeRootNodes>(root); }

}  // namespace CharacterAct::TADASUME_ComBehavior
