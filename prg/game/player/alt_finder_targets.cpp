// The kind-3 Finder's target circles and hit list. The circles follow the
// ordinary upkeep with a fixed range, no lock-on and no candidate: inside
// the frame a circle is tracked (level 3), outside it is level 2. The hit
// list holds every enemy with locked parts and its factors.
#include <algorithm>
#include <cmath>
#include <utility>

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "game/battle/fragment_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/finder/character_target_circle.h"
#include "game/finder/finder_circle_list.h"
#include "game/finder/fragment_target_circle.h"
#include "game/finder/finder_shot_formulas.h"
#include "game/finder/solid_target_circle.h"
#include "game/finder/target_circle_geometry.h"
#include "game/hint_subject/hint_point.h"
#include "game/player/alt_finder_state.h"
#include "game/player/player_object.h"
#include "game/story/story_player_values.h"
#include "item/fragment.h"
#include "item/fragment_target.h"
#include "layout/layout_system.h"
#include "qmgl/model/camera.h"

namespace Game::Player {
namespace {

constexpr uint32_t kAltCircleEnemyFlag = 0x10;
constexpr uint32_t kAltPhotoEventFlag = 0x4000000;
constexpr uint32_t kAltSkipSightFlag = 0x20000000;
// Fragment circles weigh this much, whatever the fragment.
constexpr float kAltFragmentWeight = 0.7f;
constexpr float kAltHintRange = 10000.0f;
// The hit list: distances cap at 800; a ghost of this defence is no nearest.
constexpr float kAltFarDistance = 800.0f;
constexpr int32_t kAltImmuneDefence = 100;
// The hit's weight sum is this many times the circles' weights.
constexpr float kAltWeightScale = 1.5f;

float AltViewDistance(const qmgl::CCamera* view, const Math::Vector4& point)
{
    const float dx = point.x - view->eye.x, dy = point.y - view->eye.y, dz = point.z - view->eye.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool AltHoldsThePlayer(Character::CharacterObject* character, const PlayerObject* player)
{
    const Character::ActLink& link = character->GetActLink();
    return link.linked != 0 && link.partner != nullptr && link.partner == player->GetCharacter();
}

bool AltIsEventSubject(const Character::CharacterObject* character)
{
    return character != nullptr && (character->flags & kAltPhotoEventFlag) != 0;
}

// A stopped character (timer running or a stop factor above 0) has no circles.
bool IsStopped(const Character::CharacterObject* character)
{
    return character->stopTimer > 0.0f || character->stopOverride > 0.0f;
}

bool AltInFrame(const FinderFrameArea& frame, const TargetCircleBase& circle)
{
    int32_t x = 0, y = 0;
    circle.GetScreenPosition(&x, &y);
    return frame.Contains(x, y);
}

// Level 2 outside the frame, raised from 2 to 3 inside it.
void AltApplyFrameLevel(TargetCircleBase* circle, const FinderFrameArea& frame)
{
    if (!AltInFrame(frame, *circle))
        circle->SetLockLevel(TargetCircleBase::kLevelOutside);
    else if (circle->GetLockLevel() == TargetCircleBase::kLevelOutside)
        circle->SetLockLevel(TargetCircleBase::kLevelTracked);
}

void AltGiveDisplay(TargetCircleBase* circle, Layout::MainFinderLayout* hud)
{
    if (circle != nullptr && hud != nullptr)
        circle->CreateDisplay(hud);
}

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
    const Character::CharacterObject* self = player->GetCharacter();

    std::vector<std::pair<Character::CharacterObject*, Battle::TargetEntry*>> wanted;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = walk.Next()) {
        const bool aimable = (c->flags & kAltCircleEnemyFlag) != 0 || AltIsEventSubject(c) ||
                             Character::HasNoTraits(static_cast<uint32_t>(c->GetType()));
        if (!aimable || c == self || IsStopped(c) ||
            !(AltIsEventSubject(c) || AltViewDistance(view, c->GetWorldMatrix().r[3]) <= range) ||
            !IsCharacterTargetable(c))
            continue;
        auto partSeen = [&](Battle::TargetEntry* entry, bool needSight) {
            Math::Vector4 point;
            int32_t x = 0, y = 0;
            if (!GetPartWorldPoint(c, entry->GetId(), entry->GetOffset(), &point) ||
                !WorldToScreen(view, point, &x, &y) || !IsFacingViewer(view, c, entry))
                return false;
            return !needSight || c->GetActLink().linked != 0 || (c->flags & kAltSkipSightFlag) != 0 ||
                   HasLineOfSight(world, point, view);
        };
        if (AltHoldsThePlayer(c, player)) {
            Battle::TargetEntry* marker = c->targetSet.GetMarker();
            if (marker != nullptr && marker->GetTargetCircle() == nullptr && partSeen(marker, false))
                wanted.emplace_back(c, marker);
            continue;
        }
        for (Battle::TargetEntry* const* at = c->targetSet.Begin(); at != c->targetSet.End(); ++at)
            if ((*at)->GetTargetCircle() == nullptr && partSeen(*at, true))
                wanted.emplace_back(c, *at);
    }
    for (const auto& [character, entry] : wanted)
        AltGiveDisplay(AddCharacterCircle(character, entry), hudLayout);

    Battle::FragmentManager::GetInstance()->ForEachFragment([&](Item::Fragment* fragment) {
        Item::FragmentTarget* target = fragment->GetTargetRecord();
        int32_t x = 0, y = 0;
        if (target->normalCircle != nullptr || target->active == 0 ||
            AltViewDistance(view, target->position) > range || !WorldToScreen(view, target->position, &x, &y) ||
            !HasLineOfSight(world, target->position, view))
            return;
        AltGiveDisplay(AddFragmentCircle(target, kAltFragmentWeight), hudLayout);
    });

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
                   (c != nullptr && !AltIsEventSubject(c) && AltViewDistance(view, c->GetWorldMatrix().r[3]) > range) ||
                   (c != nullptr && IsStopped(c));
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
        AltApplyFrameLevel(circle, frame);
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
            AltApplyFrameLevel(circle, frame);
            const HintSubject::HintPoint* hint = circle->GetSubject();
            circle->SetVisible(circle->GetLockLevel() > TargetCircleBase::kLevelOutside && hint != nullptr &&
                               hint->visibleWhenLocked != 0);
        }
        circle->UpdateDisplay(view);
    }
}

void AltFinderState::BuildHitList(PlayerObject* player, const qmgl::CCamera* view)
{
    power = 0.0f;
    for (NormalCharacterTargetCircle* circle : characterCircles)
        if (circle->GetLockLevel() != TargetCircleBase::kLevelOutside)
            power += circle->ComputeLockPower(view, false);
    for (NormalFragmentTargetCircle* circle : fragmentCircles)
        if (circle->GetLockLevel() != TargetCircleBase::kLevelOutside)
            power += circle->ComputeLockPower(view, false);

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
                nearest = std::min(nearest, AltViewDistance(view, circle->GetWorldPosition()));
            weights += circle->GetWeight();
        };
        if (player != nullptr && AltHoldsThePlayer(ghost, player)) {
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
            // A ghost linked with the companion is always special; the
            // characters carry no special curve of their own yet.
            hit.specialValue = buddy != nullptr && link.linked != 0 && link.partner == buddy ? threshold : 0.0f;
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
