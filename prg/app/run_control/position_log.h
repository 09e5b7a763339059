// Game::LogPlayerPosition: one log line with where the player stands, for a
// run that follows a walk (`qrvn --log-position PASSES`): a walk that misses
// a door can tell by how much.
//
// Thread rules: update thread, between update passes.
#pragma once

namespace Game {

// "position: x X, y Y, z Z, room R" (R the route graph's room, -1 outside
// it); nothing while no player stands in the world.
void LogPlayerPosition();

}  // namespace Game
