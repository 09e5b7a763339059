#include "qmgl/scl/text/n1g_font.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/package/qscl_bytes.h"

namespace qmgl::scl {
namespace {

constexpr S_ALLOCATION_TAG kFontTag{kTagCategoryFont, 0};
constexpr char kMagic[4] = {'_', 'N', '1', 'G'};
constexpr char kVersion[4] = {'0', '0', '0', '0'};
// The object sits in front of the copy; the copy starts 16-byte aligned.
constexpr uint64_t kFontObjectSpace = (sizeof(CN1GFont) + 15) & ~uint64_t{15};

// The font is little-endian, as the layout packages are.
using qscl::LoadU16;
using qscl::LoadU32;

// Bytes a glyph's bitmap takes from its start, or -1 when its runs leave
// the `available` bytes before covering the glyph.
int64_t BitmapBytes(const S_N1G_GLYPH& glyph, const uint8_t* bitmap, uint64_t available)
{
    const uint64_t pixels = uint64_t{glyph.width} * glyph.height;
    switch (glyph.Encoding()) {
    case kN1GEncodingNibbles: return static_cast<int64_t>((uint64_t{glyph.width} + 1) / 2 * glyph.height);
    case kN1GEncodingBytes: return static_cast<int64_t>(pixels);
    case kN1GEncodingRuns: {
        uint64_t covered = 0;
        uint64_t used = 0;
        while (covered < pixels) {
            if (used >= available)
                return -1;
            covered += (bitmap[used] >> 4) + 1u;
            ++used;
        }
        return static_cast<int64_t>(used);
    }
    default: return 0;
    }
}

// Sub-font offsets, records and bitmaps inside the stream.
bool ValidateSubFonts(const uint8_t* stream, uint64_t size, uint64_t bitmapOffset, uint32_t count)
{
    for (uint32_t font = 0; font < count; ++font) {
        const uint64_t offset = LoadU32(stream + kN1GHeaderSize + 4ull * font);
        if (offset + kN1GMapSize > size)
            return false;
        const uint8_t* map = stream + offset;
        uint32_t highest = 0;
        for (uint32_t unit = 0; unit < kN1GMapEntries; ++unit) {
            const uint16_t index = LoadU16(map + 2ull * unit);
            highest = index > highest ? index : highest;
        }
        const uint64_t records = offset + kN1GMapSize;
        if (records + kN1GGlyphRecordSize * (uint64_t{highest} + 1) > size)
            return false;
        S_N1G_GLYPH previous{};
        for (uint32_t index = 0; index <= highest; ++index) {
            S_N1G_GLYPH glyph;
            std::memcpy(&glyph, stream + records + kN1GGlyphRecordSize * uint64_t{index}, sizeof(glyph));
            // Fonts share one bitmap between many records (spaces, blanks).
            if (index != 0 && std::memcmp(&glyph, &previous, sizeof(glyph)) == 0)
                continue;
            previous = glyph;
            const uint64_t start = bitmapOffset + glyph.BitmapOffset();
            if (start > size)
                return false;
            const int64_t bytes = BitmapBytes(glyph, stream + start, size - start);
            if (bytes < 0 || start + static_cast<uint64_t>(bytes) > size)
                return false;
        }
    }
    return true;
}

}  // namespace

uint32_t CN1GFont::ClampSubFont(int64_t index) const
{
    // Indices come from parameters and text commands; they never select a
    // word past the offset table.
    if (m_subFontCount == 0 || index < 0)
        return 0;
    return index < m_subFontCount ? static_cast<uint32_t>(index) : m_subFontCount - 1;
}

const uint32_t* CN1GFont::GetPalette(uint32_t index) const
{
    if (index >= m_paletteCount)
        return nullptr;
    return reinterpret_cast<const uint32_t*>(m_stream + kN1GHeaderSize + 4ull * m_subFontCount +
                                             uint64_t{kN1GPaletteSize} * index);
}

uint16_t CN1GFont::GetGlyphIndex(int64_t subFont, uint32_t codeUnit) const
{
    if (m_subFontCount == 0)
        return 0;
    const uint64_t offset = LoadU32(m_stream + kN1GHeaderSize + 4ull * ClampSubFont(subFont));
    return LoadU16(m_stream + offset + 2ull * (codeUnit & 0xFFFFu));
}

const uint8_t* CN1GFont::GetSubFontData(int64_t subFont) const
{
    if (m_subFontCount == 0)
        return nullptr;
    return m_stream + LoadU32(m_stream + kN1GHeaderSize + 4ull * ClampSubFont(subFont));
}

S_N1G_GLYPH CN1GFont::GetGlyph(int64_t subFont, uint32_t codeUnit) const
{
    S_N1G_GLYPH glyph{};
    if (m_subFontCount == 0)
        return glyph;
    return GlyphIn(GetSubFontData(subFont), codeUnit);
}

void CN1GFont::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CN1GFont();
    allocator->Free(this);
}

CN1GFont* LoadN1GFont(CInputStream* stream, IMemoryAllocator* allocator)
{
    if (stream == nullptr)
        return nullptr;
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    uint8_t header[kN1GHeaderSize];
    if (stream->Read(header, 0, kN1GHeaderSize) != kN1GHeaderSize)
        return nullptr;
    if (std::memcmp(header, kMagic, 4) != 0 || std::memcmp(header + 4, kVersion, 4) != 0)
        return nullptr;
    const uint64_t total = LoadU32(header + 8);
    const uint64_t bitmapOffset = LoadU32(header + 20);
    const uint32_t palettes = LoadU32(header + 24);
    const uint32_t subFonts = LoadU32(header + 28);
    // The header is always copied, and the offset table and the palettes
    // are read as part of the copy: the copy must hold them.
    if (subFonts > kN1GMaxSubFonts ||
        total < kN1GHeaderSize + 4ull * subFonts + uint64_t{kN1GPaletteSize} * palettes || bitmapOffset > total)
        return nullptr;

    void* block = allocator->AllocateAligned(kFontObjectSpace + total, 16, &kFontTag);
    if (block == nullptr)
        return nullptr;
    CN1GFont* font = new (block) CN1GFont();
    font->m_allocator = allocator;
    font->m_stream = static_cast<uint8_t*>(block) + kFontObjectSpace;
    font->m_streamSize = total;
    std::memcpy(font->m_stream, header, kN1GHeaderSize);
    if (total > kN1GHeaderSize && stream->Read(font->m_stream, kN1GHeaderSize, total - kN1GHeaderSize) !=
                                      total - kN1GHeaderSize) {
        font->Destroy();
        return nullptr;
    }
    if (!ValidateSubFonts(font->m_stream, total, bitmapOffset, subFonts)) {
        font->Destroy();
        return nullptr;
    }
    font->m_bitmaps = font->m_stream + bitmapOffset;
    font->m_subFontCount = subFonts;
    font->m_paletteCount = palettes;
    font->SetReferenceCount(1);
    return font;
}

}  // namespace qmgl::scl
