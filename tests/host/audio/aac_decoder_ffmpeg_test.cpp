// The platform's AAC decoder: set up from the AudioSpecificConfig (the
// rate and channels it gives), packets in one at a time, 16-bit PCM out,
// and the library's failures as the decoder's.
#include "host/audio/aac_decoder_ffmpeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/sound/ffmpeg_encoder.h"
#include "support/sound/tone_measure.h"

namespace host::audio {
namespace {

// AudioSpecificConfigs, bit by bit: object type 2 (AAC-LC, 5 bits), the
// frequency index (4), the channel configuration (4), three zero bits;
// with SBR then the sync extension 0x2B7 (11), object type 5 (5), SBR
// present (1), the output frequency index (4), three zero bits.
const std::vector<uint8_t> kLc48kStereo = {0x11, 0x90};          // index 3, 2 channels
const std::vector<uint8_t> kSbr24kStereo = {0x13, 0x10, 0x56, 0xE5, 0x98};  // 24 kHz core, 48 kHz out
const std::vector<uint8_t> kSbr24kMono = {0x13, 0x08, 0x56, 0xE5, 0x98};
const std::vector<uint8_t> kLc48kMono = {0x11, 0x88};

// SBR doubles the output rate; a one-channel stream may be taken as two;
// a config that names another rate or channel count than the container,
// or that the library refuses, fails the set-up.
TEST(AacDecoderFfmpeg, SetUpFollowsTheConfig)
{
    struct Case {
        const char* name;
        uint32_t coreRate;
        uint32_t channels;
        std::vector<uint8_t> config;
        Result input;
        uint32_t outputRate;
        std::vector<uint32_t> outputChannels;  // accepted output channel counts
    };
    const Case cases[] = {
        {"AAC-LC stereo", 48000, 2, kLc48kStereo, kOk, 48000, {2}},
        {"SBR stereo", 24000, 2, kSbr24kStereo, kOk, 48000, {2}},
        {"SBR mono", 24000, 1, kSbr24kMono, kOk, 48000, {1, 2}},
        {"core rate not the config's", 44100, 2, kLc48kStereo, kErrorFail, 0, {}},
        {"channels not the config's", 48000, 1, kLc48kStereo, kErrorFail, 0, {}},
        {"object type the library has no decoder for", 48000, 2, {0xF9, 0x90}, kErrorFail, 0, {}},
        {"one byte", 48000, 2, {0x11}, kErrorFail, 0, {}},
    };
    for (const Case& c : cases) {
        AacDecoder decoder;
        EXPECT_EQ(decoder.SetOutput(c.outputRate, c.channels), kErrorFail) << c.name << ": before the input";
        ASSERT_EQ(decoder.SetInput(c.coreRate, c.channels, c.config.data(), static_cast<uint32_t>(c.config.size())),
                  c.input)
            << c.name;
        EXPECT_EQ(decoder.OutputRate(), c.outputRate) << c.name;
        if (c.input != kOk)
            continue;
        for (uint32_t channels = 1; channels <= 3; ++channels) {
            const bool accepted = std::find(c.outputChannels.begin(), c.outputChannels.end(), channels) !=
                                  c.outputChannels.end();
            EXPECT_EQ(decoder.SetOutput(c.outputRate, channels), accepted ? kOk : kErrorFail)
                << c.name << ", " << channels << " channels";
        }
        EXPECT_EQ(decoder.SetOutput(c.coreRate * 3, c.channels), kErrorFail) << c.name << ": another rate";
    }
}

struct EncodedTone {
    testsupport::EncodedAudio audio;
    EncodedTone(uint16_t channels, uint32_t period)
    {
        EXPECT_TRUE(testsupport::EncodeWithFfmpeg("aac", 48000, channels, 128000,
                                                  testsupport::SineTone(9600, channels, period, 0.25f), &audio));
    }
};

// One packet in, one buffer of 1,024 frames out; no input is taken while
// a buffer waits; the tone comes out at its pitch; the drain gives what
// the library still held, and a packet it refuses fails the decode.
TEST(AacDecoderFfmpeg, PacketsDecodeOneBufferAtATime)
{
    const EncodedTone tone(2, 48);
    ASSERT_GT(tone.audio.packets.size(), 8u);
    AacDecoder decoder;
    ASSERT_EQ(decoder.SetInput(48000, 2, kLc48kStereo.data(), 2), kOk);
    const std::vector<uint8_t>& first = tone.audio.packets[0];
    EXPECT_EQ(decoder.Decode(first.data(), static_cast<uint32_t>(first.size())), kErrorFail)
        << "no output type yet";
    ASSERT_EQ(decoder.SetOutput(48000, 2), kOk);
    std::vector<float> decoded;
    for (const std::vector<uint8_t>& packet : tone.audio.packets) {
        ASSERT_TRUE(decoder.AcceptsInput());
        ASSERT_EQ(decoder.Decode(packet.data(), static_cast<uint32_t>(packet.size())), kOk);
        EXPECT_FALSE(decoder.AcceptsInput());
        EXPECT_EQ(decoder.Decode(packet.data(), static_cast<uint32_t>(packet.size())), kErrorFail)
            << "a buffer waits";
        const uint8_t* pcm = nullptr;
        uint32_t bytes = 0;
        ASSERT_EQ(decoder.TakeOutput(&pcm, &bytes), kOk);
        ASSERT_EQ(bytes, 1024u * 2 * 2);
        for (uint32_t i = 0; i < bytes / 2; ++i) {
            int16_t sample;
            std::memcpy(&sample, pcm + i * 2, 2);
            decoded.push_back(sample / 32768.0f);
        }
        EXPECT_EQ(decoder.TakeOutput(&pcm, &bytes), kFalse);
    }
    decoder.Drain();
    const uint8_t* pcm = nullptr;
    uint32_t bytes = 0;
    EXPECT_EQ(decoder.TakeOutput(&pcm, &bytes), kFalse) << "the library holds no packet back";
    const testsupport::ToneFigures figures =
        testsupport::MeasureTone(decoded, 2, 1, tone.audio.delay + 1024, 9600 - 2048, 48000);
    EXPECT_NEAR(figures.frequency, 1000.0, 10.0);
    EXPECT_NEAR(figures.level, 0.25, 0.0125);

    AacDecoder fresh;
    ASSERT_EQ(fresh.SetInput(48000, 2, kLc48kStereo.data(), 2), kOk);
    ASSERT_EQ(fresh.SetOutput(48000, 2), kOk);
    const std::vector<uint8_t> garbage(300, 0xFF);
    EXPECT_EQ(fresh.Decode(garbage.data(), static_cast<uint32_t>(garbage.size())), kErrorFail);
}

// A one-channel stream asked for as two gives its channel twice.
TEST(AacDecoderFfmpeg, MonoAskedAsStereoGivesItsChannelTwice)
{
    const EncodedTone tone(1, 48);
    AacDecoder decoder;
    ASSERT_EQ(decoder.SetInput(48000, 1, kLc48kMono.data(), 2), kOk);
    ASSERT_EQ(decoder.SetOutput(48000, 2), kOk);
    bool heard = false;
    for (const std::vector<uint8_t>& packet : tone.audio.packets) {
        ASSERT_EQ(decoder.Decode(packet.data(), static_cast<uint32_t>(packet.size())), kOk);
        const uint8_t* pcm = nullptr;
        uint32_t bytes = 0;
        ASSERT_EQ(decoder.TakeOutput(&pcm, &bytes), kOk);
        ASSERT_EQ(bytes, 1024u * 2 * 2);
        for (uint32_t f = 0; f < 1024; ++f) {
            int16_t left, right;
            std::memcpy(&left, pcm + f * 4, 2);
            std::memcpy(&right, pcm + f * 4 + 2, 2);
            ASSERT_EQ(left, right) << "frame " << f;
            heard = heard || left != 0;
        }
    }
    EXPECT_TRUE(heard);
}

}  // namespace
}  // namespace host::audio
