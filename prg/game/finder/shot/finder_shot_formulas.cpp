#include "game/finder/shot/finder_shot_formulas.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "game/finder/finder_tuning.h"

namespace Game::Player {
namespace {

constexpr float kSpecialThresholds[4] = {70.0f, 100.0f, 105.0f, 70.0f};
// Lenses with their own factor.
constexpr int32_t kLensDouble = 5;
constexpr int32_t kLensPower = 6;
constexpr int32_t kLensLifeLost = 7;
constexpr int32_t kLensSpecial = 9;
// Lens 7 starts to grow below this maximum life.
constexpr float kLifeLensBase = 100.0f;
// The bonus bits that score.
constexpr uint32_t kScoredBonusMask = 0x3FFFFF;
constexpr float kPointsPerBonusBit = 100.0f;
constexpr float kPointsPerPower = 10.0f;
constexpr float kChainTimerFloor = 15.0f;
constexpr float kChainDecay = 0.7f;

struct DistanceBand {
    float limit;
    float value;
};
constexpr DistanceBand kFragmentDistanceBands[] = {{50.0f, 1.5f},  {200.0f, 1.25f}, {300.0f, 1.0f},
                                                   {500.0f, 1.0f}, {600.0f, 1.0f},  {700.0f, 0.5f}};

bool HasExtraFragment(int32_t type)
{
    return (type >= 30 && type <= 34) || type == 57;
}

}  // namespace

float SpecialThreshold(int32_t difficulty)
{
    return difficulty >= 0 && difficulty < 4 ? kSpecialThresholds[difficulty] : kSpecialThresholds[0];
}

ShotGrade GradeShot(const GradeInputs& in, const FinderTuning& tuning)
{
    ShotGrade out;
    if (in.lensKind == kLensSpecial && in.shutter && in.fullLock) {
        out.multiplier = 1.0f + tuning.GetSpecialShotBonus() + tuning.GetFullLockBonus();
        out.grade = kGradeSpecial;
    } else if (in.maxSpecial >= in.specialThreshold || (!in.chainActive && in.partThreeActive && in.hasTargets)) {
        out.multiplier = 1.0f + tuning.GetSpecialShotBonus() + (in.fullLock ? tuning.GetFullLockBonus() : 0.0f);
        out.grade = kGradeSpecial;
    } else if (in.chainActive) {
        out.multiplier = 1.0f + tuning.GetChainBonus();
        out.grade = kGradeSpecial;
    } else if (in.fullLock) {
        out.multiplier = 1.0f + tuning.GetFullLockBonus();
        out.grade = kGradeFullLock;
    } else {
        out.grade = in.power > 0.0f ? kGradeLocked : kGradeNone;
    }
    out.strong = out.grade >= kGradeFullLock;
    const int32_t counted = std::min(std::max(in.chainCount, 0), tuning.GetChainStepsCounted());
    out.chained = out.multiplier + tuning.GetChainStep() * static_cast<float>(counted);
    return out;
}

void ApplyGradeOverrides(const GradeOverrides& in, ShotGrade* grade, bool* hintHit)
{
    *hintHit = false;
    if (in.hintCircleLocked) {
        if (grade->grade == kGradeNone)
            grade->grade = kGradeLocked;
        if (in.hintSubjectComplete) {
            grade->grade = kGradeHintSubject;
            *hintHit = true;
        }
    }
    if (in.heldWithinTolerance) {
        grade->grade = kGradeSpecial;
        grade->strong = true;
    }
}

float ComputeLensFactor(int32_t lensKind, float lensPower, float life, float maxLife)
{
    switch (lensKind) {
    case kLensDouble:
        return 2.0f;
    case kLensPower:
        return lensPower;
    case kLensLifeLost:
        // A maximum of 100 or less would divide by zero or turn the share round: factor 1.
        if (maxLife <= kLifeLensBase)
            return 1.0f;
        return 1.0f + (lensPower - 1.0f) * std::min(1.0f, (maxLife - life) / (maxLife - kLifeLensBase));
    default:
        return 1.0f;
    }
}

float ApplyWetness(float factor, bool wetLevel, float wetness)
{
    if (wetLevel)
        return 2.0f * factor;
    if (wetness >= 1.0f)
        return 1.2f * factor;
    if (wetness > 0.0f)
        return factor * (1.0f + 0.1f * wetness);
    return factor;
}

float ComputeRawDamage(const DamageInputs& in)
{
    const float w = in.t * in.k * in.v;
    const float powerScale = in.power / 100.0f + 1.0f;
    float g = 0.0f;
    if (!in.fullLock) {
        g = powerScale * in.filmPower * w;
        if (in.grade == kGradeSpecial)
            g = g * w;
    } else if (in.grade == kGradeSpecial) {
        const float x = (in.power + in.filmPower) * powerScale * w;
        g = x * w > x ? x * w : x;
    } else {
        g = w * (in.power + in.filmPower) * powerScale;
    }
    return in.chained * g * in.powerFactor * in.lensFactor;
}

float ApplyDefence(float raw, float defence)
{
    return std::floor(raw - raw * defence / 100.0f);
}

int32_t ComputeFragmentCount(const FragmentCountInputs& in)
{
    float b = 0.0f;
    for (const DistanceBand& band : kFragmentDistanceBands) {
        if (band.limit > in.nearestDistance) {
            b = band.value;
            break;
        }
    }
    const int32_t s = std::popcount(in.bonusFlags);
    const int32_t h = s >= 1 ? s / 2 : 0;
    const float c = in.lockedParts / 2.5f;
    const float x = in.damage >= 100.0f ? static_cast<float>(static_cast<int32_t>(in.damage / 100.0f)) : 0.0f;
    const float f = in.lockLevelSixWithBit11 ? 1.0f : 0.0f;
    int32_t n = static_cast<int32_t>((static_cast<float>(h) + c + x + f) * 0.5f + b);
    if (n == 0)
        n = 1;
    if (HasExtraFragment(in.characterType))
        ++n;
    return std::max(n, in.capturedFragments + 1);
}

int32_t ComputeLifeBonus(float life, float maxLife)
{
    // No maximum to share the life of: the base points alone.
    if (maxLife <= 0.0f)
        return 500;
    return 500 - static_cast<int32_t>(life / maxLife * -1000.0f);
}

uint32_t ComputeBaseBonusFlags(const BonusInputs& in)
{
    constexpr int32_t kLensBreaker = 4;
    constexpr float kCloseDistance = 100.0f;
    uint32_t flags = 0;
    if (in.grade == kGradeSpecial && in.fullLock)
        flags |= 1u << 0;
    if (in.grade == kGradeSpecial)
        flags |= 1u << 1;
    if (in.fullLock)
        flags |= 1u << 2;
    if (in.chainActive)
        flags |= 1u << 3;
    flags |= in.viewBits & (1u << 4);
    if (in.countedTargets <= 0)
        return flags;
    if (!in.playerHeld && in.nearestDistance < kCloseDistance)
        flags |= 1u << 5;
    if (in.countedTargets == 2)
        flags |= 1u << 6;
    else if (in.countedTargets == 3)
        flags |= 1u << 7;
    else if (in.countedTargets >= 4)
        flags |= 1u << 8;
    if (in.usesLens)
        flags |= 1u << 9;
    flags |= in.viewBits & ((1u << 10) | (1u << 11) | (1u << 14));
    if (in.playerHeld) {
        flags |= 1u << 12;
        if (in.grade == kGradeSpecial || in.fullLock || (flags & (1u << 11)) != 0 || in.lensKind == kLensBreaker)
            flags |= 1u << 13;
    }
    return flags;
}

uint32_t ComputeKillBonusFlags(uint32_t flags, int32_t kills, bool overkill, int32_t lensKind)
{
    constexpr int32_t kLensBreaker = 4;
    if (kills == 2)
        flags |= 1u << 15;
    else if (kills == 3)
        flags |= 1u << 16;
    else if (kills >= 4)
        flags |= 1u << 17;
    if (overkill)
        flags |= 1u << 18;
    if (kills > 0) {
        const bool bit0 = (flags & 1u) != 0;
        const bool bit1 = (flags & 2u) != 0;
        if (!bit0 && bit1)
            flags |= 1u << 19;
        if (bit0)
            flags |= 1u << 20;
        if (!bit0 && !bit1 && ((flags & (1u << 13)) != 0 || lensKind == kLensBreaker))
            flags |= 1u << 21;
    }
    return flags;
}

float StatusScoreFactor(int32_t statusCount)
{
    if (statusCount == 2)
        return 2.25f;
    return std::pow(1.5f, static_cast<float>(statusCount));
}

float ComputeShotScore(float power, bool didDamage, uint32_t bonusFlags, float eventPoints, float subjectBonus,
                       int32_t statusCount)
{
    const float p = didDamage ? power : 0.0f;
    const float bits = static_cast<float>(std::popcount(bonusFlags & kScoredBonusMask));
    const float score = p * kPointsPerPower + kPointsPerBonusBit * bits + eventPoints + subjectBonus;
    return score * StatusScoreFactor(statusCount);
}

float StartChainTimer(float power, bool gripBreak)
{
    return std::max(kChainTimerFloor, gripBreak ? power - 2.0f : power + 15.0f);
}

float ExtendChainTimer(float timer, int32_t chainCount, float power, float maxSpecial)
{
    float next = timer + std::pow(kChainDecay, static_cast<float>(chainCount)) * power * 0.5f;
    if (maxSpecial >= 100.0f && power > next)
        next = power;
    return next;
}

}  // namespace Game::Player
