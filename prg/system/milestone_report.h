// The game's milestone lines: one line in the log for each event of a run
// that someone following the run wants to see (a mission begun, a photo
// taken and its score, the game saved...), in the form of the scene lines:
// "what: how it went". Printed by the code where the event happens; a
// listener (the pad-script player) is told each line as well, so that what
// follows a run can wait for its events without reading the log.
//
// Thread rules: any thread; a line is written whole. The listener is called
// on the reporting thread, after the line is written; it is set while no
// report can run (before the game starts, after it ends).
#pragma once

namespace System {

// Maximum length of a milestone line; a longer one is cut.
constexpr int kMilestoneLineSize = 160;

// Told each milestone line, without its line end.
using MilestoneListener = void (*)(void* context, const char* line);

// Writes the formatted text and a line end to the log.
void ReportMilestone(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets the listener (null: none).
void SetMilestoneListener(MilestoneListener listener, void* context);

}  // namespace System
