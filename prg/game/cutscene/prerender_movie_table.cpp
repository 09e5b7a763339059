#include "game/cutscene/prerender_movie_table.h"

namespace Game {
namespace {

// id, movie, BGM, fade in, fade out, flag, BGM start, BGM stop, movie stop.
constexpr PrerenderMovieInfo kBuiltInRows[] = {
    {0, 0, 1201, 0, 0, 0, 0.0f, 0.0f, 0.0f},
    {1, 3, 1202, 0, 0, 1, 0.0f, 0.0f, 0.0f},
    {3, 2, 1204, 0, 0, 0, 0.0f, 0.0f, 0.0f},
    {67, 18, 1274, 0, 0, 0, 0.0f, 0.0f, 0.0f},
    {68, 19, 1275, 1, 0, 0, 0.0f, 0.0f, 0.0f},
    {131, 18, 1276, 0, 0, 0, 0.0f, 0.0f, 0.0f},
    {132, 19, 1277, 1, 0, 0, 0.0f, 0.0f, 0.0f},
    {94, 55, 1217, 1, 1, 0, 40.0f, 2026.0f, 0.0f},
    {111, 21, 1206, 0, 1, 0, 0.0f, 1403.0f, 0.0f},
    {125, 27, 1258, 0, 1, 0, 0.0f, 3870.0f, 3870.0f},
    {129, 18, 1274, 0, 0, 0, 0.0f, 6942.0f, 6942.0f},
    {106, 70, -1, 2, 2, 0, 0.0f, 0.0f, 0.0f},
};

const PrerenderMovieInfo* g_rows = kBuiltInRows;
int32_t g_count = static_cast<int32_t>(sizeof(kBuiltInRows) / sizeof(kBuiltInRows[0]));

}  // namespace

const PrerenderMovieInfo* FindPrerenderMovieRow(int32_t id)
{
    for (int32_t i = 0; i < g_count; ++i)
        if (g_rows[i].id == id)
            return &g_rows[i];
    return nullptr;
}

uint8_t GetPrerenderMovieFlag(int32_t id)
{
    const PrerenderMovieInfo* row = FindPrerenderMovieRow(id);
    return row != nullptr ? row->flag : 1;
}

const PrerenderMovieInfo& FindPrerenderMovieInfo(int32_t id)
{
    const PrerenderMovieInfo* row = FindPrerenderMovieRow(id);
    return row != nullptr ? *row : g_rows[1];
}

void SetPrerenderMovieTable(const PrerenderMovieInfo* rows, int32_t count)
{
    if (rows == nullptr || count < 2) {
        g_rows = kBuiltInRows;
        g_count = static_cast<int32_t>(sizeof(kBuiltInRows) / sizeof(kBuiltInRows[0]));
        return;
    }
    g_rows = rows;
    g_count = count;
}

}  // namespace Game
