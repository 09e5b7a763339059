// What the layout renderer needs of its text drawer: the glyph upload of a
// walk (opened lazily by the first glyph check, closed before glyphs are
// generated), the glyph check of one text, and the glyph-type flag of the
// font. The drawer holds one text renderer per draw list; tests use a
// stand-in that logs.
//
// Thread rules: called on the render thread, inside one draw.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/text/text_renderer.h"

namespace qmgl::scl {

class ILayoutFontContext;
struct S_DIRECT_TEXT;
struct S_TEXT_QUEUE_REQUEST;
struct S_TEXT_STYLE;

// Pass numbers of a text record's passes are the text renderer's (shadow 1,
// outline 2, main 4); a glyph-run node draws as pass 7.
constexpr int32_t kTextPassGlyphRun = 7;
// Bits of the pass flags word: which passes the text has, and the
// offscreen target.
constexpr uint32_t kTextFlagShadow = 1u << 0;
constexpr uint32_t kTextFlagOutline = 1u << 1;
constexpr uint32_t kTextFlagOffscreen = 1u << 2;

// One pass of a text record.
struct S_TEXT_PASS {
    int32_t pass = 0;
    uint32_t flags = 0;
    ILayoutFontContext* fontContext = nullptr;
    const void* source = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t selector = 0;
    const S_TEXT_STYLE* style = nullptr;
    const uint8_t* text = nullptr;
    uint32_t length = 0;
    uint8_t byteOption = 0;
    bool lastPass = false;
    int32_t intOption = 0;
    // Offscreen: the rectangle of the target (left, top, right, bottom) the
    // pass belongs to; its text starts at (x, y) and is cut at the edges, so
    // that it cannot spill into what others draw beside it. An empty one
    // leaves the pass unclipped, its text where its commands put it.
    int32_t region[4] = {};
};

// One glyph-run node as the drawer draws it (pass 7): the run's glyph
// quads and bytes, its offset pair, the node's position (x, y truncated
// from its matrix, z and w as they are), blend word and alpha. A text
// handed over directly (`direct`) is drawn from its own commands and bytes
// in its box, at its placement and with its scales and option instead.
struct S_TEXT_RUN {
    const S_DIRECT_TEXT* direct = nullptr;
    ILayoutFontContext* fontContext = nullptr;
    const S_TEXT_STYLE* style = nullptr;
    const uint8_t* quads = nullptr;
    uint32_t quadCount = 0;
    const uint8_t* bytes = nullptr;
    uint32_t byteCount = 0;
    int32_t offset[2] = {};
    int32_t x = 0;
    int32_t y = 0;
    float z = 0.0f;
    float w = 0.0f;
    uint32_t blendWord = 0;
    float alpha = 1.0f;
    uint8_t secondByte = 0;
    float textFloat = 0.0f;
};

class ILayoutTextDrawer : public CResource {
public:
    virtual bool DrawRun(const S_TEXT_RUN& run) = 0;
    // A pass into the text drawer's geometry, or (offscreen) straight into
    // the current target; false when it fails.
    virtual bool DrawPass(const S_TEXT_PASS& pass, bool offscreen) = 0;
    virtual bool OpenGlyphUpload(ILayoutFontContext* fontContext) = 0;
    virtual void CloseGlyphUpload() = 0;
    // Whether the glyphs of `text` in `style` are (now) cached.
    virtual bool EnsureGlyphs(const S_TEXT_STYLE* style, const uint8_t* text, uint32_t length) = 0;
    virtual void SetGlyphType(uint8_t flag) = 0;
    virtual void SetFontContext(ILayoutFontContext* fontContext) = 0;
    // A text job's text drawn into its targets: the main pass into the main
    // target, the shadow and outline passes into theirs when given, each
    // cleared first when the request's option is not 0. False when a target
    // could not be drawn (a drawer that draws into no targets draws none).
    virtual bool DrawToTargets(const S_TEXT_QUEUE_REQUEST& request)
    {
        (void)request;
        return false;
    }
};

}  // namespace qmgl::scl
