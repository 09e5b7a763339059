#include "game/story/start_point.h"

namespace Game::Story {
namespace {

const StartPointRow* g_startPointRows = nullptr;
int32_t g_startPointRowCount = 0;
int32_t g_playerKindOverride = 0;

}  // namespace

void SetStartPointTable(const StartPointRow* rows, int32_t count)
{
    g_startPointRows = rows;
    g_startPointRowCount = rows != nullptr && count > 0 ? count : 0;
}

const StartPoint* GetStartPoint(int32_t missionId)
{
    if (missionId == -1)
        return nullptr;
    for (int32_t i = 0; i < g_startPointRowCount; ++i)
        if (g_startPointRows[i].missionId == missionId)
            return &g_startPointRows[i].point;
    return nullptr;
}

void SetPlayerKindOverride(int32_t kind) { g_playerKindOverride = kind; }

int32_t GetPlayerKindOverride() { return g_playerKindOverride; }

int32_t ResolvePlayerKind(const StartPoint& point)
{
    if (point.playerKind != kPlayerKindFromOverride)
        return point.playerKind;
    return g_playerKindOverride == kPlayerKindFromOverride ? 0 : g_playerKindOverride;
}

}  // namespace Game::Story
