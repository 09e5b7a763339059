// The shape of KILLER's two mode subtrees and of the transition selectors
// made of their leaves, and the mode subtrees' own Checks.
#include "act/group_e/killer/killer_decide_steps.h"
#include "act/group_e/killer/killer_mode_nodes.h"

namespace CharacterAct::KILLER_ComBehavior {
namespace {

// A far target behind KILLER turns it.
constexpr float kTurnFrom = 800.0f;
constexpr float kTurnAngle = 135.0f;
// LONG_RANGE_ACTION's fixed weights.
constexpr int32_t kLongFireOffWeight = 20;
constexpr int32_t kLongRunWeight = 50;
constexpr int32_t kLongMoveWeight = 30;
// DASH_TRANSITION's and AVOID_TRANSITION's weights at construction.
constexpr int32_t kDashBloodBuilt = 5;
constexpr int32_t kDashAvoidBuilt = 20;
constexpr int32_t kDashThrustBuilt = 15;
constexpr int32_t kDashSlashBuilt = 20;
constexpr int32_t kDashAttackBuilt = 30;
constexpr int32_t kDashDoubleBuilt = 25;
constexpr int32_t kAvoidMoveBuilt = 10;
constexpr int32_t kAvoidAttackBuilt = 35;
constexpr int32_t kAvoidSlashBuilt = 30;
constexpr int32_t kAvoidThrustBuilt = 25;
// HIDE_LONG_RANGE's warp is built with weight 0; its run weighs it.
constexpr int32_t kUnweighedYet = 0;

template <class T>
T* MakeKillerComposite(qmgl::IMemoryAllocator* allocator)
{
    T* node = Act::NewBehaviorNodeIn<T>(allocator);
    if (node == nullptr)
        CountDroppedNode();
    return node;
}

// A MOVE_WARP made here and appended, recorded for its role.
template <class S>
void AddMoveWarp(S* selector, int32_t role)
{
    MOVE_WARP* warp = AttachKillerNode(selector, MakeMoveWarp(Act::GetBehaviorNodeAllocator()));
    if (role >= 0)
        selector->SetRole(role, warp);
}

MIDDLE_RANGE_ACTION* AddMiddleRange(COMBAT_MODE* mode)
{
    using R = MIDDLE_RANGE_ACTION;
    auto* s = AddKillerNode<MIDDLE_RANGE_ACTION>(mode);
    if (s == nullptr)
        return nullptr;
    s->SetRole(R::kMoveLeft, AddKillerNode<MOVE_LEFT>(s));
    s->SetRole(R::kMoveRight, AddKillerNode<MOVE_RIGHT>(s));
    s->SetRole(R::kMoveToTarget, AddKillerNode<MOVE_TO_TARGET>(s));
    s->SetRole(R::kRunToTarget, AddKillerNode<RUN_TO_TARGET>(s));
    s->SetRole(R::kStand, AddKillerNode<STAND>(s));
    s->SetRole(R::kBloodPut, AddKillerNode<BLOOD_PUT>(s));
    AddMoveWarp(s, R::kMoveWarp);
    s->SetRole(R::kWarpAttackCharge, AddKillerNode<WARP_ATTACK_CHARGE>(s));
    s->SetRole(R::kFireOff, AddKillerNode<FIRE_OFF>(s));
    return s;
}

}  // namespace

bool COMBAT_MODE::Check(Act::Blackboard& bb) { return ModeOf(bb) == KillerMode::COMBAT; }
bool HIDE_MODE::Check(Act::Blackboard& bb) { return ModeOf(bb) == KillerMode::HIDE; }
bool CHECK_FIRE_ON::Check(Act::Blackboard& bb) { return bb.FindInt(KeysE::kKindState) == 0; }
bool TURN_ACTION::Check(Act::Blackboard& bb)
{
    return DistanceOf(bb) >= kTurnFrom && bb.FindFloat(KeysE::kTargetAngle) > kTurnAngle;
}

void BuildCombatMode(COMBAT_MODE* mode)
{
    if (mode == nullptr)
        return;
    if (auto* fire = AddKillerNode<CHECK_FIRE_ON>(mode))
        AddKillerNode<FIRE_ON>(fire);
    if (auto* turn = AddKillerNode<TURN_ACTION>(mode)) {
        AddKillerNode<LOOK_AROUND>(turn);
        AddKillerNode<LOOK_AROUND_TRANSITION>(turn);
    }
    AddKillerNode<HIDE_CHANGE>(mode);
    AddKillerNode<KILL_GRAPPLE>(mode);
    AddKillerNode<TURN_ATTACK>(mode);
    AddKillerNode<MOVE_TURN>(mode);
    if (auto* far = AddKillerNode<LONG_RANGE_ACTION>(mode)) {
        AddKillerNode<FIRE_OFF>(far, kLongFireOffWeight);
        AddKillerNode<RUN_TO_TARGET>(far, kLongRunWeight);
        AddKillerNode<MOVE_TO_TARGET>(far, kLongMoveWeight);
    }
    AddMiddleRange(mode);
    AttachKillerNode(mode, MakeShortRangeAction(Act::GetBehaviorNodeAllocator()));
    if (auto* either = AddKillerNode<ATTACK_OR_MOVE>(mode)) {
        AddKillerNode<SLASH_CHARGE>(either);
        AddKillerNode<THRUST_CHARGE>(either);
        AddKillerNode<MOVE_TO_TARGET>(either);
        AddKillerNode<MOVE_BACK>(either);
    }
    AddKillerNode<STAND>(mode);
}

void BuildHideMode(HIDE_MODE* mode)
{
    if (mode == nullptr)
        return;
    AddKillerNode<HIDE_GRAPPLE_WARP>(mode);
    AddKillerNode<HIDE_CHARGE>(mode);
    AddKillerNode<HIDE_LONG_WARP>(mode);
    if (auto* s = AddKillerNode<HIDE_LONG_RANGE>(mode)) {
        using R = HIDE_LONG_RANGE;
        s->SetRole(R::kHideWarp, AddKillerNode<HIDE_WARP>(s, kUnweighedYet));
        s->SetRole(R::kHideMove, AddKillerNode<HIDE_MOVE>(s));
        s->SetRole(R::kHideSideMove, AddKillerNode<HIDE_SIDE_MOVE>(s));
        AddMoveWarp(s, R::kMoveWarp);
    }
    AddKillerNode<HIDE_BACK>(mode);
    if (auto* s = AddKillerNode<HIDE_SHORT_RANGE>(mode)) {
        using R = HIDE_SHORT_RANGE;
        s->SetRole(R::kHideWarp, AddKillerNode<HIDE_WARP>(s));
        s->SetRole(R::kHideMove, AddKillerNode<HIDE_MOVE>(s));
        s->SetRole(R::kHideSideMove, AddKillerNode<HIDE_SIDE_MOVE>(s));
        s->SetRole(R::kHideChargeTimeout, AddKillerNode<HIDE_CHARGE_TIMEOUT>(s));
        AddMoveWarp(s, -1);
    }
    AddKillerNode<HIDE_MOVE>(mode);
    AddKillerNode<HIDE_SIDE_MOVE>(mode);
    AddKillerNode<STAND>(mode);
}

void BuildDashTransition(DASH_TRANSITION* dash)
{
    if (dash == nullptr)
        return;
    using R = DASH_TRANSITION;
    dash->SetRole(R::kBloodPut, AddKillerNode<BLOOD_PUT>(dash, kDashBloodBuilt));
    dash->SetRole(R::kAvoidAction, AddKillerNode<AVOID_ACTION>(dash, kDashAvoidBuilt));
    dash->SetRole(R::kThrustCharge, AddKillerNode<THRUST_CHARGE>(dash, kDashThrustBuilt));
    dash->SetRole(R::kSlashCharge, AddKillerNode<SLASH_CHARGE>(dash, kDashSlashBuilt));
    dash->SetRole(R::kAttack, AddKillerNode<ATTACK>(dash, kDashAttackBuilt));
    dash->SetRole(R::kDoubleAttack, AddKillerNode<DOUBLE_ATTACK>(dash, kDashDoubleBuilt));
}

MOVE_WARP* MakeMoveWarp(qmgl::IMemoryAllocator* allocator)
{
    auto* warp = MakeKillerComposite<MOVE_WARP>(allocator);
    if (warp == nullptr)
        return nullptr;
    AddKillerNode<FRONT_MOVE_WARP>(warp);
    AddKillerNode<BACK_MOVE_WARP>(warp);
    AddKillerNode<LEFT_MOVE_WARP>(warp);
    AddKillerNode<RIGHT_MOVE_WARP>(warp);
    return warp;
}

SHORT_RANGE_ACTION* MakeShortRangeAction(qmgl::IMemoryAllocator* allocator)
{
    using R = SHORT_RANGE_ACTION;
    auto* s = MakeKillerComposite<SHORT_RANGE_ACTION>(allocator);
    if (s == nullptr)
        return nullptr;
    s->SetRole(R::kMoveLeft, AddKillerNode<MOVE_LEFT>(s));
    s->SetRole(R::kMoveRight, AddKillerNode<MOVE_RIGHT>(s));
    s->SetRole(R::kMoveToTarget, AddKillerNode<MOVE_TO_TARGET>(s));
    s->SetRole(R::kAvoidAction, AddKillerNode<AVOID_ACTION>(s));
    s->SetRole(R::kAttack, AddKillerNode<ATTACK>(s));
    s->SetRole(R::kDoubleAttack, AddKillerNode<DOUBLE_ATTACK>(s));
    s->SetRole(R::kSlashCharge, AddKillerNode<SLASH_CHARGE>(s));
    s->SetRole(R::kThrustCharge, AddKillerNode<THRUST_CHARGE>(s));
    s->SetRole(R::kStand, AddKillerNode<STAND>(s));
    s->SetRole(R::kBloodPut, AddKillerNode<BLOOD_PUT>(s));
    AddMoveWarp(s, R::kMoveWarp);
    s->SetRole(R::kWarpAttackCharge, AddKillerNode<WARP_ATTACK_CHARGE>(s));
    s->SetRole(R::kFireOff, AddKillerNode<FIRE_OFF>(s));
    return s;
}

AVOID_TRANSITION* MakeAvoidTransition(qmgl::IMemoryAllocator* allocator)
{
    using R = AVOID_TRANSITION;
    auto* s = MakeKillerComposite<AVOID_TRANSITION>(allocator);
    if (s == nullptr)
        return nullptr;
    s->SetRole(R::kMoveToTarget, AddKillerNode<MOVE_TO_TARGET>(s, kAvoidMoveBuilt));
    s->SetRole(R::kAttack, AddKillerNode<ATTACK>(s, kAvoidAttackBuilt));
    s->SetRole(R::kSlashCharge, AddKillerNode<SLASH_CHARGE>(s, kAvoidSlashBuilt));
    s->SetRole(R::kThrustCharge, AddKillerNode<THRUST_CHARGE>(s, kAvoidThrustBuilt));
    return s;
}

}  // namespace CharacterAct::KILLER_ComBehavior
