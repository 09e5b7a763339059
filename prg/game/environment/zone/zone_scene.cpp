#include "game/environment/zone/zone_scene.h"

#include "game/environment/zone/zone_game_surroundings.h"
#include "game/environment/zone/zone_manager.h"

namespace Game {

ZoneGameSurroundings* GetSceneZoneSurroundings()
{
    static ZoneGameSurroundings surroundings;
    return &surroundings;
}

void SetUpSceneZones(qmgl::CCollisionWorld* world)
{
    ZoneManager* zones = ZoneManager::GetInstance();
    zones->SetSurroundings(GetSceneZoneSurroundings());
    zones->SetCollisionWorld(world);
    zones->Reset();
}

void TearDownSceneZones()
{
    ZoneManager* zones = ZoneManager::GetInstance();
    zones->Release();
    zones->Shutdown();
    zones->SetSurroundings(nullptr);
}

}  // namespace Game
