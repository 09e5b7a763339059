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

#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/quad_geometry.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_renderer.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/draw/text_box_draw_item.h"
#include "qmgl/scl/pane/text/text_box_objects.h"
#include "qmgl/scl/pane/text/text_box_slots.h"
#include "qmgl/scl/pane/text/text_box_targets.h"
#include "qmgl/scl/pane/texture_map.h"

namespace qmgl {
class CGraphicsDevice;
class CTexture;
class IMemoryAllocator;
}  // namespace qmgl

namespace qmgl::scl {

class CFontSystem;
class CLayoutJobQueue;
class CLayoutSystem;
class CTextDrawItem;
class CTextScroller;
struct S_JOB_CREATE_INFO;
struct S_PANE_BLOCK;

// The layout system's services a text box works with; the factory takes
// them from the layout system. Each may be absent: without the font system
// nothing is measured (sizes 0), without the queue and the job table no
// render job is posted and released targets simply drop their reference.
struct S_TEXT_BOX_SERVICES {
    CFontSystem* fonts = nullptr;
    CLayoutJobQueue* queue = nullptr;
    const S_JOB_CREATE_INFO* jobs = nullptr;
    // The text objects and the direct path's draw record; null: the
    // string slots' memory.
    IMemoryAllocator* objects = nullptr;
    // The text scale: its screen height over its view 0 height (1 without).
    CLayoutSystem* system = nullptr;
    // The size of the shared text area the renderers draw text boxes'
    // texts into; 0 x 0 while the shared-area setting is off.
    int32_t sharedArea[2] = {0, 0};
};

// What a text box is created with beyond its size.
struct S_TEXT_BOX_OPTIONS {
    S_TEXT_BOX_SERVICES services;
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
    // A pane flag: the text is drawn from regions of the shared text area.
    static constexpr uint32_t kFlagSharedArea = kPaneTextBoxGlyphs;
    static constexpr uint32_t kFlagNewString = CTextBoxSlots::kFlagNewString;

    // The text objects, by accessor.
    static constexpr int32_t kObjectScroller = 0;
    static constexpr int32_t kObjectExtent = 1;
    static constexpr int32_t kObjectFitOrScroll = 2;

    // A text box from `arena` with count 1, self-owned, of `width` x
    // `height`. Null when the arena has no memory, the slot count is below
    // 1 or a wanted render target cannot be made (nothing is kept then).
    // With the shared area on no render targets are made.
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
    // when nothing is shown. Without render targets (or, with the shared
    // area, without the shared-area flag) the text is laid out (when it
    // changed) and handed over directly: the answer is the renderer's. With
    // them a changed text is posted as a render job and the main quad shows
    // the targets; from the shared area the regions are requested anew and
    // the second and third quad show regions 1 and 2 (shadow and outline)
    // under the main quad on region 0. Those two answer true, and a refusal
    // leaves the text marked changed so that the next draw tries again.
    bool Draw(CLayoutRenderer* context, bool flag) override;
    // The base update, then the scroller's step (a moving text is a changed
    // one), the fit-or-scroll rule when it waits, the shared-area flag (a
    // change of it is a changed text) and the text scale.
    void Update(const Math::Vector4* viewPoint, float step) override;
    uint32_t GetVertexColor(int32_t corner) const override;
    void SetVertexColor(int32_t corner, uint32_t colour) override;
    // The whole texture: (0,0), (1,0), (0,1), (1,1).
    S_TEXCOORD* GetTexCoord(S_TEXCOORD* out, int32_t texture, int32_t vertex, int32_t material) const override;
    void SetTexCoord(int32_t, int32_t, const S_TEXCOORD*, int32_t) override {}
    SShaderParameters* GetColorPairRecord(int32_t material) override;
    SRenderState* GetAlphaRecord(int32_t material) override;
    // The embedded settings object, for map 0 of material 0 only.
    CTextureSlot* GetTextureSlot(int32_t textureMap, int32_t material) override;
    // The base storage; the settings object takes `holder` when it has none.
    bool PrepareStorage(uint32_t childCount, uint32_t trackCount, CAllocatorHolder* holder) override;
    // A box drawing directly makes its draw record now rather than at the
    // first draw.
    void OnAddedToLayout() override;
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
    // After the pane size changed: render targets of another size are
    // released through the job queue and made again at the new size (the
    // shown string is stored again to be rendered anew); the scroller and
    // the extent record take the new size.
    void OnSizeChanged();
    // SetSize, then OnSizeChanged.
    void Resize(int16_t width, int16_t height);

    // ---- measuring and the text objects ----
    // Measures the current string in the pane's box unless the measurement
    // is valid; false without the font system or when it fails (sizes 0).
    bool MeasureText();
    int32_t GetMeasuredWidth() const { return m_measured[0]; }
    int32_t GetMeasuredHeight() const { return m_measured[1]; }
    int32_t GetMeasuredLines() const { return m_measuredLines; }
    float GetTextScale() const { return m_textScale; }
    const S_TEXT_BOX_SERVICES& GetServices() const { return m_services; }
    // Makes text object `which` unless it exists; true when it exists then.
    bool CreateTextObject(int32_t which);
    void DestroyTextObject(int32_t which);
    CTextScroller* GetScroller() const { return m_scroller; }
    const S_TEXT_EXTENT* GetExtent() const { return m_extent; }
    S_FIT_OR_SCROLL* GetFitRule() const { return m_fit; }
    // The fit-or-scroll rule runs at the next update (with the rule only).
    void RequestFit();
    CTextBoxScrollerAccess* GetScrollerAccess() { return &m_scrollerAccess; }
    CTextBoxExtentAccess* GetExtentAccess() { return &m_extentAccess; }
    CTextBoxFitAccess* GetFitAccess() { return &m_fitAccess; }
    // The text renders into `texture` (not counted) instead of the targets;
    // no quad is drawn then. Null: back to the targets.
    void SetExternalTexture(CTexture* texture) { m_externalTexture = texture; }
    // The direct path's draw record; null before the first direct draw.
    CTextDrawItem* GetDirectRecord() const { return m_record; }
    STextStyle* GetTextStyle(int32_t material) { return material == 0 ? &m_style : nullptr; }
    uint32_t GetTextFlags() const { return m_slots.GetFlags(); }
    const CTextBoxSlots& GetSlots() const { return m_slots; }
    const CTextBoxTargets& GetTargets() const { return m_targets; }
    IDrawItem* GetDrawItem() { return &m_item; }
    // The texture-draw node of the second (0) or third (1) quad.
    IDrawItem* GetLayerItem(int32_t layer) { return layer == 0 || layer == 1 ? &m_layerItems[layer] : nullptr; }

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
    bool HoldsRegion(uint32_t index) const override { return index < kRegionSlots && (m_regionMask >> index & 1u) != 0; }
    bool GetOffscreenText(uint32_t index, S_TEXT_BOX_TEXT* out) const override;
    S_GLYPH_BUFFER GetGlyphBuffer() const override { return S_GLYPH_BUFFER{}; }
    void GetPartLayout(float out[4]) const override;

private:
    static constexpr uint64_t kDrawRecordBytes = 24;
    static constexpr int32_t kCorners = 4;

    CTextBoxPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);

    IMemoryAllocator* GetObjectMemory() const;
    // The style a job or the direct record draws with: writer values kept
    // only while the scroller moves.
    void GetJobStyle(S_TEXT_STYLE* out, const char16_t* text) const;
    // Render job(s) of `text` into the targets; false when none was posted.
    bool PostRenderJobs(const char16_t* text);
    void ReleaseTargets();
    bool DrawThroughTargets(CLayoutRenderer* context, const char16_t* text);
    bool DrawDirect(CLayoutRenderer* context, const char16_t* text);
    // With the shared area on: whether the text is drawn from it (the pane
    // has targets to stand in for, no external texture, and a size the area
    // can hold).
    bool WantsSharedArea() const;
    bool IsSharedAreaOn() const { return m_services.sharedArea[0] > 0 && m_services.sharedArea[1] > 0; }
    // The glyphs are drawn directly (the external texture aside).
    bool DrawsGlyphs() const;
    bool DrawThroughSharedArea(CLayoutRenderer* context, const char16_t* text);
    // Puts `quad` on `region` of the shared area; null: the whole texture.
    void PlaceQuad(CQuadGeometry* quad, const S_TEXT_TEXTURE_REGION* region);
    void PlaceMainQuad(const S_TEXT_TEXTURE_REGION* region) { PlaceQuad(&m_mainQuad, region); }
    void ForgetRegions();
    // The second and third quads a shared-area draw adds (0 without the area).
    uint32_t GetSharedLayerCount() const;
    bool MakeDirectRecord();
    void DestroyDirectRecord();
    CTextDrawItem* AllocateDirectRecord() const;
    void FreeDirectRecord(CTextDrawItem** record) const;
    static void CopyDirectRecord(CTextDrawItem& from, CTextDrawItem* to);
    // Lays `text` out into the pane's commands, for drawing directly (at
    // the text scale) or into a region; false on failure.
    bool LayOutText(const char16_t* text, bool direct);
    void FillDirectRecord();
    void StoreExtent();
    // The scroller after a new text or size: measured again and restarted.
    void RestartScroller(bool newBox);
    void RunFitRule();
    void UpdateTextScale();

    S_TEXT_BOX_SERVICES m_services;
    CAllocatorHolder* m_holder = nullptr;  // counted: the direct path's arrays
    SShaderParameters m_shaderParameters;
    CTextureSlot m_settings{nullptr, nullptr};
    uint32_t m_colours[kCorners];
    SRenderState m_renderState;
    STextStyle m_style{};  // Init leaves the wrap mode and the carried byte
    float m_textScale = 1.0f;
    int32_t m_measured[2] = {0, 0};
    int32_t m_measuredLines = 0;
    CQuadGeometry m_mainQuad;
    CTextBoxItem m_item;
    // The second and third quad and their texture-draw nodes (shared area).
    CQuadGeometry m_layerQuads[2];
    CTextBoxItem m_layerItems[2];
    CTextBoxSlots m_slots;
    CTextBoxTargets m_targets;
    CTexture* m_externalTexture = nullptr;
    CGraphicsDevice* m_device = nullptr;
    bool m_wantLayers[2] = {false, false};  // second and third target
    CTextScroller* m_scroller = nullptr;
    S_TEXT_EXTENT* m_extent = nullptr;
    S_FIT_OR_SCROLL* m_fit = nullptr;
    CTextBoxScrollerAccess m_scrollerAccess;
    CTextBoxExtentAccess m_extentAccess;
    CTextBoxFitAccess m_fitAccess;
    // The direct path: the draw record and the text laid out for it.
    CTextDrawItem* m_record = nullptr;
    CTextDrawItem* m_entryRecord = nullptr;  // the re-entering text's
    prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND> m_commands;
    prvt::S_SCL_ARRAY_EX<uint8_t> m_bytes;
    float m_fitted[3] = {1.0f, 1.0f, 1.0f};  // scale x, scale y and spacing factor the layout used
    S_TEXT_TEXTURE_REGION m_regions[3] = {};
    static constexpr uint32_t kRegionSlots = 3;
    uint8_t m_regionMask = 0;  // bit n: the last draw holds region n
    S_TEXT_SOURCE m_sharedText;  // the laid-out text drawn into the regions
};

}  // namespace qmgl::scl
