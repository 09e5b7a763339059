#include "game/game_load_set_resources.h"

#include "game/environment/area_data_resources.h"
#include "game/route_search/route_search_resource.h"
#include "game/stage/stage_file_data.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"

namespace Game {
namespace {

using System::LoadSetFile;
using System::LoadSetResourceKind;

void CreateStageModelPackage(LoadSetFile* file, qmgl::IMemoryAllocator* allocator, LoadSetFile* stageObjects)
{
    System::CreateLoadSetFile<Stage::ModelPackageFileData>(file, System::LoadSetFilePath(file->fileIndex), allocator,
                                                           false, stageObjects);
}

}  // namespace

void RegisterLoadSetResources()
{
    using System::CreateLoadSetFileFromPath;
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kRouteSearchData,
                                      &CreateLoadSetFileFromPath<RouteSearch::RouteSearchResource, false>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kLightAreaData,
                                      &CreateLoadSetFileFromPath<LightArea::LightAreaDataResource, false>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kWindAreaData,
                                      &CreateLoadSetFileFromPath<WindArea::WindAreaDataResource, false>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kRainAreaData,
                                      &CreateLoadSetFileFromPath<RainArea::RainAreaDataResource, false>);
    // The object data's image is read into the set's allocator: its node
    // reads it for as long as the resource lives.
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kStageObjectData,
                                      &CreateLoadSetFileFromPath<Stage::StageObjectFileData, true>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kStageModelPackage, &CreateStageModelPackage);
}

}  // namespace Game
