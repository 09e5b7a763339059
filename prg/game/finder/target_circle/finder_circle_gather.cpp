#include "game/finder/target_circle/finder_circle_gather.h"

#include <algorithm>
#include <cmath>

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "game/battle/fragment_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/finder_frame_area.h"
#include "game/finder/target_circle/fragment_target_circle.h"
#include "game/finder/target_circle/target_circle_geometry.h"
#include "game/hint_subject/hint_point.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/player/player_object.h"
#include "game/battle/fragment.h"
#include "item/battle/fragment_target.h"
#include "qmgl/model/camera.h"

namespace Game::Player {
namespace {

// A character whose parts need no line of sight.
constexpr uint32_t kGatherSkipSightFlag = 0x20000000;

}  // namespace

bool IsCharacterStopped(const Character::CharacterObject* character)
{
    return character->stopTimer > 0.0f || character->stopOverride > 0.0f;
}

float ViewDistance(const qmgl::CCamera* view, const Math::Vector4& point)
{
    const float dx = point.x - view->eye.x, dy = point.y - view->eye.y, dz = point.z - view->eye.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool HoldsThePlayer(Character::CharacterObject* character, const PlayerObject* player)
{
    const Character::ActLink& link = character->GetActLink();
    return player != nullptr && link.linked != 0 && link.partner != nullptr &&
           link.partner == player->GetCharacter();
}

bool IsPhotoEventSubject(const Character::CharacterObject* character)
{
    return character != nullptr && (character->flags & Character::kCharacterFlagPhotoEventSubject) != 0;
}

void CollectWantedParts(const PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view,
                        float range, bool skipStopped, std::vector<WantedPart>* out)
{
    const Character::CharacterObject* self = player->GetCharacter();
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = walk.Next()) {
        const bool aimable = (c->flags & Character::kCharacterFlagIsEnemy) != 0 || IsPhotoEventSubject(c) ||
                             Character::HasNoTraits(static_cast<uint32_t>(c->GetType()));
        if (!aimable || c == self || (skipStopped && IsCharacterStopped(c)) ||
            !(IsPhotoEventSubject(c) || ViewDistance(view, c->GetWorldMatrix().r[3]) <= range) ||
            !IsCharacterTargetable(c))
            continue;
        auto partSeen = [&](Battle::TargetEntry* entry, bool needSight) {
            Math::Vector4 point;
            int32_t x = 0, y = 0;
            if (!GetPartWorldPoint(c, entry->GetId(), entry->GetOffset(), &point) ||
                !WorldToScreen(view, point, &x, &y) || !IsFacingViewer(view, c, entry))
                return false;
            return !needSight || c->GetActLink().linked != 0 || (c->flags & kGatherSkipSightFlag) != 0 ||
                   HasLineOfSight(world, point, view);
        };
        if (HoldsThePlayer(c, player)) {
            Battle::TargetEntry* marker = c->targetSet.GetMarker();
            if (marker != nullptr && marker->GetTargetCircle() == nullptr && partSeen(marker, false))
                out->emplace_back(c, marker);
            continue;
        }
        for (Battle::TargetEntry* const* at = c->targetSet.Begin(); at != c->targetSet.End(); ++at)
            if ((*at)->GetTargetCircle() == nullptr && partSeen(*at, true))
                out->emplace_back(c, *at);
    }
}

void CollectWantedFragments(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range,
                            std::vector<Item::FragmentTarget*>* out)
{
    Battle::FragmentManager::GetInstance()->ForEachFragment([&](Game::Battle::Fragment* fragment) {
        Item::FragmentTarget* target = fragment->GetTargetRecord();
        int32_t x = 0, y = 0;
        if (target->normalCircle != nullptr || target->active == 0 || ViewDistance(view, target->position) > range ||
            !WorldToScreen(view, target->position, &x, &y) || !HasLineOfSight(world, target->position, view))
            return;
        out->push_back(target);
    });
}

void CollectWantedHints(qmgl::CCollisionWorld* world, const qmgl::CCamera* view, float range,
                        std::vector<WantedHint>* out)
{
    auto seen = [&](const Math::Vector4& point) {
        int32_t x = 0, y = 0;
        return ViewDistance(view, point) <= range && WorldToScreen(view, point, &x, &y) &&
               HasLineOfSight(world, point, view);
    };
    HintSubject::HintPointManager* hints = HintSubject::HintPointManager::GetInstance();
    for (auto at = hints->GetBegin(); at != hints->GetEnd(); ++at)
        if (at->circle == nullptr && at->IsTargetable() && seen(at->position))
            out->emplace_back(&*at, nullptr);
    for (auto at = hints->GetBegin(); at != hints->GetEnd(); ++at) {
        if (!at->IsTargetable())
            continue;
        const int32_t count = std::min(at->subPointCount, HintSubject::HintPoint::kMaxSubPoints);
        for (int32_t i = 0; i < count; ++i) {
            HintSubject::HintSubPoint& sub = at->subPoints[i];
            if (sub.circle == nullptr && seen(sub.position))
                out->emplace_back(&*at, &sub);
        }
    }
}

bool IsCircleInFrame(const FinderFrameArea& frame, const TargetCircleBase& circle)
{
    int32_t x = 0, y = 0;
    circle.GetScreenPosition(&x, &y);
    return frame.Contains(x, y);
}

void ApplyFrameLevel(TargetCircleBase* circle, const FinderFrameArea& frame)
{
    if (!IsCircleInFrame(frame, *circle))
        circle->SetLockLevel(TargetCircleBase::kLevelOutside);
    else if (circle->GetLockLevel() == TargetCircleBase::kLevelOutside)
        circle->SetLockLevel(TargetCircleBase::kLevelTracked);
}

void GiveCircleDisplay(TargetCircleBase* circle, Layout::MainFinderLayout* hud)
{
    if (circle != nullptr && hud != nullptr)
        circle->CreateDisplay(hud);
}

float SumLockPower(const std::vector<NormalCharacterTargetCircle*>& characters,
                   const std::vector<NormalFragmentTargetCircle*>& fragments, const qmgl::CCamera* view)
{
    float power = 0.0f;
    for (NormalCharacterTargetCircle* circle : characters)
        if (circle->GetLockLevel() != TargetCircleBase::kLevelOutside)
            power += circle->ComputeLockPower(view, false);
    for (NormalFragmentTargetCircle* circle : fragments)
        if (circle->GetLockLevel() != TargetCircleBase::kLevelOutside)
            power += circle->ComputeLockPower(view, false);
    return power;
}

}  // namespace Game::Player
