// Bitmap fonts of the layout text ("_N1G" streams). LoadN1GFont reads a
// stream whole into one counted object; the glyph atlas, the text layout and
// the text quad writer read glyphs straight out of that copy.
//
// Stream layout (little-endian, offsets from the stream's start):
//   0  "_N1G"   4  "0000"   8  u32 total size (header included)
//   12, 16 u32 unused here  20 u32 offset of the glyph bitmap area
//   24 u32 palette count P  28 u32 sub-font count N
//   32: N x u32 sub-font offsets, then P palettes of 16 u32 colours.
//   Sub-font: 65,536 x u16 character map (glyph index per UTF-16 unit),
//   then 12-byte glyph records indexed by glyph index.
//   Glyph record: u8 width, u8 height, i8 left, i8 top (above the baseline),
//   i8 advance, i8 vertical-writing x, y and advance, u32 bitmap locator
//   (low 28 bits: offset into the bitmap area; high 4 bits: encoding).
//   Encodings: 0 four bits per pixel (palette entries, high nibble first,
//   rows of (width + 1) / 2 bytes); 1 runs of (b >> 4) + 1 pixels of
//   palette entry b & 15, crossing row ends; 2 eight bits per pixel (grey
//   in all four channels); 3-15 no pixels.
//
// The loader validates what the readers later trust: the palettes and
// offsets fit the stream, every sub-font's map and the glyph records it
// names lie inside it, and every named glyph's bitmap (encoding 1 runs
// walked) lies inside it. Sub-font indices from callers are clamped below N.
//
// Thread rules: a loaded font is read-only; its count is plain (one owner
// thread, or the font system's lock).
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/core/resource.h"

namespace qmgl {
class CInputStream;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

// Fonts, the glyph atlas and the text quad writer are allocated with this category.
constexpr int32_t kTagCategoryFont = 14;

constexpr uint32_t kN1GHeaderSize = 32;
constexpr uint32_t kN1GPaletteEntries = 16;
constexpr uint32_t kN1GPaletteSize = kN1GPaletteEntries * 4;
constexpr uint32_t kN1GMapEntries = 65536;
constexpr uint32_t kN1GMapSize = kN1GMapEntries * 2;  // 0x20000 bytes
constexpr uint32_t kN1GGlyphRecordSize = 12;
constexpr uint32_t kN1GLocatorOffsetMask = 0x0FFFFFFFu;
constexpr uint32_t kN1GEncodingShift = 28;
// More sub-fonts than any font set uses; each costs a full map walk at load.
constexpr uint32_t kN1GMaxSubFonts = 64;

enum N1GEncoding : uint32_t {
    kN1GEncodingNibbles = 0,
    kN1GEncodingRuns = 1,
    kN1GEncodingBytes = 2,
};

struct S_N1G_GLYPH {
    uint8_t width;
    uint8_t height;
    int8_t left;
    int8_t top;
    int8_t advance;
    int8_t verticalLeft;
    int8_t verticalTop;
    int8_t verticalAdvance;
    uint32_t locator;

    uint32_t Encoding() const { return locator >> kN1GEncodingShift; }
    uint32_t BitmapOffset() const { return locator & kN1GLocatorOffsetMask; }
};
static_assert(sizeof(S_N1G_GLYPH) == kN1GGlyphRecordSize, "glyph records are 12 bytes");

class CN1GFont final : public CResource {
public:
    uint32_t GetSubFontCount() const { return m_subFontCount; }
    uint32_t GetPaletteCount() const { return m_paletteCount; }
    uint64_t GetStreamSize() const { return m_streamSize; }
    const uint8_t* GetStream() const { return m_stream; }
    const uint8_t* GetBitmapArea() const { return m_bitmaps; }
    // Bytes from the bitmap area to the stream's end.
    uint64_t GetBitmapAreaSize() const { return m_streamSize - (m_bitmaps - m_stream); }

    // A sub-font index clamped below the count (0 when there is none).
    uint32_t ClampSubFont(int64_t index) const;
    // Palette j's 16 colours; null when j is not below the palette count.
    const uint32_t* GetPalette(uint32_t index) const;
    // The glyph of a code unit in a sub-font (clamped); an all-zero glyph
    // when the font has no sub-fonts.
    S_N1G_GLYPH GetGlyph(int64_t subFont, uint32_t codeUnit) const;
    // The start of a sub-font (clamped): its map, then its glyph records
    // (every record the map names lies inside the stream); null without sub-fonts.
    const uint8_t* GetSubFontData(int64_t subFont) const;
    // The glyph record of a code unit in a sub-font's data. Inline, with
    // AdvanceIn, so that the per-character layout reads the record in place
    // whichever compile batch the font's file lands in.
    static const uint8_t* GlyphRecordIn(const uint8_t* subFontData, uint32_t codeUnit)
    {
        const uint8_t* map = subFontData + 2ull * (codeUnit & 0xFFFFu);
        const uint32_t index = static_cast<uint32_t>(map[0] | (map[1] << 8));
        return subFontData + kN1GMapSize + uint64_t{kN1GGlyphRecordSize} * index;
    }
    static S_N1G_GLYPH GlyphIn(const uint8_t* subFontData, uint32_t codeUnit)
    {
        S_N1G_GLYPH glyph;
        std::memcpy(&glyph, GlyphRecordIn(subFontData, codeUnit), sizeof(glyph));
        return glyph;
    }
    // The advance of a code unit's glyph in a sub-font's data.
    static int8_t AdvanceIn(const uint8_t* subFontData, uint32_t codeUnit)
    {
        return static_cast<int8_t>(GlyphRecordIn(subFontData, codeUnit)[4]);
    }
    // The glyph index the sub-font's map gives a code unit.
    uint16_t GetGlyphIndex(int64_t subFont, uint32_t codeUnit) const;
    // The bitmap bytes of a glyph (inside the stream, checked at load).
    const uint8_t* GetBitmap(const S_N1G_GLYPH& glyph) const { return m_bitmaps + glyph.BitmapOffset(); }

    void Destroy() override;

private:
    friend CN1GFont* LoadN1GFont(CInputStream* stream, IMemoryAllocator* allocator);
    CN1GFont() = default;
    ~CN1GFont() override = default;

    IMemoryAllocator* m_allocator = nullptr;  // owns the block
    uint8_t* m_stream = nullptr;              // the copy, behind the object
    const uint8_t* m_bitmaps = nullptr;       // stream + header offset 20
    uint64_t m_streamSize = 0;
    uint32_t m_subFontCount = 0;
    uint32_t m_paletteCount = 0;
};

// Reads a whole stream into a font with one reference; null (with nothing
// allocated) on a read error, a wrong magic or version, or an inconsistent
// stream. A null allocator means the engine context's.
CN1GFont* LoadN1GFont(CInputStream* stream, IMemoryAllocator* allocator);

}  // namespace qmgl::scl
