// Draw items: what a pane hands the layout renderer when it draws. An item
// answers everything the renderer needs (draw kind, world matrix, mask,
// alpha, and by kind its textures, records and geometry values) and, on
// request, writes a snapshot of itself: a self-contained copy, matrix
// included, that stays valid while the pane changes or goes away. The
// renderer cannot tell a pane-bound item from a snapshot.
//
// The interface grows by draw kind: IDrawItem (slots 0-9), ITexturedDrawItem
// (10-15), IQuadDrawItem (16-19) and the kind-specific levels below. The
// non-virtual members after the slots are the other names callers use.
//
// Storage: an item never owns its own memory (the pane's block or the draw
// list's arena), so destroying one only runs its destructor.
//
// Thread rules: pane-bound items run on the layout's thread; a snapshot
// may be read on the render thread while its pane changes.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl::scl {

struct S_DIRECT_TEXT;

template <class T>
class IContainer;
struct S_NODE_RENDER_STATE;
struct SShaderParameters;
struct S_TEXT_STYLE;
class ITexturedDrawItem;
class IQuadDrawItem;
class ITextBoxDrawItem;

// GetDrawKind.
enum DrawKind : int32_t {
    kDrawKindQuad = 0,
    kDrawKindTextSecond = 1,   // the second item of a text pane
    kDrawKindText = 2,         // a laid-out text (glyph quads)
    kDrawKindSprite = 3,       // cylinders and meshes
    kDrawKindPlaceholder = 4,  // only counted
    kDrawKindEffect = 5,
    kDrawKindCommandList = 6,
    kDrawKindAnchor = 7,
    kDrawKindRenderView = 8,
};

// GetQuadKind of a kind-0 item.
enum QuadKind : int32_t {
    kQuadNotDrawable = -1,
    kQuadPlain = 0,      // batched with neighbouring plain quads
    kQuadText = 1,
    kQuadMaskWriter = 2,
    kQuadRoutine = 3,    // the routine of the kind-6 quad
    kQuadEffect = 4,     // the effect routine of the layout shader
};

// A texture as the renderer binds it: the texture object (the first word,
// what CollectTextures hands on; null when the layer shows nothing) and the
// dictionary value it was resolved from.
struct S_DRAW_TEXTURE_REF {
    const void* texture;
    const void* handle;
};
static_assert(sizeof(S_DRAW_TEXTURE_REF) == 16, "texture references are 16 bytes");

// The most textures one item draws with.
constexpr uint32_t kMaxItemTextures = 3;

// Every snapshot starts 16-byte aligned; its size is rounded up to this.
constexpr uint32_t kSnapshotAlignment = 16;
constexpr uint64_t AlignBlock16(uint64_t bytes)
{
    return (bytes + kSnapshotAlignment - 1) & ~uint64_t{kSnapshotAlignment - 1};
}
constexpr uint32_t AlignSnapshotSize(uint64_t bytes)
{
    return static_cast<uint32_t>((bytes + kSnapshotAlignment - 1) & ~uint64_t{kSnapshotAlignment - 1});
}

class IDrawItem {
public:
    // 0: true exactly on items that implement ITexturedDrawItem.
    virtual bool HasTextures() const = 0;
    // 1: a DrawKind.
    virtual int32_t GetDrawKind() const = 0;
    // 2: drawn through a mask.
    virtual bool IsMasked() const = 0;
    // 3: the mask number (-1 none).
    virtual int32_t GetMaskNumber() const = 0;
    // 4: stores the number the draw list gives (items without a mask ignore it).
    virtual void SetNumber(int32_t number) = 0;
    // 5: the item's 4x4 world matrix.
    virtual const Math::Matrix44* GetWorldMatrix() const = 0;
    // 6: builds the snapshot in `memory` (16-byte aligned, GetSnapshotSize
    // bytes) and returns it; null when this item makes none.
    virtual IDrawItem* WriteSnapshot(void* memory) const = 0;
    // 7: bytes slot 6 needs (a multiple of 16).
    virtual uint32_t GetSnapshotSize() const = 0;
    // 8: alpha 0..1.
    virtual float GetAlphaScale() const = 0;
    // 9.
    virtual ~IDrawItem() = default;

    // The textured view; null when the item brings no textures.
    ITexturedDrawItem* AsTextured();
    const ITexturedDrawItem* AsTextured() const;
    // The quad view; null unless the draw kind is 0.
    IQuadDrawItem* AsQuad();

    bool IsTextured() const { return HasTextures(); }
    int32_t GetDrawType() const { return GetDrawKind(); }
    bool UsesMask() const { return IsMasked(); }
    int32_t GetMaskId() const { return GetMaskNumber(); }
    void SetMaskId(int32_t id) { SetNumber(id); }
    IDrawItem* CreateSnapshot(void* memory) const { return WriteSnapshot(memory); }
    float GetAlpha() const { return GetAlphaScale(); }
};

class ITexturedDrawItem : public IDrawItem {
public:
    bool HasTextures() const final { return true; }
    // 10: adds the first word of every texture the item draws with, in
    // texture order (GetTexture of each index below GetTextureCount, skipping
    // empty ones, unless the kind says otherwise).
    virtual void CollectTextures(IContainer<const void*>* out) const;
    // 11: bit 0 of the draw-option word, for the layout shader's constants.
    virtual bool GetDrawOption() const = 0;
    // 12
    virtual void GetShaderParameters(SShaderParameters* out) const = 0;
    // 13
    virtual void GetRenderState(S_NODE_RENDER_STATE* out) const = 0;
    // 14: at most kMaxItemTextures.
    virtual uint32_t GetTextureCount() const = 0;
    // 15: texture `index`; an index at or past the count gives an empty reference.
    virtual void GetTexture(uint32_t index, S_DRAW_TEXTURE_REF* out) const = 0;

    void EnumTextures(IContainer<const void*>* out) const { CollectTextures(out); }
};

// Draw kind 0.
class IQuadDrawItem : public ITexturedDrawItem {
public:
    // 16: the texture scale pair.
    virtual void GetTextureScale(float out[2]) const = 0;
    // 17
    virtual uint8_t GetQuadFlag() const = 0;
    // 18: a QuadKind.
    virtual int32_t GetQuadKind() const = 0;
    // 19: 0 on plain quads; extended quads give their own word (the effect mode).
    virtual int32_t GetQuadExtra() const = 0;
    // The text-box part of a quad of kind kQuadText; null on every other quad.
    virtual const ITextBoxDrawItem* AsTextBox() const { return nullptr; }
};

// Draw kind 3 (cylinders and meshes).
class ISpriteDrawItem : public ITexturedDrawItem {
public:
    // 16: 0 for cylinders, 1 for meshes; drawn only when at most 1.
    virtual int32_t GetSpriteMode() const = 0;
    // 17
    virtual void GetSpriteScale(float out[2]) const = 0;
};

// The six values of an effect picture, in the order the pane keeps them.
struct S_EFFECT_VALUES {
    static constexpr float kDefaultFourth = 90.0f;
    static constexpr float kDefaultFifth = 0.0009f;
    static constexpr float kDefaultSixth = 0.3f;

    int32_t mode;     // the quad's extra word; not copied onto a duplicate
    float strength;   // curve kind 74 writes it
    float time;       // +1 per world-state update
    float fourth;
    float fifth;
    float sixth;

    static S_EFFECT_VALUES Defaults() { return {0, 1.0f, 0.0f, kDefaultFourth, kDefaultFifth, kDefaultSixth}; }
};

// A kind-0 quad drawn by the layout shader's effect routine.
class IEffectQuadDrawItem : public IQuadDrawItem {
public:
    // 20: the six effect values.
    virtual void GetEffectValues(S_EFFECT_VALUES* out) const = 0;
};

// Draw kind 2: a laid-out text. Glyph quads are 20-byte records of the text
// layout; the item only stores and counts them.
class ITextRunDrawItem : public IDrawItem {
public:
    static constexpr uint32_t kGlyphQuadSize = 20;

    // 10
    virtual void GetRenderState(S_NODE_RENDER_STATE* out) const = 0;
    // 11: the horizontal and vertical percentages.
    virtual void GetTextScale(int32_t out[2]) const = 0;
    // 12
    virtual float GetTextFloat() const = 0;
    // 13: the style converted, its text pointer the item's string.
    virtual void GetTextStyle(S_TEXT_STYLE* out) const = 0;
    // 14-17
    virtual const uint8_t* GetGlyphQuads() const = 0;
    virtual uint32_t GetGlyphQuadCount() const = 0;
    virtual const uint8_t* GetGlyphBytes() const = 0;
    virtual uint32_t GetGlyphByteCount() const = 0;
    // 18
    virtual uint8_t GetSecondByte() const = 0;
    // The text a pane hands over to be drawn as it is (its commands and
    // bytes, the box they are laid out in, where it goes and its scales);
    // null when the glyph quads are what is drawn.
    virtual const S_DIRECT_TEXT* GetDirectRun() const { return nullptr; }
};

}  // namespace qmgl::scl
