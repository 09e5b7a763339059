// Measures a tone in interleaved float samples: its frequency from the
// positive-going zero crossings (interpolated between samples), and its
// peak level from the RMS (as a sine's: RMS x sqrt 2).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

struct ToneFigures {
    double frequency = 0.0;  // Hz; 0 when fewer than two crossings
    double level = 0.0;      // peak amplitude, 0..1
};

// Channel `channel` of `channels`, frames [first, first + count).
ToneFigures MeasureTone(const std::vector<float>& samples, uint32_t channels, uint32_t channel,
                        size_t first, size_t count, uint32_t sampleRate);

}  // namespace testsupport
