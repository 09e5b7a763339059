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
    if (objectData != nullptr)
        params.nodes = &static_cast<StageObjectFileData*>(objectData)->GetNode();
    params.package = motionPackage;
    if (collisionData != nullptr)
        params.collisionData =
            static_cast<System::FileDataResource<Collision::CollisionData>*>(collisionData)->GetProduct();
    params.world = world;
    if (terrainData != nullptr) {
        const auto* terrain = static_cast<System::TerrainDataResource*>(terrainData);
        params.terrain = terrain;
        // The terrain reader's height-map hook loads height-map resources.
        if (const qmgl::CTerrainData* data = terrain->GetTerrain())
            params.terrainHeightMap.resource = static_cast<qmgl::CHeightMapResource*>(data->HeightMap());
    }
    return params;
}

}  // namespace Stage
