#include "qmsl/stream/aac_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "qmsl/stream/aac_decoder.h"
#include "qmsl/stream/platform_aac_decoder.h"
#include "stream_file_rig.h"
#include "stream_play_rig.h"
#include "stream_tone_rig.h"
#include "support/sound/ffmpeg_encoder.h"
#include "support/sound/stream_writer.h"
#include "support/sound/template_streams.h"
#include "support/sound/tone_measure.h"

namespace qmsl {
namespace {

using host::audio::kErrorFail;
using host::audio::kFalse;
using host::audio::kOk;
using host::audio::Result;
using testsupport::QmacSpec;
using testsupport::WriteQmac;

// The sample the fake decoder gives for output frame t (counted from the
// first sample of the stream, encoder delay included) of stream s, channel c.
int16_t FakeSample(uint64_t t, uint32_t s, uint32_t c)
{
    return static_cast<int16_t>((t * 4 + s * 2 + c) & 0x7FFF);
}

struct FakeLog {
    std::vector<std::vector<uint8_t>> userData;
    std::vector<uint32_t> outputMasks;
    std::vector<uint32_t> packetsFed;  // packet numbers in the order fed (stream 0)
    int made = 0;
    int destroyed = 0;
    bool givesNothing = false;  // the decoders take every packet and give no output
};

// Turns each packet into 1,024 frames per core sample step (2,048 with SBR)
// of FakeSample values; holds one packet at a time, like a real decoder
// that takes input only when its output was collected.
class FakeDecoder final : public IAacDecoder {
public:
    explicit FakeDecoder(FakeLog* log) : m_log(log) {}
    Result SetInputType(const AacInputType& type) override
    {
        m_inputRate = type.sampleRate;
        m_log->userData.emplace_back(type.userData, type.userData + type.userDataBytes);
        return kOk;
    }
    Result SetOutputType(uint32_t rate, uint32_t channels, uint32_t mask) override
    {
        m_multiplier = rate / m_inputRate;
        m_channels = channels;
        m_log->outputMasks.push_back(mask);
        return kOk;
    }
    bool AcceptsInput() override { return !m_pending; }
    Result ProcessInput(const uint8_t* packet, uint32_t bytes, int64_t, int64_t) override
    {
        if (bytes < 5 || m_pending)
            return kErrorFail;
        if (m_log->givesNothing)
            return kOk;
        uint32_t p = 0;
        std::memcpy(&p, packet, 4);
        const uint32_t s = packet[4];
        if (s == 0)
            m_log->packetsFed.push_back(p);
        const uint32_t frames = 1024 * m_multiplier;
        m_pcm.resize(static_cast<size_t>(frames) * m_channels);
        for (uint32_t j = 0; j < frames; ++j)
            for (uint32_t c = 0; c < m_channels; ++c)
                m_pcm[static_cast<size_t>(j) * m_channels + c] =
                    FakeSample(uint64_t{p} * frames + j, s, c);
        m_pending = true;
        return kOk;
    }
    Result ProcessOutput(const uint8_t** pcm, uint32_t* bytes) override
    {
        if (!m_pending)
            return kFalse;
        m_pending = false;
        *pcm = reinterpret_cast<const uint8_t*>(m_pcm.data());
        *bytes = static_cast<uint32_t>(m_pcm.size() * 2);
        return kOk;
    }
    void Drain() override {}

private:
    FakeLog* m_log;
    uint32_t m_inputRate = 1;
    uint32_t m_multiplier = 1;
    uint32_t m_channels = 0;
    bool m_pending = false;
    std::vector<int16_t> m_pcm;
};

IAacDecoder* MakeFake(void* user)
{
    auto* log = static_cast<FakeLog*>(user);
    ++log->made;
    return new FakeDecoder(log);
}

void DestroyFake(IAacDecoder* decoder, void* user)
{
    ++static_cast<FakeLog*>(user)->destroyed;
    delete decoder;
}

class AacSourceTest : public ::testing::Test {
protected:
    void SetUp() override { SetAacDecoderFactory({&MakeFake, &DestroyFake, &log}); }
    void TearDown() override { SetAacDecoderFactory({}); }
    FakeLog log;
};

// Plays to the end, checking every frame of every stream against the fake
// decoder's values: output position P plays stream frame leading x m + P.
struct Played {
    std::vector<uint32_t> positions;  // the output position of each frame played
    std::vector<uint8_t> flags;
    std::vector<uint32_t> frames;
};

Played PlayAll(CQmslAacSource& source, qmsltest::FeederRig& rig, int32_t loops, bool manual,
               uint32_t leadingOutput, uint32_t channelsPerStream)
{
    Played played;
    const uint32_t blockAlign = source.GetBlockAlign();
    std::vector<uint8_t> destination(4096 * blockAlign);
    StreamBufferRecord record;
    uint32_t position = source.GetStartFrame();
    for (int guard = 0; guard < 200; ++guard) {
        if (manual)
            while (source.DecodeStep() != 0) {
            }
        const Result result = source.SubmitNext(&rig.voice, destination.data(),
                                                static_cast<uint32_t>(destination.size()), &record, &loops);
        if (result == kFalse && manual)
            continue;
        EXPECT_EQ(result, kOk) << guard;
        if (result != kOk)
            break;
        played.flags.push_back(record.flags);
        played.frames.push_back(record.frames);
        for (uint32_t i = 0; i < record.frames; ++i) {
            played.positions.push_back(position);
            for (uint32_t s = 0; s < source.GetLayerCount(); ++s)
                for (uint32_t c = 0; c < channelsPerStream; ++c) {
                    int16_t value = 0;
                    std::memcpy(&value, destination.data() + i * blockAlign + (s * channelsPerStream + c) * 2, 2);
                    if (value != FakeSample(leadingOutput + position, s, c)) {
                        ADD_FAILURE() << "position " << position << " stream " << s << " channel " << c;
                        return played;
                    }
                }
            ++position;
        }
        position = record.endPosition;
        if (record.flags & kRecordEndsStream)
            break;
    }
    return played;
}

TEST_F(AacSourceTest, LeadingSamplesAreDroppedSampleExactly)
{
    struct Case {
        const char* name;
        uint16_t leading;
        uint32_t flags;
        uint32_t nextPacket;
        uint32_t discard;
        uint32_t firstFrames;
    };
    const Case cases[] = {
        {"pre-roll from the packet before", 2112, 0, 1, 1088, 960},
        {"inside packet 0, no pre-roll", 500, 0, 0, 500, 524},
        {"with SBR every position doubles", 2112, 1, 1, 2176, 1920},
    };
    for (const Case& c : cases) {
        QmacSpec spec;
        spec.packets = 6;
        spec.leading = c.leading;
        spec.flags = c.flags;
        spec.coreRate = c.flags ? 24000 : 48000;
        const std::vector<uint8_t> bytes = WriteQmac(spec);
        CQmslStrFile memory;
        ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
        qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, 48000));
        ASSERT_EQ(rig.created, kOk);
        CQmslAacSource source(nullptr, 0);
        ASSERT_EQ(source.Open(&memory, 0), kOk) << c.name;
        const uint32_t m = c.flags ? 2 : 1;
        EXPECT_EQ(source.GetTotalFrames(), m * (6 * 1024u - c.leading)) << c.name;
        ASSERT_EQ(source.Start(0, ~0u), kOk) << c.name;
        EXPECT_EQ(source.GetNextPacket(), c.nextPacket) << c.name;
        EXPECT_EQ(source.GetDiscard(), c.discard) << c.name;
        const Played played = PlayAll(source, rig, 0, false, m * c.leading, 2);
        ASSERT_FALSE(played.frames.empty()) << c.name;
        EXPECT_EQ(played.frames[0], c.firstFrames) << c.name;
        EXPECT_EQ(played.positions.size(), source.GetTotalFrames()) << c.name;
        EXPECT_EQ(played.flags.back(), kRecordEndsStream) << c.name;
    }
}

TEST_F(AacSourceTest, StartInsideTheStreamKeepsPositionsExact)
{
    QmacSpec spec;
    spec.packets = 6;
    spec.leading = 300;
    const std::vector<uint8_t> bytes = WriteQmac(spec);
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, 48000));
    CQmslAacSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    ASSERT_EQ(source.Start(3000, ~0u), kOk);
    EXPECT_EQ(source.GetStartFrame(), 3000u);
    EXPECT_EQ(source.GetNextPacket(), 2u);  // x = 3300 in packet 3, pre-roll from 2
    const Played played = PlayAll(source, rig, 0, false, 300, 2);
    ASSERT_FALSE(played.positions.empty());
    EXPECT_EQ(played.positions.front(), 3000u);
    EXPECT_EQ(played.positions.back(), source.GetTotalFrames() - 1);
}

// Loop start packet 2 with offset 200, end packet 5 trimmed by 300, after a
// delay of 100: the loop is [2148, 5744) and the stream ends at its end.
TEST_F(AacSourceTest, LoopSeamsRestartWithTheOffset)
{
    QmacSpec spec;
    spec.packets = 8;
    spec.leading = 100;
    spec.flags = 2;
    spec.loopStartPacket = 2;
    spec.loopStartOffset = 200;
    spec.loopEndPacket = 5;
    spec.loopEndTrim = 300;
    const std::vector<uint8_t> bytes = WriteQmac(spec);
    for (int way = 0; way < 3; ++way) {  // memory, manual ring, threaded ring
        log.packetsFed.clear();
        qmsltest::DiskFile disk(bytes);
        CQmslStrFile memory;
        ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
        std::vector<uint8_t> lent(8 * 4 + kAacRingReserve);
        qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, 48000));
        CQmslAacSource source(lent.data(), static_cast<uint32_t>(lent.size()));
        source.SetManualDecode(way == 1);
        ASSERT_EQ(source.Open(way == 0 ? static_cast<CQmslStrFile*>(&memory) : &disk, 0), kOk);
        EXPECT_EQ(source.GetLoopStart(), 2148u);
        EXPECT_EQ(source.GetLoopLength(), 3596u);
        EXPECT_EQ(source.GetTotalFrames(), 5744u);
        EXPECT_EQ(source.GetPacketsPerStream(), 6u);  // cut behind the loop end packet
        ASSERT_EQ(source.Start(0, ~0u), kOk) << way;
        const Played played = PlayAll(source, rig, 2, way == 1, 100, 2);
        std::vector<uint32_t> expected;
        for (uint32_t p = 0; p < 5744; ++p)
            expected.push_back(p);
        for (int loop = 0; loop < 2; ++loop)
            for (uint32_t p = 2148; p < 5744; ++p)
                expected.push_back(p);
        EXPECT_TRUE(played.positions == expected) << "way " << way << ": " << played.positions.size();
        int passes = 0;
        for (uint8_t f : played.flags)
            passes += (f & kRecordPassesLoop) ? 1 : 0;
        EXPECT_EQ(passes, 2) << way;
        ASSERT_FALSE(log.packetsFed.empty());
        // The restart packet goes in before the loop start packet, as pre-roll.
        EXPECT_EQ(log.packetsFed[6], 1u) << way;
    }
}

TEST_F(AacSourceTest, EndTrimOfAPacketOrMoreDropsWholePackets)
{
    QmacSpec spec;
    spec.packets = 6;
    spec.trailing = 1500;
    const std::vector<uint8_t> bytes = WriteQmac(spec);
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, 48000));
    CQmslAacSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    EXPECT_EQ(source.GetPacketsPerStream(), 5u);
    EXPECT_EQ(source.GetTotalFrames(), 6 * 1024u - 1500);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    const Played played = PlayAll(source, rig, 0, false, 0, 2);
    EXPECT_EQ(played.positions.size(), 6 * 1024u - 1500);
    for (uint32_t p : log.packetsFed)
        EXPECT_LT(p, 5u);
}

TEST_F(AacSourceTest, LayersInterleaveAndMasksFollowTheStreams)
{
    QmacSpec two;
    two.streams = 2;
    two.channelsPerStream = 2;
    two.packets = 3;
    const std::vector<uint8_t> bytes = WriteQmac(two);
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    host::audio::WaveFormat four = qmsltest::Pcm16Format(4, 48000);
    four.formatTag = host::audio::kFormatExtensible;
    std::memcpy(four.subFormat, host::audio::kSubFormatPcm, 16);
    qmsltest::FeederRig rig(four);
    ASSERT_EQ(rig.created, kOk);
    CQmslAacSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    EXPECT_EQ(source.GetChannels(), 4u);
    EXPECT_EQ(source.GetLayerCount(), 2u);
    EXPECT_EQ(source.GetFormat()->channelMask, 0u);
    EXPECT_EQ(source.GetFormat()->formatTag, host::audio::kFormatExtensible);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    EXPECT_EQ(log.made, 2);
    const Played played = PlayAll(source, rig, 0, false, 0, 2);  // checks both streams' frames
    EXPECT_EQ(played.positions.size(), 3 * 1024u);
    source.Stop();
    EXPECT_EQ(log.destroyed, 2);

    QmacSpec one;
    one.channelsPerStream = 4;
    const std::vector<uint8_t> quad = WriteQmac(one);
    CQmslStrFile quadFile;
    ASSERT_EQ(quadFile.OpenMemory(quad.data(), static_cast<uint32_t>(quad.size()), nullptr), 0);
    CQmslAacSource single(nullptr, 0);
    ASSERT_EQ(single.Open(&quadFile, 0), kOk);
    EXPECT_EQ(single.GetFormat()->channelMask, 0x603u);
    log.outputMasks.clear();
    ASSERT_EQ(single.Start(0, ~0u), kOk);
    ASSERT_EQ(log.outputMasks.size(), 1u);
    EXPECT_EQ(log.outputMasks[0], 0x107u);
}

TEST_F(AacSourceTest, HeadersAreCheckedBeforeUse)
{
    auto with = [](auto change) {
        QmacSpec spec;
        spec.packets = 4;
        change(spec);
        return WriteQmac(spec);
    };
    std::vector<uint8_t> notQmac = with([](QmacSpec&) {});
    notQmac[1] = 'X';
    std::vector<uint8_t> bigPacket = with([](QmacSpec&) {});
    const uint32_t huge = 20000;
    std::memcpy(bigPacket.data() + 64, &huge, 4);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        host::audio::Result result;
    };
    const Case cases[] = {
        {"good", with([](QmacSpec&) {}), kOk},
        {"old version, channel field 0x0102", with([](QmacSpec& s) { s.version = 0x01000000; s.channelField = 0x0102; }), kErrorUnexpected},
        {"old version, two channels", with([](QmacSpec& s) { s.version = 0x01000000; }), kOk},
        {"container past the file", with([](QmacSpec& s) { s.containerSize = 100000; }), kErrorUnexpected},
        {"data past the container", with([](QmacSpec& s) { s.dataSize = 100000; }), kErrorUnexpected},
        {"frame of 960", with([](QmacSpec& s) { s.samplesPerFrame = 960; }), kErrorUnexpected},
        {"seven streams", with([](QmacSpec& s) { s.channelField = 0x0702; }), kErrorUnexpected},
        {"no channels", with([](QmacSpec& s) { s.channelField = 0x0100; }), kErrorUnexpected},
        {"all leading and trailing", with([](QmacSpec& s) { s.leading = 2048; s.trailing = 2048; }), kErrorUnexpected},
        {"table inside the header", with([](QmacSpec& s) { s.tableOffset = 60; }), kErrorUnexpected},
        {"no entries", with([](QmacSpec& s) { s.tableEntries = 0; }), kErrorUnexpected},
        {"entries against total", with([](QmacSpec& s) { s.totalSamples = 5000; }), kErrorUnexpected},
        {"entries not per stream", with([](QmacSpec& s) { s.streams = 2; s.tableEntries = 7; s.totalSamples = 4096; }), kErrorUnexpected},
        {"table past the container", with([](QmacSpec& s) { s.tableOffset = 200; }), kErrorUnexpected},
        {"packets larger than the data", with([](QmacSpec& s) { s.dataSize = 20; }), kErrorUnexpected},
        {"packet larger than the feed takes", bigPacket, kErrorUnexpected},
        {"loop end before start", with([](QmacSpec& s) { s.flags = 2; s.loopStartPacket = 2; s.loopEndPacket = 1; }), kErrorUnexpected},
        {"loop start in the delay", with([](QmacSpec& s) { s.flags = 2; s.leading = 1500; s.loopStartPacket = 1; s.loopEndPacket = 3; }), kErrorUnexpected},
        {"loop end past the packets", with([](QmacSpec& s) { s.flags = 2; s.loopEndPacket = 4; }), kErrorUnexpected},
        {"loop trimmed away", with([](QmacSpec& s) { s.flags = 2; s.loopStartPacket = 1; s.loopEndPacket = 1; s.loopStartOffset = 600; s.loopEndTrim = 500; }), kErrorUnexpected},
        {"loop of one sample", with([](QmacSpec& s) { s.flags = 2; s.loopStartPacket = 0; s.loopEndPacket = 0; s.loopEndTrim = 1023; }), kOk},
        {"rate 0", with([](QmacSpec& s) { s.coreRate = 0; }), kErrorUnexpected},
        {"not QMAC", notQmac, kErrorUnsupportedType},
    };
    for (const Case& c : cases) {
        CQmslStrFile file;
        ASSERT_EQ(file.OpenMemory(c.file.data(), static_cast<uint32_t>(c.file.size()), nullptr), 0);
        CQmslAacSource source(nullptr, 0);
        EXPECT_EQ(source.Open(&file, 0), c.result) << c.name;
    }
    const std::vector<uint8_t> good = with([](QmacSpec&) {});
    CQmslStrFile file;
    ASSERT_EQ(file.OpenMemory(good.data(), static_cast<uint32_t>(good.size()), nullptr), 0);
    CQmslAacSource source(nullptr, 0);
    EXPECT_EQ(source.Open(&file, good.size() + 1), kErrorUnexpected);  // container past the end
    EXPECT_TRUE(IsAacStream(good.data(), 64));
    EXPECT_FALSE(IsAacStream(good.data(), 63));
}

TEST_F(AacSourceTest, WithoutADecoderStartFails)
{
    SetAacDecoderFactory({});
    const std::vector<uint8_t> bytes = WriteQmac({});
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    CQmslAacSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    EXPECT_EQ(source.Start(0, ~0u), kErrorFail);
    // A file-backed source without a lent buffer has no table.
    qmsltest::DiskFile disk(bytes);
    SetAacDecoderFactory({&MakeFake, &DestroyFake, &log});
    CQmslAacSource noTable(nullptr, 0);
    ASSERT_EQ(noTable.Open(&disk, 0), kOk);
    EXPECT_EQ(noTable.Start(0, ~0u), kErrorFail);
    std::vector<uint8_t> small(4 * 4 + kAacRingReserve - 1);
    CQmslAacSource tooSmall(small.data(), static_cast<uint32_t>(small.size()));
    EXPECT_EQ(tooSmall.Open(&disk, 0), kErrorFail);
}

// Mended: the decoders were ended by whatever factory was installed when
// the stream stopped, so a program that removed its factory at shutdown
// before its streams closed leaked every decoder of a playing stream. The
// factory that made them ends them.
TEST_F(AacSourceTest, TheFactoryThatMadeTheDecodersEndsThem)
{
    const std::vector<uint8_t> bytes = WriteQmac({});
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    {
        CQmslAacSource source(nullptr, 0);
        ASSERT_EQ(source.Open(&memory, 0), kOk);
        ASSERT_EQ(source.Start(0, ~0u), kOk);
        ASSERT_GT(log.made, 0);
        SetAacDecoderFactory({});
        EXPECT_EQ(source.Stop(), kOk);
        EXPECT_EQ(log.destroyed, log.made);
        // A start under another factory ends the first one's decoders with
        // it, and its own with its own.
        FakeLog other;
        SetAacDecoderFactory({&MakeFake, &DestroyFake, &other});
        ASSERT_EQ(source.Start(0, ~0u), kOk);
        SetAacDecoderFactory({&MakeFake, &DestroyFake, &log});
        ASSERT_EQ(source.Start(0, ~0u), kOk);
        EXPECT_EQ(other.destroyed, other.made);
        SetAacDecoderFactory({});
    }
    EXPECT_EQ(log.destroyed, log.made);
}

// The decode thread cannot deliver after a failed read: SubmitNext gives up
// instead of waiting for ever.
TEST_F(AacSourceTest, FailedReadEndsTheWaitForPackets)
{
    QmacSpec spec;
    spec.packets = 40;
    const std::vector<uint8_t> bytes = WriteQmac(spec);
    qmsltest::DiskFile disk(bytes);
    std::vector<uint8_t> lent(40 * 4 + kAacRingReserve);
    qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, 48000));
    CQmslAacSource source(lent.data(), static_cast<uint32_t>(lent.size()));
    ASSERT_EQ(source.Open(&disk, 0), kOk);
    disk.failFrom.store(disk.reads.load());
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    std::vector<uint8_t> destination(4096 * 4);
    StreamBufferRecord record;
    int32_t loops = 0;
    EXPECT_EQ(source.SubmitNext(&rig.voice, destination.data(),
                                static_cast<uint32_t>(destination.size()), &record, &loops),
              kErrorFail);
}

// Mended: packets that decode to nothing (a bad stream the decoder takes
// without a word) kept a looping stream feeding its loop for ever inside
// SubmitNext; more than a whole pass without output fails the stream.
TEST_F(AacSourceTest, LoopThatDecodesToNothingFails)
{
    log.givesNothing = true;
    QmacSpec spec;
    spec.packets = 6;
    spec.flags = 2;
    spec.loopStartPacket = 1;
    spec.loopEndPacket = 2;
    const std::vector<uint8_t> bytes = WriteQmac(spec);
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, 48000));
    CQmslAacSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    std::vector<uint8_t> destination(4096 * 4);
    StreamBufferRecord record;
    int32_t loops = -1;
    EXPECT_EQ(source.SubmitNext(&rig.voice, destination.data(),
                                static_cast<uint32_t>(destination.size()), &record, &loops),
              kErrorFail);
}

TEST(AacUserData, AudioSpecificConfigBytes)
{
    uint8_t out[17];
    ASSERT_EQ(BuildAacUserData(48000, 48000, 2, out), 14u);
    const uint8_t plain[14] = {0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x90};
    EXPECT_EQ(std::memcmp(out, plain, 14), 0);
    ASSERT_EQ(BuildAacUserData(24000, 48000, 2, out), 17u);
    const uint8_t sbr[5] = {0x13, 0x10, 0x56, 0xE5, 0x98};
    EXPECT_EQ(std::memcmp(out + 12, sbr, 5), 0);
    ASSERT_EQ(BuildAacUserData(44100, 44100, 8, out), 14u);
    EXPECT_EQ(out[12], 0x12);  // object type 2, index 4
    EXPECT_EQ(out[13], 0x38);  // ... index 4, configuration 7
    EXPECT_EQ(BuildAacUserData(12345, 12345, 2, out), 0u);
    EXPECT_EQ(BuildAacUserData(48000, 48000, 7, out), 0u);
    EXPECT_EQ(BuildAacUserData(24000, 47000, 2, out), 0u);
}

}  // namespace
}  // namespace qmsl

namespace qmsl {
namespace {

// The template's QMAC streams on the platform's decoder, played into the
// sink as the game plays them.
class PlatformAacSource : public ::testing::Test {
protected:
    void SetUp() override { SetAacDecoderFactory(PlatformAacDecoderFactory()); }
    void TearDown() override { SetAacDecoderFactory({}); }
};

// Mono 16-bit samples of channel `channel` of the submitted buffers.
std::vector<int16_t> SubmittedChannel(const qmsltest::TonePlayback& played, uint32_t channels,
                                      uint32_t channel)
{
    std::vector<int16_t> out;
    for (const std::vector<uint8_t>& buffer : played.buffers) {
        for (size_t f = 0; f < buffer.size() / (2 * channels); ++f) {
            int16_t sample;
            std::memcpy(&sample, buffer.data() + (f * channels + channel) * 2, 2);
            out.push_back(sample);
        }
    }
    return out;
}

std::vector<float> AsFloats(const std::vector<int16_t>& samples)
{
    std::vector<float> out;
    for (int16_t s : samples)
        out.push_back(static_cast<float>(s) / 32768.0f);
    return out;
}

// The loop tone: its pitch and level; its first played sample is the
// tone's first (the encoder's delay dropped, not one sample off); it ends
// at the loop end (the end trim) and goes on at the loop start, sample for
// sample what it played there the first time.
TEST_F(PlatformAacSource, LoopToneRestartsAtItsLoopStartSampleExactly)
{
    const testsupport::QmacToneSpec spec = testsupport::TemplateQmacLoopTone();
    qmsltest::MemoryStream stream(testsupport::EncodeQmacTone(spec));
    ASSERT_FALSE(stream.bytes.empty());
    CQmslAacSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&stream.file, 0), kOk);
    EXPECT_EQ(source.GetLoopStart(), spec.loopStart);
    EXPECT_EQ(source.GetLoopLength(), spec.loopEnd - spec.loopStart);
    EXPECT_EQ(source.GetTotalFrames(), spec.loopEnd);
    qmsltest::FeederRig rig(*source.GetFormat());
    ASSERT_EQ(rig.created, kOk);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    const qmsltest::TonePlayback played = qmsltest::PlayToSink(source, rig, 1, 1000);
    const uint32_t loopLength = spec.loopEnd - spec.loopStart;
    ASSERT_EQ(played.frames, spec.loopEnd + loopLength);

    const uint32_t channels = rig.engine.audio->SinkChannels();
    ASSERT_GE(played.sink.size(), size_t{played.frames} * channels);
    const uint32_t period = spec.layers[0].period;
    const double expected = static_cast<double>(spec.sampleRate) / period;
    const testsupport::ToneFigures tone =
        testsupport::MeasureTone(played.sink, channels, 0, 2048, spec.loopEnd - 4096, spec.sampleRate);
    std::printf("QMAC loop tone: %.2f Hz, level %.4f (%.2f dB of the coded level)\n", tone.frequency,
                tone.level, 20.0 * std::log10(tone.level / spec.layers[0].amplitude));
    EXPECT_NEAR(tone.frequency, expected, expected * 0.01);
    EXPECT_NEAR(tone.level, spec.layers[0].amplitude, spec.layers[0].amplitude * 0.05);

    // In phase with the coded tone: one sample of delay left in, or one
    // too many taken out, would leave a fifth of the tone as difference.
    const std::vector<float> reference = testsupport::SineTone(spec.loopEnd, 1, period, spec.layers[0].amplitude);
    double error = 0.0, power = 0.0;
    for (size_t f = 2048; f < 8192; ++f) {
        const double difference = played.sink[f * channels] - reference[f];
        error += difference * difference;
        power += double{reference[f]} * reference[f];
    }
    EXPECT_LT(error / power, 0.01) << "the tone is out of phase: the encoder delay is not dropped exactly";

    // Behind the loop end comes the loop start again, sample for sample.
    const std::vector<int16_t> left = SubmittedChannel(played, source.GetBlockAlign() / 2, 0);
    ASSERT_EQ(left.size(), played.frames);
    const uint32_t compared = 4096;
    EXPECT_TRUE(std::equal(left.begin() + spec.loopEnd, left.begin() + spec.loopEnd + compared,
                           left.begin() + spec.loopStart))
        << "the second pass does not start at the loop start";
    for (uint32_t f = 0; f < compared; ++f)
        ASSERT_EQ(played.sink[(spec.loopEnd + f) * channels], played.sink[(spec.loopStart + f) * channels])
            << "frame " << f << " after the loop end";
}

// Two stereo layers play as four channels: the first layer's tone in
// channels 0 and 1, the second's in 2 and 3; the sink hears both.
TEST_F(PlatformAacSource, TwoLayersInterleaveTheirChannels)
{
    const testsupport::QmacToneSpec spec = testsupport::TemplateQmacLayerTones();
    qmsltest::MemoryStream stream(testsupport::EncodeQmacTone(spec));
    ASSERT_FALSE(stream.bytes.empty());
    CQmslAacSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&stream.file, 0), kOk);
    ASSERT_EQ(source.GetLayerCount(), 2u);
    ASSERT_EQ(source.GetFormat()->channels, 4u);
    qmsltest::FeederRig rig(*source.GetFormat());
    ASSERT_EQ(rig.created, kOk);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    const qmsltest::TonePlayback played = qmsltest::PlayToSink(source, rig, 0, 1000);
    ASSERT_EQ(played.frames, spec.frames);
    for (uint32_t c = 0; c < 4; ++c) {
        const testsupport::QmacToneLayer& layer = spec.layers[c / 2];
        const std::vector<float> channel = AsFloats(SubmittedChannel(played, 4, c));
        const testsupport::ToneFigures tone =
            testsupport::MeasureTone(channel, 1, 0, 2048, spec.frames - 4096, spec.sampleRate);
        const double expected = static_cast<double>(spec.sampleRate) / layer.period;
        std::printf("QMAC layer %u, channel %u: %.2f Hz, level %.4f (%.2f dB of the coded level)\n", c / 2,
                    c % 2, tone.frequency, tone.level, 20.0 * std::log10(tone.level / layer.amplitude));
        EXPECT_NEAR(tone.frequency, expected, expected * 0.01) << "channel " << c;
        EXPECT_NEAR(tone.level, layer.amplitude, layer.amplitude * 0.05) << "channel " << c;
    }
    const uint32_t sinkChannels = rig.engine.audio->SinkChannels();
    const testsupport::ToneFigures mixed =
        testsupport::MeasureTone(played.sink, sinkChannels, 0, 2048, spec.frames - 4096, spec.sampleRate);
    EXPECT_GT(mixed.level, spec.layers[0].amplitude * 0.5);
}

}  // namespace
}  // namespace qmsl
