// Builds "_N1G" font streams for tests: the 32-byte header, the sub-font
// offsets, palettes, 65,536-entry character maps, 12-byte glyph records and
// bitmaps in encodings 0 (nibbles), 1 (runs) and 2 (bytes). Overrides write
// inconsistent streams for the loader's failure tests.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct N1GGlyph {
    uint8_t width = 0;
    uint8_t height = 0;
    int8_t left = 0;
    int8_t top = 0;
    int8_t advance = 0;
    int8_t verticalLeft = 0;
    int8_t verticalTop = 0;
    int8_t verticalAdvance = 0;
    uint8_t encoding = 2;
    std::vector<uint8_t> bitmap;           // written into the bitmap area as it stands
    std::optional<uint32_t> bitmapOffset;  // locator offset in place of the written one
};

struct N1GSubFont {
    std::map<uint16_t, uint16_t> map;  // code unit -> glyph index; the rest map to 0
    std::vector<N1GGlyph> glyphs;      // glyph 0 first
};

class N1GWriter {
public:
    N1GWriter& Palette(const std::vector<uint32_t>& colours);  // 16 entries (padded with 0)
    N1GWriter& SubFont(const N1GSubFont& font);

    // Inconsistencies.
    N1GWriter& Version(const std::string& fourChars);
    N1GWriter& Magic(const std::string& fourChars);
    N1GWriter& TotalSize(uint32_t value);  // written in place of the real size
    N1GWriter& PaletteCount(uint32_t value);
    N1GWriter& SubFontCount(uint32_t value);
    N1GWriter& SubFontOffset(uint32_t index, uint32_t value);
    N1GWriter& BitmapAreaOffset(uint32_t value);

    std::vector<uint8_t> Build() const;

private:
    std::vector<std::vector<uint32_t>> m_palettes;
    std::vector<N1GSubFont> m_fonts;
    std::string m_magic = "_N1G";
    std::string m_version = "0000";
    std::optional<uint32_t> m_total;
    std::optional<uint32_t> m_paletteCount;
    std::optional<uint32_t> m_subFontCount;
    std::optional<uint32_t> m_bitmapArea;
    std::map<uint32_t, uint32_t> m_offsets;
};

// A glyph of encoding 2 whose every pixel is `value`.
N1GGlyph SolidGlyph(uint8_t width, uint8_t height, int8_t advance, uint8_t value = 0xFF);

// One sub-font where every listed character has a solid glyph of the given
// cell and advance: code units map to glyphs 1, 2, ... in order; glyph 0 is
// an empty glyph of `advance`.
N1GSubFont UniformSubFont(const std::u16string& characters, uint8_t width, uint8_t height, int8_t advance);

}  // namespace testsupport
