// The Finder's controller vibration patterns: {duration, intensity} steps
// closed by an end step, started on the channel of their restart flag.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace System::Vibrate {
class VibrateManager;
struct VibrateStep;
}  // namespace System::Vibrate

namespace Game::Player {

enum class FinderVibration : int32_t { Shot, ChargeFull, Aligned, GradeUp, Raise, Stop };

struct FinderVibrationPattern {
    const System::Vibrate::VibrateStep* steps;
    uint32_t stepCount;
    int32_t channel;  // the restart flag
};

FinderVibrationPattern GetFinderVibration(FinderVibration pattern);
// Starts the pattern at priority 0xFFFF; the manager's handle, 0 when refused.
int32_t StartFinderVibration(System::Vibrate::VibrateManager* manager, FinderVibration pattern);

}  // namespace Game::Player
