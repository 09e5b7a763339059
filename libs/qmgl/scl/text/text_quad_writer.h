// The text quad writer: turns strings into screen quads, one per glyph,
// positioned in pixels at a pen, kept when they overlap the clip rectangle,
// coloured per corner, and draws them with the glyph atlas's texture through
// the graphics device's corner-quad command (optionally re-anchored and
// scaled as a block by one of nine alignments).
//
// A drawing pass: Bind (atlas, create missing glyphs), Write..., Unbind,
// then Draw / DrawAligned: drawing uses the texture of the atlas bound last
// time (the one the unbind's rotation made "last").
//
// Thread rules: the render thread; the layout system serialises text drawing.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {
class CGraphicsDevice;
class CPixelProgram;
class CTexture;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CGlyphAtlas;
class CN1GFont;
struct S_GLYPH_SLOT;

// Binds a texture (or none) to a pixel-stage slot of the device. The game
// installs its draw context's binder; the default binds through the
// device's own recorded bindings, which skip an unchanged slot.
using TextureBindFunction = void (*)(CGraphicsDevice* device, uint32_t slot, CTexture* texture);
void BindPixelTextureDirect(CGraphicsDevice* device, uint32_t slot, CTexture* texture);

// The alpha-test value the writer's shader gets ("aTest").
constexpr float kTextAlphaTestValue = 0.45f;

struct S_TEXT_QUAD {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    const S_GLYPH_SLOT* slot;
    uint64_t depth;
    uint32_t colours[4];  // top-left, top-right, bottom-left, bottom-right
};

enum TextDirection : int32_t {
    kTextHorizontal = 0,
    kTextVertical = 1,
};

class CTextQuadWriter final : public CResource {
public:
    // The game's writer holds this many quads.
    static constexpr uint32_t kDefaultCapacity = 1024;
    // The formatted write prints into a buffer of this many bytes.
    static constexpr size_t kFormatBufferSize = 1024;

    // One block with room for `capacity` quads; null allocator: the engine
    // context's. Null on failure.
    static CTextQuadWriter* Create(uint32_t capacity, IMemoryAllocator* allocator);
    // The same, drawing on `device` with an alpha-test pixel shader created
    // there from `shaderCode` (any shader with an "aTest" parameter); the
    // writer is still made when the shader cannot be.
    static CTextQuadWriter* CreateForDevice(CGraphicsDevice* device, uint32_t capacity, IMemoryAllocator* allocator,
                                            const void* shaderCode, size_t shaderSize);

    // Refused when an atlas is bound, or (with create) when it cannot be locked.
    bool Bind(CGlyphAtlas* atlas, bool createMissingGlyphs);
    void Unbind();

    // Count -1: up to the terminator.
    void WriteText(const char16_t* text, int32_t count);
    void WriteTextMultiByte(const char* text, int32_t count);
    void WriteTextFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteTextFormatV(const char* format, va_list arguments);
    // The text, then a line (or column) break; returns the advance used.
    int32_t WriteLine(const char16_t* text);
    int32_t WriteLineMultiByte(const char* text);

    void Draw(uint32_t first, uint32_t count);
    // Alignment 0 centre, 1 left, 2 right, 3 top, 4 bottom, 5 top-left,
    // 6 bottom-left, 7 top-right, 8 bottom-right; other values anchor at 0, 0.
    void DrawAligned(uint32_t first, uint32_t count, int32_t offsetX, int32_t offsetY, float scaleX, float scaleY,
                     int32_t alignment);
    void DrawAt(uint32_t first, uint32_t count, int32_t offsetX, int32_t offsetY)
    {
        DrawAligned(first, count, offsetX, offsetY, 1.0f, 1.0f, 0);
    }

    // Sum of int(advance x scale) up to the first 0 or `count` characters
    // (-1: the terminator); the vertical advance when `vertical` is set.
    static int32_t MeasureText(const CN1GFont* font, uint32_t subFont, bool vertical, float scale,
                               const char16_t* text, int32_t count);
    static int32_t MeasureTextMultiByte(const CN1GFont* font, uint32_t subFont, bool vertical, float scale,
                                        const char* text, int32_t count);

    void Destroy() override;

    // Settings (kept across passes).
    void SetDepth(uint64_t depth) { m_depth = depth; }
    void SetColours(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight);
    void SetScale(float x, float y)
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    void SetSubFont(uint32_t index) { m_subFont = index; }
    void SetPalette(uint32_t index) { m_palette = index; }
    void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetOrigin(int32_t x, int32_t y)
    {
        m_originX = x;
        m_originY = y;
    }
    void SetDirection(int32_t direction) { m_direction = direction; }
    void SetBaseline(int32_t baseline) { m_baseline = baseline; }
    void SetLineLength(int32_t length) { m_lineLength = length; }
    void SetLineAdvance(int32_t advance) { m_lineAdvance = advance; }
    void SetFades(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
    void SetClipQuads(bool clip) { m_clipQuads = clip; }
    void SetAlphaTest(bool on) { m_alphaTest = on; }
    void SetPen(int32_t x, int32_t y)
    {
        m_penX = x;
        m_penY = y;
    }
    void SetDevice(CGraphicsDevice* device) { m_device = device; }
    // Carried for the text renderer, which hands them over before drawing:
    // the font's glyph-type flag and the style's four writer values.
    void SetFontFlag(uint8_t flag) { m_fontFlag = flag; }
    void SetExtraValues(const uint8_t* values)
    {
        for (int n = 0; n < 4; ++n)
            m_extraValues[n] = values[n];
    }
    void SetTextureBinder(TextureBindFunction bind) { m_bindTexture = bind != nullptr ? bind : BindPixelTextureDirect; }

    uint32_t GetQuadCount() const { return m_quadCount; }
    const S_TEXT_QUAD& GetQuad(uint32_t index) const { return m_quads[index]; }
    int32_t GetPenX() const { return m_penX; }
    int32_t GetPenY() const { return m_penY; }
    CPixelProgram* GetAlphaTestShader() const { return m_shader; }
    uint8_t GetFontFlag() const { return m_fontFlag; }
    const uint8_t* GetExtraValues() const { return m_extraValues; }

private:
    CTextQuadWriter() = default;
    ~CTextQuadWriter() override;

    void PutChar(char16_t c);
    void LineBreak();
    CGraphicsDevice* Device() const;
    // Shader, texture: the state every draw call sets first.
    void BeginDraw(CGraphicsDevice* device);
    // One quad at the given position, clipped and faded as set.
    void DrawQuad(CGraphicsDevice* device, const S_TEXT_QUAD& quad, int32_t left, int32_t top);

    uint64_t m_depth = 0;
    uint32_t m_colours[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    uint32_t m_subFont = 0;
    uint32_t m_palette = 0;
    int32_t m_clip[4] = {0, 0, 1280, 720};  // left, top, right, bottom
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    int32_t m_direction = kTextHorizontal;
    int32_t m_baseline = 24;
    int32_t m_lineLength = 256;   // wrap width, or column width when vertical
    int32_t m_lineAdvance = 32;   // line height, or column length when vertical
    uint16_t m_fades[4] = {};     // left, top, right, bottom
    uint32_t m_capacity = 0;
    uint32_t m_quadCount = 0;
    S_TEXT_QUAD* m_quads = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    CGlyphAtlas* m_previous = nullptr;  // counted
    CGlyphAtlas* m_bound = nullptr;     // counted
    int32_t m_penX = 0;
    int32_t m_penY = 0;
    bool m_createGlyphs = false;
    bool m_clipQuads = false;
    CPixelProgram* m_shader = nullptr;  // counted
    bool m_alphaTest = false;
    CGraphicsDevice* m_device = nullptr;  // null: the process's device
    TextureBindFunction m_bindTexture = BindPixelTextureDirect;
    uint8_t m_fontFlag = 0;
    uint8_t m_extraValues[4] = {};
};

}  // namespace qmgl::scl
