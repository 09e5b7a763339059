// Hands a stage's environment area data to the area managers when the
// game-stage manager switches the stage on or off: its light areas (".lad")
// wind areas (".wad") and rain areas (".rad"). A kind whose manager is not live (outside an
// in-game scene) or whose file the stage has not is skipped.
//
// Thread rules: the update thread.
#pragma once
#include "system/game_stage_manager.h"

namespace Game {

namespace LightArea {
class LightAreaDataResource;
}
namespace WindArea {
class WindAreaDataResource;
}
namespace RainArea {
class RainAreaDataResource;
}

class EnvironmentAreaSwitch final : public GameStage::StageAreaSwitch {
public:
    void SwitchOn(LoadSet& set, uint32_t stageId) override;
    void SwitchOff(LoadSet& set) override;
};

// What the switch does with one stage's resources (either may be null).
void SwitchStageAreasOn(LightArea::LightAreaDataResource* light, WindArea::WindAreaDataResource* wind);
void SwitchStageAreasOff(LightArea::LightAreaDataResource* light, WindArea::WindAreaDataResource* wind);
// The same for the rain areas (null: nothing).
void SwitchStageRainAreas(RainArea::RainAreaDataResource* rain, bool on);

// The one switch the in-game scene installs on the game-stage manager.
EnvironmentAreaSwitch* GetEnvironmentAreaSwitch();

}  // namespace Game
