// The route fields every character keeps into the story graph: resetting
// them before that graph frees its nodes, and placing the player again.
//
// Thread rules: update thread.
#pragma once

namespace Game::RouteSearch {

class AreaLookup;

// Clears the waypoint, route state and current node of every character.
void ResetCharacterRoutes();
// The player character's current node from its position in `graph`, with no
// previous node and no nearest fallback; nothing without a player.
void PlacePlayerInGraph(const AreaLookup& graph);

}  // namespace Game::RouteSearch
