#include "game/stage/stage_base.h"

#include "character/collision/collision_data.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/terrain/terrain_data.h"
#include "game/stage/stage_file_data.h"
#include "system/resource/terrain_data_resource.h"

namespace Stage {

StageBuildParams MakeStageBuildParams(qmgl::CSafeResource* objectData,
                                      const System::MotionPackageResource* motionPackage,
                                      qmgl::CSafeResource* terrainData, qmgl::CSafeResource* collisionData,
                                      qmgl::CCollisionWorld* world)
{
    StageBuildParams params;
    // Each slot's value is taken only as the class it must be; another
    // reads as missing.
    if (auto* stageObjects = dynamic_cast<StageObjectFileData*>(objectData))
        params.nodes = &stageObjects->GetNode();
    params.package = motionPackage;
    if (auto* collision = dynamic_cast<System::FileDataResource<Collision::CollisionData>*>(collisionData))
        params.collisionData = collision->GetProduct();
    params.world = world;
    if (const auto* terrain = dynamic_cast<System::TerrainDataResource*>(terrainData)) {
        params.terrain = terrain;
        // The terrain reader's height-map hook loads height-map resources.
        if (const qmgl::CTerrainData* data = terrain->GetTerrain())
            params.terrainHeightMap.resource = static_cast<qmgl::CHeightMapResource*>(data->HeightMap());
    }
    return params;
}

}  // namespace Stage
