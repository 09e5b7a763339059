// The sampling frequencies of the AAC frequency index, in index order: the
// sound library writes stream configs with them and the platform decoder
// reads them back.
#pragma once
#include <cstdint>

namespace host::audio {

inline constexpr uint32_t kAacIndexedRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                22050, 16000, 12000, 11025, 8000, 7350};
inline constexpr uint32_t kAacIndexedRateCount = sizeof(kAacIndexedRates) / sizeof(kAacIndexedRates[0]);

}  // namespace host::audio
