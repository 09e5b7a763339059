// The seeds of the font-stream fuzz target are made by the stream writer
// here: this test checks that the files in tests/corpus/n1g_font are what
// the writer makes, and rewrites them when QM_WRITE_CORPUS is set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scl/n1g_writer.h"
#include "support/seed_corpus.h"

namespace {

std::vector<std::pair<std::string, std::vector<uint8_t>>> N1gCorpusSeeds()
{
    using testsupport::N1GGlyph;
    using testsupport::N1GWriter;
    testsupport::N1GSubFont sub;
    sub.glyphs.push_back(N1GGlyph{});
    N1GGlyph nibbles;
    nibbles.encoding = 0;
    nibbles.width = 3;
    nibbles.height = 2;
    nibbles.bitmap = {0x12, 0x30, 0x45, 0x60};
    N1GGlyph runs;
    runs.encoding = 1;
    runs.width = 10;
    runs.height = 2;
    runs.bitmap = {0xF3, 0x35};
    sub.glyphs.push_back(nibbles);
    sub.glyphs.push_back(runs);
    sub.glyphs.push_back(testsupport::SolidGlyph(4, 4, 5, 0x80));
    sub.map[u'a'] = 1;
    sub.map[u'b'] = 2;
    sub.map[u'c'] = 3;
    sub.map[0x3042] = 3;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    seeds.emplace_back("header_only", N1GWriter().Build());
    seeds.emplace_back("three_encodings", N1GWriter().Palette({0, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}).SubFont(sub).Build());
    return seeds;
}

TEST(N1GCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("n1g_font", N1gCorpusSeeds());
}

}  // namespace
