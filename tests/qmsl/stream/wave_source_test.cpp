#include "qmsl/stream/wave_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "stream_file_rig.h"
#include "support/sound/stream_writer.h"

namespace qmsl {
namespace {

using host::audio::kErrorFail;
using host::audio::kFalse;
using host::audio::kOk;
using testsupport::DataChunk;
using testsupport::FormatChunk;
using testsupport::FormatSpec;
using testsupport::RiffChunk;
using testsupport::SamplerChunk;
using testsupport::WriteRiff;

// Stereo 16-bit frames (4 bytes) at 1000 Hz: half a second is 2,000 bytes
// and a hundredth of a second 10 frames, so small rings show every path.
constexpr uint32_t kRate = 1000;
constexpr uint32_t kFrameBytes = 4;

FormatSpec Stereo()
{
    FormatSpec spec;
    spec.channels = 2;
    spec.sampleRate = kRate;
    return spec;
}

std::vector<uint8_t> WaveFile(uint32_t frames, bool loop = false, uint32_t loopStart = 0,
                              uint32_t loopEnd = 0)
{
    std::vector<RiffChunk> chunks = {FormatChunk(Stereo())};
    if (loop)
        chunks.push_back(SamplerChunk(loopStart, loopEnd));
    chunks.push_back(DataChunk(testsupport::CountingPcm16(frames, 2)));
    return WriteRiff("WAVE", chunks);
}

// The bytes of frame `frame` of CountingPcm16's stereo data.
void ExpectFrame(const uint8_t* bytes, uint32_t frame, const char* what, uint32_t index)
{
    const std::vector<uint8_t> expected = testsupport::CountingPcm16(frame + 1, 2);
    EXPECT_EQ(std::memcmp(bytes, expected.data() + frame * kFrameBytes, kFrameBytes), 0)
        << what << " frame " << index << " should be stream frame " << frame;
}

TEST(WaveSource, ProbeNeedsAPlayableFormatInTheFirstBytes)
{
    const std::vector<uint8_t> good = WaveFile(4);
    EXPECT_TRUE(IsWaveStream(good.data(), static_cast<uint32_t>(good.size())));
    EXPECT_FALSE(IsWaveStream(good.data(), 11));
    EXPECT_FALSE(IsWaveStream(good.data(), 30));  // "fmt " does not end within the bytes
    FormatSpec adpcm = Stereo();
    adpcm.tag = 2;
    const std::vector<uint8_t> other = WriteRiff("WAVE", {FormatChunk(adpcm)});
    EXPECT_FALSE(IsWaveStream(other.data(), static_cast<uint32_t>(other.size())));
    FormatSpec extensible = Stereo();
    extensible.tag = 0xFFFE;
    extensible.extraSize = 22;
    extensible.chunkBytes = 40;
    const std::vector<uint8_t> ext = WriteRiff("WAVE", {{"junk", {1, 2, 3}}, FormatChunk(extensible)});
    EXPECT_TRUE(IsWaveStream(ext.data(), static_cast<uint32_t>(ext.size())));
}

TEST(WaveSource, HeadersAreCheckedBeforeUse)
{
    const std::vector<uint8_t> pcm = testsupport::CountingPcm16(8, 2);
    auto with = [&](FormatSpec spec) { return WriteRiff("WAVE", {FormatChunk(spec), DataChunk(pcm)}); };
    FormatSpec zeroAlign = Stereo();
    zeroAlign.blockAlign = 0;
    FormatSpec oddBits = Stereo();
    oddBits.bitsPerSample = 12;
    FormatSpec zeroBits = Stereo();
    zeroBits.bitsPerSample = 0;
    FormatSpec shortFloat = Stereo();
    shortFloat.tag = 3;
    FormatSpec nine = Stereo();
    nine.channels = 9;
    FormatSpec slow = Stereo();
    slow.sampleRate = 999;
    FormatSpec ext = Stereo();
    ext.tag = 0xFFFE;
    ext.extraSize = 22;
    ext.chunkBytes = 40;
    FormatSpec extNoExtra = ext;
    extNoExtra.extraSize = 0;
    FormatSpec plainWithExtra = Stereo();
    plainWithExtra.chunkBytes = 18;
    plainWithExtra.extraSize = 2;
    FormatSpec adpcm = Stereo();
    adpcm.tag = 2;
    std::vector<uint8_t> notWave = with(Stereo());
    notWave[8] = 'X';
    RiffChunk bigFormat = FormatChunk(ext);
    bigFormat.payload.push_back(0);
    RiffChunk beyond = DataChunk(pcm);
    beyond.declaredSize = 4096;
    // A chunk size that wraps a 32-bit walk back onto the "fmt " chunk.
    RiffChunk wrapping{"junk", {}, 0xFFFFFFF0u};

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        host::audio::Result result;
    };
    const Case cases[] = {
        {"plain 16-byte format", with(Stereo()), kOk},
        {"extensible PCM", with(ext), kOk},
        {"block align 0", with(zeroAlign), kErrorUnexpected},
        {"12 bits", with(oddBits), kErrorUnexpected},
        {"0 bits", with(zeroBits), kErrorUnexpected},
        {"16-bit float", with(shortFloat), kErrorUnexpected},
        {"nine channels", with(nine), kErrorUnexpected},
        {"rate below 1000", with(slow), kErrorUnexpected},
        {"extensible without extra", with(extNoExtra), kErrorUnexpected},
        {"plain with extra", with(plainWithExtra), kErrorUnexpected},
        {"ADPCM", with(adpcm), kErrorUnexpected},
        {"not WAVE", notWave, kErrorUnsupportedType},
        {"RIFF size 4", WriteRiff("WAVE", {FormatChunk(Stereo()), DataChunk(pcm)}, 4), kErrorFail},
        {"no data", WriteRiff("WAVE", {FormatChunk(Stereo())}), kErrorFail},
        {"no format", WriteRiff("WAVE", {DataChunk(pcm)}), kErrorFail},
        {"two formats", WriteRiff("WAVE", {FormatChunk(Stereo()), FormatChunk(Stereo()), DataChunk(pcm)}), kErrorFail},
        {"format of 41 bytes", WriteRiff("WAVE", {bigFormat, DataChunk(pcm)}), kErrorFail},
        {"data beyond the file", WriteRiff("WAVE", {FormatChunk(Stereo()), beyond}), kErrorUnexpected},
        {"wrapping chunk size", WriteRiff("WAVE", {FormatChunk(Stereo()), wrapping, DataChunk(pcm)}), kErrorFail},
        {"short sampler chunk", WriteRiff("WAVE", {FormatChunk(Stereo()), {"smpl", std::vector<uint8_t>(59)}, DataChunk(pcm)}), kErrorFail},
    };
    for (const Case& c : cases) {
        CQmslStrFile file;
        ASSERT_EQ(file.OpenMemory(c.file.data(), static_cast<uint32_t>(c.file.size()), nullptr), 0);
        CQmslWaveSource source(nullptr, 0);
        EXPECT_EQ(source.Open(&file, 0), c.result) << c.name;
        EXPECT_TRUE(file.IsBusy()) << c.name;  // a failed open keeps the use until Close
        source.Close();
        EXPECT_FALSE(file.IsBusy()) << c.name;
    }
    CQmslWaveSource source(nullptr, 0);
    EXPECT_EQ(source.Open(nullptr, 0), kErrorFail);
}

TEST(WaveSource, SamplerLoopCases)
{
    constexpr uint32_t kFrames = 20;
    const std::vector<uint8_t> pcm = testsupport::CountingPcm16(kFrames, 2);
    struct Case {
        const char* name;
        std::vector<RiffChunk> chunks;
        host::audio::Result result;
        uint32_t loopStart, loopLength, totalFrames;
    };
    const Case cases[] = {
        {"loop inside", {FormatChunk(Stereo()), SamplerChunk(4, 9), DataChunk(pcm)}, kOk, 4, 6, 10},
        {"end = frame count loops the last frame", {FormatChunk(Stereo()), SamplerChunk(4, kFrames), DataChunk(pcm)}, kOk, 4, 16, 20},
        {"end beyond the frames", {FormatChunk(Stereo()), SamplerChunk(4, kFrames + 1), DataChunk(pcm)}, kErrorUnexpected, 0, 0, 0},
        {"start at the frame count", {FormatChunk(Stereo()), SamplerChunk(kFrames, kFrames), DataChunk(pcm)}, kErrorUnexpected, 0, 0, 0},
        {"end before start", {FormatChunk(Stereo()), SamplerChunk(8, 7), DataChunk(pcm)}, kErrorUnexpected, 0, 0, 0},
        {"sampler after data", {FormatChunk(Stereo()), DataChunk(pcm), SamplerChunk(4, 9)}, kOk, 0, 0, 20},
        {"loop type 1", {FormatChunk(Stereo()), SamplerChunk(4, 9, 1), DataChunk(pcm)}, kOk, 0, 0, 20},
        {"no loops", {FormatChunk(Stereo()), SamplerChunk(4, 9, 0, 0), DataChunk(pcm)}, kOk, 0, 0, 20},
        {"sampler data", {FormatChunk(Stereo()), SamplerChunk(4, 9, 0, 1, 8), DataChunk(pcm)}, kOk, 0, 0, 20},
        {"sampler first", {SamplerChunk(0, 0), FormatChunk(Stereo()), DataChunk(pcm)}, kOk, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = WriteRiff("WAVE", c.chunks);
        CQmslStrFile file;
        ASSERT_EQ(file.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
        CQmslWaveSource source(nullptr, 0);
        ASSERT_EQ(source.Open(&file, 0), c.result) << c.name;
        if (c.result != kOk)
            continue;
        EXPECT_EQ(source.GetLoopStart(), c.loopStart) << c.name;
        EXPECT_EQ(source.GetLoopLength(), c.loopLength) << c.name;
        EXPECT_EQ(source.GetTotalFrames(), c.totalFrames) << c.name;
        EXPECT_EQ(source.GetDataBytes(), c.totalFrames * kFrameBytes) << c.name;
    }
}

TEST(WaveSource, StartChecksTheFrameAndTheLentBuffer)
{
    const std::vector<uint8_t> bytes = WaveFile(1200);
    std::vector<uint8_t> lent(kRate * kFrameBytes / 2);  // exactly half a second
    qmsltest::DiskFile disk(bytes);
    CQmslWaveSource source(lent.data(), static_cast<uint32_t>(lent.size()));
    source.SetManualDecode(true);
    ASSERT_EQ(source.Open(&disk, 0), kOk);
    EXPECT_EQ(source.Start(1200, ~0u), kErrorFail);
    EXPECT_EQ(source.Start(1199, ~0u), kOk);  // the last frame
    EXPECT_EQ(source.GetStartFrame(), 1199u);
    source.Stop();
    EXPECT_EQ(source.GetBufferState(), kBufferStopped);

    CQmslWaveSource small(lent.data(), static_cast<uint32_t>(lent.size() - 1));
    ASSERT_EQ(small.Open(&disk, 0), kOk);
    EXPECT_EQ(small.Start(0, ~0u), kErrorFail);  // below half a second
    CQmslWaveSource none(nullptr, 0);
    ASSERT_EQ(none.Open(&disk, 0), kOk);
    EXPECT_EQ(none.Start(0, ~0u), kErrorFail);

    // A memory file needs neither ring nor thread.
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    CQmslWaveSource resident(nullptr, 0);
    ASSERT_EQ(resident.Open(&memory, 0), kOk);
    ASSERT_EQ(resident.Start(0, ~0u), kOk);
    EXPECT_EQ(resident.GetRingBytes(), 0u);
    EXPECT_FALSE(resident.HasDecodeThread());
    EXPECT_TRUE(resident.IsReady());
    EXPECT_EQ(resident.GetBufferedFraction(), 1.0f);
    EXPECT_EQ(resident.DecodeStep(), 0u);
}

TEST(WaveSource, WholeModeCutsTheRingAndFinishes)
{
    const std::vector<uint8_t> bytes = WaveFile(600);
    std::vector<uint8_t> lent(4096);
    qmsltest::DiskFile disk(bytes);
    CQmslWaveSource source(lent.data(), static_cast<uint32_t>(lent.size()));
    source.SetManualDecode(true);
    ASSERT_EQ(source.Open(&disk, 0), kOk);
    ASSERT_EQ(source.Start(100, ~0u), kOk);
    EXPECT_EQ(source.GetBufferState(), kBufferWhole);
    EXPECT_EQ(source.GetRingBytes(), 500u * kFrameBytes);
    EXPECT_FALSE(source.IsReady());
    EXPECT_EQ(source.DecodeStep(), 0u);  // the whole rest in one step
    EXPECT_EQ(source.GetBufferState(), kBufferFinished);
    EXPECT_EQ(source.GetFilledBytes(), 500u * kFrameBytes);
    EXPECT_TRUE(source.IsReady());
    EXPECT_EQ(source.GetBufferedFraction(), 1.0f);
    source.Stop();
    EXPECT_EQ(source.GetBufferState(), kBufferStopped);
}

// Submits through a small looping ring and checks every byte of every
// buffer against the stream as played with its loop: frames 0..end, then
// the loop region again and again, ending at the total frames.
TEST(WaveSource, LoopingRingSubmitsByteExactAcrossSeamsAndWraps)
{
    constexpr uint32_t kFrames = 1200, kLoopStart = 300;
    const std::vector<uint8_t> bytes = WaveFile(kFrames, true, kLoopStart, kFrames - 1);
    std::vector<uint8_t> lent(kRate * kFrameBytes / 2 + 3);  // 500 frames and a bit
    qmsltest::DiskFile disk(bytes);
    qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, kRate));
    ASSERT_EQ(rig.created, kOk);
    CQmslWaveSource source(lent.data(), static_cast<uint32_t>(lent.size()));
    source.SetManualDecode(true);
    ASSERT_EQ(source.Open(&disk, 0), kOk);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    EXPECT_EQ(source.GetRingBytes(), 500u * kFrameBytes);
    EXPECT_EQ(source.GetBufferState(), kBufferRing);

    int32_t loops = 2;
    uint32_t expectedFrame = 0;
    uint32_t passesSeen = 0;
    uint32_t index = 0;
    std::vector<uint8_t> destination(37 * kFrameBytes);
    StreamBufferRecord record;
    for (int guard = 0; guard < 1000; ++guard) {
        while (source.DecodeStep() != 0) {
        }
        EXPECT_NE(source.GetBufferState(), kBufferFinished);  // a looping ring keeps going
        const host::audio::Result result = source.SubmitNext(
            &rig.voice, destination.data(), static_cast<uint32_t>(destination.size()), &record, &loops);
        ASSERT_EQ(result, kOk) << guard;
        for (uint32_t f = 0; f < record.frames; ++f) {
            ExpectFrame(destination.data() + f * kFrameBytes, expectedFrame, "buffer", index++);
            if (++expectedFrame == kFrames && (record.flags & kRecordEndsStream) == 0)
                expectedFrame = kLoopStart;
        }
        if (record.flags & kRecordPassesLoop)
            ++passesSeen;
        if (record.flags & kRecordEndsStream)
            break;
    }
    EXPECT_EQ(passesSeen, 2u);
    EXPECT_EQ(loops, 0);
    EXPECT_EQ(expectedFrame, kFrames);
    EXPECT_EQ(index, kFrames + 2 * (kFrames - kLoopStart));
    ASSERT_FALSE(rig.log.empty());
    EXPECT_EQ(rig.log.back().buffer.flags, host::audio::kEndOfStream);
    EXPECT_EQ(rig.log.back().buffer.context, &record);
    // Nothing more once the stream has ended.
    EXPECT_EQ(source.SubmitNext(&rig.voice, destination.data(),
                                static_cast<uint32_t>(destination.size()), &record, &loops),
              kFalse);
}

TEST(WaveSource, SubmitNextAccounting)
{
    constexpr uint32_t kFrames = 100;
    const std::vector<uint8_t> bytes = WaveFile(kFrames, true, 20, 59);
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, kRate));
    ASSERT_EQ(rig.created, kOk);
    CQmslWaveSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    EXPECT_EQ(source.GetTotalFrames(), 60u);
    ASSERT_EQ(source.Start(10, ~0u), kOk);
    std::vector<uint8_t> destination(64 * kFrameBytes);
    StreamBufferRecord record;
    int32_t loops = 1;
    // Below a hundredth of a second.
    EXPECT_EQ(source.SubmitNext(&rig.voice, destination.data(), 9 * kFrameBytes, &record, &loops),
              kErrorFail);
    // Without a ring the buffer is cut at the loop end and goes back to the loop start.
    ASSERT_EQ(source.SubmitNext(&rig.voice, destination.data(), 64 * kFrameBytes, &record, &loops), kOk);
    EXPECT_EQ(record.frames, 50u);
    EXPECT_EQ(record.flags, kRecordPassesLoop);
    EXPECT_EQ(record.endPosition, 20u);
    EXPECT_EQ(loops, 0);
    ExpectFrame(destination.data(), 10, "first", 0);
    ExpectFrame(destination.data() + 49 * kFrameBytes, 59, "last", 49);
    // Loops left 0: the next buffer ends the stream at the total frames.
    ASSERT_EQ(source.SubmitNext(&rig.voice, destination.data(), 64 * kFrameBytes, &record, &loops), kOk);
    EXPECT_EQ(record.frames, 40u);
    EXPECT_EQ(record.flags, kRecordEndsStream);
    EXPECT_EQ(record.endPosition, 60u);
    ExpectFrame(destination.data(), 20, "after the loop", 0);
    ASSERT_EQ(rig.log.size(), 2u);
    EXPECT_EQ(rig.log[1].buffer.bytes, 40u * kFrameBytes);
    EXPECT_EQ(rig.log[1].buffer.flags, host::audio::kEndOfStream);

    // Without a source voice nothing is submitted, and nothing is consumed.
    CQmslFeederVoice silent;
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    EXPECT_EQ(source.SubmitNext(&silent, destination.data(), 64 * kFrameBytes, &record, &loops), kFalse);
    EXPECT_EQ(source.GetPosition(), 0u);
}

TEST(WaveSource, SubmitWholeCoversTheRestOfAMemoryFile)
{
    const std::vector<uint8_t> bytes = WaveFile(300);
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, kRate));
    ASSERT_EQ(rig.created, kOk);
    CQmslWaveSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    ASSERT_EQ(source.Start(120, ~0u), kOk);
    StreamBufferRecord record;
    ASSERT_EQ(source.SubmitWhole(&rig.voice, &record), kOk);
    ASSERT_EQ(rig.log.size(), 1u);
    EXPECT_EQ(rig.log[0].buffer.playBegin, 120u);
    EXPECT_EQ(rig.log[0].buffer.playLength, 180u);
    EXPECT_EQ(rig.log[0].buffer.bytes, 300u * kFrameBytes);
    EXPECT_EQ(record.frames, 180u);
    EXPECT_EQ(record.flags, kRecordEndsStream);
    qmsltest::DiskFile disk(bytes);
    CQmslWaveSource onDisk(nullptr, 0);
    ASSERT_EQ(onDisk.Open(&disk, 0), kOk);
    EXPECT_EQ(onDisk.SubmitWhole(&rig.voice, &record), kFalse);
}

// The decode thread fills a whole-mode ring by itself and then sleeps.
TEST(WaveSource, DecodeThreadFillsTheRing)
{
    const std::vector<uint8_t> bytes = WaveFile(2000);
    std::vector<uint8_t> lent(8000);
    qmsltest::DiskFile disk(bytes);
    disk.signalAtEnd = bytes.size();
    CQmslWaveSource source(lent.data(), static_cast<uint32_t>(lent.size()));
    ASSERT_EQ(source.Open(&disk, 0), kOk);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    EXPECT_TRUE(source.HasDecodeThread());
    EXPECT_EQ(disk.reachedEnd.Wait(qmgl::kInfiniteWait), qmgl::WaitResult::Signaled);
    source.Stop();
    EXPECT_FALSE(source.HasDecodeThread());
    EXPECT_EQ(source.GetFilledBytes(), 8000u);
    EXPECT_EQ(std::memcmp(lent.data(), bytes.data() + bytes.size() - 8000, 8000), 0);
}

// A read that fails for good ends the stream; the thread must not ask again.
TEST(WaveSource, PermanentReadFailureStopsTheProducer)
{
    const std::vector<uint8_t> bytes = WaveFile(4000, true, 0, 3999);
    std::vector<uint8_t> lent(2000);
    qmsltest::DiskFile disk(bytes);
    CQmslWaveSource source(lent.data(), static_cast<uint32_t>(lent.size()));
    ASSERT_EQ(source.Open(&disk, 0), kOk);
    disk.failFrom.store(disk.reads.load());
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    EXPECT_EQ(disk.firstFailure.Wait(qmgl::kInfiniteWait), qmgl::WaitResult::Signaled);
    // A spinning producer would fail again within this window.
    EXPECT_EQ(disk.laterFailure.Wait(100), qmgl::WaitResult::TimedOut);
    const uint64_t steps = source.GetDecodeStepCount();
    source.Wake();  // a finished stream ignores wakes
    source.Stop();
    EXPECT_LE(source.GetDecodeStepCount(), steps + 1);
    EXPECT_EQ(disk.failures.load(), 1);
}

}  // namespace
}  // namespace qmsl
