#include "qmsl/stream/xwma_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "host/audio/voice.h"
#include "stream_file_rig.h"
#include "stream_play_rig.h"
#include "stream_tone_rig.h"
#include "support/sound/stream_writer.h"
#include "support/sound/template_streams.h"
#include "support/sound/tone_measure.h"

namespace qmsl {
namespace {

using host::audio::kErrorFail;
using host::audio::kFalse;
using host::audio::kOk;
using testsupport::DataChunk;
using testsupport::DecodedSizeChunk;
using testsupport::FormatChunk;
using testsupport::FormatSpec;
using testsupport::RiffChunk;
using testsupport::WriteRiff;

// Stereo 16-bit output (4-byte PCM frames), 8-byte packets of 16 frames.
constexpr uint16_t kPacketBytes = 8;
constexpr uint32_t kFramesPerPacket = 16;

FormatSpec Wma()
{
    FormatSpec spec;
    spec.tag = 0x161;
    spec.channels = 2;
    spec.sampleRate = 48000;
    spec.blockAlign = kPacketBytes;
    spec.chunkBytes = 18;
    return spec;
}

std::vector<uint32_t> EvenTable(uint32_t packets)
{
    std::vector<uint32_t> table;
    for (uint32_t i = 1; i <= packets; ++i)
        table.push_back(i * kFramesPerPacket * 4);
    return table;
}

std::vector<uint8_t> Packets(uint32_t packets)
{
    std::vector<uint8_t> bytes(packets * kPacketBytes);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i / kPacketBytes);  // each packet holds its index
    return bytes;
}

std::vector<uint8_t> XwmaFile(const std::vector<uint32_t>& table, FormatSpec format = Wma())
{
    return WriteRiff("XWMA", {FormatChunk(format), DecodedSizeChunk(table),
                              DataChunk(Packets(static_cast<uint32_t>(table.size())))});
}

host::audio::WaveFormat VoiceFormat()
{
    host::audio::WaveFormat format;
    format.formatTag = host::audio::kFormatWma2;
    format.channels = 2;
    format.sampleRate = 48000;
    format.bitsPerSample = 16;
    format.blockAlign = kPacketBytes;
    format.averageBytesPerSecond = 16000;  // the decoder's set-up depends on the bit rate
    return format;
}

TEST(XwmaSource, HeadersAreCheckedBeforeUse)
{
    const std::vector<uint32_t> table = EvenTable(4);
    FormatSpec zeroBits = Wma();
    zeroBits.bitsPerSample = 0;
    FormatSpec zeroAlign = Wma();
    zeroAlign.blockAlign = 0;
    FormatSpec pcm = Wma();
    pcm.tag = 1;
    FormatSpec seven = Wma();
    seven.channels = 7;
    FormatSpec pro = Wma();
    pro.tag = 0x162;
    std::vector<uint8_t> notXwma = XwmaFile(table);
    notXwma[8] = 'W';
    RiffChunk oddTable = DecodedSizeChunk(table);
    oddTable.payload.resize(6);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        host::audio::Result result;
    };
    const Case cases[] = {
        {"good", XwmaFile(table), kOk},
        {"WMA Pro", XwmaFile(table, pro), kOk},
        {"PCM frame of 0 bytes", XwmaFile(table, zeroBits), kErrorUnexpected},
        {"packet of 0 bytes", WriteRiff("XWMA", {FormatChunk(zeroAlign), DecodedSizeChunk(table), DataChunk({})}), kErrorUnexpected},
        {"PCM tag", XwmaFile(table, pcm), kErrorUnexpected},
        {"seven channels", XwmaFile(table, seven), kErrorUnexpected},
        {"decreasing table", XwmaFile({64, 128, 100, 256}), kErrorUnexpected},
        {"data size differs", WriteRiff("XWMA", {FormatChunk(Wma()), DecodedSizeChunk(table), DataChunk(Packets(3))}), kErrorUnexpected},
        {"dpds after data", WriteRiff("XWMA", {FormatChunk(Wma()), DataChunk(Packets(4)), DecodedSizeChunk(table)}), kErrorFail},
        {"dpds of 6 bytes", WriteRiff("XWMA", {FormatChunk(Wma()), oddTable, DataChunk(Packets(4))}), kErrorFail},
        {"no format", WriteRiff("XWMA", {DecodedSizeChunk(table), DataChunk(Packets(4))}), kErrorFail},
        {"not XWMA", notXwma, kErrorUnsupportedType},
    };
    for (const Case& c : cases) {
        CQmslStrFile file;
        ASSERT_EQ(file.OpenMemory(c.file.data(), static_cast<uint32_t>(c.file.size()), nullptr), 0);
        CQmslXwmaSource source(nullptr, 0);
        EXPECT_EQ(source.Open(&file, 0), c.result) << c.name;
        if (c.result == kOk) {
            EXPECT_EQ(source.GetTotalFrames(), 4 * kFramesPerPacket) << c.name;
            EXPECT_EQ(source.GetBlockAlign(), 4u) << c.name;
            EXPECT_EQ(source.GetDataBytes(), 4 * kFramesPerPacket * 4) << c.name;
        }
    }
    const std::vector<uint8_t> good = XwmaFile(table);
    EXPECT_TRUE(IsXwmaStream(good.data(), 12));
    EXPECT_FALSE(IsXwmaStream(good.data(), 11));
}

TEST(XwmaSource, StartInsideAPacketSkipsIntoItOnce)
{
    const std::vector<uint8_t> bytes = XwmaFile(EvenTable(4));
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    qmsltest::FeederRig rig(VoiceFormat());
    ASSERT_EQ(rig.created, kOk);
    CQmslXwmaSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    EXPECT_EQ(source.Start(64, ~0u), kErrorFail);  // the total frames
    ASSERT_EQ(source.Start(20, ~0u), kOk);       // 4 frames into packet 1
    std::vector<uint8_t> destination(kPacketBytes);
    StreamBufferRecord record;
    EXPECT_EQ(source.SubmitNext(&rig.voice, destination.data(), kPacketBytes - 1, &record, nullptr),
              kErrorFail);
    while (source.SubmitNext(&rig.voice, destination.data(), kPacketBytes, &record, nullptr) == kOk) {
    }
    ASSERT_EQ(rig.log.size(), 3u);
    EXPECT_EQ(rig.log[0].buffer.playBegin, 4u);
    EXPECT_EQ(rig.log[0].buffer.playLength, 12u);
    EXPECT_EQ(rig.log[0].buffer.data[0], 1);  // packet 1, straight from the file
    for (size_t i = 1; i < rig.log.size(); ++i) {
        EXPECT_EQ(rig.log[i].buffer.playBegin, 0u) << i;
        EXPECT_EQ(rig.log[i].buffer.playLength, kFramesPerPacket) << i;
        EXPECT_EQ(rig.log[i].decodedBytes, kFramesPerPacket * 4) << i;
        EXPECT_EQ(rig.log[i].packetCount, 1u) << i;
    }
    EXPECT_EQ(rig.log.back().buffer.flags, host::audio::kEndOfStream);
    EXPECT_EQ(record.flags, kRecordEndsStream);
    EXPECT_EQ(record.endPosition, 64u);
    host::audio::WmaCounters counters;
    rig.voice.Voice()->GetWmaCounters(&counters);
    EXPECT_EQ(counters.buffers, 3u);
    EXPECT_EQ(counters.playBegin, 4u);
    EXPECT_EQ(counters.playLength, 44u);
    EXPECT_EQ(counters.decodedBytes, 3u * 64u);
}

// A short last packet: the buffers add up to the total frames of the last
// entry exactly, read through a whole-mode ring.
TEST(XwmaSource, ShortLastPacketEndsAtTheTotalFrames)
{
    const std::vector<uint32_t> table = {64, 128, 192, 232};
    const std::vector<uint8_t> bytes = XwmaFile(table);
    qmsltest::DiskFile disk(bytes);
    qmsltest::FeederRig rig(VoiceFormat());
    ASSERT_EQ(rig.created, kOk);
    // The table and 16 packets of ring behind it.
    std::vector<uint8_t> lent(4 * table.size() + kMinRingPackets * kPacketBytes);
    CQmslXwmaSource source(lent.data(), static_cast<uint32_t>(lent.size()));
    source.SetManualDecode(true);
    ASSERT_EQ(source.Open(&disk, 0), kOk);
    EXPECT_EQ(source.GetTotalFrames(), 58u);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    EXPECT_EQ(source.GetBufferState(), kBufferWhole);
    std::vector<uint8_t> destination(kPacketBytes);
    StreamBufferRecord record;
    EXPECT_EQ(source.SubmitNext(&rig.voice, destination.data(), kPacketBytes, &record, nullptr),
              kFalse);  // nothing in the ring yet
    EXPECT_EQ(source.DecodeStep(), 0u);
    uint32_t frames = 0;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(source.SubmitNext(&rig.voice, destination.data(), kPacketBytes, &record, nullptr), kOk);
        EXPECT_EQ(destination[0], i);  // the packets in order out of the ring
        frames += record.frames;
    }
    EXPECT_EQ(frames, 58u);
    EXPECT_EQ(record.frames, 10u);
    EXPECT_EQ(record.endPosition, 58u);
    EXPECT_EQ(record.flags, kRecordEndsStream);
    EXPECT_EQ(source.SubmitNext(&rig.voice, destination.data(), kPacketBytes, &record, nullptr), kFalse);
}

TEST(XwmaSource, RingNeedsSixteenPackets)
{
    const std::vector<uint32_t> table = EvenTable(40);
    const std::vector<uint8_t> bytes = XwmaFile(table);
    qmsltest::DiskFile disk(bytes);
    std::vector<uint8_t> lent(4 * table.size() + (kMinRingPackets - 1) * kPacketBytes + 7);
    CQmslXwmaSource small(lent.data(), static_cast<uint32_t>(lent.size()));
    small.SetManualDecode(true);
    ASSERT_EQ(small.Open(&disk, 0), kOk);
    EXPECT_EQ(small.Start(0, ~0u), kErrorFail);
    lent.resize(lent.size() + 1);
    CQmslXwmaSource enough(lent.data(), static_cast<uint32_t>(lent.size()));
    enough.SetManualDecode(true);
    ASSERT_EQ(enough.Open(&disk, 0), kOk);
    ASSERT_EQ(enough.Start(0, ~0u), kOk);
    EXPECT_EQ(enough.GetBufferState(), kBufferRing);
    EXPECT_EQ(enough.GetRingBytes(), kMinRingPackets * kPacketBytes);
    // Without a lent buffer the file opens but cannot start.
    CQmslXwmaSource none(nullptr, 0);
    ASSERT_EQ(none.Open(&disk, 0), kOk);
    EXPECT_EQ(none.GetTotalFrames(), 40u * kFramesPerPacket);
    EXPECT_EQ(none.Start(0, ~0u), kErrorFail);
}

TEST(XwmaSource, SubmitWholeHandsTheWholeTable)
{
    const std::vector<uint8_t> bytes = XwmaFile(EvenTable(4));
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    qmsltest::FeederRig rig(VoiceFormat());
    ASSERT_EQ(rig.created, kOk);
    CQmslXwmaSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    ASSERT_EQ(source.Start(10, ~0u), kOk);
    StreamBufferRecord record;
    ASSERT_EQ(source.SubmitWhole(&rig.voice, &record), kOk);
    ASSERT_EQ(rig.log.size(), 1u);
    EXPECT_EQ(rig.log[0].buffer.playBegin, 10u);
    EXPECT_EQ(rig.log[0].buffer.playLength, 54u);
    EXPECT_EQ(rig.log[0].packetCount, 4u);
    EXPECT_EQ(rig.log[0].decodedBytes, 256u);
}

}  // namespace
}  // namespace qmsl

namespace qmsl {
namespace {

// The template's xWMA music, played as the game plays it: decoded by the
// voice packet by packet into the sink, at the tone's pitch and level.
TEST(XwmaSource, TemplateToneDecodesToItsPitchAndLevel)
{
    const testsupport::XwmaToneSpec spec = testsupport::TemplateXwmaTone();
    qmsltest::MemoryStream stream(testsupport::EncodeXwmaTone(spec));
    ASSERT_FALSE(stream.bytes.empty());
    CQmslXwmaSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&stream.file, 0), kOk);
    qmsltest::FeederRig rig(*source.GetFormat());
    ASSERT_EQ(rig.created, kOk);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    const qmsltest::TonePlayback played = qmsltest::PlayToSink(source, rig, 0, 1000);
    EXPECT_EQ(played.frames, source.GetTotalFrames());
    const uint32_t channels = rig.engine.audio->SinkChannels();
    ASSERT_GE(played.sink.size(), size_t{source.GetTotalFrames()} * channels);
    // Past the silent lead and the encoder's first frames, short of the end.
    const size_t first = testsupport::kXwmaToneLeadFrames + 2048;
    const size_t count = spec.frames - 4096;
    const double expected = static_cast<double>(spec.sampleRate) / spec.period;
    for (uint32_t c = 0; c < 2; ++c) {
        const testsupport::ToneFigures tone =
            testsupport::MeasureTone(played.sink, channels, c, first, count, spec.sampleRate);
        std::printf("xWMA tone, channel %u: %.2f Hz, level %.4f (%.2f dB of the coded level)\n", c,
                    tone.frequency, tone.level, 20.0 * std::log10(tone.level / spec.amplitude));
        EXPECT_NEAR(tone.frequency, expected, expected * 0.01) << "channel " << c;
        EXPECT_NEAR(tone.level, spec.amplitude, spec.amplitude * 0.05) << "channel " << c;
    }
    // Nothing reaches the sink before the tone: the silent packet decodes to silence.
    const testsupport::ToneFigures lead =
        testsupport::MeasureTone(played.sink, channels, 0, 0, 2048, spec.sampleRate);
    EXPECT_LT(lead.level, 1e-4);
}

}  // namespace
}  // namespace qmsl
