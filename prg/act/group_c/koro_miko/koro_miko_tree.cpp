// The shape of KORO_MIKO's decision tree. Composites are made with priority
// 1, leaves with weight 1 unless a weight is given; a node that cannot be
// allocated is left out with its subtree (and counted), and the weighting
// composites keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_c/koro_miko/koro_miko_behavior.h"
#include "act/group_c/koro_miko/koro_miko_leaves.h"
#include "act/group_c/koro_miko/koro_miko_node_steps.h"
#include "act/group_c/koro_miko/koro_miko_selectors.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {
namespace {

// The free mode draws the double attack twice as often as the stand.
constexpr int32_t kFreeStandWeight = 20;
constexpr int32_t kFreeAttackWeight = 40;
// The slide's grapple, the two back-offs and the two far approaches.
constexpr int32_t kSlideGrappleWeight = 10;
constexpr int32_t kMoveBackWeight = 50;
constexpr int32_t kLongRangeWeight = 10;

template <class T>
T* Add(Act::CompositeBehaviorNode* parent, int32_t weight = kBuiltWeight)
{
    return AddRoleChild<T>(parent, weight);
}

void AddRequestsAndStatus(Root* root)
{
    Add<EVENT>(root);
    Add<GRASP>(root);
    if (auto* buddy = Add<BUDDY_GRASP_TRANSITION>(root))
        Add<BUDDY_TO_SAFE>(buddy);
    Add<CHECK_STATUS>(root);
    if (auto* floating = Add<FLOAT_MODE>(root)) {
        Add<FLOAT>(floating);
        Add<WARP_RANDOM>(floating);
    }
    Add<FREE_TO_NOTICE_CHECK>(root);
    Add<NOTICE_TO_FREE_CHECK>(root);
}

void AddReactions(Root* root)
{
    Add<DAMAGE_REACTION_L>(root);
    Add<DEAD_REACTION>(root);
    if (auto* shot = Add<DAMAGE_REACTION_S>(root)) {
        shot->SetRole(DAMAGE_REACTION_S::kAttack, Add<ATTACK>(shot));
        shot->SetRole(DAMAGE_REACTION_S::kFaceGrapple, Add<FACE_GRAPPLE>(shot));
        shot->SetRole(DAMAGE_REACTION_S::kInvDoubleAttack, Add<INV_DOUBLE_ATTACK>(shot));
    }
    if (auto* after = Add<FLOAT_TRANSITION>(root))
        Add<WARP_RANDOM>(after);
    if (auto* after = Add<WARP_TRANSITION>(root))
        Add<STAND>(after);
    if (auto* after = Add<DOWN_GRAPPLE_WARP_TRANSITION>(root))
        Add<DOWN_GRAPPLE>(after);
}

void AddGrapples(Root* root)
{
    Add<DOWN_GRAPPLE_WARP>(root);
    Add<WARP_GRAPPLE>(root);
    Add<SAFE_WARP>(root);
    Add<BUDDY_GRAPPLE>(root);
}

}  // namespace

MIDDLE_RANGE_ACTION* MakeMiddleRangeAction(Act::CompositeBehaviorNode* parent)
{
    using R = MIDDLE_RANGE_ACTION;
    auto* s = Add<R>(parent);
    if (s == nullptr)
        return nullptr;
    s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
    s->SetRole(R::kShortMoveToTarget, Add<SHORT_MOVE_TO_TARGET>(s));
    s->SetRole(R::kMoveToTargetSlide, Add<MOVE_TO_TARGET_SLIDE>(s));
    s->SetRole(R::kInvDoubleAttack, Add<INV_DOUBLE_ATTACK>(s));
    s->SetRole(R::kInvAttack, Add<INV_ATTACK>(s));
    return s;
}

void BuildFreeModeTree(FREE_MODE* mode)
{
    if (mode == nullptr)
        return;
    Add<FREE_MOVE_SLIDE>(mode);
    Add<TARGET_SLIDE_MOVE_TURN>(mode);
    if (auto* act = Add<RANDOM_FREE_ACT>(mode)) {
        Add<FREE_STAND>(act, kFreeStandWeight);
        Add<FREE_INV_ATTACK>(act, kFreeAttackWeight);
    }
}

void BuildCombatModeTree(COMBAT_MODE* mode)
{
    if (mode == nullptr)
        return;
    if (auto* slide = Add<FREE_MOVE_SLIDE_TRANSITION>(mode))
        Add<FACE_GRAPPLE>(slide, kSlideGrappleWeight);
    if (auto* turn = Add<TURN>(mode)) {
        Add<TURN_LEFT>(turn);
        Add<TURN_RIGHT>(turn);
    }
    Add<DOWN_GRAPPLE>(mode);
    if (auto* back = Add<MOVE_BACK_RANDOM>(mode)) {
        Add<MOVE_BACK>(back, kMoveBackWeight);
        Add<MOVE_BACK2>(back, kMoveBackWeight);
    }
    if (auto* far = Add<LONG_RANGE_ACTION>(mode)) {
        Add<MOVE_TO_TARGET>(far, kLongRangeWeight);
        Add<MOVE_TO_TARGET_SLIDE>(far, kLongRangeWeight);
    }
    MakeMiddleRangeAction(mode);
    if (auto* s = Add<SHORT_RANGE_ACTION>(mode)) {
        s->SetRole(SHORT_RANGE_ACTION::kFaceGrapple, Add<FACE_GRAPPLE>(s));
        s->SetRole(SHORT_RANGE_ACTION::kInvDoubleAttack, Add<INV_DOUBLE_ATTACK>(s));
    }
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddRequestsAndStatus(root);
    AddReactions(root);
    AddGrapples(root);
    BuildFreeModeTree(Add<FREE_MODE>(root));
    BuildCombatModeTree(Add<COMBAT_MODE>(root));
    Add<MOVE_WARP>(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
