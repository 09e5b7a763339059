#include "menu/option_stage_textures.h"

#include "game/stage/stage_file_data.h"
#include "character/option/option_manager.h"
#include "qmgl/terrain/terrain_data.h"
#include "system/loadset/load_set_game_services.h"
#include "system/loadset/stage_load_set.h"
#include "system/resource/terrain_data_resource.h"

namespace Menu {

void ApplyTextureOptionToStage(const StageLoadSet& set)
{
    OptionManager* options = OptionManager::GetInstance();
    const float value = options->GetTextureValue();
    // Every model of the stage's object files gets the value on its textures.
    const auto* objects =
        static_cast<const Stage::StageObjectFileData*>(set.GetFile(StageLoadSet::kStageObjectData).jobObject);
    if (objects != nullptr) {
        const Stage::StageModelNode& node = objects->GetNode();
        for (uint32_t i = 0; i < node.GetPairCount(); ++i) {
            const Stage::StageModelResourcePair& pair = node.GetPairs()[i];
            if (pair.model != nullptr && pair.texture != nullptr)
                options->ApplyTextureValue(pair.texture, value, true);
        }
    }
    const auto* terrain =
        static_cast<const System::TerrainDataResource*>(set.GetFile(StageLoadSet::kTerrainData).jobObject);
    if (terrain != nullptr && terrain->GetTerrain() != nullptr)
        options->ApplyTextureValue(terrain->GetTerrain()->LayerPack(), value, false);
}

void InstallStageTextureOption()
{
    System::LoadSetGameServices services = System::GetLoadSetGameServices();
    services.stagePublished = &ApplyTextureOptionToStage;
    System::SetLoadSetGameServices(services);
}

}  // namespace Menu
