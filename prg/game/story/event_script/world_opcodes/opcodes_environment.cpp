// The environment rows: zone changes, rain, light-area and stage-area
// switches, and the accentuate lights with the effects' script switch
// (283, 284, 290, 291, 326).
#include "game/environment/light/accentuate_light_manager.h"
#include "game/game_effect_services.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/weather_state.h"
#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "system/stage_area_manager.h"

namespace Game::Story::EventScript {
namespace {

// The string operand of 290 and 291 follows the flag.
constexpr int32_t kSwitchNameOperand = 2;

uint32_t ChangeZone(ScriptThread* thread)
{
    ZoneManager::GetInstance()->RequestZone(thread->GetOperand(1));
    return kResultAdvance;
}

uint32_t SetRain(ScriptThread* thread)
{
    if (Environment::WeatherState* weather = Environment::GetWeatherState())
        weather->SetRainEnabled(thread->GetOperand(1) != 0);
    return kResultAdvance;
}

uint32_t SetLightAreaSwitch(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const ScriptString name = operands.String(kSwitchNameOperand);
    if (LightArea::LightAreaObject* area = LightArea::FindLightArea(name.CStr(), name.Size())) {
        area->enabled = operands.Flag(1) ? 1 : 0;
        area->ReleaseReference();
    }
    return kResultAdvance;
}

uint32_t SetStageAreaSwitch(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    StageAreaManager::GetInstance()->SetAreaEnabledByName(operands.String(kSwitchNameOperand).CStr(), operands.Flag(1));
    return kResultAdvance;
}

// The accentuate lights' byte is an off mark: set, every light is off.
uint32_t SetAccentuateLights(ScriptThread* thread)
{
    const uint8_t flag = thread->GetOperand(1) != 0 ? 1 : 0;
    Game::SetEffectScriptSwitch(flag);
    AccentuateLight::AccentuateLightManager::GetInstance()->disabled = flag;
    return kResultAdvance;
}

}  // namespace

void InstallEnvironmentHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpChangeZone, ChangeZone},
        {kOpSetRain, SetRain},
        {kOpSetLightAreaSwitch, SetLightAreaSwitch},
        {kOpSetStageAreaSwitch, SetStageAreaSwitch},
        {kOpSetAccentuateLights, SetAccentuateLights},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
