// The pre-rendered movie table: one row per movie id (0-133; the id is also
// the load set of the movie's timeline data) with the stream the movie
// manager plays, its background music and timings (frames at 30 per
// second) and its fades (0 black, 1 white, 2 none). The table is game data;
// the built-in rows are the ones whose values the game depends on, and a
// complete table can be installed over them.
#pragma once
#include <cstdint>

namespace Game {

struct PrerenderMovieInfo {
    int32_t id;
    int32_t movieNumber;
    int32_t bgmId;  // -1: none
    int32_t fadeInType;
    int32_t fadeOutType;
    uint8_t flag;
    float bgmStartFrame;
    float bgmStopFrame;    // 0: none
    float movieStopFrame;  // 0: none
};

constexpr int32_t kFadeBlack = 0;
constexpr int32_t kFadeWhite = 1;
constexpr int32_t kFadeNone = 2;

// The row of the id (searched in order), or the row at index 1 when the id
// has none.
const PrerenderMovieInfo& FindPrerenderMovieInfo(int32_t id);
// The row of the id, or null.
const PrerenderMovieInfo* FindPrerenderMovieRow(int32_t id);
// The flag of the id's row (1: an in-game cutscene event, not a movie); 1
// for an id without a row.
uint8_t GetPrerenderMovieFlag(int32_t id);
// Installs a table (which must outlive its use) of at least two rows; null
// restores the built-in one.
void SetPrerenderMovieTable(const PrerenderMovieInfo* rows, int32_t count);

}  // namespace Game
