// ISAME_LOW's combat tree: its shape, its builder and its nodes' runs.
#include <algorithm>
#include <iterator>

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_builders.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame_low/isame_low_move_root.h"
#include "act/group_e/isame_low/isame_low_nodes.h"
#include "act/story_actor/story_actor_builder.h"
#include "act/story_actor/story_actor_steps.h"
#include "qmx/math/random.h"

namespace CharacterAct::ISAME_LOW_ComBehavior {
namespace {

using GroupE::RequestAct;

constexpr float kLowFirstActTime = 2.0f;
// The reset warp's band of flat distances, and the warp: 1 s, 400 r + 600
// away, 80 r - 40 around, 400 r up.
constexpr float kLowNearest = 600.0f;
constexpr float kLowFarthest = 1400.0f;
constexpr float kLowWarpTime = 1.0f;
constexpr float kLowWarpDistanceSpread = 400.0f;
constexpr float kLowWarpDistanceBase = 600.0f;
constexpr float kLowWarpAngleSpread = 80.0f;
constexpr float kLowWarpAngleBase = -40.0f;
constexpr float kLowWarpHeightSpread = 400.0f;
// Overlap: two or more counted and the nearest closer than this.
constexpr uint32_t kLowOverlapCount = 2;
constexpr float kLowOverlapReach = 180.0f;
constexpr float kLowOverlapLeftTime = 5.6670003f;
constexpr float kLowOverlapRightTime = 5.0f;
// The free side steps: k x stride + 1.367, k = min(int(3 r), 2).
constexpr float kLowStepTail = 1.367f;
constexpr float kLowLeftStride = 4.3f;
constexpr float kLowRightStride = 3.633f;
constexpr int32_t kLowStepChoices = 3;
constexpr int32_t kLowStepMost = 2;
// The free choice's weights.
constexpr int32_t kLowLeftWeight = 30;
constexpr int32_t kLowRightWeight = 30;
constexpr int32_t kLowStandWeight = 40;
constexpr float kLowStandBase = 2.0f;
// The pad's TEST needs both actions held.
constexpr int32_t kLowTestActions[] = {9, 16};

bool IsSideStep(const Act::Blackboard& bb)
{
    const int32_t act = bb.FindInt(KeysE::kAct);
    return act == IsameLowAct::MOVE_LEFT || act == IsameLowAct::MOVE_RIGHT;
}

int32_t SideStep(Act::Blackboard& bb, int32_t act, float stride)
{
    const int32_t k = std::min(static_cast<int32_t>(kLowStepChoices * qmx::math::RandomFloat()), kLowStepMost);
    RequestAct(bb, act, static_cast<float>(k) * stride + kLowStepTail);
    return Act::kBehaviorSuccess;
}

struct IsameLowNodes {
    using ComRoot = Root;
    using MoveRoot = ISAME_LOW_MoveBehavior::Root;
    using Initialize = ISAME_LOW_ComBehavior::Initialize;
    using PadRoot = PadControl;

    static void BuildCom(Root* root) { BuildRootTree(root); }
    static void BuildPad(PadControl* pad)
    {
        if (pad != nullptr)
            AddRoleChild<PAD_CONTROL>(pad);
    }
};

}  // namespace

int32_t CHECK_EVENT_BEGIN::Run(Act::Blackboard& bb)
{
    const int32_t index = GroupE::TakeMacroIndex(bb, kIsameLowMacroCount);
    if (index < 0)
        return Act::kBehaviorFailure;
    bb.GetInt(KeysE::kMode) = IsameLowMode::EVENT;
    RequestAct(bb, IsameLowAct::EVENT_STAND1 + index, Act::kNoTimeLimit);
    return Act::kBehaviorSuccess;
}

bool RESET_WARP::Check(Act::Blackboard& bb)
{
    const float flat = bb.FindFloat(KeysE::kTargetFlatDistance);
    return flat < kLowNearest || flat > kLowFarthest;
}

int32_t WARP_RANDOM::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameLowAct::WARP_RANDOM, kLowWarpTime);
    const float distance = qmx::math::RandomFloat() * kLowWarpDistanceSpread + kLowWarpDistanceBase;
    const float angle = qmx::math::RandomFloat() * kLowWarpAngleSpread + kLowWarpAngleBase;
    const float height = qmx::math::RandomFloat() * kLowWarpHeightSpread + 0.0f;
    bb.GetFloat(KeysE::kWarpDistance) = distance;
    bb.GetFloat(KeysE::kWarpAngle) = angle;
    bb.GetFloat(KeysE::kWarpHeight) = height;
    return Act::kBehaviorSuccess;
}

bool OVERLAP_CHECK::Check(Act::Blackboard& bb)
{
    return bb.FindUInt(KeysE::kCountedCount) >= kLowOverlapCount &&
           bb.FindFloat(KeysE::kNearestOtherDistance) < kLowOverlapReach;
}

int32_t OVERLAP_CHECK::Run(Act::Blackboard& bb)
{
    const float a = bb.FindFloat(KeysE::kNearestOtherAngle);
    if (a > 0.0f)
        RequestAct(bb, IsameLowAct::MOVE_LEFT, kLowOverlapLeftTime);
    else if (a < 0.0f)
        RequestAct(bb, IsameLowAct::MOVE_RIGHT, kLowOverlapRightTime);
    return Act::kBehaviorSuccess;
}

bool MOVE_LEFT::Check(Act::Blackboard& bb) { return !IsSideStep(bb); }
int32_t MOVE_LEFT::Run(Act::Blackboard& bb) { return SideStep(bb, IsameLowAct::MOVE_LEFT, kLowLeftStride); }
bool MOVE_RIGHT::Check(Act::Blackboard& bb) { return !IsSideStep(bb); }
int32_t MOVE_RIGHT::Run(Act::Blackboard& bb) { return SideStep(bb, IsameLowAct::MOVE_RIGHT, kLowRightStride); }

int32_t STAND::Run(Act::Blackboard& bb)
{
    RequestAct(bb, IsameLowAct::STAND, qmx::math::RandomFloat() + kLowStandBase);
    return Act::kBehaviorSuccess;
}

int32_t Initialize::Run(Act::Blackboard& bb)
{
    GroupE::RequestFirstAct(bb, kLowFirstActTime, 0);
    return Act::kBehaviorSuccess;
}

int32_t PAD_CONTROL::Run(Act::Blackboard& bb)
{
    const bool test = StoryActor::IsPadActionHeld(kLowTestActions[0]) && StoryActor::IsPadActionHeld(kLowTestActions[1]);
    RequestAct(bb, test ? IsameLowAct::TEST : IsameLowAct::STAND, 0.0f);
    return Act::kBehaviorSuccess;
}

void BuildRootTree(Root* root)
{
    if (root == nullptr)
        return;
    if (auto* event = AddRoleChild<EVENT>(root)) {
        AddRoleChild<CHECK_EVENT_BEGIN>(event);
        AddRoleChild<CHECK_EVENT_END>(event);
    }
    AddRoleChild<CHECK_STATUS>(root);
    if (auto* warp = AddRoleChild<RESET_WARP>(root))
        AddRoleChild<WARP_RANDOM>(warp);
    AddRoleChild<OVERLAP_CHECK>(root);
    if (auto* free = AddRoleChild<FREE_ACTION>(root)) {
        AddRoleChild<MOVE_LEFT>(free, kLowLeftWeight);
        AddRoleChild<MOVE_RIGHT>(free, kLowRightWeight);
        AddRoleChild<STAND>(free, kLowStandWeight);
    }
    AddRoleChild<STAND>(root);
}

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    const StoryActor::NameList acts = ActListA();
    return StoryActor::BuildStoryActor<IsameLowNodes>(
        memory, StoryActor::StoryActorLists{acts, acts, IsameLowMacroNames(), IsameLowModeNames(), IsameLowModeNames()});
}

}  // namespace CharacterAct::ISAME_LOW_ComBehavior
