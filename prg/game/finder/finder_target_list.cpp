// The Finder's target list: every enemy with locked parts this frame, with
// its distance and centring factors, and the lock count of the frame.
#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/motion/animation/motion_chance_curves.h"
#include "game/buddy/buddy_character.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/target_circle/finder_circle_gather.h"
#include "game/finder/finder_factors.h"
#include "game/finder/finder_state.h"
#include "game/finder/finder_tuning.h"
#include "game/finder/shot/finder_shot_formulas.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/player/player_object.h"
#include "game/story/story_player_values.h"
#include "qmgl/model/camera.h"

namespace Game::Player {
namespace {

// The character flag of an enemy.
// The screen distance that stands for "no circle".
constexpr float kNoCircleScreenDistance = 225.0f;
// A ghost of this defence takes no damage and does not count as nearest.
constexpr int32_t kImmuneDefence = 100;

float DistanceFromView(const qmgl::CCamera* view, const Math::Vector4& point)
{
    if (view == nullptr)
        return kNoTargetDistance;
    const float dx = point.x - view->eye.x, dy = point.y - view->eye.y, dz = point.z - view->eye.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The circle's distance from the screen centre, from its integer position.
float ScreenDistance(const TargetCircleBase& circle)
{
    int32_t x = 0, y = 0;
    circle.GetScreenPosition(&x, &y);
    const float dx = static_cast<float>(x - kScreenCentreX), dy = static_cast<float>(y - kScreenCentreY);
    return std::sqrt(dx * dx + dy * dy);
}

template <class List>
int32_t CountLockedAtLeast(const List& list, int32_t level)
{
    int32_t count = 0;
    for (const auto* circle : list)
        count += circle->GetLockLevel() >= level ? 1 : 0;
    return count;
}

// What one ghost's counted entries add up to.
struct Counted {
    float nearest = kNoTargetDistance;
    float screen = kNoCircleScreenDistance;
    int32_t count = 0;
    float weightSum = 0.0f;

    void Add(const TargetCircleBase& circle, const qmgl::CCamera* view, float weight)
    {
        nearest = std::min(nearest, DistanceFromView(view, circle.GetWorldPosition()));
        screen = std::min(screen, ScreenDistance(circle));
        ++count;
        weightSum += weight;
    }
};

// The special value w of a ghost: its running motion's chance curve at the
// motion's time, or the special-shot threshold while it holds the companion.
float FinderSpecialValue(Character::CharacterObject* ghost)
{
    const Character::CharacterObject* buddy = Buddy::GetBuddyCharacter();
    const Character::ActLink& link = ghost->GetActLink();
    if (buddy != nullptr && link.linked != 0 && link.partner == buddy)
        return SpecialThreshold(Story::GetDifficulty());
    return Character::EvaluateParamCurve(&ghost->animation.curveId, ghost->animation.GetPosition());
}

FinderTargetEntry MakeTargetEntry(const FinderTuning& tuning, Character::CharacterObject* ghost, const Counted& counted,
                                  float nearest, float special)
{
    FinderTargetEntry entry;
    entry.character = ghost;
    entry.weight = 1.0f + tuning.GetCircleWeightFactor() * counted.weightSum;
    entry.lockedParts = counted.count;
    entry.distanceFactor = DistanceFactor(tuning, nearest);
    entry.nearestDistance = nearest;
    entry.centringFactor = CentringFactor(tuning, counted.screen);
    entry.specialValue = special;
    return entry;
}

}  // namespace

void FinderState::BuildTargetList(PlayerObject* player, const qmgl::CCamera* view)
{
    const FinderTuning& tuning = FinderTuning::Get();
    power = SumLockPower(characterCircles, fragmentCircles, view);

    targets.clear();
    nearestDistance = kNoTargetDistance;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* ghost = walk.Next()) {
        if ((ghost->flags & Character::kCharacterFlagIsEnemy) == 0)
            continue;
        Counted counted;
        auto countEntry = [&](Battle::TargetEntry* entry) {
            if (entry == nullptr || !entry->IsLockedOn())
                return;
            const auto* circle = static_cast<const CharacterTargetCircle*>(entry->GetTargetCircle());
            counted.Add(*circle, view, circle->GetWeight());
        };
        if (HoldsThePlayer(ghost, player)) {
            countEntry(ghost->targetSet.GetMarker());
        } else {
            for (Battle::TargetEntry* const* at = ghost->targetSet.Begin(); at != ghost->targetSet.End(); ++at)
                countEntry(*at);
        }
        float e = counted.nearest;
        if (counted.weightSum > 0.0f) {
            if (aimLocked)
                e = std::max(0.0f, e - tuning.GetAimDistanceOffset());
            targets.push_back(MakeTargetEntry(tuning, ghost, counted, e, FinderSpecialValue(ghost)));
        }
        if (e < nearestDistance && ghost->damageReduction < kImmuneDefence)
            nearestDistance = e;
    }

    previousLockCount = lockCount;
    lockCount = CountLockedAtLeast(characterCircles, TargetCircleBase::kLevelTracked) +
                CountLockedAtLeast(fragmentCircles, TargetCircleBase::kLevelTracked);
    for (const SolidTargetCircle* circle : hintCircles)
        lockCount += circle->IsVisible() && circle->GetLockLevel() >= TargetCircleBase::kLevelTracked ? 1 : 0;
}

void FinderState::BuildSlowTargetList(const qmgl::CCamera* view)
{
    const FinderTuning& tuning = FinderTuning::Get();
    power = 0.0f;
    for (SlowCharacterTargetCircle* circle : slowCharacterCircles)
        if (circle->GetLockLevel() != TargetCircleBase::kLevelOutside && circle->GetStage() != 0)
            power += circle->ComputeLockPower(view, false) * static_cast<float>(circle->GetStage());
    for (SlowFragmentTargetCircle* circle : slowFragmentCircles)
        if (circle->GetLockLevel() != TargetCircleBase::kLevelOutside && circle->GetStage() != 0)
            power += circle->ComputeLockPower(view, false) * static_cast<float>(circle->GetStage());

    targets.clear();
    nearestDistance = kNoTargetDistance;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* ghost = walk.Next()) {
        if ((ghost->flags & Character::kCharacterFlagIsEnemy) == 0)
            continue;
        Counted counted;
        bool anyStage = false;
        bool normalCircle = false;
        for (Battle::TargetEntry* const* at = ghost->targetSet.Begin(); at != ghost->targetSet.End(); ++at) {
            const Battle::TargetEntry* entry = *at;
            if (entry->GetTargetCircle() != nullptr &&
                entry->GetTargetCircle()->GetLockLevel() != TargetCircleBase::kLevelOutside)
                normalCircle = true;
            if (!entry->IsSlowLockedOn())
                continue;
            const auto* circle = static_cast<const SlowCharacterTargetCircle*>(entry->GetSlowCircle());
            if (circle->GetStage() <= 0)
                continue;
            anyStage = true;
            const float stage = static_cast<float>(circle->GetStage());
            counted.nearest = std::min(counted.nearest, DistanceFromView(view, circle->GetWorldPosition()));
            if (circle->IsVisible())
                counted.screen = std::min(counted.screen, ScreenDistance(*circle));
            ++counted.count;
            counted.weightSum += circle->GetWeight() * stage;
        }
        const float e = counted.nearest;
        if (anyStage && counted.weightSum > 0.0f) {
            targets.push_back(
                MakeTargetEntry(tuning, ghost, counted, e, normalCircle ? FinderSpecialValue(ghost) : 0.0f));
        }
        if (e < nearestDistance && ghost->damageReduction < kImmuneDefence)
            nearestDistance = e;
    }

    previousLockCount = lockCount;
    lockCount = 0;
    for (const SlowCharacterTargetCircle* circle : slowCharacterCircles)
        lockCount += circle->GetStage();
    for (const SlowFragmentTargetCircle* circle : slowFragmentCircles)
        lockCount += circle->GetLockLevel() >= TargetCircleBase::kLevelTracked ? circle->GetStage() : 0;
}

}  // namespace Game::Player
