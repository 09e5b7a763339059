// The game's milestone lines: one line in the log for each event of a run
// that someone following the run wants to see (a mission begun, a photo
// taken and its score, the game saved...), in the form of the scene lines:
// "what: how it went". Printed by the code where the event happens.
//
// Thread rules: any thread; a line is written whole.
#pragma once

namespace System {

// Maximum length of a milestone line; a longer one is cut.
constexpr int kMilestoneLineSize = 160;

// Writes the formatted text and a line end to the log.
void ReportMilestone(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace System
