// xWMA source voices: the WMA decoders' set-up taken from the format, and
// buffers whose packets are decoded and played for the frames their table
// of cumulative decoded bytes gives.
#include "host/audio/wma_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/audio/device_system.h"
#include "host/audio/engine.h"
#include "host/audio/voice.h"
#include "host/audio/wma_buffer.h"
#include "support/sound/tone_measure.h"
#include "support/sound/xwma_writer.h"

namespace host::audio {
namespace {

WaveFormat Wma(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t averageBytes,
               uint16_t blockAlign)
{
    WaveFormat format;
    format.formatTag = tag;
    format.channels = channels;
    format.sampleRate = rate;
    format.averageBytesPerSecond = averageBytes;
    format.blockAlign = blockAlign;
    format.bitsPerSample = 16;
    return format;
}

struct WmaRig {
    Engine* engine = nullptr;
    Voice* mastering = nullptr;

    WmaRig()
    {
        ResetAudioSystem();
        SetManualPasses(true);
        SetSinkKind(SinkKind::Memory);
        EXPECT_EQ(CreateEngine(&engine), kOk);
        EXPECT_EQ(engine->Initialize(0, 0), kOk);
        EXPECT_EQ(engine->CreateMasteringVoice(&mastering, 2, kSampleRate, 0, 0, nullptr), kOk);
    }
    ~WmaRig() { engine->Release(); }
};

// The rate and channels each format asks for (WMA Pro has no encoder to
// make data with: its set-up is what can be shown), and the formats the
// library refuses, which a source voice refuses too.
TEST(WmaDecoder, SetUpFollowsTheFormat)
{
    struct Case {
        const char* name;
        WaveFormat format;
        bool opens;
    };
    const Case cases[] = {
        {"WMA 2, stereo", Wma(kFormatWma2, 2, 48000, 16000, 690), true},
        {"WMA 2, mono at 22050 Hz", Wma(kFormatWma2, 1, 22050, 4000, 372), true},
        {"WMA Pro, stereo at 44100 Hz", Wma(kFormatWmaPro, 2, 44100, 24000, 2230), true},
        {"WMA Pro, six channels", Wma(kFormatWmaPro, 6, 48000, 48000, 4459), true},
        {"WMA 2 without a bit rate", Wma(kFormatWma2, 2, 48000, 0, 690), false},
        {"WMA 2, six channels", Wma(kFormatWma2, 6, 48000, 48000, 2048), false},
        {"WMA Pro at 8000 Hz", Wma(kFormatWmaPro, 1, 8000, 2000, 64), false},
        {"not xWMA", Wma(kFormatPcm, 2, 48000, 16000, 4), false},
    };
    WmaRig rig;
    for (const Case& c : cases) {
        WmaDecoder decoder;
        EXPECT_EQ(decoder.Open(c.format), c.opens) << c.name;
        EXPECT_EQ(decoder.OutputRate(), c.opens ? c.format.sampleRate : 0u) << c.name;
        EXPECT_EQ(decoder.OutputChannels(), c.opens ? c.format.channels : 0u) << c.name;
        if (c.format.formatTag == kFormatPcm)
            continue;
        SourceVoice* voice = nullptr;
        EXPECT_EQ(rig.engine->CreateSourceVoice(&voice, c.format, 0, 2.0f, nullptr, nullptr, nullptr),
                  c.opens ? kOk : kErrorInvalidArg)
            << c.name;
        if (voice != nullptr)
            voice->DestroyVoice();
    }
}

struct XwmaVoice {
    testsupport::XwmaToneSpec spec;
    testsupport::XwmaPackets packets;
    WaveFormat format;
    SourceVoice* voice = nullptr;

    explicit XwmaVoice(WmaRig& rig)
    {
        spec.frames = 24000;
        spec.period = 48;  // 1,000 Hz
        packets = testsupport::EncodeXwmaPackets(spec);
        EXPECT_FALSE(packets.data.empty());
        format = Wma(kFormatWma2, spec.channels, spec.sampleRate, packets.averageBytes, packets.blockAlign);
        EXPECT_EQ(rig.engine->CreateSourceVoice(&voice, format, 0, 2.0f, nullptr, nullptr, nullptr), kOk);
    }
    uint32_t PacketCount() const { return static_cast<uint32_t>(packets.cumulative.size()); }
    uint32_t TotalFrames() const { return packets.cumulative.back() / (2u * spec.channels); }
};

// One buffer of every packet, from a PlayBegin inside the first packets:
// the sink gets exactly the frames asked, the tone at its pitch and level.
TEST(WmaDecoder, BufferPlaysItsDecodedFramesFromPlayBegin)
{
    WmaRig rig;
    XwmaVoice xwma(rig);
    ASSERT_NE(xwma.voice, nullptr);
    constexpr uint32_t kPlayBegin = 1000;
    SourceBuffer buffer;
    buffer.data = xwma.packets.data.data();
    buffer.bytes = static_cast<uint32_t>(xwma.packets.data.size());
    buffer.playBegin = kPlayBegin;
    buffer.flags = kEndOfStream;
    ASSERT_EQ(xwma.voice->SubmitSourceBuffer(&buffer, xwma.packets.cumulative.data(), xwma.PacketCount()), kOk);
    ASSERT_EQ(xwma.voice->Start(), kOk);
    const uint32_t played = xwma.TotalFrames() - kPlayBegin;
    rig.engine->RunPasses(played / kPassFrames + 2);
    VoiceState state;
    xwma.voice->GetState(&state);
    EXPECT_EQ(state.samplesPlayed, played);
    EXPECT_EQ(state.buffersQueued, 0u);
    const std::vector<float> sink = rig.engine->SinkSamples();
    ASSERT_GE(sink.size(), size_t{played} * 2);
    // The tone starts behind the silent packet and the encoder's delay.
    const size_t first = testsupport::kXwmaToneLeadFrames + 2048 - kPlayBegin;
    const testsupport::ToneFigures tone =
        testsupport::MeasureTone(sink, 2, 1, first, xwma.spec.frames - 4096, kSampleRate);
    EXPECT_NEAR(tone.frequency, 1000.0, 10.0);
    EXPECT_NEAR(tone.level, xwma.spec.amplitude, xwma.spec.amplitude * 0.05);
    EXPECT_EQ(sink[size_t{played} * 2], 0.0f) << "nothing plays past the buffer";
}

// A packet the decoder refuses plays as silence for its frames; the
// packets behind it decode again, and the buffer keeps its length.
TEST(WmaDecoder, RefusedPacketPlaysAsSilenceAndTheStreamGoesOn)
{
    WmaRig rig;
    XwmaVoice xwma(rig);
    ASSERT_NE(xwma.voice, nullptr);
    constexpr uint32_t kBadPacket = 5;
    std::fill_n(xwma.packets.data.begin() + kBadPacket * xwma.packets.blockAlign, xwma.packets.blockAlign, 0xFF);
    SourceBuffer buffer;
    buffer.data = xwma.packets.data.data();
    buffer.bytes = static_cast<uint32_t>(xwma.packets.data.size());
    ASSERT_EQ(xwma.voice->SubmitSourceBuffer(&buffer, xwma.packets.cumulative.data(), xwma.PacketCount()), kOk);
    ASSERT_EQ(xwma.voice->Start(), kOk);
    rig.engine->RunPasses(xwma.TotalFrames() / kPassFrames + 2);
    VoiceState state;
    xwma.voice->GetState(&state);
    EXPECT_EQ(state.samplesPlayed, xwma.TotalFrames());
    const std::vector<float> sink = rig.engine->SinkSamples();
    ASSERT_GE(sink.size(), size_t{xwma.TotalFrames()} * 2);
    const size_t badFirst = kBadPacket * 2048;
    for (size_t f = badFirst; f < badFirst + 2048; ++f)
        ASSERT_EQ(sink[f * 2], 0.0f) << "frame " << f << " of the refused packet";
    const testsupport::ToneFigures after =
        testsupport::MeasureTone(sink, 2, 0, badFirst + 4 * 2048, 4096, kSampleRate);
    EXPECT_NEAR(after.level, xwma.spec.amplitude, xwma.spec.amplitude * 0.05);
}

TEST(WmaDecoder, TablesThatCannotBePlayedAreRefused)
{
    WmaRig rig;
    XwmaVoice xwma(rig);
    ASSERT_NE(xwma.voice, nullptr);
    SourceBuffer buffer;
    buffer.data = xwma.packets.data.data();
    buffer.bytes = 2u * xwma.packets.blockAlign;
    struct Case {
        const char* name;
        std::vector<uint32_t> table;
    };
    const Case cases[] = {
        {"decreasing", {8192, 4096}},
        {"a packet of more frames than any packet decodes to", {4096, 4096 + 4 * (kMaxWmaPacketFrames + 1)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xwma.voice->SubmitSourceBuffer(&buffer, c.table.data(), 2), kErrorInvalidArg) << c.name;
    const std::vector<uint32_t> good = {8192, 16384};
    EXPECT_EQ(xwma.voice->SubmitSourceBuffer(&buffer, good.data(), 2), kOk);
}

}  // namespace
}  // namespace host::audio
