#include "qmsl/stream/vorbis_source.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qmsl/stream/qovs_format.h"
#include "stream_file_rig.h"
#include "support/sound/vorbis_writer.h"

namespace qmsl {
namespace {

using host::audio::kErrorFail;
using host::audio::kOk;
using testsupport::EncodeVorbis;
using testsupport::QovsSpec;
using testsupport::VorbisSpec;
using testsupport::WrapQovs;

// Submits until the stream ends, collecting every byte submitted.
std::vector<uint8_t> PlayThrough(CQmslVorbisSource& source, qmsltest::FeederRig& rig,
                                 uint32_t destinationBytes, int32_t loops, bool manual)
{
    std::vector<uint8_t> played;
    std::vector<uint8_t> destination(destinationBytes);
    StreamBufferRecord record;
    for (int guard = 0; guard < 10000; ++guard) {
        if (manual)
            while (source.DecodeStep() != 0) {
            }
        const host::audio::Result result =
            source.SubmitNext(&rig.voice, destination.data(), destinationBytes, &record, &loops);
        EXPECT_EQ(result, kOk);
        if (result != kOk)
            break;
        played.insert(played.end(), destination.begin(),
                      destination.begin() + record.frames * source.GetBlockAlign());
        if (record.flags & kRecordEndsStream)
            break;
    }
    return played;
}

TEST(VorbisSource, RingDecodesWhatAPlainReadLoopDecodes)
{
    VorbisSpec spec;
    spec.frames = 20000;
    const std::vector<uint8_t> ogg = EncodeVorbis(spec);
    ASSERT_FALSE(ogg.empty());
    const std::vector<uint8_t> reference = testsupport::DecodeVorbisPcm(ogg);
    ASSERT_EQ(reference.size(), 20000u * 4);
    for (const bool wrapped : {false, true}) {
        const std::vector<uint8_t> bytes = wrapped ? WrapQovs(ogg, {0, 0, kQovsNoLoop, 0}) : ogg;
        qmsltest::DiskFile disk(bytes);
        qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, 48000));
        ASSERT_EQ(rig.created, kOk);
        std::vector<uint8_t> lent(30000);
        CQmslVorbisSource source(lent.data(), static_cast<uint32_t>(lent.size()));
        source.SetManualDecode(true);
        ASSERT_EQ(source.Open(&disk, 0), kOk) << wrapped;
        EXPECT_EQ(source.IsWrapped(), wrapped);
        EXPECT_EQ(source.GetTotalFrames(), 20000u);
        EXPECT_EQ(source.GetLoopLength(), 0u);
        ASSERT_EQ(source.Start(0, ~0u), kOk);
        EXPECT_EQ(source.GetBufferState(), kBufferRing);
        const std::vector<uint8_t> played = PlayThrough(source, rig, 4800, 0, true);
        EXPECT_TRUE(played == reference) << "wrapped " << wrapped;
        EXPECT_EQ(source.GetBufferState(), kBufferFinished);
    }
}

TEST(VorbisSource, DirectDecodeCutsAtTheLoopEnd)
{
    VorbisSpec spec;
    spec.frames = 4800;
    spec.comments = {"LOOP=1000"};
    const std::vector<uint8_t> ogg = EncodeVorbis(spec);
    const std::vector<uint8_t> reference = testsupport::DecodeVorbisPcm(ogg);
    CQmslStrFile memory;
    ASSERT_EQ(memory.OpenMemory(ogg.data(), static_cast<uint32_t>(ogg.size()), nullptr), 0);
    qmsltest::FeederRig rig(qmsltest::Pcm16Format(2, 48000));
    ASSERT_EQ(rig.created, kOk);
    CQmslVorbisSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&memory, 0), kOk);
    EXPECT_EQ(source.GetLoopStart(), 1000u);
    EXPECT_EQ(source.GetLoopLength(), 3800u * 4);
    ASSERT_EQ(source.Start(0, ~0u), kOk);
    EXPECT_TRUE(source.IsReady());
    const std::vector<uint8_t> played = PlayThrough(source, rig, 1500 * 4, 1, false);
    std::vector<uint8_t> expected = reference;
    expected.insert(expected.end(), reference.begin() + 1000 * 4, reference.end());
    EXPECT_TRUE(played == expected);
}

TEST(VorbisSource, ScrambleRoundTripsAcrossByte256AndAfterASeek)
{
    VorbisSpec spec;
    spec.frames = 2000;
    const std::vector<uint8_t> ogg = EncodeVorbis(spec);
    ASSERT_GT(ogg.size(), 600u);
    const std::vector<uint8_t> bytes = WrapQovs(ogg, {});
    // The payload as stored differs from the Ogg bytes only in its first 256.
    EXPECT_NE(std::memcmp(bytes.data() + 32, ogg.data(), 256), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 32 + 256, ogg.data() + 256, 300), 0);
    CQmslStrFile file;
    ASSERT_EQ(file.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
    CQmslVorbisSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&file, 0), kOk);
    std::vector<uint8_t> read(600);
    ASSERT_EQ(CQmslVorbisSource::SeekCallback(&source, 0, SEEK_SET), 0);
    const size_t pieces[] = {250, 3, 10, 337};  // one read crosses position 256
    size_t at = 0;
    for (size_t piece : pieces)
        at += CQmslVorbisSource::ReadCallback(read.data() + at, 1, piece, &source);
    ASSERT_EQ(at, 600u);
    EXPECT_EQ(std::memcmp(read.data(), ogg.data(), 600), 0);
    ASSERT_EQ(CQmslVorbisSource::SeekCallback(&source, 0, SEEK_SET), 0);
    std::vector<uint8_t> again(600);
    ASSERT_EQ(CQmslVorbisSource::ReadCallback(again.data(), 600, 1, &source), 600u);
    EXPECT_TRUE(again == read);
    EXPECT_EQ(CQmslVorbisSource::TellCallback(&source), 600);
}

TEST(VorbisSource, SeekCallbackRefusesWhatLiesOutside)
{
    const std::vector<uint8_t> ogg = EncodeVorbis({});
    CQmslStrFile file;
    ASSERT_EQ(file.OpenMemory(ogg.data(), static_cast<uint32_t>(ogg.size()), nullptr), 0);
    CQmslVorbisSource source(nullptr, 0);
    ASSERT_EQ(source.Open(&file, 0), kOk);
    const int64_t size = static_cast<int64_t>(ogg.size());
    struct Case {
        const char* name;
        int64_t offset;
        int whence;
        int result;
    };
    const Case cases[] = {
        {"end with a positive offset", 1, SEEK_END, -1},
        {"end", 0, SEEK_END, 0},
        {"before the start", -1, SEEK_SET, -1},
        {"past the end", size + 1, SEEK_SET, -1},
        {"back from the end", -10, SEEK_END, 0},
        {"unknown origin", 0, 7, -1},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(CQmslVorbisSource::SeekCallback(&source, c.offset, c.whence), c.result) << c.name;
        EXPECT_EQ(errno, c.result == 0 ? 0 : EINVAL) << c.name;
    }
    EXPECT_EQ(CQmslVorbisSource::TellCallback(&source), size - 10);
}

TEST(VorbisSource, LoopsFromCommentsAndHeader)
{
    VorbisSpec spec;
    spec.frames = 3000;
    struct Case {
        const char* name;
        std::vector<std::string> comments;
        bool wrap;
        QovsSpec qovs;
        uint32_t loopStart;
        bool loops;
    };
    const Case cases[] = {
        {"no comment", {"TITLE=x"}, false, {}, 0, false},
        {"LOOP=0 loops all", {"LOOP=0"}, false, {}, 0, true},
        {"a non-number is skipped", {"LOOP=abc", "LOOP=77"}, false, {}, 77, true},
        {"header loop", {}, true, {500, 0, 0, 0}, 500, true},
        {"flag bit 0 never loops", {}, true, {500, 0, kQovsNoLoop, 0}, 500, false},
        {"loop start at the end", {}, true, {3000, 0, 0, 0}, 0, false},
        {"comment past the end", {"LOOP=5000"}, false, {}, 0, false},
    };
    for (const Case& c : cases) {
        spec.comments = c.comments;
        const std::vector<uint8_t> ogg = EncodeVorbis(spec);
        const std::vector<uint8_t> bytes = c.wrap ? WrapQovs(ogg, c.qovs) : ogg;
        CQmslStrFile file;
        ASSERT_EQ(file.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
        CQmslVorbisSource source(nullptr, 0);
        ASSERT_EQ(source.Open(&file, 0), kOk) << c.name;
        EXPECT_EQ(source.GetTotalFrames(), 3000u) << c.name;
        EXPECT_EQ(source.GetLoopStart(), c.loopStart) << c.name;
        EXPECT_EQ(source.GetLoopLength(), c.loops ? (3000u - c.loopStart) * 4 : 0u) << c.name;
        EXPECT_EQ(source.UsesDefaultChannelMask(), c.wrap ? 0u : 1u) << c.name;
    }
}

TEST(VorbisSource, ChannelMasksAndLayers)
{
    struct Case {
        const char* name;
        uint32_t channels;
        bool wrap;
        QovsSpec qovs;
        host::audio::Result result;
        uint32_t mask;
        uint32_t layers;
    };
    const Case cases[] = {
        {"stereo", 2, false, {}, kOk, 0, 1},
        {"five without a mask", 5, true, {}, kOk, 0x607, 1},
        {"six with a header mask", 6, true, {0, 0x3F, 0, 0}, kOk, 0x3F, 1},
        {"nine in one layer", 9, true, {}, kErrorFail, 0, 1},
        {"nine in two layers", 9, true, {0, 0, kQovsLayersValid, 0}, kOk, 0, 2},
        {"layer byte 3", 6, true, {0, 0, kQovsLayersValid, 3}, kOk, 0x60F, 3},
    };
    for (const Case& c : cases) {
        VorbisSpec spec;
        spec.channels = c.channels;
        spec.frames = 1000;
        const std::vector<uint8_t> ogg = EncodeVorbis(spec);
        ASSERT_FALSE(ogg.empty()) << c.name;
        const std::vector<uint8_t> bytes = c.wrap ? WrapQovs(ogg, c.qovs) : ogg;
        CQmslStrFile file;
        ASSERT_EQ(file.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr), 0);
        CQmslVorbisSource source(nullptr, 0);
        ASSERT_EQ(source.Open(&file, 0), c.result) << c.name;
        if (c.result != kOk)
            continue;
        EXPECT_EQ(source.GetFormat()->channelMask, c.mask) << c.name;
        EXPECT_EQ(source.GetLayerCount(), c.layers) << c.name;
        EXPECT_EQ(source.GetFormat()->formatTag,
                  c.channels > 2 ? host::audio::kFormatExtensible : host::audio::kFormatPcm)
            << c.name;
        EXPECT_EQ(source.GetBlockAlign(), 2 * c.channels) << c.name;
    }
}

TEST(VorbisSource, BadFilesFailToOpen)
{
    const std::vector<uint8_t> ogg = EncodeVorbis({});
    std::vector<uint8_t> notOgg = ogg;
    notOgg[0] = 'X';
    std::vector<uint8_t> broken(ogg.begin(), ogg.begin() + 40);
    const std::vector<uint8_t> wrapped = WrapQovs(ogg, {});
    QovsSpec tooLong;
    tooLong.payloadSize = static_cast<uint32_t>(ogg.size() + 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        host::audio::Result result;
    };
    const Case cases[] = {
        {"not Ogg", notOgg, kErrorUnsupportedType},
        {"cut short", broken, kErrorFail},
        {"payload past the file", WrapQovs(ogg, tooLong), kErrorUnexpected},
        {"header only", std::vector<uint8_t>(wrapped.begin(), wrapped.begin() + 20), kErrorFail},
    };
    for (const Case& c : cases) {
        CQmslStrFile file;
        ASSERT_EQ(file.OpenMemory(c.file.data(), static_cast<uint32_t>(c.file.size()), nullptr), 0);
        CQmslVorbisSource source(nullptr, 0);
        EXPECT_EQ(source.Open(&file, 0), c.result) << c.name;
        EXPECT_EQ(source.Start(0, ~0u), kErrorFail) << c.name;
    }
    EXPECT_TRUE(IsVorbisStream(ogg.data(), 4));
    EXPECT_FALSE(IsVorbisStream(notOgg.data(), 4));
}

}  // namespace
}  // namespace qmsl
