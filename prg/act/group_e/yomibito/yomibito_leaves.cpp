// YOMIBITO's act-request leaves: each one's Check and the act, time limit,
// urges and warp parameters its Run writes. r draws are taken in the order
// the values are written (act, limit, distance, angle).
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/yomibito/yomibito_nodes.h"
#include "qmx/math/random.h"

namespace CharacterAct::YOMIBITO_ComBehavior {
namespace {

using GroupE::RequestAct;
using Bb = Act::Blackboard;

// A value drawn as base + spread x r.
using GroupE::DrawSpan;
using GroupE::Span;

// The act with its drawn limit.
void RequestDrawn(Bb& bb, int32_t act, const Span& time) { RequestAct(bb, act, DrawSpan(time)); }

// A warp act: the limit, then the distance and the angle, each drawn.
void RequestWarp(Bb& bb, int32_t act, const Span& time, const Span& distance, const Span& angle)
{
    RequestDrawn(bb, act, time);
    const float d = DrawSpan(distance);
    bb.GetFloat(KeysE::kWarpDistance) = d;
    bb.GetFloat(KeysE::kWarpAngle) = DrawSpan(angle);
}

float Distance(const Bb& bb) { return bb.FindFloat(KeysE::kTargetDistance); }
bool IsAct(const Bb& bb, int32_t act) { return bb.FindInt(KeysE::kAct) == act; }
bool NoOtherAttacker(const Bb& bb) { return bb.FindUInt(KeysE::kAttackSlotWait) == 0; }
// Not down, and no other character attacks it.
bool IsFreeTarget(const Bb& bb) { return !bb.FindBool(KeysE::kTargetDown) && NoOtherAttacker(bb); }
bool IsDownTarget(const Bb& bb) { return bb.FindBool(KeysE::kTargetDown) && NoOtherAttacker(bb); }
bool IsClear(const Bb& bb) { return !bb.FindBool(KeysE::kTargetOccluded); }
void ClearAttackUrge(Bb& bb) { bb.GetInt(KeysE::kAttackUrge) = 0; }

// The attacks' and grapples' limit.
constexpr float kAttackTime = 10.0f;
// The distances the leaves test.
constexpr float kWalkFrom = 230.0f;
constexpr float kRunFrom = 350.0f;
constexpr float kBackBelow = 150.0f;
constexpr float kAttackBelow = 280.0f;
constexpr float kNearBelow = 300.0f;
constexpr float kGrappleFrom = 200.0f;
// A draw below this picks the first of two acts.
constexpr float kFirstOfTwoBelow = 0.5f;

constexpr Span kStandTime{0.5f, 1.0f};
constexpr Span kWarpStandTime{2.0f, 0.5f};
constexpr Span kWalkTime{4.5f, 1.5f};
constexpr Span kRunTime{3.0f, 2.0f};
constexpr Span kPutAttackTime{5.0f, 2.0f};
constexpr Span kDownWarpTime{0.5f, 0.5f};
constexpr Span kDownWarpDistance{250.0f, 30.0f};
constexpr Span kDownWarpAngle{-30.0f, 60.0f};
constexpr Span kGrappleWarpTime{1.5f, 0.5f};
constexpr Span kGrappleWarpDistance{300.0f, 80.0f};
constexpr Span kQuarterAngle{-45.0f, 90.0f};
constexpr Span kRandomWarpTime{0.5f, 1.5f};
constexpr Span kRandomWarpDistance{450.0f, 150.0f};
constexpr Span kRandomWarpAngle{-60.0f, 120.0f};
constexpr Span kMoveWarpTime{0.5f, 1.5f};
constexpr Span kFrontWarpDistance{200.0f, 50.0f};
constexpr Span kFastFrontWarpDistance{300.0f, 50.0f};
constexpr Span kBehindAngle{135.0f, 90.0f};
constexpr Span kBackWarpDistance{500.0f, 100.0f};
constexpr Span kBackWarpAngle{-22.5f, 45.0f};
constexpr Span kWaitTime{4.7f, 5.0f - 4.7f};
constexpr Span kGetMaskTime{1.5f, 1.5f};
constexpr Span kGetMaskDistance{350.0f, 100.0f};
constexpr float kEquipMaskTime = 20.0f;
// WAIT_STAND: above this urge n, a draw of 100 below 5 n passes.
constexpr int32_t kWaitUrgeFloor = 5;
constexpr int32_t kWaitChances = 100;
constexpr int32_t kWaitChancePerUrge = 5;

}  // namespace

int32_t STAND::Run(Bb& bb)
{
    RequestDrawn(bb, YomibitoAct::STAND, kStandTime);
    return Act::kBehaviorSuccess;
}

int32_t WARP_STAND::Run(Bb& bb)
{
    RequestDrawn(bb, YomibitoAct::STAND, kWarpStandTime);
    return Act::kBehaviorSuccess;
}

bool MOVE_TO_TARGET::Check(Bb& bb) { return !IsAct(bb, YomibitoAct::FAST_TO_TARGET) && Distance(bb) >= kWalkFrom; }
int32_t MOVE_TO_TARGET::Run(Bb& bb)
{
    RequestDrawn(bb, YomibitoAct::MOVE_TO_TARGET, kWalkTime);
    return Act::kBehaviorSuccess;
}

bool FAST_TO_TARGET::Check(Bb& bb) { return Distance(bb) >= kRunFrom; }
int32_t FAST_TO_TARGET::Run(Bb& bb)
{
    RequestDrawn(bb, YomibitoAct::FAST_TO_TARGET, kRunTime);
    bb.GetInt(KeysE::kApproachUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool MOVE_BACK::Check(Bb& bb) { return Distance(bb) < kBackBelow; }
int32_t MOVE_BACK::Run(Bb& bb)
{
    // Backing off twice in a row ends in the masked blow.
    if (IsAct(bb, YomibitoAct::MOVE_BACK))
        RequestAct(bb, YomibitoAct::MASKED_ATTACK, kAttackTime);
    else
        RequestDrawn(bb, YomibitoAct::MOVE_BACK, kWalkTime);
    return Act::kBehaviorSuccess;
}

bool ATTACK::Check(Bb& bb) { return IsFreeTarget(bb) && Distance(bb) < kAttackBelow; }
int32_t ATTACK::Run(Bb& bb)
{
    const bool twice = qmx::math::RandomFloat() < kFirstOfTwoBelow;
    RequestAct(bb, twice ? YomibitoAct::DOUBLE_ATTACK : YomibitoAct::ATTACK, kAttackTime);
    ClearAttackUrge(bb);
    return Act::kBehaviorSuccess;
}

bool PUT_ATTACK::Check(Bb& bb) { return IsFreeTarget(bb) && Distance(bb) >= kRunFrom && IsClear(bb); }
int32_t PUT_ATTACK::Run(Bb& bb)
{
    RequestDrawn(bb, YomibitoAct::PUT_ATTACK, kPutAttackTime);
    ClearAttackUrge(bb);
    return Act::kBehaviorSuccess;
}

bool MASKED_ATTACK::Check(Bb& bb) { return IsFreeTarget(bb) && Distance(bb) < kNearBelow; }
int32_t MASKED_ATTACK::Run(Bb& bb)
{
    RequestAct(bb, YomibitoAct::MASKED_ATTACK, kAttackTime);
    ClearAttackUrge(bb);
    return Act::kBehaviorSuccess;
}

bool MOVE_BACK_ATTACK::Check(Bb& bb) { return IsFreeTarget(bb) && Distance(bb) < kNearBelow; }
int32_t MOVE_BACK_ATTACK::Run(Bb& bb)
{
    RequestDrawn(bb, YomibitoAct::MOVE_BACK_ATTACK, kWalkTime);
    return Act::kBehaviorSuccess;
}

bool STAND_GRAPPLE::Check(Bb& bb) { return IsFreeTarget(bb) && Distance(bb) >= kGrappleFrom && IsClear(bb); }
int32_t STAND_GRAPPLE::Run(Bb& bb)
{
    RequestAct(bb, YomibitoAct::STAND_GRAPPLE, kAttackTime);
    ClearAttackUrge(bb);
    return Act::kBehaviorSuccess;
}

bool DOWN_GRAPPLE::Check(Bb& bb) { return IsDownTarget(bb) && Distance(bb) < kNearBelow; }
int32_t DOWN_GRAPPLE::Run(Bb& bb)
{
    RequestAct(bb, YomibitoAct::DOWN_GRAPPLE, kAttackTime);
    ClearAttackUrge(bb);
    return Act::kBehaviorSuccess;
}

bool DOWN_MOVE_WARP::Check(Bb& bb) { return IsDownTarget(bb) && Distance(bb) >= kNearBelow; }
int32_t DOWN_MOVE_WARP::Run(Bb& bb)
{
    RequestWarp(bb, YomibitoAct::DOWN_MOVE_WARP, kDownWarpTime, kDownWarpDistance, kDownWarpAngle);
    return Act::kBehaviorSuccess;
}

int32_t STAND_GRAPPLE_WARP::Run(Bb& bb)
{
    RequestWarp(bb, YomibitoAct::STAND_GRAPPLE_WARP, kGrappleWarpTime, kGrappleWarpDistance, kQuarterAngle);
    return Act::kBehaviorSuccess;
}

int32_t WARP_RANDOM::Run(Bb& bb)
{
    RequestWarp(bb, YomibitoAct::WARP_RANDOM, kRandomWarpTime, kRandomWarpDistance, kRandomWarpAngle);
    return Act::kBehaviorSuccess;
}

bool FRONT_MOVE_WARP::Check(Bb& bb) { return IsAct(bb, YomibitoAct::MOVE_TO_TARGET); }
int32_t FRONT_MOVE_WARP::Run(Bb& bb)
{
    RequestWarp(bb, YomibitoAct::MOVE_WARP, kMoveWarpTime, kFrontWarpDistance, kBehindAngle);
    return Act::kBehaviorSuccess;
}

bool FAST_FRONT_MOVE_WARP::Check(Bb& bb) { return IsAct(bb, YomibitoAct::FAST_TO_TARGET); }
int32_t FAST_FRONT_MOVE_WARP::Run(Bb& bb)
{
    RequestWarp(bb, YomibitoAct::MOVE_WARP, kMoveWarpTime, kFastFrontWarpDistance, kBehindAngle);
    return Act::kBehaviorSuccess;
}

bool BACK_MOVE_WARP::Check(Bb& bb) { return IsAct(bb, YomibitoAct::MOVE_BACK); }
int32_t BACK_MOVE_WARP::Run(Bb& bb)
{
    RequestWarp(bb, YomibitoAct::MOVE_WARP, kMoveWarpTime, kBackWarpDistance, kBackWarpAngle);
    return Act::kBehaviorSuccess;
}

bool WAIT_STAND::Check(Bb& bb)
{
    const int32_t n = bb.FindInt(KeysE::kWaitUrge);
    // The chance is drawn only once the urge is high enough.
    if (n <= kWaitUrgeFloor)
        return false;
    const int32_t pick = static_cast<int32_t>(static_cast<float>(kWaitChances) * qmx::math::RandomFloat());
    // 5 n in 64 bits: a huge urge must not wrap to a failing negative.
    return std::min(pick, kWaitChances - 1) < int64_t{kWaitChancePerUrge} * n;
}
int32_t WAIT_STAND::Run(Bb& bb)
{
    RequestDrawn(bb, YomibitoAct::WAIT_STAND, kWaitTime);
    return Act::kBehaviorSuccess;
}

bool WARP_RANDOM_GET_MASK::Check(Bb& bb) { return IsAct(bb, YomibitoAct::WAIT_STAND); }
int32_t WARP_RANDOM_GET_MASK::Run(Bb& bb)
{
    RequestWarp(bb, YomibitoAct::WARP_RANDOM_GET_MASK, kGetMaskTime, kGetMaskDistance, kQuarterAngle);
    return Act::kBehaviorSuccess;
}

int32_t EQUIP_MASK::Run(Bb& bb)
{
    RequestAct(bb, YomibitoAct::EQUIP_MASK, kEquipMaskTime);
    return Act::kBehaviorSuccess;
}

int32_t DAMAGE_REACTION_L::Run(Bb& bb)
{
    if (bb.FindInt(KeysE::kMode) == YomibitoMode::MASK) {
        RequestAct(bb, YomibitoAct::DAMAGE_REACTION_MASKOFF, kAttackTime);
        return Act::kBehaviorSuccess;
    }
    const bool second = qmx::math::RandomFloat() < kFirstOfTwoBelow;
    RequestAct(bb, second ? YomibitoAct::DAMAGE_REACTION_L2 : YomibitoAct::DAMAGE_REACTION_L, kAttackTime);
    return Act::kBehaviorSuccess;
}

int32_t DEAD_REACTION::Run(Bb& bb)
{
    const bool second = qmx::math::RandomFloat() < kFirstOfTwoBelow;
    RequestAct(bb, second ? YomibitoAct::DEAD_REACTION2 : YomibitoAct::DEAD_REACTION, kAttackTime);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::YOMIBITO_ComBehavior
