// The sample formats a source voice plays: 32-bit float, 16-bit PCM (plain
// or extensible), MS-ADPCM with one or two channels, and xWMA (whose
// packets wma_buffer.h decodes). Private to host/audio: the pass reads
// source buffers through these.
#pragma once
#include <cstdint>
#include <vector>

#include "host/audio/audio_types.h"

namespace host::audio {

// The xWMA tags: packets the voice decodes.
bool IsWma(const WaveFormat& format);

// True when a source voice can be made for the format.
bool IsPlayableFormat(const WaveFormat& format);

// Whole frames in `bytes` bytes of the format (MS-ADPCM: whole blocks only).
uint32_t FramesInBytes(const WaveFormat& format, uint32_t bytes);

// Remembers the last MS-ADPCM block decoded, so that a pass decodes each
// block once.
struct AdpcmBlockCache {
    const uint8_t* block = nullptr;
    std::vector<int16_t> samples;  // samplesPerBlock x channels, interleaved
};

// Writes `count` frames starting at `firstFrame` of the buffer as floats
// (channels interleaved). The frames must lie inside the buffer; not for
// xWMA.
void ReadFrames(const WaveFormat& format, const uint8_t* data, uint32_t firstFrame,
                uint32_t count, float* out, AdpcmBlockCache* cache);

}  // namespace host::audio
