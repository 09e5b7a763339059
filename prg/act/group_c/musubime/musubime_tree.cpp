// The shape of MUSUBIME's decision tree. Composites are made with priority
// 1, leaves with weight 1 unless a weight is given; a node that cannot be
// allocated is left out with its subtree (and counted), and the weighting
// composites keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_c/musubime/musubime_behavior.h"
#include "act/group_c/musubime/musubime_leaves.h"
#include "act/group_c/musubime/musubime_selectors.h"
#include "act/group_c/pair/pair_tree_build.h"

namespace CharacterAct::MUSUBIME_ComBehavior {
namespace {

using PairTree::Add;
using PairTree::AddSideways;
using PairTree::AddWithChild;

// The guard shots' shares.
constexpr int32_t kMusuMirrorShotShare = 10;
constexpr int32_t kMusuGrappleShotShare = 30;

Act::BehaviorNode* AddGuardShots(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<GUARD_SHOOT1>(parent);
    if (node != nullptr) {
        Add<GUARD_MOVE_LEFT_SHOOT_MIRROR>(node, kMusuMirrorShotShare);
        Add<GUARD_MOVE_RIGHT_SHOOT_MIRROR>(node, kMusuMirrorShotShare);
        Add<GUARD_MOVE_LEFT_SHOOT_GRAPPLE>(node, kMusuGrappleShotShare);
        Add<GUARD_MOVE_RIGHT_SHOOT_GRAPPLE>(node, kMusuGrappleShotShare);
    }
    return node;
}

// The four subtrees both modes open with: the warp off a height, the
// grapple or warp to a target that is down, the turn.
void AddOpenings(Act::CompositeBehaviorNode* mode)
{
    AddWithChild<RESET_RANGE_ACTION, WARP_RANDOM>(mode);
    PairTree::AddDownGrapples<DOWN_GRAPPLE, DOWN_CHEST_GRAPPLE, DOWN_FACE_GRAPPLE>(mode);
    Add<DOWN_MOVE_WARP>(mode);
    PairTree::AddTurn<MOVE_TURN, TURN_LEFT, TURN_RIGHT>(mode);
}

}  // namespace

void BuildNormalModeTree(NORMAL_MODE* mode)
{
    if (mode == nullptr)
        return;
    AddOpenings(mode);
    Add<CHANGE_WARP_CALL>(mode);
    if (auto* s = Add<LONG_RANGE_ACTION>(mode)) {
        using R = LONG_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kMoveSideways, AddSideways<MOVE_SIDEWAYS, MOVE_LEFT, MOVE_RIGHT>(s));
        s->SetRole(R::kShoot, Add<SHOOT1>(s));
    }
    if (auto* s = Add<MIDDLE_RANGE_ACTION>(mode)) {
        using R = MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
        s->SetRole(R::kMoveSideways, AddSideways<MOVE_SIDEWAYS, MOVE_LEFT, MOVE_RIGHT>(s));
        s->SetRole(R::kBackSlide, Add<BACK_SLIDE_MOVE>(s));
        s->SetRole(R::kShoot, Add<SHOOT1>(s));
    }
    if (auto* s = Add<SHORT_RANGE_ACTION>(mode)) {
        using R = SHORT_RANGE_ACTION;
        s->SetRole(R::kStandGrapple, Add<STAND_GRAPPLE>(s));
        s->SetRole(R::kMoveSideways, AddSideways<MOVE_SIDEWAYS, MOVE_LEFT, MOVE_RIGHT>(s));
        s->SetRole(R::kBackSlide, Add<BACK_SLIDE_MOVE>(s));
    }
    Add<WARP_RANDOM>(mode);
}

void BuildGuardModeTree(GUARD_MODE* mode)
{
    if (mode == nullptr)
        return;
    AddOpenings(mode);
    if (auto* s = Add<GUARD_LONG_RANGE_ACTION>(mode)) {
        using R = GUARD_LONG_RANGE_ACTION;
        s->SetRole(R::kMoveToTarget, Add<GUARD_MOVE_TO_TARGET>(s));
        s->SetRole(R::kMoveSideways, AddSideways<GUARD_MOVE_SIDEWAYS, GUARD_MOVE_LEFT, GUARD_MOVE_RIGHT>(s));
        s->SetRole(R::kShoot, AddGuardShots(s));
    }
    if (auto* s = Add<GUARD_MIDDLE_RANGE_ACTION>(mode)) {
        using R = GUARD_MIDDLE_RANGE_ACTION;
        s->SetRole(R::kMoveSideways, AddSideways<GUARD_MOVE_SIDEWAYS, GUARD_MOVE_LEFT, GUARD_MOVE_RIGHT>(s));
        s->SetRole(R::kShoot, AddGuardShots(s));
    }
    if (auto* s = Add<GUARD_SHORT_RANGE_ACTION>(mode)) {
        Add<GUARD_BACK_SLIDE_MOVE_SHOOT>(s);
        Add<GUARD_STAND_GRAPPLE>(s);
        Add<BACK_SLIDE_MOVE>(s);
    }
    Add<WARP_RANDOM>(mode);
}

namespace {

struct MusubimeRootNodes {
    QM_PAIR_ROOT_CLASSES(MUSUBIME_ComBehavior)

    // A hit in the guard form warps away with a grapple.
    static void AddGuardHits(Root* root) { Add<DAMAGE_WARP_GRAPPLE>(root); }
    static void AddAttackFollowUp(Root* root) { AddWithChild<ATTACK_TRANSITION, BACK_SLIDE_MOVE>(root); }
    static void BuildNormalMode(NORMAL_MODE* mode) { BuildNormalModeTree(mode); }
    static void BuildGuardMode(GUARD_MODE* mode) { BuildGuardModeTree(mode); }
};

}  // namespace

void BuildRootTree(Root* root) { PairTree::BuildRoot<MusubimeRootNodes>(root); }

}  // namespace CharacterAct::MUSUBIME_ComBehavior
