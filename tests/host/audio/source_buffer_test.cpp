// Source voices of the audio stand-in: buffer regions and loops, the end of
// a stream reported to the voice callback, flushing, and the sample formats.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/audio/device_system.h"
#include "host/audio/engine.h"
#include "host/audio/voice.h"

namespace host::audio {
namespace {

struct SourceBufferRig {
    Engine* engine = nullptr;
    Voice* mastering = nullptr;

    SourceBufferRig()
    {
        ResetAudioSystem();
        SetManualPasses(true);
        SetSinkKind(SinkKind::Memory);
        EXPECT_EQ(CreateEngine(&engine), kOk);
        EXPECT_EQ(engine->Initialize(0, 0), kOk);
        EXPECT_EQ(engine->CreateMasteringVoice(&mastering, 1, kSampleRate, 0, 0, nullptr), kOk);
    }
    ~SourceBufferRig() { engine->Release(); }
    // The sink's samples scaled back to the 16-bit values they came from.
    std::vector<int> Heard()
    {
        std::vector<int> values;
        for (float s : engine->SinkSamples())
            values.push_back(static_cast<int>(s * 32768.0f + (s < 0 ? -0.5f : 0.5f)));
        return values;
    }
};

WaveFormat Pcm16(uint16_t channels = 1)
{
    WaveFormat format;
    format.formatTag = kFormatPcm;
    format.channels = channels;
    format.bitsPerSample = 16;
    return format;
}

std::vector<int16_t> Counting(uint32_t frames)
{
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(i + 1);
    return samples;
}

class EndCounter final : public VoiceCallback {
public:
    void OnStreamEnd() override { ++ends; }
    int ends = 0;
};

TEST(SourceBuffer, RegionsAndLoopsPlayTheFramesTheyName)
{
    const std::vector<int16_t> samples = Counting(1000);
    struct Case {
        const char* name;
        uint32_t playBegin, playLength, loopBegin, loopLength, loopCount;
        std::vector<int> expected;  // the first frames heard
    };
    const Case cases[] = {
        {"play region", 10, 3, 0, 0, 0, {11, 12, 13, 0}},
        {"loop of the tail", 997, 0, 998, 0, 2, {998, 999, 1000, 999, 1000, 999, 1000, 0}},
        {"loop region inside", 0, 5, 1, 2, 1, {1, 2, 3, 2, 3, 4, 5, 0}},
    };
    for (const Case& c : cases) {
        SourceBufferRig rig;
        SourceVoice* voice = nullptr;
        ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, Pcm16(), 0, 1.0f, nullptr, nullptr, nullptr),
                  kOk);
        SourceBuffer buffer;
        buffer.flags = kEndOfStream;
        buffer.bytes = static_cast<uint32_t>(samples.size() * 2);
        buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
        buffer.playBegin = c.playBegin;
        buffer.playLength = c.playLength;
        buffer.loopBegin = c.loopBegin;
        buffer.loopLength = c.loopLength;
        buffer.loopCount = c.loopCount;
        ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk) << c.name;
        voice->Start();
        rig.engine->RunPasses(1);
        const std::vector<int> heard = rig.Heard();
        ASSERT_GE(heard.size(), c.expected.size());
        EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + c.expected.size()), c.expected)
            << c.name;
    }
}

TEST(SourceBuffer, RegionsOutsideTheBufferAreRefused)
{
    SourceBufferRig rig;
    SourceVoice* voice = nullptr;
    ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, Pcm16(), 0, 1.0f, nullptr, nullptr, nullptr),
              kOk);
    const std::vector<int16_t> samples = Counting(100);
    SourceBuffer buffer;
    buffer.bytes = 200;
    buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
    struct Case {
        const char* name;
        uint32_t playBegin, playLength, loopBegin, loopLength, loopCount;
    };
    const Case cases[] = {
        {"begin at the end", 100, 0, 0, 0, 0},
        {"length past the end", 50, 51, 0, 0, 0},
        {"length wrapping 32 bits", 50, 0xFFFFFFF0u, 0, 0, 0},
        {"loop past the end", 0, 0, 90, 11, 1},
        {"loop beginning at the end", 0, 0, 100, 0, 1},
    };
    for (const Case& c : cases) {
        buffer.playBegin = c.playBegin;
        buffer.playLength = c.playLength;
        buffer.loopBegin = c.loopBegin;
        buffer.loopLength = c.loopLength;
        buffer.loopCount = c.loopCount;
        EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), kErrorInvalidArg) << c.name;
    }
}

TEST(SourceBuffer, EndOfStreamReachesTheCallbackAndStoppedFlushDropsAll)
{
    SourceBufferRig rig;
    EndCounter counter;
    SourceVoice* voice = nullptr;
    ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, Pcm16(), 0, 1.0f, &counter, nullptr, nullptr),
              kOk);
    const std::vector<int16_t> samples = Counting(480);
    SourceBuffer buffer;
    buffer.flags = kEndOfStream;
    buffer.bytes = 960;
    buffer.data = reinterpret_cast<const uint8_t*>(samples.data());
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk);
    voice->Start();
    rig.engine->RunPasses(1);
    EXPECT_EQ(counter.ends, 1) << "a buffer ending at the pass boundary reports at once";

    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk);
    rig.engine->RunPasses(1);  // half-way is not possible: a whole pass; submit two
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk);
    voice->Stop();
    ASSERT_EQ(voice->FlushSourceBuffers(), kOk);
    VoiceState state;
    voice->GetState(&state);
    EXPECT_EQ(state.buffersQueued, 0u);
    EXPECT_EQ(counter.ends, 2);
    EXPECT_EQ(voice->SetSourceSampleRate(22050), kOk);
    EXPECT_EQ(voice->Format().sampleRate, 22050u);
    EXPECT_EQ(voice->SetSourceSampleRate(500), kErrorInvalidArg);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk);
    EXPECT_EQ(voice->SetSourceSampleRate(44100), kErrorInvalidCall) << "only between buffers";
}

TEST(SourceBuffer, AdpcmDecodesItsBlocks)
{
    SourceBufferRig rig;
    WaveFormat format = Pcm16();
    format.formatTag = kFormatAdpcm;
    format.bitsPerSample = 4;
    format.blockAlign = 8;  // 7 header bytes, one byte of two nibbles
    format.samplesPerBlock = 4;
    format.coefficientCount = 7;
    format.coefficients[0][0] = 256;
    SourceVoice* voice = nullptr;
    ASSERT_EQ(rig.engine->CreateSourceVoice(&voice, format, 0, 1.0f, nullptr, nullptr, nullptr),
              kOk);
    // Predictor 0, delta 16, sample1 100, sample2 50; codes +1 and -2:
    // 50, 100, 100 + 16 = 116, then delta 16 (230 x 16 / 256 -> 14, at least 16):
    // 116 - 32 = 84.
    const uint8_t block[8] = {0, 16, 0, 100, 0, 50, 0, 0x1E};
    SourceBuffer buffer;
    buffer.bytes = sizeof(block);
    buffer.data = block;
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk);
    voice->Start();
    rig.engine->RunPasses(1);
    const std::vector<int> heard = rig.Heard();
    EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + 5), (std::vector<int>{50, 100, 116, 84, 0}));

    WaveFormat broken = format;
    broken.blockAlign = 7;  // no room for a nibble
    SourceVoice* refused = nullptr;
    EXPECT_EQ(rig.engine->CreateSourceVoice(&refused, broken, 0, 1.0f, nullptr, nullptr, nullptr),
              kErrorInvalidArg);
    broken = format;
    broken.coefficientCount = 2;
    EXPECT_EQ(rig.engine->CreateSourceVoice(&refused, broken, 0, 1.0f, nullptr, nullptr, nullptr),
              kErrorInvalidArg);
}

TEST(SourceBuffer, AdpcmExtremeBlocksSaturate)
{
    // Blocks at the ends of the format's ranges: a long run of the code that
    // triples the step once grew it past 32 bits, and extreme samples times
    // extreme coefficients overflowed the prediction.
    struct Case {
        const char* name;
        int16_t coefficient1, coefficient2;
        std::vector<uint8_t> nibbles;
        std::vector<int> decoded;  // the samples after the two of the header
    };
    // Twenty bytes of -8 codes, then two +7.
    std::vector<uint8_t> downThenUp(20, 0x88);
    downThenUp.push_back(0x77);
    std::vector<int> bottomThenTop(40, -32768);
    bottomThenTop.insert(bottomThenTop.end(), {32767, 32767});
    const Case cases[] = {
        // The prediction is sample1 alone.
        {"step growth", 256, 0, downThenUp, bottomThenTop},
        // (-32768 x -32768) x 2 / 256 = 2^23, the top of the range.
        {"prediction products", -32768, -32768, {0x00}, {32767}},
    };
    for (const Case& c : cases) {
        SourceBufferRig rig;
        WaveFormat format = Pcm16();
        format.formatTag = kFormatAdpcm;
        format.bitsPerSample = 4;
        format.blockAlign = static_cast<uint16_t>(7 + c.nibbles.size());
        format.samplesPerBlock = static_cast<uint16_t>(2 + 2 * c.nibbles.size());
        format.coefficientCount = 7;
        format.coefficients[0][0] = c.coefficient1;
        format.coefficients[0][1] = c.coefficient2;
        SourceVoice* voice = nullptr;
        ASSERT_EQ(
            rig.engine->CreateSourceVoice(&voice, format, 0, 1.0f, nullptr, nullptr, nullptr), kOk)
            << c.name;
        // Predictor 0, delta 32767, sample1 and sample2 -32768.
        std::vector<uint8_t> block = {0, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80};
        block.insert(block.end(), c.nibbles.begin(), c.nibbles.end());
        SourceBuffer buffer;
        buffer.bytes = static_cast<uint32_t>(block.size());
        buffer.data = block.data();
        ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), kOk) << c.name;
        voice->Start();
        rig.engine->RunPasses(1);
        const std::vector<int> heard = rig.Heard();
        ASSERT_GE(heard.size(), 2 + c.decoded.size()) << c.name;
        const auto first = heard.begin() + 2;
        EXPECT_EQ(std::vector<int>(first, first + c.decoded.size()), c.decoded) << c.name;
    }
}

TEST(SourceBuffer, CommittedSetsAreCounted)
{
    SourceBufferRig rig;
    EXPECT_EQ(rig.engine->CommittedSetCount(), 0u);
    rig.engine->CommitChanges(5);
    rig.engine->CommitChanges(kCommitAll);
    rig.engine->CommitChanges(6);
    EXPECT_EQ(rig.engine->CommittedSetCount(), 2u);
}

}  // namespace
}  // namespace host::audio
