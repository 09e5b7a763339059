#include "qmgl/scl/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/n1g_font.h"

namespace qmgl::scl {
namespace {

constexpr S_ALLOCATION_TAG kAtlasTag{kTagCategoryFont, 0};
constexpr uint64_t kHeadCount = 65536;
constexpr int32_t kLockForWriting = 1;
constexpr uint64_t kObjectSpace = (sizeof(CGlyphAtlas) + 15) & ~uint64_t{15};

// Stands in for a missing palette: entry i is grey i * 17 in all channels.
struct GreyRamp {
    uint32_t entries[kN1GPaletteEntries];
    constexpr GreyRamp() : entries()
    {
        for (uint32_t i = 0; i < kN1GPaletteEntries; ++i)
            entries[i] = i * 0x11111111u;
    }
};
constexpr GreyRamp kGreyRamp;

void Retain(CResource* resource)
{
    if (resource != nullptr)
        resource->AddReference();
}

void Drop(CResource* resource)
{
    if (resource != nullptr)
        resource->ReleaseReference();
}

}  // namespace

CGlyphAtlas* CGlyphAtlas::Create(CN1GFont* font, uint32_t capacity, IMemoryAllocator* allocator, uint32_t border,
                                 bool singleTexture)
{
    if (capacity > kMaxCapacity)
        return nullptr;
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    const uint64_t headBytes = kHeadCount * sizeof(uint16_t);
    const uint64_t size = kObjectSpace + headBytes + (uint64_t{capacity} + 1) * sizeof(S_GLYPH_SLOT);
    void* block = allocator->AllocateAligned(size, 16, &kAtlasTag);
    if (block == nullptr)
        return nullptr;
    CGlyphAtlas* atlas = new (block) CGlyphAtlas();
    uint8_t* tail = static_cast<uint8_t*>(block) + kObjectSpace;
    atlas->m_allocator = allocator;
    atlas->m_heads = reinterpret_cast<uint16_t*>(tail);
    atlas->m_slots = reinterpret_cast<S_GLYPH_SLOT*>(tail + headBytes);
    std::memset(atlas->m_heads, 0, headBytes);
    std::memset(atlas->m_slots, 0, sizeof(S_GLYPH_SLOT));
    atlas->m_capacity = capacity;
    atlas->m_border = border;
    atlas->m_singleTexture = singleTexture;
    // The first cell starts inside the border, as after every Clear.
    atlas->Clear();
    atlas->m_font = font;
    Retain(font);
    if (font != nullptr)
        atlas->m_palette = font->GetPalette(0);
    atlas->SetReferenceCount(1);
    return atlas;
}

CGlyphAtlas::~CGlyphAtlas()
{
    ReleaseTextures();
    Drop(m_font);
}

void CGlyphAtlas::Destroy()
{
    Unlock();
    IMemoryAllocator* allocator = m_allocator;
    this->~CGlyphAtlas();
    allocator->Free(this);
}

void CGlyphAtlas::ReleaseTextures()
{
    for (CTexture*& texture : m_ring) {
        Drop(texture);
        texture = nullptr;
    }
}

void CGlyphAtlas::SetTextures(CTexture* first, CTexture* second, CTexture* third)
{
    const auto replace = [](CTexture*& entry, CTexture* texture) {
        Retain(texture);
        Drop(entry);
        entry = texture;
    };
    if (first != nullptr)
        replace(m_ring[0], first);
    if (second != nullptr)
        replace(m_ring[kRingSize - 1], second);
    if (third != nullptr)
        replace(m_ring[1], third);
    for (uint32_t entry = 2; entry <= 4; ++entry)
        replace(m_ring[entry], nullptr);
}

void CGlyphAtlas::SelectFont(uint32_t subFont, uint32_t palette)
{
    m_subFont = m_font != nullptr ? m_font->ClampSubFont(subFont) : 0;
    m_paletteIndex = palette;
    m_palette = m_font != nullptr ? m_font->GetPalette(palette) : nullptr;
}

void CGlyphAtlas::Clear()
{
    m_count = 0;
    m_rowBottom = 0;
    m_cursorX = m_border;
    m_rowTop = m_border;
}

bool CGlyphAtlas::Lock()
{
    if (m_pixels != nullptr || m_ring[0] == nullptr)
        return false;
    if (!m_singleTexture)
        Clear();
    uint8_t* pixels = nullptr;
    const uint32_t pitch = m_ring[0]->LockSurface(&pixels, 0, kLockForWriting);
    if (pixels == nullptr)
        return false;
    m_pixels = pixels;
    m_pitch = pitch;
    m_width = m_ring[0]->Record().width;
    m_height = m_ring[0]->Record().height;
    m_widthF = static_cast<float>(m_width);
    m_heightF = static_cast<float>(m_height);
    return true;
}

void CGlyphAtlas::Unlock()
{
    if (m_pixels == nullptr)
        return;
    m_ring[0]->UnlockSurface(0);
    m_pixels = nullptr;
    if (!m_singleTexture)
        Rotate();
}

void CGlyphAtlas::Rotate()
{
    CTexture* oldCurrent = m_ring[0];
    CTexture* oldLast = m_ring[kRingSize - 1];
    m_ring[0] = m_ring[1];
    for (uint32_t entry = 1; entry < 4; ++entry)
        m_ring[entry] = m_ring[entry + 1];
    m_ring[4] = nullptr;
    if (oldLast != nullptr) {
        for (uint32_t entry = 1; entry <= 4; ++entry) {
            if (m_ring[entry] == nullptr) {
                m_ring[entry] = oldLast;
                break;
            }
        }
    }
    m_ring[kRingSize - 1] = oldCurrent;
}

uint32_t CGlyphAtlas::Walk(uint32_t key, uint32_t* parent) const
{
    const uint32_t character = key & 0xFFFFu;
    uint32_t n = m_heads[character];
    *parent = 0;
    // Heads survive an emptied atlas: a head is good only while it names a
    // slot in use that holds the same character.
    while (n != 0 && n <= m_count && (m_slots[n].key & 0xFFFFu) == character) {
        if (m_slots[n].key == key)
            return n;
        *parent = n;
        n = m_slots[n].key < key ? m_slots[n].greater : m_slots[n].smaller;
    }
    return 0;
}

const S_GLYPH_SLOT* CGlyphAtlas::FindGlyphSlot(uint32_t key) const
{
    uint32_t parent = 0;
    const uint32_t n = Walk(key, &parent);
    return n != 0 ? &m_slots[n] : nullptr;
}

const S_GLYPH_SLOT* CGlyphAtlas::GetGlyphSlot(uint32_t key)
{
    uint32_t parent = 0;
    const uint32_t found = Walk(key, &parent);
    if (found != 0)
        return &m_slots[found];
    if (m_count >= m_capacity || m_pixels == nullptr)
        return nullptr;
    const S_N1G_GLYPH glyph = m_font != nullptr ? m_font->GetGlyph(m_subFont, key & 0xFFFFu) : S_N1G_GLYPH{};
    const uint32_t w = glyph.width;
    const uint32_t h = glyph.height;
    // A cell that cannot fit a row even at its start would be written past
    // the row and leave a negative border: refuse it before touching anything.
    if (uint64_t{m_border} + w > m_width)
        return nullptr;

    uint32_t x = m_cursorX;
    uint32_t right = x + w;
    if (right > m_width) {
        m_rowTop = m_rowBottom;
        x = m_border;
        right = m_border + w;
    }
    m_cursorX = right + m_border;
    const uint32_t bottom = m_rowTop + h;
    if (m_rowBottom < bottom)
        m_rowBottom = bottom + m_border;
    if (bottom > m_height)
        return nullptr;

    ++m_count;
    S_GLYPH_SLOT& slot = m_slots[m_count];
    slot.key = key;
    slot.greater = 0;
    slot.smaller = 0;
    slot.left = static_cast<float>(x) / m_widthF;
    slot.top = static_cast<float>(m_rowTop) / m_heightF;
    slot.right = static_cast<float>(right) / m_widthF;
    slot.bottom = static_cast<float>(bottom) / m_heightF;
    if (parent == 0)
        m_heads[key & 0xFFFFu] = static_cast<uint16_t>(m_count);
    else if (m_slots[parent].key < key)
        m_slots[parent].greater = static_cast<uint16_t>(m_count);
    else
        m_slots[parent].smaller = static_cast<uint16_t>(m_count);

    Rasterise(glyph, x, m_rowTop);
    ClearBorder(x, m_rowTop, w, h);
    return &slot;
}

void CGlyphAtlas::Rasterise(const S_N1G_GLYPH& glyph, uint32_t x, uint32_t y)
{
    const uint32_t w = glyph.width;
    const uint32_t h = glyph.height;
    const uint32_t* palette = m_palette != nullptr ? m_palette : kGreyRamp.entries;
    const auto row = [&](uint32_t r) { return reinterpret_cast<uint32_t*>(m_pixels + uint64_t{y + r} * m_pitch) + x; };
    const uint8_t* bits = m_font != nullptr ? m_font->GetBitmap(glyph) : nullptr;
    switch (bits != nullptr ? glyph.Encoding() : 15u) {
    case kN1GEncodingNibbles: {
        const uint32_t rowBytes = (w + 1) / 2;
        for (uint32_t r = 0; r < h; ++r) {
            uint32_t* out = row(r);
            const uint8_t* in = bits + uint64_t{r} * rowBytes;
            // An odd width leaves the last byte's low nibble unused.
            for (uint32_t px = 0; px < w; ++px)
                out[px] = palette[(px & 1) == 0 ? in[px / 2] >> 4 : in[px / 2] & 15];
        }
        break;
    }
    case kN1GEncodingRuns: {
        const uint64_t pixels = uint64_t{w} * h;
        const uint64_t available = m_font->GetBitmapAreaSize() - glyph.BitmapOffset();
        uint64_t done = 0;
        for (uint64_t used = 0; done < pixels && used < available; ++used) {
            const uint32_t colour = palette[bits[used] & 15];
            for (uint32_t n = (bits[used] >> 4) + 1; n != 0 && done < pixels; --n, ++done)
                row(static_cast<uint32_t>(done / w))[done % w] = colour;
        }
        break;
    }
    case kN1GEncodingBytes:
        for (uint32_t r = 0; r < h; ++r) {
            uint32_t* out = row(r);
            for (uint32_t px = 0; px < w; ++px)
                out[px] = bits[uint64_t{r} * w + px] * 0x01010101u;
        }
        break;
    default:
        // No pixels: the cell draws empty.
        for (uint32_t r = 0; r < h; ++r)
            std::fill_n(row(r), w, 0u);
        break;
    }
}

void CGlyphAtlas::ClearBorder(uint32_t x, uint32_t y, uint32_t w, uint32_t h)
{
    const uint32_t n = std::min(m_border, m_width - x - w);
    const uint32_t m = std::min(m_border, m_height - y - h);
    const auto pixel = [&](uint32_t px, uint32_t py) {
        return reinterpret_cast<uint32_t*>(m_pixels + uint64_t{py} * m_pitch) + px;
    };
    for (uint32_t r = 0; r < h; ++r) {
        std::fill_n(pixel(x - std::min(n, x), y + r), std::min(n, x), 0u);
        std::fill_n(pixel(x + w, y + r), n, 0u);
    }
    for (uint32_t r = 1; r <= m; ++r) {
        if (r <= y)
            std::fill_n(pixel(x, y - r), n + w, 0u);
        std::fill_n(pixel(x, y + h + r - 1), n + w, 0u);
    }
}

}  // namespace qmgl::scl
