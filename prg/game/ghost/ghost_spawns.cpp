#include "game/ghost/ghost_spawns.h"

#include <vector>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "item/put/spawned_objects.h"

namespace Game::Ghost {
namespace {

// Collected first, so that releasing does not disturb the walk.
std::vector<Character::CharacterObject*> CollectGhosts(int32_t spawnParameter)
{
    std::vector<Character::CharacterObject*> found;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
        if (c->GetResourceInstance() == spawnParameter)
            found.push_back(c);
    walk.End();
    return found;
}

}  // namespace

void ReleaseSpawnedGhosts(int32_t spawnParameter)
{
    for (Character::CharacterObject* c : CollectGhosts(spawnParameter)) {
        Item::PutObject object;
        object.character = c;
        Item::ReleaseSpawnedObject(object);
    }
}

void ReleaseGhostsByHandle(int32_t spawnParameter)
{
    for (Character::CharacterObject* c : CollectGhosts(spawnParameter)) {
        Character::CharacterHandle handle;
        handle.character = c;
        Character::CharacterHandle::Link(&handle);
        Character::CharacterManager::ReleaseByHandle(&handle);
        Character::CharacterHandle::Unlink(&handle);
    }
}

bool AnyCharacter(bool (*test)(const Character::CharacterObject&))
{
    return Character::AnyCharacterWhere(test);
}

bool AnyGhostOf(int32_t spawnParameter)
{
    return Character::AnyCharacterWhere([spawnParameter](const Character::CharacterObject& c) {
        return c.GetResourceInstance() == spawnParameter;
    });
}

bool GetPlayerZone(int32_t* zone)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (player == nullptr || player->currentRoom == nullptr)
        return false;
    *zone = player->currentRoom->room;
    return true;
}

}  // namespace Game::Ghost
