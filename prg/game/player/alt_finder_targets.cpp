// The kind-3 Finder's target circles and hit list. The circles follow the
// ordinary upkeep with a fixed range, no lock-on and no candidate: inside
// the frame a circle is tracked (level 3), outside it is level 2. The hit
// list holds every enemy with locked parts and its factors.
#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/motion/animation/motion_chance_curves.h"
#include "game/buddy/buddy_character.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/target_circle/finder_circle_gather.h"
#include "game/finder/target_circle/finder_circle_list.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/shot/finder_shot_formulas.h"
#include "game/finder/target_circle/solid_target_circle.h"
#include "game/hint_subject/hint_point.h"
#include "game/player/alt_finder_state.h"
#include "game/player/player_object.h"
#include "game/story/story_player_values.h"
#include "layout/layout_system.h"
#include "qmgl/model/camera.h"

namespace Game::Player {
namespace {

constexpr uint32_t kAltCircleEnemyFlag = 0x10;
// Fragment circles weigh this much, whatever the fragment.
constexpr float kAltFragmentWeight = 0.7f;
constexpr float kAltHintRange = 10000.0f;
// The hit list: distances cap at 800; a ghost of this defence is no nearest.
constexpr float kAltFarDistance = 800.0f;
constexpr int32_t kAltImmuneDefence = 100;
// The hit's weight sum is this many times the circles' weights.
constexpr float kAltWeightScale = 1.5f;

}  // namespace

float AltDistanceFactor(float distance)
{
    constexpr float kNearSlope = 0.002f;
    constexpr float kFarSlope = 0.0009999999f;
    if (distance <= 100.0f)
        return 2.0f;
    if (distance <= 400.0f)
        return (400.0f - distance) * kNearSlope + 1.4f;
    if (distance <= kAltFarDistance)
        return (kAltFarDistance - distance) * kFarSlope + 1.0f;
    return 1.0f;
}

void AltFinderState::UpdateTargetCircles(PlayerObject* player, qmgl::CCollisionWorld* world,
                                         const qmgl::CCamera* view)
{
    if (player == nullptr || view == nullptr)
        return;
    const float range = GetRange(player);
    // A stopped character gets no circles.
    std::vector<WantedPart> wanted;
    CollectWantedParts(player, world, view, range, true, &wanted);
    for (const auto& [character, entry] : wanted)
        GiveCircleDisplay(AddCharacterCircle(character, entry), hudLayout);
    std::vector<Item::FragmentTarget*> fragments;
    CollectWantedFragments(world, view, range, &fragments);
    for (Item::FragmentTarget* target : fragments)
        GiveCircleDisplay(AddFragmentCircle(target, kAltFragmentWeight), hudLayout);
    // Hints are framed only while no enemy is about.
    if (!enemiesPresent) {
        std::vector<WantedHint> hints;
        CollectWantedHints(world, view, kAltHintRange, &hints);
        for (const auto& [hint, subPoint] : hints)
            GiveCircleDisplay(AddHintCircle(hint, subPoint), hudLayout);
    }

    const bool full = chargeRatio >= 1.0f;
    for (NormalCharacterTargetCircle* circle : characterCircles) {
        circle->SetAltFlag(full);
        circle->Update(world, view, range);
    }
    for (NormalFragmentTargetCircle* circle : fragmentCircles)
        circle->Update(world, view, range);
    for (SolidTargetCircle* circle : hintCircles)
        circle->Update(world, view, kAltHintRange);

    {
        // The circles' displays are read on the render side.
        Layout::LayoutSystemLock lock;
        RemoveCircles(&characterCircles, m_allocator, [&](const NormalCharacterTargetCircle& circle) {
            const Character::CharacterObject* c = circle.GetSubject();
            return circle.GetLockLevel() == TargetCircleBase::kLevelLost ||
                   (c != nullptr && !IsPhotoEventSubject(c) && ViewDistance(view, c->GetWorldMatrix().r[3]) > range) ||
                   (c != nullptr && IsCharacterStopped(c));
        });
        RemoveCircles(&fragmentCircles, m_allocator, [](const NormalFragmentTargetCircle& circle) {
            return circle.GetLockLevel() == TargetCircleBase::kLevelLost;
        });
        const bool enemies = enemiesPresent;
        RemoveCircles(&hintCircles, m_allocator, [enemies](const SolidTargetCircle& circle) {
            return enemies || circle.GetLockLevel() == TargetCircleBase::kLevelLost;
        });
    }

    auto level = [&](TargetCircleBase* circle) {
        ApplyFrameLevel(circle, frame);
        circle->SetVisible(circle->GetLockLevel() > TargetCircleBase::kLevelOutside);
        circle->UpdateDisplay(view);
    };
    for (NormalCharacterTargetCircle* circle : characterCircles)
        level(circle);
    for (NormalFragmentTargetCircle* circle : fragmentCircles)
        level(circle);
    for (SolidTargetCircle* circle : hintCircles) {
        if (circle->GetLockLevel() == TargetCircleBase::kLevelLocked) {
            circle->SetVisible(true);
        } else {
            ApplyFrameLevel(circle, frame);
            const HintSubject::HintPoint* hint = circle->GetSubject();
            circle->SetVisible(circle->GetLockLevel() > TargetCircleBase::kLevelOutside && hint != nullptr &&
                               hint->visibleWhenLocked != 0);
        }
        circle->UpdateDisplay(view);
    }
}

void AltFinderState::BuildHitList(PlayerObject* player, const qmgl::CCamera* view)
{
    power = SumLockPower(characterCircles, fragmentCircles, view);

    hits.clear();
    nearestDistance = kAltFarDistance;
    const Character::CharacterObject* buddy = Buddy::GetBuddyCharacter();
    const float threshold = SpecialThreshold(Story::GetDifficulty());
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* ghost = walk.Next()) {
        if ((ghost->flags & kAltCircleEnemyFlag) == 0)
            continue;
        float nearest = kAltFarDistance;
        float weights = 0.0f;
        auto count = [&](Battle::TargetEntry* entry) {
            if (entry == nullptr || !entry->IsLockedOn())
                return;
            const auto* circle = static_cast<const CharacterTargetCircle*>(entry->GetTargetCircle());
            if (view != nullptr)
                nearest = std::min(nearest, ViewDistance(view, circle->GetWorldPosition()));
            weights += circle->GetWeight();
        };
        if (player != nullptr && HoldsThePlayer(ghost, player)) {
            count(ghost->targetSet.GetMarker());
        } else {
            for (Battle::TargetEntry* const* at = ghost->targetSet.Begin(); at != ghost->targetSet.End(); ++at)
                count(*at);
        }
        if (weights > 0.0f) {
            const Character::ActLink& link = ghost->GetActLink();
            AltFinderHit hit;
            hit.character = ghost;
            hit.weightSum = kAltWeightScale * weights;
            hit.distanceFactor = AltDistanceFactor(nearest);
            // The centring factor is flat: every circle in the frame counts alike.
            hit.centringFactor = 1.0f;
            // A ghost linked with the companion is always special; any other
            // by its running motion's chance curve at the motion's time.
            hit.specialValue = buddy != nullptr && link.linked != 0 && link.partner == buddy
                                   ? threshold
                                   : Character::EvaluateParamCurve(&ghost->animation.curveId,
                                                                   ghost->animation.GetPosition());
            hits.push_back(hit);
        }
        if (nearest < nearestDistance && ghost->damageReduction < kAltImmuneDefence)
            nearestDistance = nearest;
    }

    hintLockCount = 0;
    for (const SolidTargetCircle* circle : hintCircles)
        hintLockCount += circle->IsVisible() && circle->GetLockLevel() >= TargetCircleBase::kLevelTracked ? 1 : 0;
}

}  // namespace Game::Player
