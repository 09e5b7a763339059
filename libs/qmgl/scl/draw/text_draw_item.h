// The text item (draw kind 2): a laid-out text as one self-contained block,
// at once the text pane's draw item and its own snapshot class. The block
// holds the fixed part and the world matrix, then the glyph quads (20-byte
// records of the text layout, at least one), the glyph bytes (at least one,
// at least four in a snapshot) and, when the creator gives one, the UTF-16
// text with its terminator. The item only stores and counts the glyphs.
//
// A snapshot copies everything into a new block; a snapshot makes no
// further snapshot (WriteSnapshot answers null).
//
// Thread rules: filled on the layout's thread; a snapshot is read on the
// render thread.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/draw_item.h"
#include "qmgl/scl/pane/pane_records.h"
#include "qmgl/scl/text/text_style.h"

namespace qmgl::scl {

struct S_TEXT_COMMAND;

// What a text pane drawing directly hands the renderer beside the style:
// one chunk of its text commands with the bytes they point into, the box
// they are laid out in and where it goes. The arrays are the pane's; they
// stay untouched until its next draw.
struct S_DIRECT_TEXT {
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
    float placement[4] = {};  // origin x, origin y, scale x, scale y
    uint8_t option = 0;
    float factors[2] = {1.0f, 1.0f};
    uint32_t colours[4] = {};
    const S_TEXT_COMMAND* commands = nullptr;
    uint32_t commandCount = 0;
    const uint8_t* bytes = nullptr;
    uint32_t byteCount = 0;
};

class CPane;

// The box, origin and scales of a text drawn directly over `pane`: the
// pane's size, its local translation and scales, aligned by its origin
// byte and moved by half the layout's screen offset.
void PlaceDirectText(const CPane& pane, S_DIRECT_TEXT* direct);

class CTextDrawItem final : public ITextRunDrawItem {
public:
    static constexpr int32_t kDefaultPercent = 100;
    static constexpr uint32_t kSnapshotGlyphBytes = 4;  // the least a snapshot keeps

    // Bytes of the block for these counts; `textLength` counts the code
    // units before the terminator (-1: no text). 0 when the sizes do not fit.
    static uint32_t GetBlockSize(uint32_t quadCount, uint32_t byteCount, int64_t textLength, bool snapshot);
    // Builds the item in `memory` (16-byte aligned, GetBlockSize bytes):
    // default style and render state, identity matrix, zeroed glyph storage
    // and a copy of `text` (null: none). Counts as given.
    static CTextDrawItem* Create(void* memory, uint32_t quadCount, uint32_t byteCount, const char16_t* text);

    bool HasTextures() const override { return false; }
    int32_t GetDrawKind() const override { return kDrawKindText; }
    bool IsMasked() const override { return m_maskUse != 0; }
    int32_t GetMaskNumber() const override { return m_maskId; }
    void SetNumber(int32_t number) override { m_maskId = number; }
    const Math::Matrix44* GetWorldMatrix() const override { return m_matrix; }
    // Null on a snapshot.
    IDrawItem* WriteSnapshot(void* memory) const override;
    uint32_t GetSnapshotSize() const override;
    float GetAlphaScale() const override { return static_cast<float>(m_renderState.alpha) / 255.0f; }

    void GetRenderState(S_NODE_RENDER_STATE* out) const override;
    void GetTextScale(int32_t out[2]) const override;
    float GetTextFloat() const override { return m_float; }
    void GetTextStyle(S_TEXT_STYLE* out) const override;
    const uint8_t* GetGlyphQuads() const override { return m_glyphQuads; }
    uint32_t GetGlyphQuadCount() const override { return m_glyphQuadCount; }
    const uint8_t* GetGlyphBytes() const override { return m_glyphBytes; }
    uint32_t GetGlyphByteCount() const override { return m_glyphByteCount; }
    uint8_t GetSecondByte() const override { return m_secondByte; }
    // The direct path's text once a pane has pointed the item at commands.
    const S_DIRECT_TEXT* GetDirectRun() const override { return m_direct.commands != nullptr ? &m_direct : nullptr; }

    // The pane's side.
    bool IsSnapshot() const { return m_snapshot != 0; }
    const char16_t* GetText() const { return m_text; }
    uint8_t* GetGlyphQuadStorage() { return m_glyphQuads; }
    uint8_t* GetGlyphByteStorage() { return m_glyphBytes; }
    STextStyle* GetStyle() { return &m_style; }
    SRenderState* GetMutableRenderState() { return &m_renderState; }
    Math::Matrix44* GetMutableMatrix() { return m_matrix; }
    void SetTextScale(int32_t horizontal, int32_t vertical) { m_percent[0] = horizontal, m_percent[1] = vertical; }
    void SetTextFloat(float value) { m_float = value; }
    void SetMaskUse(bool use) { m_maskUse = use ? 1 : 0; }
    void SetSecondByte(uint8_t value) { m_secondByte = value; }
    // The command range of the direct path (copied into snapshots).
    S_DIRECT_TEXT* GetMutableDirectText() { return &m_direct; }
    const S_DIRECT_TEXT& GetDirectText() const { return m_direct; }

private:
    CTextDrawItem() = default;
    static CTextDrawItem* Lay(void* memory, uint32_t quadCount, uint32_t byteCount, const char16_t* text,
                              bool snapshot);

    STextStyle m_style{};
    SRenderState m_renderState;
    const char16_t* m_text = nullptr;
    Math::Matrix44* m_matrix = nullptr;
    uint8_t* m_glyphQuads = nullptr;
    uint8_t* m_glyphBytes = nullptr;
    uint32_t m_glyphQuadCount = 0;
    uint32_t m_glyphByteCount = 0;
    int32_t m_percent[2] = {kDefaultPercent, kDefaultPercent};
    uint8_t m_maskUse = 0;
    uint8_t m_secondByte = 1;
    uint8_t m_snapshot = 0;
    int32_t m_maskId = -1;
    float m_float = 0.0f;
    S_DIRECT_TEXT m_direct;
};

// Copies what `from` draws with (its direct text, matrix, render state,
// style and mask) into `to`.
void CopyTextDrawState(CTextDrawItem& from, CTextDrawItem* to);

}  // namespace qmgl::scl
