#include "game/finder/finder_factors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/finder/finder_tuning.h"

namespace Game::Player {
namespace {

// A held player charges this much faster.
constexpr float kHeldChargeScale = 0.25f;

float Lerp(CurvePoint a, CurvePoint b, float at)
{
    if (b.at <= a.at)
        return b.value;
    return a.value + (b.value - a.value) * (at - a.at) / (b.at - a.at);
}

float ThreePointCurve(CurvePoint p0, CurvePoint p1, CurvePoint p2, float at)
{
    if (at <= p0.at)
        return p0.value;
    if (at <= p1.at)
        return Lerp(p0, p1, at);
    if (at <= p2.at)
        return Lerp(p1, p2, at);
    return p2.value;
}

}  // namespace

float AdvanceCharge(float charge, float step, float rate, float chargeTime, bool held)
{
    if (charge >= 1.0f)
        return charge;
    const float t = held ? chargeTime * kHeldChargeScale : chargeTime;
    if (t <= 0.0f)
        return 1.0f;
    return std::min(1.0f, charge + step * rate / t);
}

float DistanceFactor(const FinderTuning& tuning, float distance)
{
    return ThreePointCurve(tuning.GetDistancePoint(0), tuning.GetDistancePoint(1), tuning.GetDistancePoint(2),
                           distance);
}

float CentringFactor(const FinderTuning& tuning, float screenDistance)
{
    return ThreePointCurve(tuning.GetCentringPoint(0), tuning.GetCentringPoint(1), tuning.GetCentringPoint(2),
                           screenDistance);
}

float LockRatio(int32_t lockCount, int32_t requiredLocks)
{
    if (requiredLocks <= 0)
        return 0.0f;
    return std::min(1.0f, static_cast<float>(lockCount) / static_cast<float>(requiredLocks));
}

float FoldRollDifference(float aimAngle, float totalRoll)
{
    constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
    constexpr float kEighth = std::numbers::pi_v<float> / 4.0f;
    float a = std::fmod(std::fabs(aimAngle - totalRoll), kQuarter);
    if (a > kEighth)
        a = kQuarter - a;
    return a;
}

bool TryRefusalSound(int32_t* cooldown)
{
    if (*cooldown > 0)
        return false;
    *cooldown = kBuzzerCooldownFrames;
    return true;
}

void TickBuzzer(int32_t* cooldown)
{
    if (*cooldown > 0)
        --*cooldown;
}

}  // namespace Game::Player
