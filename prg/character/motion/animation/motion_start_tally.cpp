#include "character/motion/animation/motion_start_tally.h"

namespace Character {
namespace {

MotionStartTally g_starts;

}  // namespace

void TallyMotionStart(int32_t characterType, int32_t motionId)
{
    if (g_starts.count == kMotionStartsPerTake) {
        ++g_starts.dropped;
        return;
    }
    g_starts.starts[g_starts.count++] = MotionStart{characterType, motionId};
}

MotionStartTally TakeMotionStartTally()
{
    const MotionStartTally taken = g_starts;
    g_starts.count = 0;
    g_starts.dropped = 0;
    return taken;
}

}  // namespace Character
