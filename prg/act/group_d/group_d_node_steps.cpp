#include "act/group_d/group_d_node_steps.h"

#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_d/group_d_keys.h"
#include "qmx/math/random.h"

namespace CharacterAct::GroupD {
namespace {

// Passes out of the player's sight before a safe warp: with the player in
// another flagged area, and in any case.
constexpr int32_t kSafeWarpPassesOtherArea = 90;
constexpr int32_t kSafeWarpPasses = 240;
// A height difference beyond this strands the ghost.
constexpr float kSafeWarpHeight = 500.0f;
// The common event appearances: in front (drawn), behind, face to face.
constexpr DrawSpan kAppearDistance{50.0f, 350.0f};
constexpr DrawSpan kAppearAngle{40.0f, -20.0f};
constexpr float kNearAppearDistance = 150.0f;
constexpr float kBehindAngle = 180.0f;
constexpr float kFrontAngle = 0.0f;

}  // namespace

void RequestAct(Act::Blackboard& blackboard, int32_t act, float seconds)
{
    blackboard.GetInt(ActKey::RequestedAct) = act;
    blackboard.GetFloat(ActKey::ActTimeLimit) = seconds;
}

void RequestActResettingCounter(Act::Blackboard& blackboard, int32_t act, float seconds)
{
    RequestAct(blackboard, act, seconds);
    blackboard.GetInt(ActKey::CounterA) = 0;
}

void SetWarp(Act::Blackboard& blackboard, float angleDegrees, float distance)
{
    blackboard.GetFloat(ActKey::WarpAngle) = angleDegrees;
    blackboard.GetFloat(ActKey::WarpDistance) = distance;
}

void RequestRandomWarp(Act::Blackboard& blackboard, int32_t act, float seconds, const DrawSpan& distance,
                       const DrawSpan& angleDegrees)
{
    RequestAct(blackboard, act, seconds);
    const float d = Draw(distance);
    SetWarp(blackboard, Draw(angleDegrees), d);
}

bool RunCommonMacro(Act::Blackboard& blackboard, int32_t macro, const CommonMacros& common)
{
    if (macro == common.stand) {
        RequestAct(blackboard, common.standAct, kNoTimeLimit);
        return true;
    }
    if (macro == common.standTurn) {
        RequestAct(blackboard, common.standTurnAct, kNoTimeLimit);
        return true;
    }
    if (macro != common.warpAppear && macro != common.warpBackAppear && macro != common.warpSurpriseAppear)
        return false;
    if (common.appearMode >= 0)
        blackboard.GetInt(ActKey::Mode) = common.appearMode;
    RequestAct(blackboard, common.warpAppearAct, kAppearTime);
    if (macro == common.warpAppear) {
        const float distance = Draw(kAppearDistance);
        SetWarp(blackboard, Draw(kAppearAngle), distance);
    } else {
        SetWarp(blackboard, macro == common.warpBackAppear ? kBehindAngle : kFrontAngle, kNearAppearDistance);
    }
    blackboard.GetFloat(ActKey::WarpHeightOffset) = 0.0f;
    return true;
}

bool HasTimeLeft(const Act::Blackboard& blackboard) { return blackboard.FindFloat(ActKey::ActTimeLimit) > 0.0f; }

int32_t HoldUnlessShot(const Act::Blackboard& blackboard)
{
    return blackboard.FindBool(ActKey::ShotHit) ? Act::kBehaviorFailure : Act::kBehaviorSuccess;
}

bool HasMacroRequest(const Act::Blackboard& blackboard) { return blackboard.FindInt(ActKey::RequestedMacro) >= 0; }

bool IsActLinked(const Act::Blackboard& blackboard) { return blackboard.FindBool(ActKey::ActLinkActive); }

bool IsDead(const Act::Blackboard& blackboard) { return blackboard.FindInt(ActKey::HitPoints) == 0; }

bool IsStrongHit(const Act::Blackboard& blackboard) { return blackboard.FindBool(ActKey::StrongHit); }

bool IsLightHit(const Act::Blackboard& blackboard)
{
    return blackboard.FindBool(ActKey::ShotHit) && !blackboard.FindBool(ActKey::StrongHit);
}

bool IsRequested(const Act::Blackboard& blackboard, int32_t act)
{
    return blackboard.FindInt(ActKey::RequestedAct) == act;
}

bool IsFreeToAttack(const Act::Blackboard& blackboard) { return blackboard.FindUInt(ActKey::OthersAttacking) == 0; }

float TargetDistance(const Act::Blackboard& blackboard) { return blackboard.FindFloat(ActKey::TargetDistance); }

bool IsHeightBeyond(const Act::Blackboard& blackboard, float limit)
{
    const float height = blackboard.FindFloat(ActKey::TargetHeightOffset);
    return height > limit || height < -limit;
}

bool NeedsSafeWarp(const Act::Blackboard& blackboard)
{
    const bool blocked = blackboard.FindBool(ActKey::PlayerViewBlocked);
    const int32_t passes = blackboard.FindInt(ActKey::PassesSinceSafeWarp);
    if (blackboard.FindBool(ActKey::PlayerFlag) && !blackboard.FindBool(ActKey::SameAreaAsPlayer) && blocked &&
        passes > kSafeWarpPassesOtherArea)
        return true;
    if (blocked && passes > kSafeWarpPasses)
        return true;
    return IsHeightBeyond(blackboard, kSafeWarpHeight);
}

void RequestSafeWarp(Act::Blackboard& blackboard, int32_t act)
{
    blackboard.GetInt(ActKey::RequestedAct) = act;
    RandomizeWanderParameters(blackboard);
}

}  // namespace CharacterAct::GroupD
