// A pad script: timed input for the first gamepad, read from a short text
// file and played by PadScriptPlayer as a connected pad would give it. One
// step a line; a step's input holds from its moment until the next step's.
//
//   # a comment (also after a step)
//   WHEN [WHAT ...]
//
//   WHEN  an update pass number (0 is the first: "120"), a time in seconds
//         from the start ("2s", "1.5s"; kPadScriptFramesPerSecond frames a
//         second), or either one after the previous step ("+30", "+0.5s").
//         Moments rise strictly from step to step.
//   WHAT  button names held: a b x y start back lb rb ls rs up down left right;
//         stick values lx= ly= rx= ry= in -1..1 (right and up positive);
//         trigger values lt= rt= in 0..1; "-" or nothing: all released;
//         "close": the window is closed, as its user would close it.
//   Taps: "WHEN WHAT for HOLD" holds WHAT for HOLD frames (or seconds) and
//         then releases everything; "... every PERIOD times COUNT" taps
//         COUNT times, each PERIOD after the last. A later "+" counts from
//         the last release.
//   Waits: 'after "LINE" within LIMIT' waits for the game to report the
//         milestone LINE (the whole line, as System::ReportMilestone or the
//         scene log prints it: "mission: start point 9 begins"). Loads take
//         a varying number of passes, so what follows an event counts from
//         it: the pass at which LINE was reported is the moment of the
//         steps after the wait, which are written with "+" ("+30 ly=1").
//         When LINE comes, the steps before the wait that are not yet due
//         are dropped and the pad is released. LIMIT (a number of passes or
//         seconds, at least one pass) bounds the wait from the moment of
//         the previous wait's milestone (the start for the first): a
//         milestone not reported by then ends the program with the wait's
//         line and a nonzero exit; the passes that begin with a file load
//         in flight do not count towards it (PadScriptPlayer::Advance).
//         Milestones are taken in the order of the waits, each reported
//         after the previous wait's.
//
// The reader validates everything before the program starts: a line it
// cannot take ends the read with "file:line: what is wrong".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/pad/pad_types.h"

namespace Game {

// Update passes a second of script time stands for (the game's update rate).
constexpr uint32_t kPadScriptFramesPerSecond = 60;
// Bounds of a script: a day of moments, a million steps, lines of 1 KiB and
// files of 16 MiB; anything longer is no hand-written script.
constexpr uint64_t kPadScriptMaxFrame = 60ull * 60 * 60 * 24;
constexpr size_t kPadScriptMaxSteps = 1000000;
constexpr size_t kPadScriptMaxLineLength = 1024;
constexpr uint64_t kPadScriptMaxFileSize = 16ull << 20;

struct PadScriptStep {
    // Passes after the moment of the step's segment: the start for segment
    // 0, the milestone of waits[segment - 1] for the others.
    uint32_t frame = 0;
    uint32_t segment = 0;
    host::pad::GamepadState input;
    bool closeWindow = false;
    uint32_t line = 0;  // where the step was written, for messages
};

// A wait for a milestone, which opens the next segment of steps.
struct PadScriptWait {
    std::string milestone;  // the whole line, without its line end
    uint32_t within = 0;    // passes after the previous segment's moment
    uint32_t line = 0;
};

struct PadScript {
    std::string name;  // the file's, for messages
    std::vector<PadScriptStep> steps;  // by segment, moments strictly rising in each
    std::vector<PadScriptWait> waits;
};

// Reads `text`; false with "NAME:LINE: reason" in `error`, and `script`
// left empty, for any line it cannot take.
bool ReadPadScript(std::string_view text, std::string_view name, PadScript* script,
                   std::string* error);

// Reads the file at `path` (named by its path in messages); false with the
// reason when it cannot be read or is too large.
bool LoadPadScript(const std::string& path, PadScript* script, std::string* error);

}  // namespace Game
