// The template game's first cutscene as numbers that its files
// (template_cutscene.cpp), the mission's story and the tests that watch it
// play share.
//
// Header-only constants.
#pragma once
#include <cstdint>

namespace testsupport::template_cutscene {

// The cutscene's id: its movie-table row (an in-game cutscene) and its base
// load set, whose files lie in kFolder below "rtm/".
constexpr int32_t kEventId = 1;
constexpr const char kFolder[] = "EV0102";
// Its length in event frames (30 a second).
constexpr float kEndFrame = 60.0f;
// The music of its movie-table row, which the event plays: one second,
// played once, so that the cutscene still ends at its end frame.
constexpr int32_t kMusicId = 1202;
constexpr uint32_t kMusicFrames = 48000;
// The subtitle it shows, and the frame of its cut at which it opens: a line
// of the movie subtitles' file (message slot 15).
constexpr int32_t kSubtitleMessage = 15010;
constexpr float kSubtitleFrame = 6.0f;

}  // namespace testsupport::template_cutscene
