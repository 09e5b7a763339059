#include "game/finder/finder_shot_steps.h"

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "character/character_types.h"
#include "game/environment/zone/zone_manager.h"
#include "game/finder/character_target_circle.h"
#include "game/finder/finder_photograph.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "layout/ghost_data_manager.h"

namespace Game::Player {
namespace {

constexpr uint32_t kSubjectEnemyFlag = 0x10;
constexpr uint32_t kSubjectPhotographedFlag = 0x10000000;
// Characters whose best scores the shot leaves alone: photo-event subjects
// and those an event already scored.
constexpr uint32_t kScoredByEventFlag = 0x40000;
constexpr uint32_t kPhotoEventSubjectFlag = 0x4000000;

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
                                              Character::CharacterObject* gripSubject)
{
    Character::CharacterObject* nearestEnemy = nullptr;
    Character::CharacterObject* nearestOther = nullptr;
    float enemyDistance = 0.0f, otherDistance = 0.0f;
    for (NormalCharacterTargetCircle* circle : circles) {
        Character::CharacterObject* character = circle->GetSubject();
        if (character == nullptr || circle->GetLockLevel() < TargetCircleBase::kLevelTracked)
            continue;
        character->flags |= kSubjectPhotographedFlag;
        const float distance = circle->GetDistanceFromCentre();
        if ((character->flags & kSubjectEnemyFlag) != 0) {
            if (nearestEnemy == nullptr || distance < enemyDistance)
                nearestEnemy = character, enemyDistance = distance;
        } else if (nearestOther == nullptr || distance < otherDistance) {
            nearestOther = character, otherDistance = distance;
        }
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
            (c->flags & (kSubjectEnemyFlag | kPhotoEventSubjectFlag)) == 0 &&
            Character::HasNoTraits(static_cast<uint32_t>(c->GetType())))
            return true;
    }
    return false;
}

void UpdateBestScores(const PlayerObject* player, float score, const Character::CharacterObject* gripSubject)
{
    const int32_t place = BestScorePlace(player);
    Character::CharacterIteration scored = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = scored.Next()) {
        const int32_t entry = Character::GetGhostEntryNumber(static_cast<uint32_t>(c->GetType()));
        if ((c->flags & (kPhotoEventSubjectFlag | kScoredByEventFlag)) != 0 || entry < 0)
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
