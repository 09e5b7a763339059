#include "system/loadset/stage_load_set.h"

#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_game_services.h"
#include "system/loadset/load_set_resource_kinds.h"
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
        CreateLoadSetFileOfKind(LoadSetResourceKind::kStageObjectData, &m_files[kStageObjectData], allocator);
        // The model package reads the stage object data at its set-up.
        if (m_files[kStageObjectData].resource != nullptr && IsPresent(kModelPackage))
            CreateLoadSetFileOfKind(LoadSetResourceKind::kStageModelPackage, &m_files[kModelPackage], graphics,
                                    &m_files[kStageObjectData]);
    }
    if (IsPresent(kMotionPackage))
        CreateLoadSetFile<MotionPackageResource>(&m_files[kMotionPackage], path(kMotionPackage), allocator, false);
    if (IsPresent(kCollisionData))
        CreateLoadSetFileOfKind(LoadSetResourceKind::kCollisionData, &m_files[kCollisionData], allocator);
    if (IsPresent(kLightArea))
        CreateLoadSetFileOfKind(LoadSetResourceKind::kLightAreaData, &m_files[kLightArea], allocator);
    if (IsPresent(kWindArea))
        CreateLoadSetFileOfKind(LoadSetResourceKind::kWindAreaData, &m_files[kWindArea], allocator);
    if (IsPresent(kRainArea))
        CreateLoadSetFileOfKind(LoadSetResourceKind::kRainAreaData, &m_files[kRainArea], allocator);
    if (IsPresent(kTerrainData))
        CreateLoadSetFile<TerrainDataResource>(&m_files[kTerrainData], path(kTerrainData), graphics, false);
    if (IsPresent(kCameraMotionPackage))
        CreateLoadSetFile<MotionPackageResource>(&m_files[kCameraMotionPackage], path(kCameraMotionPackage),
                                                 allocator, false);
    if (IsPresent(kEffectData))
        CreateLoadSetFileOfKind(LoadSetResourceKind::kEffectData, &m_files[kEffectData], graphics);
}

void StageLoadSet::OnPublished()
{
    if (const auto stagePublished = GetLoadSetGameServices().stagePublished)
        stagePublished(*this);
}
