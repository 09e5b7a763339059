#include "act/player/player_grapple_drain.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// Multiples beyond this count are not told apart (the life is gone long
// before); it keeps the products below in range.
constexpr double kMaxMultiples = 1099511627776.0;  // 2^40

double Clamped(double k) { return std::min(std::max(k, 0.0), kMaxMultiples); }

// The multiple k x T as the motion clock compares it.
float Multiple(double k, float interval) { return static_cast<float>(k) * interval; }

}  // namespace

// The multiples are counted from the previous and the current position:
// walking every k up to length / T stalls the frame for a tiny T, and T = 0
// divides by zero, so T <= 0 means no drain.
int64_t CountCrossedMultiples(float previous, float current, float length, float interval, bool backward)
{
    if (!(interval > 0.0f) || !std::isfinite(interval) || !std::isfinite(previous) || !std::isfinite(current) ||
        !std::isfinite(length))
        return 0;
    const double last = Clamped(std::floor(static_cast<double>(length) / interval));
    double first;
    double end;
    if (!backward) {
        // previous < kT <= current
        first = Clamped(std::floor(static_cast<double>(previous) / interval) + 1.0);
        end = Clamped(std::floor(static_cast<double>(current) / interval));
        while (first > 0.0 && Multiple(first - 1.0, interval) > previous)
            first -= 1.0;
        while (first < kMaxMultiples && Multiple(first, interval) <= previous)
            first += 1.0;
        while (end > 0.0 && Multiple(end, interval) > current)
            end -= 1.0;
        while (end < kMaxMultiples && Multiple(end + 1.0, interval) <= current)
            end += 1.0;
    } else {
        // current <= kT < previous
        first = Clamped(std::ceil(static_cast<double>(current) / interval));
        end = Clamped(std::ceil(static_cast<double>(previous) / interval) - 1.0);
        while (first > 0.0 && Multiple(first - 1.0, interval) >= current)
            first -= 1.0;
        while (first < kMaxMultiples && Multiple(first, interval) < current)
            first += 1.0;
        while (end > 0.0 && Multiple(end, interval) >= previous)
            end -= 1.0;
        while (end < kMaxMultiples && Multiple(end + 1.0, interval) < previous)
            end += 1.0;
    }
    first = std::max(first, 1.0);
    end = std::min(end, last);
    return end >= first ? static_cast<int64_t>(end - first + 1.0) : 0;
}

void DrainGrappleLife(Character::CharacterObject& character, bool invulnerable)
{
    const Animation::AnimationObject& animation = character.animation;
    if (invulnerable || animation.IsFrozen())
        return;
    const int64_t crossings =
        CountCrossedMultiples(animation.GetPreviousPosition(), animation.GetPosition(), animation.GetEndTime(),
                              character.grappleDrainInterval, animation.GetSpeed() < 0.0f);
    if (crossings == 0)
        return;
    // A negative step counts as 0.
    const int64_t step = std::max<int64_t>(character.grappleDrainStep, 0);
    const int64_t life = static_cast<int64_t>(character.hitPoints) - crossings * step;
    character.hitPoints = static_cast<int32_t>(std::clamp<int64_t>(life, 0, std::max(character.maxHitPoints, 0)));
}

}  // namespace CharacterAct::PLAYER_ComBehavior
