// The shape of SHIRAGIKU's decision tree and its builder. Every node is made
// with value 1 but the shown long band's two children (10 each); all
// priorities are equal, so the priority selectors try their children in
// push order. The weighting selectors record each child by role, so a
// dropped child never shifts the weights of the others.
#include "act/group_d/group_d_builders.h"
#include "act/group_d/group_d_factory.h"
#include "act/group_d/shiragiku/shiragiku_behavior.h"
#include "act/group_d/shiragiku/shiragiku_move_root.h"

namespace CharacterAct::SHIRAGIKU_ComBehavior {
namespace {

// The children of the root and of the two halves, reserved at once.
constexpr uint32_t kRootChildren = 21;
constexpr uint32_t kShowHalfChildren = 7;
constexpr uint32_t kHideHalfChildren = 8;
// The fixed weights of the shown long band.
constexpr int32_t kShowLongWeight = 10;

template <class T, class... Args>
T* Add(Act::CompositeBehaviorNode* parent, Args&&... args)
{
    return AddRoleChild<T>(parent, std::forward<Args>(args)...);
}

// Adds a child and records it under its role.
template <class T, class Selector>
void AddRole(Selector* selector, int32_t role)
{
    selector->SetRole(role, Add<T>(selector));
}

template <class Selector>
Selector* AddSelector(Act::CompositeBehaviorNode* parent)
{
    return Add<Selector>(parent);
}

void AddHideLong(HIDE_FACE_MODE* half)
{
    using S = HIDE_LONG_RANGE_ACTION;
    auto* s = AddSelector<S>(half);
    if (s == nullptr)
        return;
    s->Reserve(6);
    AddRole<HIDE_MOVE_TO_TARGET>(s, S::kMoveToTarget);
    AddRole<HIDE_FRONT_MOVE_WARP>(s, S::kFrontWarp);
    AddRole<HIDE_PEEK>(s, S::kPeek);
    AddRole<HIDE_WARP_ATTACK>(s, S::kWarpAttack);
    AddRole<HIDE_WARP_STAND_GRAPPLE>(s, S::kWarpGrapple);
    AddRole<SUMMON_FAKE>(s, S::kSummonFake);
}

void AddHideMiddle(HIDE_FACE_MODE* half)
{
    using S = HIDE_MIDDLE_RANGE_ACTION;
    auto* s = AddSelector<S>(half);
    if (s == nullptr)
        return;
    s->Reserve(8);
    AddRole<HIDE_MOVE_TO_TARGET>(s, S::kMoveToTarget);
    AddRole<HIDE_FRONT_MOVE_WARP>(s, S::kFrontWarp);
    AddRole<HIDE_LEFT_MOVE_WARP>(s, S::kLeftWarp);
    AddRole<HIDE_RIGHT_MOVE_WARP>(s, S::kRightWarp);
    AddRole<HIDE_PEEK>(s, S::kPeek);
    AddRole<HIDE_WARP_ATTACK>(s, S::kWarpAttack);
    AddRole<HIDE_WARP_STAND_GRAPPLE>(s, S::kWarpGrapple);
    AddRole<SUMMON_FAKE>(s, S::kSummonFake);
}

void AddHideShort(HIDE_FACE_MODE* half)
{
    using S = HIDE_SHORT_RANGE_ACTION;
    auto* s = AddSelector<S>(half);
    if (s == nullptr)
        return;
    s->Reserve(10);
    AddRole<HIDE_MOVE_TO_TARGET>(s, S::kMoveToTarget);
    AddRole<HIDE_FRONT_MOVE_WARP>(s, S::kFrontWarp);
    AddRole<HIDE_LEFT_MOVE_WARP>(s, S::kLeftWarp);
    AddRole<HIDE_RIGHT_MOVE_WARP>(s, S::kRightWarp);
    AddRole<HIDE_STAND>(s, S::kStand);
    AddRole<HIDE_ATTACK>(s, S::kAttack);
    AddRole<HIDE_STAND_GRAPPLE>(s, S::kGrapple);
    AddRole<HIDE_WARP_ATTACK>(s, S::kWarpAttack);
    AddRole<HIDE_WARP_STAND_GRAPPLE>(s, S::kWarpGrapple);
    AddRole<SUMMON_FAKE>(s, S::kSummonFake);
}

void AddShowMiddle(SHOW_FACE_MODE* half)
{
    using S = SHOW_MIDDLE_RANGE_ACTION;
    auto* s = AddSelector<S>(half);
    if (s == nullptr)
        return;
    s->Reserve(6);
    AddRole<SHOW_MOVE_TO_TARGET>(s, S::kMoveToTarget);
    AddRole<SHOW_FRONT_MOVE_WARP>(s, S::kFrontWarp);
    AddRole<SHOW_LEFT_MOVE_WARP>(s, S::kLeftWarp);
    AddRole<SHOW_RIGHT_MOVE_WARP>(s, S::kRightWarp);
    AddRole<SHOW_STAND>(s, S::kStand);
    AddRole<SHOW_WARP_DOLL_GET>(s, S::kDollGet);
}

void AddShowShort(SHOW_FACE_MODE* half)
{
    using S = SHOW_SHORT_RANGE_ACTION;
    auto* s = AddSelector<S>(half);
    if (s == nullptr)
        return;
    s->Reserve(8);
    AddRole<SHOW_MOVE_TO_TARGET>(s, S::kMoveToTarget);
    AddRole<SHOW_FRONT_MOVE_WARP>(s, S::kFrontWarp);
    AddRole<SHOW_LEFT_MOVE_WARP>(s, S::kLeftWarp);
    AddRole<SHOW_RIGHT_MOVE_WARP>(s, S::kRightWarp);
    AddRole<SHOW_STAND>(s, S::kStand);
    AddRole<SHOW_ATTACK>(s, S::kAttack);
    AddRole<SHOW_STAND_GRAPPLE>(s, S::kGrapple);
    AddRole<SHOW_WARP_DOLL_GET>(s, S::kDollGet);
}

// A priority selector over its one child.
template <class Selector, class Child>
void AddTransition(Root* root)
{
    if (auto* s = Add<Selector>(root))
        Add<Child>(s);
}

}  // namespace

void SHOW_FACE_MODE::BuildChildren()
{
    Reserve(kShowHalfChildren);
    if (auto* turn = Add<SHOW_TURN>(this)) {
        Add<SHOW_TURN_LEFT>(turn);
        Add<SHOW_TURN_RIGHT>(turn);
    }
    Add<SHOW_BACK_MOVE_WARP>(this);
    Add<SHOW_CREATE_DOLL_WARP>(this);
    if (auto* longRange = Add<SHOW_LONG_RANGE_ACTION>(this)) {
        Add<SHOW_MOVE_TO_TARGET>(longRange, kShowLongWeight);
        Add<SHOW_FRONT_MOVE_WARP>(longRange, kShowLongWeight);
    }
    AddShowMiddle(this);
    AddShowShort(this);
    Add<SHOW_STAND>(this);
}

void HIDE_FACE_MODE::BuildChildren()
{
    Reserve(kHideHalfChildren);
    Add<SUMMON_FAKE_1ST>(this);
    if (auto* turn = Add<HIDE_TURN>(this)) {
        Add<HIDE_TURN_MOVE_LEFT>(turn);
        Add<HIDE_TURN_MOVE_RIGHT>(turn);
    }
    Add<HIDE_BACK_MOVE_WARP>(this);
    Add<HIDE_CREATE_DOLL_WARP>(this);
    AddHideLong(this);
    AddHideMiddle(this);
    AddHideShort(this);
    Add<HIDE_STAND>(this);
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    root->Reserve(kRootChildren);
    Add<EVENT>(root);
    Add<FAKE_SHIRAGIKU_BORN_MOVE>(root);
    Add<GRASP>(root);
    Add<CHECK_STATUS>(root);
    Add<FACE_DOWN>(root);
    Add<DAMAGE_REACTION_L>(root);
    Add<DEAD_REACTION>(root);
    Add<DAMAGE_REACTION_S>(root);
    Add<FAKE_SHIRAGIKU_MOVE_TO_ATTACK>(root);
    AddTransition<SUMMON_FAKE_1ST_TRANSITION, FAKE_SUMMON_1ST_HIDE_STAND>(root);
    AddTransition<SUMMON_FAKE_TRANSITION, FAKE_SUMMON_HIDE_STAND>(root);
    AddTransition<PUSH_ATTACK_TRANSITION, SUMMON_DOLL_DOWN_GRAPPLE>(root);
    if (auto* transition = Add<HIDE_ATTACK_TRANSITION>(root)) {
        Add<HIDE_ATTACK_TRANSITION_WARP>(transition);
        Add<SHOW_WARP_DOLL_GET>(transition);
    }
    Add<CREATE_DOLL_WARP_TRANSITION>(root);
    Add<SAFE_WARP>(root);
    AddTransition<DOWN_GRAPPLE, SUMMON_DOLL_DOWN_GRAPPLE>(root);
    if (auto* show = Add<SHOW_FACE_MODE>(root))
        show->BuildChildren();
    if (auto* hide = Add<HIDE_FACE_MODE>(root))
        hide->BuildChildren();
    Add<SHOW_STAND>(root);
    Add<HIDE_STAND>(root);
}

void BuildPadTree(PadControl* pad) { GroupD::BuildPadTreeOf<DAMAGE_REACTION_L, PAD_CONTROL>(pad); }

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes =
        GroupD::KindNodes<Root, SHIRAGIKU_MoveBehavior::Root, Initialize, PadControl, &BuildRootTree, &BuildPadTree>;
    return GroupD::BuildKind<Nodes>(memory, GroupD::Kind::kShiragiku);
}

}  // namespace CharacterAct::SHIRAGIKU_ComBehavior
