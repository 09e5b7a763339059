#include "game/finder/finder_vibration.h"

#include <iterator>

#include "system/input/vibrate_manager.h"

namespace Game::Player {
namespace {

using System::Vibrate::VibrateStep;

// The Finder's patterns take every channel they may.
constexpr int32_t kFinderVibrationPriority = 0xFFFF;

constexpr VibrateStep kShot[] = {{4, 0xAAAA}, {1, 0xFFFF}, {1, 0}, {5, 0xFFFF}, {10, 0xAAAA}, {0xFFFF, 0}};
constexpr VibrateStep kChargeFull[] = {{1, 0xFFFF}, {1, 0}, {8, 0xFFFF}, {0xFFFF, 0}};
constexpr VibrateStep kAligned[] = {{2, 0xFFFF}, {1, 0}, {1, 0xFFFF}, {1, 0}, {2, 0xFFFF}, {0xFFFF, 0}};
constexpr VibrateStep kGradeUp[] = {{10, 0x8000}, {0xFFFE, 0}, {0xFFFF, 0}, {0, 0}};
constexpr VibrateStep kRaise[] = {{1, 0xFFFF}, {1, 0}, {4, 0xFFFF}, {2, 0}, {1, 0xFFFF}, {1, 0}, {4, 0xFFFF},
                                  {0xFFFF, 0}};
constexpr VibrateStep kStop[] = {{1, 0}, {0xFFFF, 0}};

template <uint32_t N>
FinderVibrationPattern Pattern(const VibrateStep (&steps)[N], int32_t channel)
{
    return {steps, N, channel};
}

}  // namespace

FinderVibrationPattern GetFinderVibration(FinderVibration pattern)
{
    switch (pattern) {
    case FinderVibration::Shot:
        return Pattern(kShot, 0);
    case FinderVibration::ChargeFull:
        return Pattern(kChargeFull, 0);
    case FinderVibration::Aligned:
        return Pattern(kAligned, 0);
    case FinderVibration::GradeUp:
        return Pattern(kGradeUp, 1);
    case FinderVibration::Raise:
        return Pattern(kRaise, 0);
    case FinderVibration::Stop:
    default:
        return Pattern(kStop, 1);
    }
}

int32_t StartFinderVibration(System::Vibrate::VibrateManager* manager, FinderVibration pattern)
{
    if (manager == nullptr)
        return 0;
    const FinderVibrationPattern p = GetFinderVibration(pattern);
    return manager->StartPattern(p.steps, p.stepCount, kFinderVibrationPriority, p.channel);
}

}  // namespace Game::Player
