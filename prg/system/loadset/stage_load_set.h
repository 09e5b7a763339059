// StageLoadSet: the content files of one stage (sets 711 to 861): model
// package, motion package, stage object data, collision data, light, wind
// and rain areas, terrain data, camera motion package and effect pack. At
// the moment it becomes ready the game's stagePublished service
// (system/loadset/load_set_game_services.h) sees it, once: the texture
// option goes onto the stage's models and terrain.
#pragma once
#include <cstdint>

#include "system/loadset/file_list_load_set.h"

namespace qmgl {
class IMemoryAllocator;
}

class StageLoadSet final : public System::FileListLoadSet<10> {
public:
    // Positions of the files, in the order the factories pass them.
    enum File : int32_t {
        kModelPackage,
        kMotionPackage,
        kStageObjectData,
        kCollisionData,
        kLightArea,
        kWindArea,
        kRainArea,
        kTerrainData,
        kCameraMotionPackage,
        kEffectData,
    };

    StageLoadSet(int32_t index, int32_t instance, int32_t modelPackage, int32_t motionPackage,
                 int32_t stageObjectData, int32_t collisionData, int32_t lightArea, int32_t windArea,
                 int32_t rainArea, int32_t terrainData, int32_t cameraMotionPackage, int32_t effectData);
    // Every file index 0xFFFF.
    StageLoadSet(int32_t index, int32_t instance);

    // Makes the resources and queues their jobs on the first loader: the
    // stage object data first and the model package only with it; data
    // resources take `allocator`, models, terrain and effects the graphics arena.
    void Load(qmgl::IMemoryAllocator* allocator);

private:
    void OnPublished() override;
};
