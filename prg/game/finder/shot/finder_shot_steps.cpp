#include "game/finder/shot/finder_shot_steps.h"

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "character/character_types.h"
#include "game/buddy/buddy_character.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/finder/target_circle/character_target_circle.h"
#include "game/finder/shot/finder_photograph.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "layout/screen_data/ghost_data_manager.h"

namespace Game::Player {
namespace {

constexpr uint32_t kSubjectPhotographedFlag = 0x10000000;
// Characters whose best scores the shot leaves alone: photo-event subjects
// and those an event already scored.
constexpr uint32_t kScoredByEventFlag = 0x40000;
// An event subject whose event leaves the photo kind alone.
constexpr uint32_t kQuietEventFlag = 0x8000000;
// Set on a subject whose event a shot took.
constexpr uint32_t kEventTakenFlag = 0x80000000;
// Event points per unit of near-curve lock power: 1000 x 0.125.
constexpr float kEventPointsPerPower = 1000.0f * 0.125f;
// The target-set layout a photographed bystander goes back to.
constexpr int32_t kBystanderLayout = 0;

bool AnyEntryLockedOn(const Character::CharacterObject* character)
{
    const Battle::TargetSet& set = character->targetSet;
    for (Battle::TargetEntry* const* at = set.Begin(); at != set.End(); ++at)
        if ((*at)->IsLockedOn() || (*at)->IsSlowLockedOn())
            return true;
    return false;
}

// The place of the shot for the catalogue: the fixed ids of some zones,
// else the room of the player's route node, -1 for none.
int32_t BestScorePlace(const PlayerObject* player)
{
    const ZoneManager* zones = ZoneManager::GetInstance();
    const Character::CharacterObject* c = player->GetCharacter();
    const int32_t room = c != nullptr && c->currentRoom != nullptr ? c->currentRoom->room : -1;
    return PhotoPlaceId(zones != nullptr ? zones->GetCurrentZone() : -1, room);
}

}  // namespace

Character::CharacterObject* ChooseShotSubject(const std::vector<NormalCharacterTargetCircle*>& circles,
                                              Character::CharacterObject* gripSubject, int32_t* subjectId)
{
    Character::CharacterObject* nearestEvent = nullptr;
    Character::CharacterObject* nearestEnemy = nullptr;
    Character::CharacterObject* nearestOther = nullptr;
    float eventDistance = 0.0f, enemyDistance = 0.0f, otherDistance = 0.0f;
    *subjectId = -1;
    for (NormalCharacterTargetCircle* circle : circles) {
        Character::CharacterObject* character = circle->GetSubject();
        if (character == nullptr || circle->GetLockLevel() < TargetCircleBase::kLevelTracked)
            continue;
        character->flags |= kSubjectPhotographedFlag;
        const float distance = circle->GetDistanceFromCentre();
        if ((character->flags & Character::kCharacterFlagPhotoEventSubject) != 0 &&
            (nearestEvent == nullptr || distance < eventDistance))
            nearestEvent = character, eventDistance = distance;
        if ((character->flags & Character::kCharacterFlagIsEnemy) != 0) {
            if (nearestEnemy == nullptr || distance < enemyDistance)
                nearestEnemy = character, enemyDistance = distance;
        } else if (nearestOther == nullptr || distance < otherDistance) {
            nearestOther = character, otherDistance = distance;
        }
    }
    if (nearestEvent != nullptr) {
        *subjectId = nearestEvent->photoEventId;
        return nearestEvent;
    }
    if (gripSubject != nullptr) {
        gripSubject->flags |= kSubjectPhotographedFlag;
        return gripSubject;
    }
    return nearestEnemy != nullptr ? nearestEnemy : nearestOther;
}

bool LocksABystander(const std::vector<NormalCharacterTargetCircle*>& circles)
{
    for (const NormalCharacterTargetCircle* circle : circles) {
        const Character::CharacterObject* c = circle->GetSubject();
        if (c != nullptr && circle->GetLockLevel() >= TargetCircleBase::kLevelTracked &&
            (c->flags & (Character::kCharacterFlagIsEnemy | Character::kCharacterFlagPhotoEventSubject)) == 0 &&
            Character::HasNoTraits(static_cast<uint32_t>(c->GetType())))
            return true;
    }
    return false;
}

PhotoEventResult TakePhotoEvents(const PlayerObject* player, const qmgl::CCamera* view, bool burst)
{
    PhotoEventResult result;
    const int32_t place = BestScorePlace(player);
    const Direction::PhotoEventDataManager* events = Direction::PhotoEventDataManager::GetInstance();
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = walk.Next()) {
        if ((c->flags & Character::kCharacterFlagPhotoEventSubject) == 0 || c->photoEventId < 0)
            continue;
        const int32_t entry = events->FindEntry(c->photoEventId)->ghostIndex;
        bool locked = false;
        for (Battle::TargetEntry* const* at = c->targetSet.Begin(); at != c->targetSet.End(); ++at) {
            if (!(*at)->IsLockedOn())
                continue;
            locked = true;
            auto* circle = static_cast<CharacterTargetCircle*>((*at)->GetTargetCircle());
            const int32_t points = static_cast<int32_t>(circle->ComputeLockPower(view, true) * kEventPointsPerPower);
            result.points += static_cast<float>(points);
            if (entry >= 0 && points > 0 &&
                static_cast<uint32_t>(points) > Layout::GhostDataManager::GetBestScore(entry)) {
                Layout::GhostDataManager::UpdateBestScore(entry, static_cast<uint32_t>(points));
                if (place >= 0)
                    Layout::GhostDataManager::SetRecordLocation(entry, place);
            }
        }
        if (!locked)
            continue;
        Direction::PhotoPhaseManager::GetInstance()->StartEvent(c->photoEventId, burst);
        c->flags &= ~Character::kCharacterFlagPhotoEventSubject;
        c->photoEventId = -1;
        c->flags |= kScoredByEventFlag;
        if ((c->flags & kQuietEventFlag) == 0)
            result.eventShot = true;
        if ((c->flags & Character::kCharacterFlagIsEnemy) == 0 &&
            Character::HasNoTraits(static_cast<uint32_t>(c->GetType()))) {
            c->targetSet.Setup(kBystanderLayout);
            result.targetSetReset = true;
        }
        c->flags |= kEventTakenFlag;
    }
    return result;
}

void NotifyCompanionOfLock()
{
    Buddy::BuddyWork* work = Buddy::GetBuddyWork();
    if (work == nullptr || work->character == nullptr)
        return;
    const Battle::TargetSet& set = work->character->targetSet;
    for (Battle::TargetEntry* const* at = set.Begin(); at != set.End(); ++at) {
        if ((*at)->IsLockedOn()) {
            work->ReactToFinderShot();
            return;
        }
    }
}

void UpdateBestScores(const PlayerObject* player, float score, const Character::CharacterObject* gripSubject)
{
    const int32_t place = BestScorePlace(player);
    Character::CharacterIteration scored = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = scored.Next()) {
        const int32_t entry = Character::GetGhostEntryNumber(static_cast<uint32_t>(c->GetType()));
        if ((c->flags & (Character::kCharacterFlagPhotoEventSubject | kScoredByEventFlag)) != 0 || entry < 0)
            continue;
        if ((c == gripSubject || AnyEntryLockedOn(c)) &&
            score > static_cast<float>(Layout::GhostDataManager::GetBestScore(entry))) {
            Layout::GhostDataManager::UpdateBestScore(entry, static_cast<uint32_t>(score));
            if (place >= 0)
                Layout::GhostDataManager::SetRecordLocation(entry, place);
        }
    }
}

}  // namespace Game::Player
