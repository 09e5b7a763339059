// A font for the layout text tests: the reference cell U+3042 is 16 x 16;
// Latin letters, digits, space, U+00A0, U+00D7, U+00F7 and a few marks are
// 10 x 16 cells of advance 10 (their top on the cell's top, so they are no
// taller than the line); U+25A0 is a tall glyph (30 high, 16 above the
// baseline); U+3001 is 16 wide. Sub-font 1 is the same with advance 20.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/text/n1g_font.h"
#include "support/scl/n1g_writer.h"

namespace texttest {

inline testsupport::N1GSubFont LatinSubFont(int8_t advance)
{
    std::u16string characters = u" \u00A0\u00D7\u00F7-.,!?\"'()";
    for (char16_t c = u'a'; c <= u'z'; ++c)
        characters += c;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        characters += c;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        characters += c;
    testsupport::N1GSubFont font = testsupport::UniformSubFont(characters, 10, 16, advance);
    font.map[0x3042] = static_cast<uint16_t>(font.glyphs.size());
    font.glyphs.push_back(testsupport::SolidGlyph(16, 16, 16));
    font.map[0x3001] = static_cast<uint16_t>(font.glyphs.size());
    font.glyphs.push_back(testsupport::SolidGlyph(16, 16, 16));
    testsupport::N1GGlyph tall = testsupport::SolidGlyph(10, 30, advance);
    tall.top = 16;
    font.map[0x25A0] = static_cast<uint16_t>(font.glyphs.size());
    font.glyphs.push_back(tall);
    return font;
}

inline qmgl::scl::CN1GFont* LoadTestFont(qmgl::IMemoryAllocator* allocator)
{
    const std::vector<uint8_t> bytes = testsupport::N1GWriter().SubFont(LatinSubFont(10)).SubFont(LatinSubFont(20)).Build();
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return qmgl::scl::LoadN1GFont(&stream, allocator);
}

}  // namespace texttest
