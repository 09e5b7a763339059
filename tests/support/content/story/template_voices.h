// The template game's voices: the lines of its two voice packs and the
// ones its stories play. The common pack's lines are voices 0.., the event
// pack's voices 1000.. (no line of either has a second-language line: the
// same voice plays in both voice languages).
//
// Header-only constants.
#pragma once
#include <cstdint>

namespace testsupport::template_voices {

constexpr uint32_t kCommonLines = 1;
constexpr uint32_t kEventLines = 2;
// A second at 48 kHz: long enough for the speaker's mouth to be seen moving.
constexpr uint32_t kLineFrames = 48000;
// The line the first mission's player speaks at its save point.
constexpr int32_t kSavePointVoice = 1000;

}  // namespace testsupport::template_voices
