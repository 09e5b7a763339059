#include "item/item_game_services.h"

namespace Item {
namespace {

ItemGameServices g_game;

}  // namespace

void SetItemGameServices(const ItemGameServices& services)
{
    g_game = services;
}

const ItemGameServices& GetItemGameServices()
{
    return g_game;
}

Character::CharacterObject* GetPlayerCharacter()
{
    return g_game.playerCharacter != nullptr ? g_game.playerCharacter() : nullptr;
}

int32_t GetPlayerKind()
{
    return g_game.playerKind != nullptr ? g_game.playerKind() : -1;
}

bool IsPlayerFinderRaised()
{
    return g_game.playerFinderRaised != nullptr && g_game.playerFinderRaised();
}

bool IsPlayerAltFinderCharging()
{
    return g_game.playerAltFinderCharging != nullptr && g_game.playerAltFinderCharging();
}

bool IsPlayerAltFinderCharged()
{
    return g_game.playerAltFinderCharged != nullptr && g_game.playerAltFinderCharged();
}

float GetPlayerAltFinderChargeRatio()
{
    return g_game.playerAltFinderChargeRatio != nullptr ? g_game.playerAltFinderChargeRatio() : 0.0f;
}

void SetPlayerWetness(float level)
{
    if (g_game.setPlayerWetness != nullptr)
        g_game.setPlayerWetness(level);
}

void ChangePlayerWetState(bool wet)
{
    if (g_game.changePlayerWetState != nullptr)
        g_game.changePlayerWetState(wet);
}

void FillPlayerHudGauge2()
{
    if (g_game.fillPlayerHudGauge2 != nullptr)
        g_game.fillPlayerHudGauge2();
}

bool IsTouchActive()
{
    return g_game.touchActive != nullptr && g_game.touchActive();
}

bool IsTouchEntryEnabled(int32_t entry)
{
    return g_game.touchEntryEnabled != nullptr && g_game.touchEntryEnabled(entry);
}

bool IsTouchEntryInState3(int32_t entry)
{
    return g_game.touchEntryInState3 != nullptr && g_game.touchEntryInState3(entry);
}

const qmgl::CCamera* GetActiveView()
{
    return g_game.activeView != nullptr ? g_game.activeView() : nullptr;
}

}  // namespace Item
