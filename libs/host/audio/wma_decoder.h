// The decoder behind an xWMA source voice: FFmpeg's WMA 2 or WMA Pro
// decoder, chosen by the format tag. An xWMA file carries no codec set-up
// bytes, so the set-up is derived from the format alone (rate, channels,
// average bytes per second, packet size, sample size), the way FFmpeg's
// own xWMA reader derives it.
//
// Packets go in in stream order; a decoder that is to start at another
// packet is reset first. Used by one thread at a time (the voice's pass,
// under the graph lock).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/audio/audio_types.h"

namespace host::audio {

class FfmpegDecoding;

class WmaDecoder {
public:
    WmaDecoder();
    ~WmaDecoder();
    WmaDecoder(const WmaDecoder&) = delete;
    WmaDecoder& operator=(const WmaDecoder&) = delete;

    // False when the format is no xWMA format or the library refuses it.
    bool Open(const WaveFormat& format);
    uint32_t OutputRate() const;
    uint32_t OutputChannels() const;
    // Decodes one packet and appends what it gave (floats, channels
    // interleaved; a packet may give nothing while the decoder fills up).
    // False when the library refuses the packet (nothing appended).
    bool Decode(const uint8_t* packet, uint32_t bytes, std::vector<float>* out);
    // Forgets what earlier packets left behind.
    void Reset();

private:
    std::unique_ptr<FfmpegDecoding> m_decoding;  // null until opened
};

}  // namespace host::audio
