#include "layout/art_book/sound_track/dab_sound_track_rules.h"

#include <algorithm>
#include <cmath>

namespace Layout {
namespace {

// The seek bar's animation covers a whole track in 30 frames.
constexpr int32_t kTrackSeekBarFrames = 30;

}  // namespace

DABListWindow RefreshListWindow(int32_t selected, int32_t row, int32_t count, int32_t rows)
{
    // No tracks: track 0 stays selected rather than track -1.
    if (count <= 0)
        return {0, row};
    const int32_t visible = std::min(count, rows);
    if (selected >= count)
        selected = count - 1;
    if (selected < row)
        row = selected;
    // The window shows the album's last tracks.
    if (selected + visible - row > count)
        row = std::min(selected - count + visible, rows - 1);
    return {selected, row};
}

float SeekBarFrame(double elapsed, int32_t length, bool clamped)
{
    // A length of 0 or a table miss (-1) holds the bar at its start
    // instead of dividing by it.
    if (length <= 0)
        return 0.0f;
    double share = elapsed / static_cast<double>(length);
    if (clamped)
        share = std::clamp(share, 0.0, 1.0);
    return static_cast<float>(share * kTrackSeekBarFrames);
}

int32_t SeekBarWholeFrame(double sinceStart, int32_t length)
{
    if (length <= 0)
        return 0;
    const int64_t seconds = static_cast<int64_t>(std::trunc(sinceStart));
    return static_cast<int32_t>(seconds * kTrackSeekBarFrames / length);
}

int32_t FindNextTrack(int32_t album, int32_t track, int32_t count, DABJingleTest isJingle)
{
    // Each track is visited once: an album of jingles only (or of no
    // tracks) has no next track instead of a search without end.
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t candidate = (track + step) % count;
        if (!isJingle(album, candidate))
            return candidate;
    }
    return -1;
}

}  // namespace Layout
