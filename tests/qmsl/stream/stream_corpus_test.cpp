// The seeds of the stream-source fuzz targets, and truncation sweeps: every
// reader is given each prefix of a valid file (as an exact-size copy, so a
// read past it is caught) and must refuse it.
#include <gtest/gtest.h>

#include <vector>

#include "qmsl/stream/aac_source.h"
#include "qmsl/stream/qovs_format.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/vorbis_source.h"
#include "qmsl/stream/wave_source.h"
#include "qmsl/stream/xwma_source.h"
#include "support/seed_corpus.h"
#include "support/sound/stream_writer.h"
#include "support/sound/template_streams.h"
#include "support/sound/vorbis_writer.h"

namespace qmsl {
namespace {

using namespace testsupport;

std::vector<uint8_t> WaveSeed(bool loop)
{
    FormatSpec format;
    format.sampleRate = 8000;
    std::vector<RiffChunk> chunks = {FormatChunk(format)};
    if (loop)
        chunks.push_back(SamplerChunk(10, 39));
    chunks.push_back(DataChunk(CountingPcm16(48, 2)));
    return WriteRiff("WAVE", chunks);
}

std::vector<uint8_t> FloatWaveSeed()
{
    FormatSpec format;
    format.tag = 0xFFFE;
    format.bitsPerSample = 32;
    format.extraSize = 22;
    format.chunkBytes = 40;
    format.floatSubFormat = true;
    return WriteRiff("WAVE", {{"LIST", {1, 2, 3}}, FormatChunk(format),
                              DataChunk(std::vector<uint8_t>(64, 0x3F))});
}

std::vector<uint8_t> XwmaSeed()
{
    FormatSpec format;
    format.tag = 0x161;
    format.blockAlign = 8;
    format.chunkBytes = 18;
    std::vector<uint32_t> table;
    for (uint32_t i = 1; i <= 20; ++i)
        table.push_back(i * 64);
    return WriteRiff("XWMA", {FormatChunk(format), DecodedSizeChunk(table),
                              DataChunk(std::vector<uint8_t>(20 * 8, 0x11))});
}

std::vector<uint8_t> QovsSeed()
{
    VorbisSpec spec;
    spec.frames = 600;
    spec.sampleRate = 8000;
    QovsSpec qovs;
    qovs.loopStart = 100;
    return WrapQovs(EncodeVorbis(spec), qovs);
}

std::vector<uint8_t> OggSeed()
{
    VorbisSpec spec;
    spec.channels = 5;
    spec.frames = 400;
    spec.sampleRate = 8000;
    spec.comments = {"LOOP=x", "LOOP=50"};
    return EncodeVorbis(spec);
}

std::vector<uint8_t> QmacSeed(bool sbr)
{
    QmacSpec spec;
    spec.streams = 2;
    spec.packets = 6;
    spec.leading = 1100;
    spec.flags = 2 | (sbr ? 1 : 0);
    spec.coreRate = sbr ? 24000 : 48000;
    spec.loopStartPacket = 2;
    spec.loopEndPacket = 4;
    spec.loopStartOffset = 10;
    spec.loopEndTrim = 20;
    return WriteQmac(spec);
}

// The template's coded streams, cut to a tenth of a second so that the
// fuzzers' inputs stay small.
constexpr uint32_t kCodedSeedFrames = 4800;

std::vector<uint8_t> CodedXwmaSeed()
{
    XwmaToneSpec spec = TemplateXwmaTone();
    spec.frames = kCodedSeedFrames;
    return EncodeXwmaTone(spec);
}

std::vector<uint8_t> CodedQmacSeed(QmacToneSpec spec)
{
    spec.frames = kCodedSeedFrames;
    spec.loopStart = spec.loop ? 1000 : 0;
    spec.loopEnd = spec.loop ? 4000 : 0;
    return EncodeQmacTone(spec);
}

TEST(StreamSeeds, CorporaAreWhatTheWritersMake)
{
    CheckOrWriteSeedCorpus("wave_stream", {{"stereo", WaveSeed(false)},
                                           {"sampler_loop", WaveSeed(true)},
                                           {"extensible_float", FloatWaveSeed()}});
    CheckOrWriteSeedCorpus("xwma_stream", {{"twenty_packets", XwmaSeed()}, {"wma2_tone", CodedXwmaSeed()}});
    CheckOrWriteSeedCorpus("qovs_stream", {{"wrapped_loop", QovsSeed()}, {"plain_five", OggSeed()}});
    CheckOrWriteSeedCorpus("qmac_stream", {{"two_layers_loop", QmacSeed(false)},
                                           {"sbr_loop", QmacSeed(true)},
                                           {"aac_loop_tone", CodedQmacSeed(TemplateQmacLoopTone())},
                                           {"aac_two_layer_tones", CodedQmacSeed(TemplateQmacLayerTones())}});
}

template <typename Source>
void SweepPrefixes(const char* name, const std::vector<uint8_t>& file)
{
    CQmslStrFile whole;
    ASSERT_EQ(whole.OpenMemory(file.data(), static_cast<uint32_t>(file.size()), nullptr), 0);
    Source full(nullptr, 0);
    ASSERT_EQ(full.Open(&whole, 0), 0) << name;
    for (size_t length = 0; length < file.size(); ++length) {
        const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<ptrdiff_t>(length));
        const uint8_t empty = 0;
        CQmslStrFile memory;
        ASSERT_EQ(memory.OpenMemory(prefix.empty() ? &empty : prefix.data(),
                                    static_cast<uint32_t>(length), nullptr), 0);
        Source source(nullptr, 0);
        EXPECT_NE(source.Open(&memory, 0), 0) << name << " cut to " << length;
    }
}

TEST(StreamTruncation, EveryPrefixIsRefused)
{
    SweepPrefixes<CQmslWaveSource>("wave", WaveSeed(true));
    SweepPrefixes<CQmslWaveSource>("extensible wave", FloatWaveSeed());
    SweepPrefixes<CQmslXwmaSource>("xwma", XwmaSeed());
    SweepPrefixes<CQmslAacSource>("qmac", QmacSeed(false));
    SweepPrefixes<CQmslXwmaSource>("coded xwma", CodedXwmaSeed());
    SweepPrefixes<CQmslAacSource>("coded qmac", CodedQmacSeed(TemplateQmacLayerTones()));
    SweepPrefixes<CQmslVorbisSource>("qovs", QovsSeed());
}

}  // namespace
}  // namespace qmsl
