#include "game/game_effect_services.h"

namespace Game {
namespace {

GameEffectServices g_gameEffects;

}  // namespace

void SetGameEffectServices(const GameEffectServices& services)
{
    g_gameEffects = services;
}

void SetEffectParam(int32_t handle, const void* param)
{
    if (g_gameEffects.setParam != nullptr)
        g_gameEffects.setParam(handle, param);
}

void SetEffectScriptSwitch(uint8_t flag)
{
    if (g_gameEffects.setScriptSwitch != nullptr)
        g_gameEffects.setScriptSwitch(flag);
}

void StartEventEffect(int32_t id, int32_t category, void* object)
{
    if (g_gameEffects.startEventEffect != nullptr)
        g_gameEffects.startEventEffect(id, category, object);
}

void StartScriptEffect(int32_t id)
{
    if (g_gameEffects.startScriptEffect != nullptr)
        g_gameEffects.startScriptEffect(id);
}

void StopScriptEffect(int32_t id)
{
    if (g_gameEffects.stopScriptEffect != nullptr)
        g_gameEffects.stopScriptEffect(id);
}

void StartStageEffects(int32_t slot, const LoadSet& set)
{
    if (g_gameEffects.startStageEffects != nullptr)
        g_gameEffects.startStageEffects(slot, set);
}

void StopStageEffects(int32_t slot)
{
    if (g_gameEffects.stopStageEffects != nullptr)
        g_gameEffects.stopStageEffects(slot);
}

}  // namespace Game
