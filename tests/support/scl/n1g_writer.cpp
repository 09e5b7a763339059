#include "support/scl/n1g_writer.h"

#include "support/byte_writer.h"

namespace testsupport {

N1GWriter& N1GWriter::Palette(const std::vector<uint32_t>& colours)
{
    std::vector<uint32_t> palette(colours);
    palette.resize(16, 0);
    m_palettes.push_back(palette);
    return *this;
}

N1GWriter& N1GWriter::SubFont(const N1GSubFont& font)
{
    m_fonts.push_back(font);
    return *this;
}

N1GWriter& N1GWriter::Version(const std::string& fourChars)
{
    m_version = fourChars;
    return *this;
}

N1GWriter& N1GWriter::Magic(const std::string& fourChars)
{
    m_magic = fourChars;
    return *this;
}

N1GWriter& N1GWriter::TotalSize(uint32_t value)
{
    m_total = value;
    return *this;
}

N1GWriter& N1GWriter::PaletteCount(uint32_t value)
{
    m_paletteCount = value;
    return *this;
}

N1GWriter& N1GWriter::SubFontCount(uint32_t value)
{
    m_subFontCount = value;
    return *this;
}

N1GWriter& N1GWriter::SubFontOffset(uint32_t index, uint32_t value)
{
    m_offsets[index] = value;
    return *this;
}

N1GWriter& N1GWriter::BitmapAreaOffset(uint32_t value)
{
    m_bitmapArea = value;
    return *this;
}

std::vector<uint8_t> N1GWriter::Build() const
{
    ByteWriter out;
    out.Chars(m_magic).Chars(m_version);
    const size_t total = out.Placeholder32();
    out.U32(0).U32(0);
    const size_t bitmapArea = out.Placeholder32();
    out.U32(m_paletteCount.value_or(static_cast<uint32_t>(m_palettes.size())));
    out.U32(m_subFontCount.value_or(static_cast<uint32_t>(m_fonts.size())));
    std::vector<size_t> offsets;
    for (size_t n = 0; n < m_fonts.size(); ++n)
        offsets.push_back(out.Placeholder32());
    for (const std::vector<uint32_t>& palette : m_palettes)
        for (uint32_t colour : palette)
            out.U32(colour);

    // Bitmaps first gathered, so that records can name their offsets.
    std::vector<uint8_t> bitmaps;
    std::vector<std::vector<uint32_t>> locators(m_fonts.size());
    for (size_t f = 0; f < m_fonts.size(); ++f) {
        for (const N1GGlyph& glyph : m_fonts[f].glyphs) {
            const uint32_t offset = glyph.bitmapOffset.value_or(static_cast<uint32_t>(bitmaps.size()));
            bitmaps.insert(bitmaps.end(), glyph.bitmap.begin(), glyph.bitmap.end());
            locators[f].push_back((uint32_t{glyph.encoding} << 28) | (offset & 0x0FFFFFFFu));
        }
    }
    for (size_t f = 0; f < m_fonts.size(); ++f) {
        out.Align(4);
        const auto custom = m_offsets.find(static_cast<uint32_t>(f));
        out.Patch32(offsets[f], custom != m_offsets.end() ? custom->second : static_cast<uint32_t>(out.Size()));
        std::vector<uint16_t> map(65536, 0);
        for (const auto& [unit, index] : m_fonts[f].map)
            map[unit] = index;
        for (uint16_t index : map)
            out.U16(index);
        for (size_t g = 0; g < m_fonts[f].glyphs.size(); ++g) {
            const N1GGlyph& glyph = m_fonts[f].glyphs[g];
            out.U8(glyph.width).U8(glyph.height).I8(glyph.left).I8(glyph.top).I8(glyph.advance);
            out.I8(glyph.verticalLeft).I8(glyph.verticalTop).I8(glyph.verticalAdvance).U32(locators[f][g]);
        }
    }
    out.Patch32(bitmapArea, m_bitmapArea.value_or(static_cast<uint32_t>(out.Size())));
    out.Bytes(bitmaps.data(), bitmaps.size());
    out.Patch32(total, m_total.value_or(static_cast<uint32_t>(out.Size())));
    return out.Take();
}

N1GGlyph SolidGlyph(uint8_t width, uint8_t height, int8_t advance, uint8_t value)
{
    N1GGlyph glyph;
    glyph.width = width;
    glyph.height = height;
    glyph.advance = advance;
    glyph.verticalAdvance = static_cast<int8_t>(height);
    glyph.top = static_cast<int8_t>(height);
    glyph.encoding = 2;
    glyph.bitmap.assign(size_t{width} * height, value);
    return glyph;
}

N1GSubFont UniformSubFont(const std::u16string& characters, uint8_t width, uint8_t height, int8_t advance)
{
    N1GSubFont font;
    N1GGlyph empty;
    empty.advance = advance;
    font.glyphs.push_back(empty);
    for (char16_t c : characters) {
        font.map[static_cast<uint16_t>(c)] = static_cast<uint16_t>(font.glyphs.size());
        font.glyphs.push_back(SolidGlyph(width, height, advance));
    }
    return font;
}

}  // namespace testsupport
