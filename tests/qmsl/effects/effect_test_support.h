// Helpers for driving the library's effects directly, as a voice would.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/audio/effect_processor.h"

namespace qmsltest {

inline host::audio::WaveFormat FloatFormat(uint16_t channels, uint32_t rate = 48000)
{
    host::audio::WaveFormat format;
    format.formatTag = host::audio::kFormatFloat;
    format.channels = channels;
    format.sampleRate = rate;
    format.bitsPerSample = 32;
    return format;
}

inline void Lock(host::audio::EffectProcessor& effect, uint16_t channels,
                 uint32_t maxFrames = 480)
{
    const host::audio::WaveFormat format = FloatFormat(channels);
    ASSERT_EQ(effect.LockForProcess(format, format, maxFrames), host::audio::kOk);
}

// Runs one block in place; answers the flags the effect left.
inline host::audio::BufferFlags Run(host::audio::EffectProcessor& effect,
                                    std::vector<float>& samples, uint32_t frames,
                                    bool enabled = true,
                                    host::audio::BufferFlags flags = host::audio::BufferFlags::Valid)
{
    host::audio::ProcessBuffer buffer;
    buffer.data = samples.data();
    buffer.validFrames = frames;
    buffer.flags = flags;
    effect.Process(buffer, enabled);
    return buffer.flags;
}

}  // namespace qmsltest
