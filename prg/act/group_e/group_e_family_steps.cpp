#include "act/group_e/group_e_family_steps.h"

#include <iterator>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_families.h"
#include "act/group_e/group_e_keys.h"
#include "act/story_actor/story_actor_steps.h"
#include "act/tree_context.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::GroupE {
namespace {

// The companion grapple waits this many steps after the last one.
constexpr int32_t kBuddyGrappleWait = 900;
// The companion must be nearer than this share of the player's distance.
constexpr float kBuddyNearShare = 0.5f;
// The safe warp: steps hidden from the target, sooner when the room
// clause holds; the height band the target may stand in.
constexpr int32_t kHiddenSteps = 240;
constexpr int32_t kHiddenStepsInRoom = 90;
constexpr float kReachableHeight = 500.0f;
// The range bands.
constexpr float kShortRangeEnd = 300.0f;
constexpr float kMiddleRangeEnd = 500.0f;
// The row actions of the pad, asked in this order.
constexpr int32_t kPadRowActions[] = {9, 10, 11, 12};

// The first held action's position, -1 with none held.
int32_t FirstHeldOrNone(const int32_t* actions, int32_t count)
{
    const int32_t held = FirstHeldPadAction(actions, count);
    return held < count ? held : -1;
}

}  // namespace

void RaiseUrge(Act::Blackboard& blackboard, const Act::BlackboardKey<int32_t>& key, int32_t step)
{
    int32_t& urge = blackboard.GetInt(key);
    urge = Math::AddClamped(urge, step);
}

void RequestAct(Act::Blackboard& blackboard, int32_t act, float time)
{
    blackboard.GetInt(KeysE::kAct) = act;
    blackboard.GetFloat(KeysE::kActTimer) = time;
}

void RequestFirstAct(Act::Blackboard& blackboard, float time, int32_t attackUrge)
{
    RequestAct(blackboard, 0, time);
    blackboard.GetInt(KeysE::kAttackUrge) = attackUrge;
    blackboard.GetInt(KeysE::kApproachUrge) = 0;
    blackboard.GetInt(KeysE::kWaitUrge) = 0;
}

bool IsDead(const Act::Blackboard& blackboard) { return blackboard.FindInt(KeysE::kHitPoints) == 0; }
bool HasMorrowHit(const Act::Blackboard& blackboard) { return blackboard.FindBool(KeysE::kMorrowDamage); }
bool HasLargeHit(const Act::Blackboard& blackboard) { return blackboard.FindBool(KeysE::kLargeDamage); }
bool HasSmallHitOnly(const Act::Blackboard& blackboard)
{
    return blackboard.FindBool(KeysE::kSmallDamage) && !blackboard.FindBool(KeysE::kLargeDamage);
}
bool HasGraspRequest(const Act::Blackboard& blackboard) { return blackboard.FindBool(KeysE::kGraspRequest); }

bool PassesBuddyGrapple(const Act::Blackboard& blackboard)
{
    if (blackboard.FindInt(KeysE::kBuddyLinkState) != 0)
        return false;
    if (blackboard.FindInt(KeysE::kBuddyGrappleSteps) <= kBuddyGrappleWait)
        return false;
    return blackboard.FindFloat(KeysE::kBuddyDistance) < kBuddyNearShare * blackboard.FindFloat(KeysE::kPlayerDistance);
}

bool IsBuddyGraspHandOver(const Act::Blackboard& blackboard, int32_t graspAct)
{
    return blackboard.FindInt(KeysE::kAct) == graspAct && blackboard.FindInt(KeysE::kBuddyLinkState) == 1;
}

bool PassesSafeWarp(const Act::Blackboard& blackboard)
{
    const bool occluded = blackboard.FindBool(KeysE::kTargetOccluded);
    const int32_t steps = blackboard.FindInt(KeysE::kSafeWarpSteps);
    if (blackboard.FindBool(KeysE::kPlayerRoomFlag) && !blackboard.FindBool(KeysE::kSameRoomAsTarget) && occluded &&
        steps > kHiddenStepsInRoom)
        return true;
    if (occluded && steps > kHiddenSteps)
        return true;
    const float height = blackboard.FindFloat(KeysE::kTargetHeightOffset);
    return height > kReachableHeight || height < -kReachableHeight;
}

void RequestSafeWarp(Act::Blackboard& blackboard, int32_t act)
{
    blackboard.GetInt(KeysE::kAct) = act;
    RandomizeWanderParameters(blackboard);
}

bool IsEventPending(const Act::Blackboard& blackboard, int32_t eventMode)
{
    return StoryActor::HasPostedMacro(blackboard) || (eventMode >= 0 && blackboard.FindInt(KeysE::kMode) == eventMode);
}

int32_t EndEventWhenTimeIsUp(Act::Blackboard& blackboard)
{
    if (blackboard.GetFloat(KeysE::kActTimer) > 0.0f)
        return Act::kBehaviorSuccess;
    blackboard.GetInt(KeysE::kMode) = 0;
    return Act::kBehaviorFailure;
}

int32_t TakeMacroIndex(Act::Blackboard& blackboard, int32_t count)
{
    int32_t& macro = blackboard.GetInt(KeysE::kMacroRequest);
    const int32_t index = macro;
    macro = -1;
    return index >= 0 && index < count ? index : -1;
}

void WriteEventWarp(Act::Blackboard& blackboard, float distanceSpread, float distanceBase, float angleSpread,
                    float angleBase)
{
    const float distance = distanceSpread != 0.0f ? qmx::math::RandomFloat() * distanceSpread + distanceBase : distanceBase;
    const float angle = angleSpread != 0.0f ? qmx::math::RandomFloat() * angleSpread + angleBase : angleBase;
    blackboard.GetFloat(KeysE::kWarpDistance) = distance;
    blackboard.GetFloat(KeysE::kWarpAngle) = angle;
    blackboard.GetFloat(KeysE::kWarpHeight) = 0.0f;
}

float TargetAngleSigned(const Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysE::kTargetAngleSigned); }

bool IsShortRange(const Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysE::kTargetDistance) < kShortRangeEnd; }

bool IsMiddleRange(const Act::Blackboard& blackboard)
{
    const float d = blackboard.FindFloat(KeysE::kTargetDistance);
    return d >= kShortRangeEnd && d < kMiddleRangeEnd;
}

bool IsLongRange(const Act::Blackboard& blackboard) { return blackboard.FindFloat(KeysE::kTargetDistance) >= kMiddleRangeEnd; }

bool StatusHoldLeaf::Check(Act::Blackboard& blackboard) { return StoryActor::IsActTimeLeft(blackboard); }

int32_t StatusHoldLeaf::Run(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(KeysE::kSmallDamage) ? Act::kBehaviorFailure : Act::kBehaviorSuccess;
}

bool EventBeginLeaf::Check(Act::Blackboard& blackboard) { return StoryActor::HasPostedMacro(blackboard); }

PadChoice ChoosePadRow(const int32_t* pickActions, int32_t pickCount)
{
    PadChoice choice;
    choice.row = FirstHeldOrNone(kPadRowActions, static_cast<int32_t>(std::size(kPadRowActions)));
    if (choice.row >= 0)
        choice.pick = FirstHeldOrNone(pickActions, pickCount);
    return choice;
}

float DrawSpan(const Span& span) { return span.base + span.spread * qmx::math::RandomFloat(); }

}  // namespace CharacterAct::GroupE
