#include "game/environment/stage_area_switch.h"

#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/light/light_area_submit.h"
#include "game/environment/rain_area_data.h"
#include "game/environment/rain_area_manager.h"
#include "game/environment/wind_area_data.h"
#include "game/environment/wind_area_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_slots.h"

namespace Game {

namespace {

// Each slot of a load set holds resources of one class.
LightArea::LightAreaDataResource* StageLightAreas(const LoadSet& set)
{
    return set.FindInChain<LightArea::LightAreaDataResource>(System::kSlotLightAreaData);
}

WindArea::WindAreaDataResource* StageWindAreas(const LoadSet& set)
{
    return set.FindInChain<WindArea::WindAreaDataResource>(System::kSlotWindAreaData);
}

RainArea::RainAreaDataResource* StageRainAreas(const LoadSet& set)
{
    return set.FindInChain<RainArea::RainAreaDataResource>(System::kSlotRainAreaData);
}

EnvironmentAreaSwitch g_environmentAreaSwitch;

}  // namespace

void SwitchStageAreasOn(LightArea::LightAreaDataResource* light, WindArea::WindAreaDataResource* wind)
{
    if (light != nullptr && LightArea::HasLightAreaManager())
        LightArea::AddLightAreas(light);
    if (wind != nullptr && WindArea::HasWindAreaManager())
        WindArea::AddWindAreas(wind);
}

void SwitchStageAreasOff(LightArea::LightAreaDataResource* light, WindArea::WindAreaDataResource* wind)
{
    if (light != nullptr && LightArea::HasLightAreaManager())
        LightArea::RemoveLightAreas(light);
    if (wind != nullptr && WindArea::HasWindAreaManager())
        WindArea::RemoveWindAreas(wind);
}

void SwitchStageRainAreas(RainArea::RainAreaDataResource* rain, bool on)
{
    if (rain == nullptr || !RainArea::HasRainAreaManager())
        return;
    if (on)
        RainArea::AddRainAreas(rain);
    else
        RainArea::RemoveRainAreas(rain);
}

void EnvironmentAreaSwitch::SwitchOn(LoadSet& set, uint32_t)
{
    SwitchStageAreasOn(StageLightAreas(set), StageWindAreas(set));
    SwitchStageRainAreas(StageRainAreas(set), true);
}

void EnvironmentAreaSwitch::SwitchOff(LoadSet& set)
{
    SwitchStageAreasOff(StageLightAreas(set), StageWindAreas(set));
    SwitchStageRainAreas(StageRainAreas(set), false);
}

EnvironmentAreaSwitch* GetEnvironmentAreaSwitch() { return &g_environmentAreaSwitch; }

}  // namespace Game
