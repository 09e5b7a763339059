// The main bus's matrix into the mastering voice: the library's eight bus
// channels (front left, front right, centre, LFE, side left, side right,
// back left, back right) placed on the speakers the device has, folding
// what is missing into the front pair.
#pragma once
#include <cstdint>

namespace qmsl {

constexpr uint32_t kBusChannels = 8;
// Level of a channel folded into one speaker of a pair.
constexpr float kFoldLevel = 0.70710677f;

// The speaker mask of a device that reports none, by channel count.
uint32_t DefaultSpeakerMask(uint32_t channels);

// Fills `matrix` (masteringChannels rows of 8 bus channels) for the device's
// speaker mask (0: derived from the channel count) and the configured
// channel count. False, leaving the matrix alone, without a front pair.
bool BuildOutputMatrix(uint32_t speakerMask, uint32_t masteringChannels,
                       uint32_t configChannels, float* matrix);

}  // namespace qmsl
