#include "game/route_search/character_routes.h"

#include "character/character_manager.h"
#include "game/route_search/area_lookup.h"

namespace Game::RouteSearch {

void ResetCharacterRoutes()
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        c->routeWaypoint = nullptr;
        c->routeState = nullptr;
        c->currentRoom = nullptr;
    }
}

void PlacePlayerInGraph(const AreaLookup& graph)
{
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return;
    const Math::Vector4& at = player->GetWorldMatrix().r[3];
    player->currentRoom = graph.FindArea(at, nullptr, false);
}

}  // namespace Game::RouteSearch
