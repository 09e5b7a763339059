// The sound track player's arithmetic, apart from the screen so that every
// case can be reached: the list window, the seek bar's frame and the next
// track after an end of track.
//
// Thread rules: none (pure functions).
#pragma once
#include <cstdint>

namespace Layout {

// The selected track and the highlighted row after a list refresh.
struct DABListWindow {
    int32_t selected;
    int32_t row;
};
// `count` tracks, up to `rows` shown; an album without tracks keeps track 0.
DABListWindow RefreshListWindow(int32_t selected, int32_t row, int32_t count, int32_t rows);

// The seek bar's frame (30 frames cover a track) for `elapsed` seconds of a
// track `length` seconds long; frame 0 for a length of 0 or less.
// `clamped` keeps the frame within the track (the paused bar).
float SeekBarFrame(double elapsed, int32_t length, bool clamped);
// The same in whole seconds and whole frames.
int32_t SeekBarWholeFrame(double sinceStart, int32_t length);

// The track after `track` of an album of `count` tracks that is not a
// jingle (the track itself last), or -1 when there is none.
using DABJingleTest = bool (*)(int32_t album, int32_t track);
int32_t FindNextTrack(int32_t album, int32_t track, int32_t count, DABJingleTest isJingle);

}  // namespace Layout
