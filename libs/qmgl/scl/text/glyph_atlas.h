// The glyph atlas: rasterises glyphs of a font stream on the CPU into a
// 32-bit texture and hands out, per key, the texture rectangle of the
// glyph's cell. Keys are 32-bit; the low 16 bits are the character, and all
// keys of one character form one search tree whose root the head table names.
//
// Cells are packed in shelves (rows) with `border` empty pixels around each.
// In rotation mode every Lock starts an empty atlas in the next texture of a
// ring (set up with three textures it draws into them in the order first,
// third, second, first, ...), so slots are valid until the next Lock; in
// single-texture mode slots stay until Clear.
//
// Thread rules: one thread at a time (the render thread, serialised by the
// layout system).
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {
class CTexture;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CN1GFont;

// A glyph's cell in the atlas, in texture coordinates.
struct S_GLYPH_SLOT {
    float left;
    float top;
    float right;
    float bottom;
    uint16_t greater;  // slot of the child with a greater key, 0 none
    uint16_t smaller;  // slot of the child with a smaller key, 0 none
    uint32_t key;
};

class CGlyphAtlas final : public CResource {
public:
    // Slot indices are 16-bit, and slot 0 is the sentinel.
    static constexpr uint32_t kMaxCapacity = 65535;
    // Ring entries: current, queue 1-4, last.
    static constexpr uint32_t kRingSize = 6;

    // One block holding the atlas, the head table and capacity + 1 slots;
    // null for a capacity above 65,535 or a failed allocation. A null
    // allocator means the engine context's. The font (may be null) gains a
    // reference; sub-font 0 and palette 0 are current.
    static CGlyphAtlas* Create(CN1GFont* font, uint32_t capacity, IMemoryAllocator* allocator, uint32_t border,
                               bool singleTexture);

    // A non-null first texture becomes current, a non-null second the last
    // entry, a non-null third queue entry 1; queue entries 2-4 are released.
    void SetTextures(CTexture* first, CTexture* second, CTexture* third);
    // The sub-font (clamped to the font's count) and palette j (none when j
    // is not below the palette count: a grey ramp then stands in).
    void SelectFont(uint32_t subFont, uint32_t palette);

    // Locks surface 0 of the current texture for writing (in rotation mode
    // after emptying the atlas). False when already locked, without a
    // current texture or when the lock fails.
    bool Lock();
    // Empties the atlas (single-texture mode).
    void Clear();
    // Unlocks and, in rotation mode, rotates the ring.
    void Unlock();

    // The key's slot, rasterising the glyph when it is new; null when the
    // slots or the texture are full, when the glyph's cell is wider than
    // the texture, or when the atlas is not locked.
    const S_GLYPH_SLOT* GetGlyphSlot(uint32_t key);
    // Look-up only.
    const S_GLYPH_SLOT* FindGlyphSlot(uint32_t key) const;

    void Destroy() override;

    CTexture* GetCurrentTexture() const { return m_ring[0]; }
    // The most recently filled texture after a rotation.
    CTexture* GetLastTexture() const { return m_ring[kRingSize - 1]; }
    // The texture the last pass filled: the last entry in rotation mode, the
    // one texture in single-texture mode.
    CTexture* GetFilledTexture() const { return m_singleTexture ? m_ring[0] : m_ring[kRingSize - 1]; }
    CTexture* GetQueueTexture(uint32_t entry) const { return entry >= 1 && entry <= 4 ? m_ring[entry] : nullptr; }
    CN1GFont* GetFont() const { return m_font; }
    uint32_t GetSubFont() const { return m_subFont; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    bool IsLocked() const { return m_pixels != nullptr; }

private:
    CGlyphAtlas() = default;
    ~CGlyphAtlas() override;

    // Slot index of the key (0 when absent); *parent the last slot walked.
    uint32_t Walk(uint32_t key, uint32_t* parent) const;
    void Rasterise(const struct S_N1G_GLYPH& glyph, uint32_t x, uint32_t y);
    void ClearBorder(uint32_t x, uint32_t y, uint32_t w, uint32_t h);
    void Rotate();
    void ReleaseTextures();

    CN1GFont* m_font = nullptr;  // counted
    CTexture* m_ring[kRingSize] = {};  // counted
    IMemoryAllocator* m_allocator = nullptr;
    uint16_t* m_heads = nullptr;       // 65,536 entries
    S_GLYPH_SLOT* m_slots = nullptr;   // capacity + 1
    uint32_t m_subFont = 0;
    uint32_t m_paletteIndex = 0;
    const uint32_t* m_palette = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_border = 0;
    uint8_t* m_pixels = nullptr;  // non-null while locked
    uint32_t m_pitch = 0;
    uint32_t m_cursorX = 0;
    uint32_t m_rowTop = 0;
    uint32_t m_rowBottom = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    float m_widthF = 0.0f;
    float m_heightF = 0.0f;
    bool m_singleTexture = false;
};

}  // namespace qmgl::scl
