#include "act/player/player_grapple_drain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "character/character_manager.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// Counts beyond this are not told apart (the life is gone long before); it
// keeps the product with the drain step in range.
constexpr double kMaxCrossings = 1099511627776.0;  // 2^40
// Rounding moves a bound by at most a step or two; the corrections below
// stop after this many, so that no input makes them run long.
constexpr int32_t kMaxCorrections = 4;

// The multiple k x T as the motion clock compares it (k beyond the float
// range counts as infinitely far).
float Multiple(double k, float interval)
{
    constexpr double kFloatRange = 3.4e38;
    if (k >= kFloatRange)
        return std::numeric_limits<float>::infinity();
    if (k <= -kFloatRange)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(k) * interval;
}

// The smallest k with kT beyond `x` (strictly when `strict`), k from the
// division corrected by the float comparison the clock makes.
double FirstBeyond(float x, float interval, bool strict)
{
    double k = strict ? std::floor(static_cast<double>(x) / interval) + 1.0 : std::ceil(static_cast<double>(x) / interval);
    const auto beyond = [&](double n) { return strict ? Multiple(n, interval) > x : Multiple(n, interval) >= x; };
    for (int32_t i = 0; i < kMaxCorrections && beyond(k - 1.0); ++i)
        k -= 1.0;
    for (int32_t i = 0; i < kMaxCorrections && !beyond(k); ++i)
        k += 1.0;
    return k;
}

}  // namespace

// The multiples are counted from the previous and the current position:
// walking every k up to length / T stalls the frame for a tiny T, and T = 0
// divides by zero, so T <= 0 means no drain.
int64_t CountCrossedMultiples(float previous, float current, float length, float interval, bool backward)
{
    if (!(interval > 0.0f) || !std::isfinite(interval) || !std::isfinite(previous) || !std::isfinite(current) ||
        !std::isfinite(length))
        return 0;
    // Forward previous < kT <= current; backward current <= kT < previous.
    const double first = backward ? FirstBeyond(current, interval, false) : FirstBeyond(previous, interval, true);
    // The first multiple past the range, so that the count is one difference
    // (k - 1 is k itself once k is large).
    const double beyond = backward ? FirstBeyond(previous, interval, false) : FirstBeyond(current, interval, true);
    const double last = std::floor(static_cast<double>(length) / interval);
    const double count = std::min(beyond, last + 1.0) - std::max(first, 1.0);
    return count > 0.0 ? static_cast<int64_t>(std::min(count, kMaxCrossings)) : 0;
}

MotionClock ClockOf(const Animation::AnimationObject& animation)
{
    MotionClock clock;
    clock.previous = animation.GetPreviousPosition();
    clock.current = animation.GetPosition();
    clock.length = animation.GetEndTime();
    clock.backward = animation.GetSpeed() < 0.0f;
    clock.frozen = animation.IsFrozen();
    return clock;
}

void DrainGrappleLife(Character::CharacterObject& character, const MotionClock& clock, bool invulnerable)
{
    if (invulnerable || clock.frozen)
        return;
    const int64_t crossings =
        CountCrossedMultiples(clock.previous, clock.current, clock.length, character.grappleDrainInterval, clock.backward);
    if (crossings == 0)
        return;
    // A negative step counts as 0.
    const int64_t step = std::max<int64_t>(character.grappleDrainStep, 0);
    // More than any int32 life can lose drains it all.
    constexpr int64_t kWholeLife = int64_t{1} << 32;
    const int64_t drained = step != 0 && crossings > kWholeLife / step ? kWholeLife : crossings * step;
    const int64_t life = static_cast<int64_t>(character.hitPoints) - drained;
    character.hitPoints = static_cast<int32_t>(std::clamp<int64_t>(life, 0, std::max(character.maxHitPoints, 0)));
}

}  // namespace CharacterAct::PLAYER_ComBehavior
