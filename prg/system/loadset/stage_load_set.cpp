#include "system/loadset/stage_load_set.h"

#include "character/collision/collision_data.h"
#include "effect/data/effect_data_resource.h"
#include "game/environment/area_data_resources.h"
#include "game/stage/stage_file_data.h"
#include "menu/option_manager.h"
#include "qmgl/terrain/terrain_data.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/motion_package_resource.h"
#include "system/resource/terrain_data_resource.h"

namespace {

using namespace System;

const int32_t kStageSlots[10] = {kSlotModelPackage,  kSlotMotionPackage, kSlotStageObjectData, kSlotCollisionData,
                                 kSlotLightAreaData, kSlotWindAreaData,  kSlotRainAreaData,    kSlotTerrainData,
                                 kSlotCameraMotionPackage, kSlotEffectData};

}  // namespace

StageLoadSet::StageLoadSet(int32_t index, int32_t instance, int32_t modelPackage, int32_t motionPackage,
                           int32_t stageObjectData, int32_t collisionData, int32_t lightArea, int32_t windArea,
                           int32_t rainArea, int32_t terrainData, int32_t cameraMotionPackage, int32_t effectData)
    : FileListLoadSet(index, instance,
                      {modelPackage, motionPackage, stageObjectData, collisionData, lightArea, windArea, rainArea,
                       terrainData, cameraMotionPackage, effectData},
                      kStageSlots)
{
}

StageLoadSet::StageLoadSet(int32_t index, int32_t instance)
    : StageLoadSet(index, instance, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile)
{
}

void StageLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    qmgl::IMemoryAllocator* graphics = get_graphics_allocator();
    const auto path = [this](int32_t position) { return LoadSetFilePath(m_files[position].fileIndex); };
    if (IsPresent(kStageObjectData)) {
        CreateLoadSetFile<Stage::StageObjectFileData>(&m_files[kStageObjectData], path(kStageObjectData), allocator,
                                                      true);
        // The model package reads the stage object data at its set-up.
        if (m_files[kStageObjectData].resource != nullptr && IsPresent(kModelPackage))
            CreateLoadSetFile<Stage::ModelPackageFileData>(&m_files[kModelPackage], path(kModelPackage), graphics,
                                                           false, &m_files[kStageObjectData]);
    }
    if (IsPresent(kMotionPackage))
        CreateLoadSetFile<MotionPackageResource>(&m_files[kMotionPackage], path(kMotionPackage), allocator, false);
    if (IsPresent(kCollisionData))
        CreateLoadSetFile<FileDataResource<Collision::CollisionData>>(&m_files[kCollisionData], path(kCollisionData),
                                                                      allocator, true);
    if (IsPresent(kLightArea))
        CreateLoadSetFile<Game::LightArea::LightAreaDataResource>(&m_files[kLightArea], path(kLightArea), allocator,
                                                                  false);
    if (IsPresent(kWindArea))
        CreateLoadSetFile<Game::WindArea::WindAreaDataResource>(&m_files[kWindArea], path(kWindArea), allocator,
                                                                false);
    if (IsPresent(kRainArea))
        CreateLoadSetFile<Game::RainArea::RainAreaDataResource>(&m_files[kRainArea], path(kRainArea), allocator,
                                                                false);
    if (IsPresent(kTerrainData))
        CreateLoadSetFile<TerrainDataResource>(&m_files[kTerrainData], path(kTerrainData), graphics, false);
    if (IsPresent(kCameraMotionPackage))
        CreateLoadSetFile<MotionPackageResource>(&m_files[kCameraMotionPackage], path(kCameraMotionPackage),
                                                 allocator, false);
    if (IsPresent(kEffectData))
        CreateLoadSetFile<Effect::EffectDataResource>(&m_files[kEffectData], path(kEffectData), graphics, false);
}

void StageLoadSet::OnPublished()
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    const float value = options->GetTextureValue();
    // Every model of the stage's object files gets the value on its textures.
    if (const auto* objects = static_cast<const Stage::StageObjectFileData*>(m_files[kStageObjectData].jobObject)) {
        const Stage::StageModelNode& node = objects->GetNode();
        for (uint32_t i = 0; i < node.GetPairCount(); ++i) {
            const Stage::StageModelResourcePair& pair = node.GetPairs()[i];
            if (pair.model != nullptr && pair.texture != nullptr)
                options->ApplyTextureValue(pair.texture, value, true);
        }
    }
    const auto* terrain = static_cast<const TerrainDataResource*>(m_files[kTerrainData].jobObject);
    if (terrain != nullptr && terrain->GetTerrain() != nullptr)
        options->ApplyTextureValue(terrain->GetTerrain()->LayerPack(), value, false);
}
