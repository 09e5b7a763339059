// The text renderer: draws laid-out text (text commands) with a glyph atlas
// and the text quad writer. One text is drawn in up to four passes over the
// same command list: background (rectangles of kind 25), shadow, outline and
// main (glyphs, then the inline objects of kind 14). Interpret runs one pass
// and fills the quad writer and the renderer's side lists; the main pass
// leaves its pen in the saved values that kind 23 resumes from.
//
// Thread rules: the render side only (layout renderer and the text jobs it
// runs); not locked.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_stack_queue.h"
#include "qmgl/scl/text/text_source.h"

namespace qmgl {
class CGraphicsDevice;
class CTextureObject;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CAllocatorHolder;
class CGlyphAtlas;
class CTextQuadWriter;
struct S_TEXT_COMMAND;
struct S_TEXT_STYLE;

enum TextPass : int32_t {
    kTextPassBackground = 0,
    kTextPassShadow = 1,
    kTextPassOutline = 2,
    kTextPassMain = 4,
};

struct S_TEXT_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint32_t colour;  // top byte alpha
};
static_assert(sizeof(S_TEXT_RECT) == 20, "rectangles are 20-byte records");

// Receives the device, the user data, the position (two floats), the box
// (four i32) and the flag field (the block of the remaining fields).
using TextInlineObjectCallback = void (*)(CGraphicsDevice* device, uint64_t user, const float* position,
                                          const int32_t* box, const uint8_t* flags);

struct S_TEXT_INLINE_OBJECT {
    uint64_t callback;  // a TextInlineObjectCallback
    uint64_t user;
    float x;
    float y;
    int32_t box[4];
    uint8_t flag;
    int32_t blend;
    float opacity;
    uint8_t option;
    uint8_t writerValues[4];
    float extra;
};

// The opacity of the inline object whose flag field a callback was handed.
float GetInlineObjectOpacity(const uint8_t* flags);

struct S_TEXT_DRAW_STATE {
    int32_t pass = kTextPassBackground;
    const S_TEXT_STYLE* style = nullptr;
    const S_TEXT_COMMAND* commands = nullptr;
    int32_t count = 0;
    const uint8_t* bytes = nullptr;  // base of kind 13
    int32_t byteCount = 0;
    void* target = nullptr;
    int32_t clip[4] = {};  // left, top, right, bottom
    int32_t box[4] = {};
    float cell[2] = {};  // reference cell width, height
    int32_t position[2] = {};
    float scale[2] = {1.0f, 1.0f};
    float extra = 1.0f;
    int32_t origin[2] = {};
    uint8_t flag = 1;
    int32_t blend = 0;
    float opacity = 1.0f;
    uint8_t option = 1;
};

// The shadow offset of a style: (round(shadow x x scale x),
// round(-(shadow y x scale y))), halves away from zero.
void GetShadowOffset(const S_TEXT_STYLE& style, int32_t* dx, int32_t* dy);
// Outline offset i (0-7): the outline width times the scales in one of
// eight directions (the diagonals weighted 0.7171), rounded likewise.
void GetOutlineOffset(const S_TEXT_STYLE& style, int32_t index, int32_t* dx, int32_t* dy);
// The colour word with byte `channel` (0 lowest, 3 alpha) replaced; another
// channel number leaves it unchanged.
uint32_t SetColorChannel(uint32_t colour, int32_t channel, uint8_t value);

// Pass-mask bits of the draw entry points.
constexpr uint32_t kTextMaskShadow = 1u << 0;
constexpr uint32_t kTextMaskOutline = 1u << 1;
constexpr uint32_t kTextMaskMain = 1u << 2;
// Object flags whose bits 0 and 1 keep the main pass from drawing rectangles.
constexpr uint32_t kTextObjectNoRects = 3u;

// Blend words of text drawing (opaque device codes).
constexpr uint32_t kTextBlendWord = 0x551100u;
constexpr uint32_t kTextAlternateBlendWord = 0x150400u;
constexpr uint32_t kTextRectBlendWord = 0x554400u;
constexpr uint32_t kTextAlternateRectBlendWord = 0x181900u;

// The box grown (or shrunk) by the scales around the alignment's anchor:
// high nibble horizontal (0 left, 1 centre, 2 right), low nibble vertical.
void ComputeTextBox(const int32_t* box, uint8_t alignment, float scaleX, float scaleY, int32_t* out);

class CTextRenderer final : public CResource {
public:
    static constexpr uint32_t kPositionReserve = 128;
    static constexpr uint32_t kInlineGrowth = 64;
    static constexpr uint32_t kRectGrowth = 10;

    // Count 0; a reference on the writer; null on failure.
    static CTextRenderer* Create(CGraphicsDevice* device, CTextQuadWriter* writer, IMemoryAllocator* allocator);

    // Drops the atlas and the writer, clears the flags, the draw state and
    // the saved pen, and empties the lists.
    void Reset();
    void SetFontFlag(uint8_t flag) { m_fontFlag = flag; }
    uint8_t GetFontFlag() const { return m_fontFlag; }

    // Glyph requests of one rendered image: bind and lock, request per
    // text, unlock.
    bool BeginGlyphRequests(CGlyphAtlas* atlas);
    bool RequestGlyphs(const S_TEXT_STYLE* style, const S_TEXT_COMMAND* commands, int32_t count);
    void EndGlyphRequests();

    // The atlas becomes the writer's last-used one (a bind without locking
    // and an unbind); true.
    bool BindAtlas(CGlyphAtlas* atlas);

    // A text node in the current target with the device state the caller
    // set: background rectangles, then the passes of `passMask` the style
    // has, at (x, y) in a box of width x height grown by the scales.
    bool DrawTextPane(uint32_t passMask, CGlyphAtlas* atlas, const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text,
                      int32_t width, int32_t height, int32_t x, int32_t y, float scaleX, float scaleY,
                      int32_t blendWord, float opacity, uint8_t option, float extra);
    // A text into a render-target texture (pushed, 2D mode, popped again).
    bool DrawTextToTarget(uint32_t passMask, CGlyphAtlas* atlas, CTextureObject* target, int32_t x, int32_t y,
                          bool clearTarget, const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text,
                          uint32_t objectFlags, bool alternateBlend, bool clearColourOn, uint32_t clearColour);
    // A text at a position of the current target, clipped to width x height.
    bool DrawTextAt(uint32_t passMask, CGlyphAtlas* atlas, int32_t width, int32_t height, int32_t x, int32_t y,
                    int32_t originX, int32_t originY, const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text,
                    uint32_t objectFlags);
    // As DrawTextAt, with the text moved by the origin and every glyph,
    // rectangle and pass kept inside `box` (left, top, right, bottom) of
    // the current target.
    bool DrawTextInBox(uint32_t passMask, CGlyphAtlas* atlas, const int32_t box[4], int32_t originX,
                       int32_t originY, const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text, uint32_t objectFlags);
    // Pushes the target's texture as the only colour target and begins 2D
    // mode; false without a target. EndTarget undoes both.
    bool BeginTarget(CTextureObject* target, bool clear);
    void EndTarget();
    // One pass of the draw state: interpret, then draw (see the source).
    bool DrawPass(bool rectanglesAfter, bool keepState, bool alternateBlend);
    bool DrawOnce(int32_t x, int32_t y, float scaleX, float scaleY, int32_t alignment, bool keepState,
                  bool alternateBlend);
    bool DrawShadow();
    bool DrawOutline();
    // Moves every rectangle by (dx, dy) (stored back) and draws those that
    // meet the box, cut to its left and right edges.
    bool DrawBackgroundRects(bool alternateBlend, int32_t dx, int32_t dy);
    bool IsDrawing() const { return m_drawing != 0; }

    // One pass over the draw state's commands (the atlas bound by the
    // caller through SetAtlas): false when the writer refuses the atlas.
    bool Interpret();
    // The atlas the next passes use (a reference; null releases it).
    void SetAtlas(CGlyphAtlas* atlas);
    S_TEXT_DRAW_STATE& GetDrawState() { return m_state; }

    const IVector<S_TEXT_RECT>& GetRects() const { return m_rects; }
    const IVector<S_TEXT_INLINE_OBJECT>& GetInlineObjects() const { return m_inline; }
    float GetSavedPenX() const { return m_savedPenX; }
    float GetSavedPenY() const { return m_savedPenY; }
    float GetSavedLineStartX() const { return m_savedLineStartX; }
    CTextQuadWriter* GetWriter() const { return m_writer; }
    CGraphicsDevice* GetDevice() const { return m_device; }

    void Destroy() override;

private:
    CTextRenderer() = default;
    ~CTextRenderer() override;
    int32_t SelectLineFont(int32_t font, float scaleY);
    // The draw state's defaults, the style and text, and the borrowed atlas
    // with the style's reference cell.
    void StartDraw(CGlyphAtlas* atlas, const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text);
    void FinishDraw();
    // The own-state passes of DrawTextAt and DrawTextInBox: glyphs culled to
    // `clip` while written, every pass clipped to `box`.
    bool DrawTextClipped(uint32_t passMask, CGlyphAtlas* atlas, const int32_t clip[4], const int32_t box[4],
                         int32_t originX, int32_t originY, const S_TEXT_STYLE* style, const S_TEXT_SOURCE& text,
                         uint32_t objectFlags);
    bool RunPasses(uint32_t passMask, uint32_t objectFlags, bool alternateBlend);
    // The writer's draw of all its quads, after it was handed the font flag.
    void WriterDraw(int32_t x, int32_t y, float scaleX, float scaleY, int32_t alignment);
    void RecordWord(uint32_t word);
    void RecordWord(uint32_t word, uint32_t payload);
    void SetWriterColours(const uint32_t* colours);

    S_TEXT_DRAW_STATE m_state;
    S_TEXT_DRAW_STATE* m_statePointer = nullptr;
    CTextureObject* m_target = nullptr;  // pushed by BeginTarget
    CGraphicsDevice* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    CAllocatorHolder* m_holder = nullptr;  // counted
    CGlyphAtlas* m_atlas = nullptr;        // counted
    CTextQuadWriter* m_writer = nullptr;   // counted
    uint8_t m_requestsOpen = 0;
    uint8_t m_drawing = 0;
    uint8_t m_fontFlag = 0;
    float m_savedPenX = 0.0f;
    float m_savedPenY = 0.0f;
    float m_savedLineStartX = 0.0f;
    struct S_POSITION {
        float x;
        float y;
    };
    prvt::S_SCL_STACK_EX<S_POSITION> m_positions;
    prvt::S_SCL_ARRAY_EX<S_TEXT_INLINE_OBJECT> m_inline;
    prvt::S_SCL_ARRAY_EX<S_TEXT_RECT> m_rects;
};

// The earlier name of the text renderer.
using CTextDrawer = CTextRenderer;

}  // namespace qmgl::scl
