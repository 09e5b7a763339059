// The renderer's own draw item for the two part quads of a text box: it
// answers like the text box except for its matrix (the box's, moved by the
// first part's offset), its one texture (the part's texture view in the
// box's texture record) and its number (never passed on).
//
// Thread rules: lives on the stack of one text-box draw on the render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl::scl {

// Which part quads of a text box draw.
struct S_TEXT_BOX_LAYOUT {
    uint8_t firstPart;
    uint8_t secondPart;
    uint8_t secondFailed;  // the second part is wanted but could not be made
};

// A text a box draws into the offscreen text target before the walk.
struct S_TEXT_BOX_TEXT {
    const void* sources[3];  // main, shadow, outline: glyph sources of the text drawer
    S_TEXT_STYLE style;
    float place[3][2];       // where each pass starts in the target (pixels): main, shadow, outline
    const uint8_t* text;     // its glyph records
    uint32_t length;
    float position[2];       // the second text: where it starts on the box
    int32_t size[2];         // width and height of each pass's region: no pass draws outside it
};

// What a text box answers beyond a quad.
class ITextBoxDrawItem : public IQuadDrawItem {
public:
    const ITextBoxDrawItem* AsTextBox() const override { return this; }
    // The texture of the main text, and the texture views of the first and
    // second part.
    virtual const void* GetMainTexture() const = 0;
    virtual const void* GetFirstPartTexture() const = 0;
    virtual const void* GetSecondPartTexture() const = 0;
    // True when the box draws from the offscreen text target instead.
    virtual bool DrawsFromTextTarget() const = 0;
    // The layout values whose products place the first part: x = v0 v1,
    // y = -(v2 v3), each rounded to a whole number.
    virtual void GetPartLayout(float out[4]) const = 0;
    // The parts present: by default those with a texture.
    virtual void GetTextBoxLayout(S_TEXT_BOX_LAYOUT* out) const
    {
        *out = S_TEXT_BOX_LAYOUT{static_cast<uint8_t>(GetFirstPartTexture() != nullptr ? 1 : 0),
                                 static_cast<uint8_t>(GetSecondPartTexture() != nullptr ? 1 : 0), 0};
    }
    // Where the part quads lie among the box's quads (the main quad is 0).
    // A box that writes one quad draws its parts over it, moved by the
    // proxy's matrix.
    virtual int32_t GetFirstPartPosition() const { return 0; }
    virtual int32_t GetSecondPartPosition() const { return 0; }
    // The main quad draws without a texture.
    virtual bool IsUntextured() const { return !DrawsFromTextTarget() && GetMainTexture() == nullptr; }
    // Text 0 (the box's text) or 1 (a second showing of it, as when it
    // scrolls out and in again) to draw into the offscreen text target;
    // false when the box has no such text.
    virtual bool GetOffscreenText(uint32_t index, S_TEXT_BOX_TEXT* out) const
    {
        (void)index;
        (void)out;
        return false;
    }
};

class CDrawItemProxy final : public IQuadDrawItem {
public:
    enum Variant : int32_t {
        kFirstPart = 0,
        kSecondPart = 1,
    };

    CDrawItemProxy();
    // Points the proxy at one part of the text box.
    void Set(int32_t variant, const ITextBoxDrawItem* textBox);

    int32_t GetDrawKind() const override;
    bool IsMasked() const override;
    int32_t GetMaskNumber() const override;
    void SetNumber(int32_t) override {}
    const Math::Matrix44* GetWorldMatrix() const override { return &m_matrix; }
    IDrawItem* WriteSnapshot(void*) const override { return nullptr; }
    uint32_t GetSnapshotSize() const override { return 0; }
    // The alpha of the box's render state, 0-1.
    float GetAlphaScale() const override;
    bool GetDrawOption() const override;
    void GetShaderParameters(SShaderParameters* out) const override;
    void GetRenderState(S_NODE_RENDER_STATE* out) const override;
    uint32_t GetTextureCount() const override { return 1; }
    void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const override;
    void GetTextureScale(float out[2]) const override;
    uint8_t GetQuadFlag() const override;
    int32_t GetQuadKind() const override;
    int32_t GetQuadExtra() const override;

    const ITextBoxDrawItem* GetInner() const { return m_inner; }

private:
    const ITextBoxDrawItem* m_inner = nullptr;
    Math::Matrix44 m_matrix;
    S_DRAW_TEXTURE_REF m_texture{nullptr, nullptr};
};

}  // namespace qmgl::scl
