// The shape of OUSE2's decision tree and its builder. Every node is made
// with value 1 except the children of the three range actions, which take
// the weights of their range, and the back warp (2, rewritten before every
// pick like the attack, grapple, side and warp weights). All priorities are
// equal, so the priority selectors try their children in push order.
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "act/group_d/ouse2/ouse2_move_root.h"

namespace CharacterAct::OUSE2_ComBehavior {
namespace {

// The children of the root, of the normal mode and of a range action,
// reserved at once.
constexpr uint32_t kRootChildren = 13;
constexpr uint32_t kNormalModeChildren = 5;
constexpr uint32_t kRangeChildren = 5;
// The back warp's built weight (never used: the warp selector rewrites it).
constexpr int32_t kBackWarpBuiltWeight = 2;

// A range action's built weights: distance, side, warp, attack, grapple.
struct RangeWeights {
    int32_t distance, side, warp, attack, grapple;
};
constexpr RangeWeights kShortRangeWeights{50, 20, 5, 12, 13};
constexpr RangeWeights kMiddleRangeWeights{5, 50, 5, 20, 20};
constexpr RangeWeights kLongRangeWeights{18, 40, 8, 17, 17};

template <class T>
T* Add(Act::CompositeBehaviorNode* parent, int32_t value = 1)
{
    return AddRoleChild<T>(parent, value);
}

void AddEventMode(Root* root)
{
    if (auto* event = Add<EVENT_MODE>(root)) {
        Add<CHECK_EVENT_BEGIN>(event);
        Add<GRASP>(event);
        Add<INIT_APPEAR_MODE>(event);
        Add<CHECK_EVENT_END>(event);
    }
}

void AddDamageReaction(Root* root)
{
    if (auto* light = Add<DAMAGE_REACTION_S>(root)) {
        if (auto* counter = Add<DAMAGE_COUNTER>(light))
            Add<ATTACK_WARP>(counter);
    }
}

template <class Range>
void AddRangeAction(NORMAL_MODE* normal, const RangeWeights& w)
{
    auto* range = Add<Range>(normal);
    if (range == nullptr)
        return;
    range->Reserve(kRangeChildren);
    if (auto* distance = Add<MOVE_DISTANCE>(range, w.distance)) {
        Add<MOVE_BACK>(distance);
        Add<MOVE_TO_TARGET>(distance);
    }
    if (auto* side = Add<MOVE_SIDE>(range, w.side)) {
        side->SetRole(MOVE_SIDE::kLeft, Add<MOVE_LEFT>(side));
        side->SetRole(MOVE_SIDE::kRight, Add<MOVE_RIGHT>(side));
    }
    if (auto* warp = Add<MOVE_WARP>(range, w.warp)) {
        warp->SetRole(MOVE_WARP::kLeft, Add<MOVE_LEFT_WARP>(warp));
        warp->SetRole(MOVE_WARP::kRight, Add<MOVE_RIGHT_WARP>(warp));
        warp->SetRole(MOVE_WARP::kForward, Add<MOVE_FORWARD_WARP>(warp));
        warp->SetRole(MOVE_WARP::kBack, Add<MOVE_BACK_WARP>(warp, kBackWarpBuiltWeight));
    }
    range->SetRole(RangeAction::kAttack, Add<ATTACK_WARP>(range, w.attack));
    range->SetRole(RangeAction::kGrapple, Add<STAND_GRAPPLE>(range, w.grapple));
}

void AddNormalMode(Root* root)
{
    auto* normal = Add<NORMAL_MODE>(root);
    if (normal == nullptr)
        return;
    normal->Reserve(kNormalModeChildren);
    Add<SUMMON_ISAME_UNION>(normal);
    Add<SUMMON_ISAME>(normal);
    AddRangeAction<NORMAL_MODE_SHORT_RANGE_ACTION>(normal, kShortRangeWeights);
    AddRangeAction<NORMAL_MODE_MIDDLE_RANGE_ACTION>(normal, kMiddleRangeWeights);
    AddRangeAction<NORMAL_MODE_LONG_RANGE_ACTION>(normal, kLongRangeWeights);
}

}  // namespace

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    root->Reserve(kRootChildren);
    AddEventMode(root);
    Add<GRASP>(root);
    Add<CHECK_STATUS>(root);
    Add<MORROW_REACTION>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<DEAD_REACTION>(root);
    AddDamageReaction(root);
    Add<INIT_APPEAR_MODE_TRANSITION>(root);
    Add<WARP_TRANSITION>(root);
    Add<SAFE_WARP>(root);
    if (auto* turn = Add<MOVE_TURN>(root)) {
        Add<TURN_LEFT>(turn);
        Add<TURN_RIGHT>(turn);
    }
    AddNormalMode(root);
    Add<STAND>(root);
}

// A grasp and a strong hit still react under pad control.
void BuildPadTree(PadControl* pad)
{
    if (pad == nullptr)
        return;
    Add<GRASP>(pad);
    Add<DAMAGE_REACTION_L>(pad);
    Add<PAD_CONTROL>(pad);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes =
        GroupD::KindNodes<Root, OUSE2_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree, &BuildPadTree>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kOuse2);
}

}  // namespace CharacterAct::OUSE2_ComBehavior
