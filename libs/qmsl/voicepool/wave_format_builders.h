// Wave formats for source voices built from a wave-bank element's header,
// and the length of a cue from the same headers.
#pragma once
#include <cstdint>

namespace host::audio {
struct WaveFormat;
}

namespace qmsl {

// Placement codes of an element that name the side speakers.
constexpr uint32_t kPlaceSideLeft = 0x10;
constexpr uint32_t kPlaceSideRight = 0x20;

// 16-bit PCM with the element's channels and rate. False only for a null
// pointer.
bool BuildPcmFormat(const uint8_t* element, host::audio::WaveFormat* out);
// BuildPcmFormat plus a channel mask from the placement code; with a mask
// the format becomes extensible.
bool BuildPcmFormatEx(const uint8_t* element, host::audio::WaveFormat* out);
// BuildPcmFormat, then MS-ADPCM with the element's block values when its
// codec is 1.
bool BuildAdpcmFormat(const uint8_t* element, host::audio::WaveFormat* out);

// The longest element of the cue in seconds (0 for a null cue or a cue
// without elements).
float CueDuration(const uint8_t* cue);

}  // namespace qmsl
