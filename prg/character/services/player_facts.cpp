#include "character/services/player_facts.h"

namespace Character {
namespace {

PlayerFactsQuery g_playerFacts = nullptr;
PlayerGauge g_playerGauge;
PlayerActions g_playerActions;

}  // namespace

void SetPlayerFactsQuery(PlayerFactsQuery query) { g_playerFacts = query; }

bool GetPlayerFacts(const CharacterObject* character, PlayerFacts* out)
{
    return g_playerFacts != nullptr && out != nullptr && g_playerFacts(character, out);
}

void SetPlayerGauge(const PlayerGauge& gauge) { g_playerGauge = gauge; }

int32_t GetPlayerGauge1() { return g_playerGauge.read != nullptr ? g_playerGauge.read() : 0; }

void AddPlayerGauge1(int32_t amount)
{
    if (g_playerGauge.add != nullptr)
        g_playerGauge.add(amount);
}

void SetPlayerActions(const PlayerActions& actions) { g_playerActions = actions; }

void AcceptPlayerDodge()
{
    if (g_playerActions.acceptDodge != nullptr)
        g_playerActions.acceptDodge();
}

void SetPlayerDodgeHint(bool shown, const Math::Vector4& direction)
{
    if (g_playerActions.setDodgeHint != nullptr)
        g_playerActions.setDodgeHint(shown, direction);
}

void LowerPlayerFinder()
{
    if (g_playerActions.lowerFinder != nullptr)
        g_playerActions.lowerFinder();
}

}  // namespace Character
