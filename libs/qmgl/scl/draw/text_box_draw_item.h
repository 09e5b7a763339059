// The text box's draw item: a kind-0 quad of quad kind 1 that hands the
// renderer the text box's texts, either as glyph quads to draw directly or
// as the render textures the text was drawn into, with the style, the
// scroll state, the shared-area regions and the pane size. The pane-bound
// item reads the pane and what only the text box knows (its textures,
// style copy, scroller and glyph buffer) through ITextBoxItemSource; its
// snapshot copies every answer, the glyph arrays and the string.
//
// Thread rules: the pane-bound item on the layout's thread; a snapshot is
// read on the render thread and never reads the pane.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/draw_item_proxy.h"
#include "qmgl/scl/draw/draw_item_snapshots.h"
#include "qmgl/scl/render/layout_renderer.h"
#include "qmgl/scl/draw/pane_draw_items.h"
#include "qmgl/scl/text/text_source.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl::scl {

// A glyph buffer: 20-byte glyph quads and their bytes.
struct S_GLYPH_BUFFER {
    const uint8_t* quads;
    uint32_t quadCount;
    const uint8_t* bytes;
    uint32_t byteCount;
};

// The pane flag that makes a text box show glyphs and its style switches.
constexpr uint32_t kPaneTextBoxGlyphs = 0x4000000;

// Everything a text quad answers beyond the text box's part quads.
class ITextQuadDrawItem : public ITextBoxDrawItem {
public:
    static constexpr uint32_t kGlyphQuadSize = 20;
    static constexpr uint32_t kTextTextureCount = 3;
    static constexpr uint32_t kRegionCount = 3;

    // The text renders into an external texture instead of the targets.
    virtual bool HasExternalTexture() const = 0;
    // The shadow is on (and the glyph flag set).
    virtual bool GetStyleSwitch() const = 0;
    // 0 plain, 1 outline, 2 outline and shadow.
    virtual int32_t GetStyleMode() const = 0;
    // The style converted for drawing, its text pointer the string.
    virtual void GetTextStyle(S_TEXT_STYLE* out) const = 0;
    // Region 0-2 of the shared area (zero outside).
    virtual void GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const = 0;
    virtual bool HasGlyphs() const = 0;
    // The text has left the box and is drawn a second time.
    virtual bool IsScrolledOutside() const = 0;
    // Where that second text starts (0, 0 unless scrolled outside).
    virtual void GetScrollOffset(float out[2]) const = 0;
    virtual const uint8_t* GetGlyphQuads() const = 0;
    virtual uint32_t GetGlyphQuadCount() const = 0;
    virtual const uint8_t* GetGlyphBytes() const = 0;
    virtual uint32_t GetGlyphByteCount() const = 0;
    // The pane's pixel width and height.
    virtual void GetPaneSize(int32_t out[2]) const = 0;

    const void* GetTextTexture0() const { return GetMainTexture(); }
    const void* GetTextTexture1() const { return GetFirstPartTexture(); }
    const void* GetTextTexture2() const { return GetSecondPartTexture(); }
    bool IsTextFlagSet() const { return DrawsFromTextTarget(); }
};

// What the text box pane provides its item.
class ITextBoxItemSource {
public:
    // Render target 0-2 (main, second, third); null when absent.
    virtual const void* GetRenderTexture(uint32_t index) const = 0;
    virtual bool HasExternalTexture() const = 0;
    // The style copy of the text draw record; null before it has one.
    virtual const STextStyle* GetDrawStyle() const = 0;
    // The string shown; null when none.
    virtual const char16_t* GetCurrentText() const = 0;
    virtual bool HasScroller() const = 0;
    // The scroller's IsMoving, ignoring its delay.
    virtual bool IsScrollerMoving() const = 0;
    virtual bool IsScrolledOutside() const = 0;
    virtual void GetScrollOffset(float out[2]) const = 0;
    virtual void GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const = 0;
    // Whether the last draw holds region `index` of the shared area (a
    // source without the area answers true).
    virtual bool HoldsRegion(uint32_t index) const
    {
        (void)index;
        return true;
    }
    // The glyph buffer; all null and 0 without one.
    virtual S_GLYPH_BUFFER GetGlyphBuffer() const = 0;
    // The values that place the first part quad.
    virtual void GetPartLayout(float out[4]) const = 0;
    // Text 0 or 1 drawn into the shared text area (see ITextBoxDrawItem);
    // false when there is none.
    virtual bool GetOffscreenText(uint32_t index, S_TEXT_BOX_TEXT* out) const
    {
        (void)index;
        (void)out;
        return false;
    }

protected:
    ~ITextBoxItemSource() = default;
};

// The pane-bound text quad of a text box (pane kind 2).
class CTextBoxItem final : public CPaneBoundItem<ITextQuadDrawItem> {
public:
    static constexpr uint8_t kTextBoxKind = 2;

    // Drawn as text only while the pane's kind byte is `drawingKind` (the
    // text box's, or a text pane's own); a derived kind does not inherit it.
    // Layer 0 is the text draw node (the main quad); layers 1 and 2 are the
    // texture-draw nodes of the second and third quad, which show their own
    // texture (or region) only: no part quads and no texts of their own.
    CTextBoxItem(CPane* pane, const ITextBoxItemSource* box, uint8_t drawingKind = kTextBoxKind, uint8_t layer = 0)
        : CPaneBoundItem<ITextQuadDrawItem>(pane, 0, nullptr), m_box(box), m_drawingKind(drawingKind),
          m_layer(layer)
    {
    }
    void SetDrawingKind(uint8_t kind) { m_drawingKind = kind; }
    uint8_t GetLayer() const { return m_layer; }
    // A texture-draw node's alpha (0-1); the text draw node answers the pane's.
    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAlphaScale() const override { return m_layer == 0 ? m_source.GetAlphaScale() : m_alpha; }

    int32_t GetDrawKind() const override { return kDrawKindQuad; }
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    uint32_t GetTextureCount() const override { return 1; }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override;
    void GetTextureScale(float out[2]) const override;
    uint8_t GetQuadFlag() const override { return 0; }
    int32_t GetQuadKind() const override;
    int32_t GetQuadExtra() const override { return 0; }

    const void* GetFirstPartTexture() const override { return m_layer == 0 ? m_box->GetRenderTexture(1) : nullptr; }
    const void* GetSecondPartTexture() const override { return m_layer == 0 ? m_box->GetRenderTexture(2) : nullptr; }
    bool DrawsFromTextTarget() const override;
    void GetPartLayout(float out[4]) const override { m_box->GetPartLayout(out); }
    // The box's texts while it draws from the shared area (the main node
    // queues them for all three regions).
    bool GetOffscreenText(uint32_t index, S_TEXT_BOX_TEXT* out) const override
    {
        return m_layer == 0 && DrawsFromTextTarget() && m_box->GetOffscreenText(index, out);
    }

    const void* GetMainTexture() const override { return m_box->GetRenderTexture(m_layer); }
    bool HasExternalTexture() const override { return m_box->HasExternalTexture(); }
    bool GetStyleSwitch() const override;
    int32_t GetStyleMode() const override;
    void GetTextStyle(S_TEXT_STYLE* out) const override;
    void GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const override;
    bool HasGlyphs() const override { return DrawsFromTextTarget(); }
    bool IsScrolledOutside() const override;
    void GetScrollOffset(float out[2]) const override;
    const uint8_t* GetGlyphQuads() const override { return m_box->GetGlyphBuffer().quads; }
    uint32_t GetGlyphQuadCount() const override;
    const uint8_t* GetGlyphBytes() const override { return m_box->GetGlyphBuffer().bytes; }
    uint32_t GetGlyphByteCount() const override;
    void GetPaneSize(int32_t out[2]) const override;

private:
    const ITextBoxItemSource* m_box;
    uint8_t m_drawingKind;
    uint8_t m_layer;
    float m_alpha = 1.0f;
};

// The text quad's snapshot. Behind the fixed part: the matrix, at least one
// glyph quad, at least four glyph bytes and the string with its terminator.
// It makes no further snapshot.
class CTextQuadItemSnapshot final : public CQuadValuesSnapshot<ITextQuadDrawItem> {
public:
    static constexpr uint32_t kMinGlyphBytes = 4;

    // Bytes for a snapshot of `source`; 0 when its arrays do not fit in 32 bits.
    static uint32_t GetSize(const ITextQuadDrawItem& source);
    // `memory` holds GetSize(source) bytes, 16-byte aligned.
    static CTextQuadItemSnapshot* Write(void* memory, const ITextQuadDrawItem& source);

    IDrawItem* WriteSnapshot(void*) const override { return nullptr; }
    uint32_t GetSnapshotSize() const override { return m_size; }

    const void* GetFirstPartTexture() const override { return m_textTextures[1]; }
    const void* GetSecondPartTexture() const override { return m_textTextures[2]; }
    bool DrawsFromTextTarget() const override { return m_textFlag != 0; }
    void GetPartLayout(float out[4]) const override;
    // The texts as the source gave them, their sources this snapshot's
    // copies (the command arrays stay the pane's, untouched until its next
    // draw).
    bool GetOffscreenText(uint32_t index, S_TEXT_BOX_TEXT* out) const override;

    const void* GetMainTexture() const override { return m_textTextures[0]; }
    bool HasExternalTexture() const override { return m_externalTexture != 0; }
    bool GetStyleSwitch() const override { return m_styleSwitch != 0; }
    int32_t GetStyleMode() const override { return m_styleMode; }
    void GetTextStyle(S_TEXT_STYLE* out) const override;
    void GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const override;
    bool HasGlyphs() const override { return m_hasGlyphs != 0; }
    bool IsScrolledOutside() const override { return m_scrolledOutside != 0; }
    void GetScrollOffset(float out[2]) const override;
    const uint8_t* GetGlyphQuads() const override { return m_glyphQuads; }
    uint32_t GetGlyphQuadCount() const override { return m_glyphQuadCount; }
    const uint8_t* GetGlyphBytes() const override { return m_glyphBytes; }
    uint32_t GetGlyphByteCount() const override { return m_glyphByteCount; }
    void GetPaneSize(int32_t out[2]) const override;

private:
    CTextQuadItemSnapshot(const ITextQuadDrawItem& source, void* memory);

    S_TEXT_STYLE m_style;  // its text pointer is m_text
    const void* m_textTextures[kTextTextureCount];
    S_TEXT_TEXTURE_REGION m_regions[kRegionCount];
    S_TEXT_BOX_TEXT m_offscreen[2];
    S_TEXT_SOURCE m_offscreenSources[2][3];
    uint8_t m_offscreenCount;  // texts kept: 0, 1 or 2
    float m_partLayout[4];
    float m_scrollOffset[2];
    int32_t m_paneSize[2];
    const uint8_t* m_glyphQuads;
    const uint8_t* m_glyphBytes;
    const char16_t* m_text;
    uint32_t m_glyphQuadCount;
    uint32_t m_glyphByteCount;
    uint32_t m_size;
    int32_t m_styleMode;
    uint8_t m_textFlag;
    uint8_t m_externalTexture;
    uint8_t m_styleSwitch;
    uint8_t m_hasGlyphs;
    uint8_t m_scrolledOutside;
};

}  // namespace qmgl::scl
