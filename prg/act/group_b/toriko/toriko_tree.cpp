// The shape of TORIKO's decision tree. Composites are made with priority 1,
// leaves with weight 1 unless a weight is given; a node that cannot be
// allocated is left out with its subtree (and counted), and the range
// selectors keep what they built by role.
#include "act/ghost_tree_helpers.h"
#include "act/group_b/toriko/toriko_behavior.h"
#include "act/group_b/toriko/toriko_leaves.h"
#include "act/group_b/toriko/toriko_selectors.h"

namespace CharacterAct::TORIKO_ComBehavior {
namespace {

// The weights the builder gives: one by default, the lock-on approach's
// and the prowl's draws.
constexpr int32_t kBuiltWeight = 1;
constexpr int32_t kLockedMoveWeight = 10;
constexpr int32_t kLookAroundWeight = 10;
constexpr int32_t kProwlStandWeight = 30;

template <class T>
T* Add(Act::CompositeBehaviorNode* parent, int32_t weight = kBuiltWeight)
{
    return AddRoleChild<T>(parent, weight);
}

void AddRequests(Root* root)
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

void AddReactions(Root* root)
{
    Add<MORROW_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<DEAD_REACTION>(root);
    if (auto* shot = Add<DAMAGE_REACTION_S>(root))
        Add<MOVE_TO_TARGET>(shot);
    if (auto* after = Add<DAMAGE_REACTION_TRANSITION>(root)) {
        Add<STAND_GRAPPLE>(after);
        Add<DAMAGE_MOVE_BACK>(after);
        Add<DAMAGE_MOVE_SIDE>(after);
    }
    if (auto* after = Add<WATER_GRAPPLE_WARP_TRANSITION>(root))
        Add<WATER_GRAPPLE>(after);
    if (auto* after = Add<WARP_TRANSITION>(root))
        Add<STAND>(after);
    if (auto* after = Add<RESET_TRANSITION>(root))
        Add<WARP_RANDOM>(after);
}

void AddCorrections(Root* root)
{
    if (auto* locked = Add<LOCKED_ACTION>(root)) {
        if (auto* move = Add<LOCKED_MOVE>(locked)) {
            Add<MOVE_TO_TARGET>(move, kLockedMoveWeight);
            Add<FAST_MOVE_TO_TARGET>(move, kLockedMoveWeight);
        }
        Add<LOCKED_ATTACK>(locked);
    }
    if (auto* after = Add<ATTACK_TRANSITION>(root))
        Add<ATTACK_MOVE_BACK>(after);
    Add<OVERLAP_CHECK>(root);
    Add<SAFE_WARP>(root);
    Add<BUDDY_GRAPPLE>(root);
}

void AddProwlMode(Root* root)
{
    auto* mode = Add<PROWL_MODE>(root);
    if (mode == nullptr)
        return;
    Add<CHECK_SQUEAL>(mode);
    Add<CHECK_DETECT>(mode);
    if (auto* search = Add<SEARCH_PLAYER>(mode)) {
        Add<LOOK_AROUND>(search, kLookAroundWeight);
        Add<STAND>(search, kProwlStandWeight);
    }
}

void AddMiddleRange(COMBAT_MODE* mode)
{
    auto* s = Add<MIDDLE_RANGE_ACTION>(mode);
    if (s == nullptr)
        return;
    using R = MIDDLE_RANGE_ACTION;
    s->SetRole(R::kMoveLeft, Add<MOVE_LEFT>(s));
    s->SetRole(R::kMoveRight, Add<MOVE_RIGHT>(s));
    s->SetRole(R::kMoveToTarget, Add<MOVE_TO_TARGET>(s));
    s->SetRole(R::kWaterGrappleWarp, Add<WATER_GRAPPLE_WARP>(s));
    s->SetRole(R::kSqueal, Add<SQUEAL>(s));
    s->SetRole(R::kFastMoveToTarget, Add<FAST_MOVE_TO_TARGET>(s));
}

void AddShortRange(COMBAT_MODE* mode)
{
    auto* s = Add<SHORT_RANGE_ACTION>(mode);
    if (s == nullptr)
        return;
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

void AddCombatMode(Root* root)
{
    auto* mode = Add<COMBAT_MODE>(root);
    if (mode == nullptr)
        return;
    Add<CHECK_LOST>(mode);
    if (auto* reset = Add<RESET_RANGE_ACTION>(mode))
        Add<WARP_RANDOM>(reset);
    if (auto* far = Add<LONG_RANGE_ACTION>(mode))
        Add<WARP_RANDOM>(far);
    if (auto* turn = Add<TURN_ACTION>(mode)) {
        Add<LOOK_AROUND>(turn);
        Add<LOOK_AROUND_TRANSITION>(turn);
    }
    Add<MOVE_TO_PARTY>(mode);
    Add<DOWN_GRAPPLE>(mode);
    Add<DOWN_MOVE_TO_TARGET>(mode);
    Add<STAND_GRAPPLE>(mode);
    AddMiddleRange(mode);
    AddShortRange(mode);
    Add<MOVE_TO_TARGET>(mode);
    Add<STAND>(mode);
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    AddRequests(root);
    AddReactions(root);
    AddCorrections(root);
    AddProwlMode(root);
    AddCombatMode(root);
    Add<STAND>(root);
}

}  // namespace CharacterAct::TORIKO_ComBehavior
