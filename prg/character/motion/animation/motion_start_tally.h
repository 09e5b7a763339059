// The motions the characters started since the last take, each with the
// starting character's type: what their behaviour trees and animation
// asked them to play. Read by `--stats`, which counts the distinct motions
// of each type over the run (a ghost that only stands starts its stand; one
// that fights turns, walks, strikes and warps).
//
// Thread rules: update thread only (a character's frame step tallies as a
// motion starts, the application takes once a pass).
#pragma once
#include <cstdint>

namespace Character {

// Starts kept between two takes: many more than the characters a stage
// holds, each starting one motion a step.
constexpr uint32_t kMotionStartsPerTake = 64;

struct MotionStart {
    int32_t characterType = 0;
    int32_t motionId = 0;
};

struct MotionStartTally {
    MotionStart starts[kMotionStartsPerTake];
    uint32_t count = 0;
    uint32_t dropped = 0;  // starts past the room above
};

// A character of `characterType` started motion `motionId`.
void TallyMotionStart(int32_t characterType, int32_t motionId);
// The starts since the last take, the tally emptied.
MotionStartTally TakeMotionStartTally();

}  // namespace Character
