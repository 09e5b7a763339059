// The text box (pane kind 2): a wide string shown inside the pane's
// rectangle. It keeps a ring of text slots so that a string a render job
// still reads is never overwritten, optional render targets of the pane's
// pixel size that the text is rendered into, and the text style the text
// is laid out with. Its draw item reads it through ITextBoxItemSource.
//
// Thread rules: those of CPane; the render targets are released only
// through the layout's job queue.
#pragma once
#include <cstdint>

#include "qmgl/scl/pane.h"
#include "qmgl/scl/pane_factory.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/text_box_draw_item.h"
#include "qmgl/scl/text_box_slots.h"
#include "qmgl/scl/text_box_targets.h"

namespace qmgl {
class CGraphicsDevice;
}

namespace qmgl::scl {

class CFontSystem;
class CTextScroller;
struct S_PANE_BLOCK;

// What a text box is created with beyond its size.
struct S_TEXT_BOX_OPTIONS {
    CGraphicsDevice* device = nullptr;  // makes the render targets
    CAllocatorHolder* holder = nullptr;  // the string slots' memory
    int32_t slotCount = 2;
    bool noRenderTargets = false;
    bool wantSecond = false;
    bool wantThird = false;
};

class CTextBoxPane final : public CPane, public ITextBoxItemSource {
public:
    static constexpr uint8_t kKind = 2;
    // Slots of a text box the factory creates.
    static constexpr int32_t kFactorySlotCount = 2;

    // Text-box flags (kept beside the slot ring's own).
    static constexpr uint32_t kFlagChanged = CTextBoxSlots::kFlagChanged;
    static constexpr uint32_t kFlagMeasured = CTextBoxSlots::kFlagMeasured;
    static constexpr uint32_t kFlagNoTargets = 0x400000;
    static constexpr uint32_t kFlagFitPending = 0x2000000;
    static constexpr uint32_t kFlagNewString = CTextBoxSlots::kFlagNewString;

    // A text box from `arena` with count 1, self-owned, of `width` x
    // `height`. Null when the arena has no memory, the slot count is below
    // 1 or a wanted render target cannot be made (nothing is kept then).
    static CTextBoxPane* Create(LayoutArena* arena, const char* name, const char* userString, int16_t width,
                                int16_t height, bool ownStorage, const S_TEXT_BOX_OPTIONS& options);
    // The kind-table creator: bytes 4 and 5 of the parameters want the
    // second and third layer; the targets come from the layout system's
    // device, none without one.
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // Colours, records and the text style.
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    ~CTextBoxPane() override;

    bool DrawTree(CLayoutRenderer* context, bool flag) override { return DrawSelfThenChildren(context, flag); }
    // Advances the slot ring when a new string waits; true without drawing
    // when nothing is shown.
    bool Draw(CLayoutRenderer* context, bool flag) override;
    uint32_t GetVertexColor(int32_t corner) const override;
    void SetVertexColor(int32_t corner, uint32_t colour) override;
    // The whole texture: (0,0), (1,0), (0,1), (1,1).
    S_TEXCOORD* GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t material) const override;
    void SetTexCoord(int32_t, int32_t, const S_TEXCOORD*, int32_t) override {}
    SShaderParameters* GetColorPairRecord(int32_t material) override;
    SRenderState* GetAlphaRecord(int32_t material) override;
    int32_t GetTexCoordVertexCount() const override { return 4; }
    // Groups 0, 2, 6, 7 and 10.
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    int32_t GetQuadCount() const override { return 1; }
    uint64_t GetVertexBytes() const override;
    uint64_t GetDrawRecordBytes() const override { return kDrawRecordBytes; }
    uint64_t GetCacheBytes() const override;
    // Stores `text` (to its terminator) in the slot being written.
    void SetText(const char16_t* text) override { SetText(text, -1); }

    // Copies `length` units into the slot being written unless it is that
    // slot's own string; the measurement goes stale.
    void SetText(const char16_t* text, int32_t length);
    STextStyle* GetTextStyle(int32_t material) { return material == 0 ? &m_style : nullptr; }
    uint32_t GetTextFlags() const { return m_slots.GetFlags(); }
    const CTextBoxSlots& GetSlots() const { return m_slots; }
    const CTextBoxTargets& GetTargets() const { return m_targets; }
    IDrawItem* GetDrawItem() { return &m_item; }

    // ---- ITextBoxItemSource ----
    const void* GetRenderTexture(uint32_t index) const override;
    bool HasExternalTexture() const override { return m_externalTexture != nullptr; }
    const STextStyle* GetDrawStyle() const override { return &m_style; }
    // The written slot's string while a new one waits, else the shown one.
    const char16_t* GetCurrentText() const override { return m_slots.GetCurrentText(); }
    bool HasScroller() const override { return m_scroller != nullptr; }
    bool IsScrollerMoving() const override;
    bool IsScrolledOutside() const override;
    void GetScrollOffset(float out[2]) const override;
    void GetTextureRegion(uint32_t index, S_TEXT_TEXTURE_REGION* out) const override;
    S_GLYPH_BUFFER GetGlyphBuffer() const override { return S_GLYPH_BUFFER{}; }
    void GetPartLayout(float out[4]) const override;

private:
    static constexpr uint64_t kDrawRecordBytes = 24;
    static constexpr int32_t kCorners = 4;

    CTextBoxPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);

    SShaderParameters m_shaderParameters;
    uint32_t m_colours[kCorners];
    SRenderState m_renderState;
    STextStyle m_style;
    float m_textScale = 1.0f;
    CTextBoxItem m_item;
    CTextBoxSlots m_slots;
    CTextBoxTargets m_targets;
    void* m_externalTexture = nullptr;
    CTextScroller* m_scroller = nullptr;
    S_TEXT_TEXTURE_REGION m_regions[3] = {};
};

}  // namespace qmgl::scl
