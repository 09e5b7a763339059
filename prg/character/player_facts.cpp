#include "character/player_facts.h"

namespace Character {
namespace {

PlayerFactsQuery g_playerFacts = nullptr;
PlayerGauge g_playerGauge;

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

}  // namespace Character
