// The layout renderer's text drawer over one text renderer and the glyph
// atlas it draws with: the glyph upload of a walk is the renderer's glyph
// requests, a text record's pass and a glyph-run node are drawn with the
// renderer's draw entry points (a record's pass at once, in 2D mode, into
// the current target or the offscreen text target).
//
// Sources: the glyph source of a text pass is an S_TEXT_SOURCE (the
// laid-out command list and its byte payload); the glyph quads of a run
// and the text of a glyph check are command lists of S_TEXT_COMMAND records
// (count = length), which must be 8-byte aligned.
//
// Thread rules: the render thread, inside one draw.
#pragma once
#include <cstdint>

#include "qmgl/scl/render/layout_text_drawer.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmgl::scl {

class CGlyphAtlas;
class CTextRenderer;

class CLayoutTextDrawer final : public ILayoutTextDrawer {
public:
    // The half-size of the box a pass or run is drawn in: large enough to
    // clip nothing, small enough that position + size cannot overflow.
    static constexpr int32_t kOpenBox = 1 << 28;

    // Holds a reference on the renderer and the atlas; count 0; null on
    // failure or without a renderer.
    static CLayoutTextDrawer* Create(IMemoryAllocator* allocator, CTextRenderer* renderer, CGlyphAtlas* atlas);

    bool DrawRun(const S_TEXT_RUN& run) override;
    bool DrawPass(const S_TEXT_PASS& pass, bool offscreen) override;
    bool OpenGlyphUpload(ILayoutFontContext* fontContext) override;
    void CloseGlyphUpload() override;
    bool EnsureGlyphs(const S_TEXT_STYLE* style, const uint8_t* text, uint32_t length) override;
    void SetGlyphType(uint8_t flag) override;
    void SetFontContext(ILayoutFontContext* fontContext) override;
    bool DrawToTargets(const S_TEXT_QUEUE_REQUEST& request) override;
    void Destroy() override;

    CTextRenderer* GetRenderer() const { return m_renderer; }
    ILayoutFontContext* GetFontContext() const { return m_fontContext; }

private:
    // A run handed over directly: its commands in its box at its placement.
    bool DrawDirectRun(const S_TEXT_RUN& run);
    CLayoutTextDrawer(IMemoryAllocator* allocator, CTextRenderer* renderer, CGlyphAtlas* atlas);
    ~CLayoutTextDrawer() override;

    IMemoryAllocator* m_allocator;
    CTextRenderer* m_renderer;     // counted
    CGlyphAtlas* m_atlas;          // counted
    ILayoutFontContext* m_fontContext = nullptr;  // counted
};

}  // namespace qmgl::scl
