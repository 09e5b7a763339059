// The in-game scene's share of the zone manager: when play starts the
// manager gets the game's surroundings and the scene's collision world (for
// the zone walls) and goes idle; when play ends it lets the current zone go,
// gives back a pause it held, takes its walls out and lets go of the world.
//
// Thread rules: the update thread.
#pragma once

namespace qmgl {
class CCollisionWorld;
}

namespace Game {

class ZoneGameSurroundings;

void SetUpSceneZones(qmgl::CCollisionWorld* world);
void TearDownSceneZones();
// The surroundings the scene installs (one for the process).
ZoneGameSurroundings* GetSceneZoneSurroundings();

}  // namespace Game
