#include <gtest/gtest.h>

#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/text/font_metrics.h"
#include "qmgl/scl/text/n1g_font.h"
#include "support/scl/n1g_writer.h"
#include "support/recording_allocator.h"
#include "text_font_fixture.h"

namespace {

using qmgl::scl::CN1GFont;

struct FontRig {
    FontRig() : font(texttest::LoadTestFont(&heap)) {}
    ~FontRig()
    {
        if (font != nullptr)
            font->ReleaseReference();
    }
    testsupport::RecordingAllocator heap;
    CN1GFont* font;
};

TEST(FontMetrics, CountLinesTakesCrLfAsOneBreak)
{
    struct Case {
        const char16_t* text;
        int32_t lines;
    };
    const Case cases[] = {
        {u"", 1}, {u"ab", 1}, {u"a\r\nb", 2}, {u"a\nb\n", 3}, {u"a\rb", 2}, {u"\n\n", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::scl::CountLines(c.text), c.lines);
}

TEST(FontMetrics, MeasureLinePicksOneLine)
{
    FontRig rig;
    ASSERT_NE(rig.font, nullptr);
    struct Case {
        const char16_t* text;
        int32_t line;
        int32_t width;  // advance 10, spacing 2
    };
    const Case cases[] = {
        {u"abc\r\nde", 0, 34},  {u"abc\r\nde", 1, 22}, {u"abc\r\nde", 2, 0}, {u"abc\nde\n", 2, 0},
        {u"abc\nde", -1, 70},   {u"\nab", 0, 0},       {u"a", 0, 10},        {u"ab\rcd\nx", 2, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::scl::MeasureLine(c.text, rig.font, 0, 1.0f, 2, c.line), c.width)
            << static_cast<int>(c.text[0]) << " line " << c.line;
    // The face's own advance: face 1 has advance 20.
    EXPECT_EQ(qmgl::scl::MeasureLine(u"ab", rig.font, 1, 0.5f, 0, 0), 20);
}

TEST(FontMetrics, MeasureStringSpacingAndFaceErrors)
{
    FontRig rig;
    const int32_t faces[] = {0, 1, 0};
    EXPECT_EQ(qmgl::scl::MeasureString(u"abc", faces, rig.font, 1.0f, 3, 1.0f, false), 10 + 20 + 10 + 6);
    EXPECT_EQ(qmgl::scl::MeasureString(u"a", faces, rig.font, 1.0f, 50, 1.0f, false), 10);  // one character: no spacing
    const int32_t badFaces[] = {0, 2, 0};  // 2 = the face count
    EXPECT_EQ(qmgl::scl::MeasureString(u"abc", badFaces, rig.font, 1.0f, 3, 1.0f, false), 3 * 2 - 1);
    EXPECT_EQ(qmgl::scl::MeasureStringCeil(u"ab", faces, rig.font, 0.55f, 0, 1.0f, false), 17);  // 5.5 + 11
}

TEST(FontMetrics, GlyphType2FollowsTheGlyphOfExclamationMark)
{
    testsupport::RecordingAllocator heap;
    for (uint8_t encoding : {0, 1, 2}) {
        testsupport::N1GSubFont face = testsupport::UniformSubFont(u"!a", 4, 4, 4);
        face.glyphs[1] = testsupport::SolidGlyph(4, 4, 4);
        face.glyphs[1].encoding = encoding;
        if (encoding == 1)
            face.glyphs[1].bitmap = {0xF0};  // one run of 16 pixels
        if (encoding == 0)
            face.glyphs[1].bitmap.assign(8, 0x11);
        const std::vector<uint8_t> bytes = testsupport::N1GWriter().Palette({}).SubFont(face).Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        CN1GFont* font = qmgl::scl::LoadN1GFont(&stream, &heap);
        ASSERT_NE(font, nullptr) << int{encoding};
        EXPECT_EQ(qmgl::scl::IsGlyphType2Font(font), encoding == 2 ? 1 : 0);
        font->ReleaseReference();
    }
    EXPECT_EQ(qmgl::scl::IsGlyphType2Font(nullptr), 0);
}

TEST(FontMetrics, ReferenceGlyphAndLineHeights)
{
    FontRig rig;
    const qmgl::scl::S_CELL_SIZE cell = qmgl::scl::GetReferenceGlyphSize(rig.font, 0, 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(cell.width, 32.0f);
    EXPECT_FLOAT_EQ(cell.height, 8.0f);
    EXPECT_EQ(qmgl::scl::GetLineHeight(rig.font, 0, 1.5f, 3), 27);
    // The tall glyph: 30 high, 16 above the baseline: 30 + 14.
    EXPECT_EQ(qmgl::scl::GetGlyphVerticalExtent(rig.font, 0, u'\u25A0', 1.0f, 1), 45);
}

}  // namespace
