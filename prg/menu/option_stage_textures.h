// The texture option on a stage's content: once a stage load set is ready,
// its models' textures and its terrain's layer pack take the option's
// value (OptionManager::ApplyTextureValue). Installed as the load sets'
// stagePublished service (system/loadset/load_set_game_services.h).
#pragma once

class StageLoadSet;

namespace Menu {

void ApplyTextureOptionToStage(const StageLoadSet& set);

// Installs ApplyTextureOptionToStage as the load sets' stagePublished service.
void InstallStageTextureOption();

}  // namespace Menu
