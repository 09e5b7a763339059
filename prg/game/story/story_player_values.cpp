#include "game/story/story_player_values.h"

namespace Game::Story {
namespace {

int32_t g_difficulty = 0;
constexpr int32_t kSpecialDifficulty = 3;
constexpr int32_t kSpecialMaxLife = 1500;
constexpr int32_t kPlayerMaxLife[] = {1000, 750, 500};
constexpr int32_t kZavuroMaxLife[] = {1000, 500, 250};

int32_t PickLife(const int32_t (&table)[3])
{
    if (g_difficulty == kSpecialDifficulty)
        return kSpecialMaxLife;
    return g_difficulty >= 0 && g_difficulty < 3 ? table[g_difficulty] : table[0];
}

}  // namespace

int32_t GetDifficulty() { return g_difficulty; }
void SetDifficulty(int32_t difficulty) { g_difficulty = difficulty; }
int32_t GetPlayerMaxLife() { return PickLife(kPlayerMaxLife); }
int32_t GetZavuroMaxLife() { return PickLife(kZavuroMaxLife); }

}  // namespace Game::Story

namespace Game::SearchObject {
namespace {

bool g_blocking = false;
bool g_alerted = false;

}  // namespace

bool HasBlockingTarget() { return g_blocking; }
bool HasAlertedTarget() { return g_alerted; }
void SetTargets(bool blocking, bool alerted)
{
    g_blocking = blocking;
    g_alerted = alerted;
}

}  // namespace Game::SearchObject
