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

namespace qmgl::scl {

class ILayoutFontContext;
struct S_TEXT_STYLE;

class ILayoutTextDrawer : public CResource {
public:
    virtual bool OpenGlyphUpload(ILayoutFontContext* fontContext) = 0;
    virtual void CloseGlyphUpload() = 0;
    // Whether the glyphs of `text` in `style` are (now) cached.
    virtual bool EnsureGlyphs(const S_TEXT_STYLE* style, const uint8_t* text, uint32_t length) = 0;
    virtual void SetGlyphType(uint8_t flag) = 0;
    virtual void SetFontContext(ILayoutFontContext* fontContext) = 0;
};

}  // namespace qmgl::scl
