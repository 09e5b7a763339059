// The AAC decoder a QMAC stream source feeds: one per stream (layer). The
// platform's decoder lives behind this interface (platform_aac_decoder.h;
// the game installs its factory at start-up); with no factory installed,
// sources fail to start. Tests may install a factory of their own.
//
// A decoder takes one raw AAC-LC packet at a time while it accepts input,
// and gives 16-bit PCM buffers (1,024 frames per packet, 2,048 with SBR)
// in packet order. Used from one thread at a time (the feeder's).
#pragma once
#include <cstdint>

#include "host/audio/result.h"

namespace qmsl {

struct AacInputType {
    uint32_t sampleRate = 0;  // core rate
    uint32_t channels = 0;
    // The 12-byte wave-info tail and the AudioSpecificConfig (14 or 17 bytes).
    const uint8_t* userData = nullptr;
    uint32_t userDataBytes = 0;
};

class IAacDecoder {
public:
    virtual ~IAacDecoder() = default;
    virtual host::audio::Result SetInputType(const AacInputType& type) = 0;
    // `channelMask` 0: none given.
    virtual host::audio::Result SetOutputType(uint32_t sampleRate, uint32_t channels,
                                              uint32_t channelMask) = 0;
    virtual bool AcceptsInput() = 0;
    // Times in 100-ns units; the decoder copies what it keeps.
    virtual host::audio::Result ProcessInput(const uint8_t* packet, uint32_t bytes,
                                             int64_t sampleTime, int64_t duration) = 0;
    // kOk with one buffer (valid until the next call), kFalse when the
    // decoder needs more input, or a failure.
    virtual host::audio::Result ProcessOutput(const uint8_t** pcm, uint32_t* bytes) = 0;
    // No more input: what is held comes out.
    virtual void Drain() = 0;
};

// Makes decoders; null when none can be made. The source destroys what it
// made with the matching destroy function.
struct AacDecoderFactory {
    IAacDecoder* (*create)(void* user) = nullptr;
    void (*destroy)(IAacDecoder* decoder, void* user) = nullptr;
    void* user = nullptr;
};

// The process's factory; a default (empty) one makes no decoder. Set on
// one thread while a stream's thread starts its decoders: both take a
// lock, and Get gives a copy.
void SetAacDecoderFactory(const AacDecoderFactory& factory);
AacDecoderFactory GetAacDecoderFactory();

// Writes the decoder's user data for core rate `coreRate` and output rate
// `outputRate` (SBR when they differ) with `channels` channels; its size
// (14, or 17 with SBR), or 0 for a rate or channel count that has no code.
uint32_t BuildAacUserData(uint32_t coreRate, uint32_t outputRate, uint32_t channels,
                          uint8_t out[17]);

}  // namespace qmsl
