// The platform's AAC decoder, on FFmpeg's libavcodec: raw AAC-LC packets
// (one access unit each, no transport headers) in, 16-bit PCM out, one
// buffer per packet in packet order. The stream's AudioSpecificConfig sets
// it up; a config that signals SBR doubles the output rate.
//
// Like the platform's decoders it holds one packet's output at a time: it
// takes no input while a buffer waits to be taken. Used from one thread at
// a time.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "host/audio/result.h"

namespace host::audio {

class FfmpegDecoding;

class AacDecoder {
public:
    AacDecoder();
    ~AacDecoder();
    AacDecoder(const AacDecoder&) = delete;
    AacDecoder& operator=(const AacDecoder&) = delete;

    // `config`: the AudioSpecificConfig; `coreRate` and `channels` as the
    // container gives them. kErrorFail when the config does not match them
    // or the library refuses it.
    Result SetInput(uint32_t coreRate, uint32_t channels, const uint8_t* config, uint32_t bytes);
    // The rate the config asks for (twice the core rate with SBR); 0 before
    // SetInput.
    uint32_t OutputRate() const { return m_outputRate; }
    // kOk when the decoder gives `rate` with `channels` channels: the
    // config's channels, or two for a one-channel stream (the channel is
    // given twice). kErrorFail otherwise, and before SetInput.
    Result SetOutput(uint32_t rate, uint32_t channels);
    bool AcceptsInput() const { return m_ready.empty(); }
    // kErrorFail when the decoder is not set up, holds output, or the
    // library refuses the packet.
    Result Decode(const uint8_t* packet, uint32_t bytes);
    // kOk with the oldest buffer (valid until the next call), kFalse when
    // there is none.
    Result TakeOutput(const uint8_t** pcm, uint32_t* bytes);
    // No more input: what the library still holds becomes output.
    void Drain();

private:
    Result Collect();

    std::unique_ptr<FfmpegDecoding> m_decoding;  // null until set up
    uint32_t m_channels = 0;  // of the stream
    uint32_t m_outputRate = 0;
    uint32_t m_outputChannels = 0;
    std::vector<std::vector<int16_t>> m_ready;  // buffers not yet taken, oldest first
    std::vector<int16_t> m_taken;               // the buffer TakeOutput gave last
    std::vector<float> m_samples;               // one decoded frame, interleaved
};

}  // namespace host::audio
