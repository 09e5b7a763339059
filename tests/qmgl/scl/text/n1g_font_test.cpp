// The font stream loader: what it accepts, what it refuses (leaving nothing
// allocated), and the glyph look-ups the text path reads through.
#include "qmgl/scl/text/n1g_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "support/scl/n1g_writer.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;
using testsupport::N1GGlyph;
using testsupport::N1GSubFont;
using testsupport::N1GWriter;

// A memory stream that counts its reads.
class CountingStream final : public qmgl::CByteArrayInputStream {
public:
    uint64_t Read(void* buffer, uint64_t offset, uint64_t count) override
    {
        ++reads;
        return CByteArrayInputStream::Read(buffer, offset, count);
    }
    int reads = 0;
};

CN1GFont* N1gFontLoad(const std::vector<uint8_t>& bytes, qmgl::IMemoryAllocator* allocator, int* reads = nullptr)
{
    CountingStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CN1GFont* font = LoadN1GFont(&stream, allocator);
    if (reads != nullptr)
        *reads = stream.reads;
    return font;
}

N1GSubFont TwoGlyphFont()
{
    N1GSubFont font;
    font.glyphs.push_back(testsupport::SolidGlyph(1, 1, 3));
    N1GGlyph a = testsupport::SolidGlyph(4, 6, 5, 0x80);
    a.left = -1;
    a.top = 7;
    font.glyphs.push_back(a);
    font.map[u'A'] = 1;
    return font;
}

TEST(N1GFont, HeaderOnlyStreamLoadsWithOneRead)
{
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> bytes = N1GWriter().Build();
    ASSERT_EQ(bytes.size(), 32u);
    int reads = 0;
    CN1GFont* font = N1gFontLoad(bytes, &allocator, &reads);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(font->GetReferenceCount(), 1);
    EXPECT_EQ(font->GetSubFontCount(), 0u);
    EXPECT_EQ(font->GetPalette(0), nullptr);
    EXPECT_EQ(font->GetGlyph(0, u'A').width, 0);  // no sub-font: an empty glyph
    font->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(N1GFont, ReadsGlyphsPalettesAndClampsSubFontIndices)
{
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> bytes =
        N1GWriter().Palette({0x11, 0x22}).SubFont(TwoGlyphFont()).SubFont(testsupport::UniformSubFont(u"A", 2, 2, 9)).Build();
    CN1GFont* font = N1gFontLoad(bytes, &allocator);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetStreamSize(), bytes.size());
    EXPECT_EQ(font->GetSubFontCount(), 2u);
    ASSERT_NE(font->GetPalette(0), nullptr);
    EXPECT_EQ(font->GetPalette(0)[1], 0x22u);
    EXPECT_EQ(font->GetPalette(1), nullptr);

    const S_N1G_GLYPH a = font->GetGlyph(0, u'A');
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 6);
    EXPECT_EQ(a.left, -1);
    EXPECT_EQ(a.top, 7);
    EXPECT_EQ(a.advance, 5);
    EXPECT_EQ(a.Encoding(), 2u);
    EXPECT_EQ(font->GetBitmap(a)[0], 0x80);
    EXPECT_EQ(font->GetGlyph(0, u'Z').advance, 3);  // unmapped: glyph 0
    EXPECT_EQ(font->GetGlyph(1, u'A').advance, 9);
    // Out-of-range sub-font indices select the last (or first) one instead
    // of reading past the offset table.
    EXPECT_EQ(font->GetGlyph(7, u'A').advance, 9);
    EXPECT_EQ(font->GetGlyph(-3, u'A').advance, 5);
    font->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(N1GFont, RefusesBadStreamsLeavingNothingAllocated)
{
    const std::vector<uint8_t> good = N1GWriter().Palette({1}).SubFont(TwoGlyphFont()).Build();
    std::vector<uint8_t> shortBody = good;
    shortBody.resize(good.size() - 1);
    std::vector<uint8_t> shortHeader = good;
    shortHeader.resize(31);

    N1GSubFont badBitmap = TwoGlyphFont();
    badBitmap.glyphs[1].bitmapOffset = 0x100000;
    N1GSubFont badRecords = TwoGlyphFont();
    badRecords.map[u'B'] = 40;  // names a record past the stream
    N1GSubFont shortRuns;
    N1GGlyph runs;
    runs.width = 10;
    runs.height = 2;
    runs.encoding = 1;
    runs.bitmap = {0xF1};  // 16 of the 20 pixels, then the stream ends
    shortRuns.glyphs.push_back(runs);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"version 0001", N1GWriter().Version("0001").Build()},
        {"wrong magic", N1GWriter().Magic("_N2G").Build()},
        {"short header", shortHeader},
        {"short body", shortBody},
        {"total below the palettes", N1GWriter().PaletteCount(4).TotalSize(32 + 64).Build()},
        {"total below the offsets", N1GWriter().SubFontCount(2).TotalSize(36).Build()},
        {"sub-font offset past the stream", N1GWriter().SubFont(TwoGlyphFont()).SubFontOffset(0, 0x30000).Build()},
        {"records past the stream", N1GWriter().SubFont(badRecords).Build()},
        {"bitmap past the stream", N1GWriter().SubFont(badBitmap).Build()},
        {"runs past the stream", N1GWriter().SubFont(shortRuns).Build()},
        {"bitmap area past the stream", N1GWriter().BitmapAreaOffset(0x7FFFFFFF).Build()},
        {"too many sub-fonts", N1GWriter().SubFontCount(kN1GMaxSubFonts + 1).TotalSize(0x1000).Build()},
    };
    for (const Case& c : cases) {
        testsupport::RecordingAllocator allocator;
        EXPECT_EQ(N1gFontLoad(c.bytes, &allocator), nullptr) << c.name;
        EXPECT_EQ(allocator.LiveCount(), 0) << c.name;
    }
    testsupport::RecordingAllocator allocator;
    CN1GFont* font = N1gFontLoad(good, &allocator);
    ASSERT_NE(font, nullptr);
    font->ReleaseReference();
    allocator.FailNext(1);
    EXPECT_EQ(N1gFontLoad(good, &allocator), nullptr);  // allocation failure
}

}  // namespace
