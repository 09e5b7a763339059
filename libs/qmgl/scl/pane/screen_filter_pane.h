// Screen filter panes (kinds 11, 12, 13): each captures what lies under it
// into a render target of its own layout and submits a filter item (draw
// kind 5) through which the renderer's filter routine reads the filter
// type, the capture target, the pixel rectangle and the filter parameters.
//
//   kind 11  A  type 0  four constants        groups 0, 6   1 capture level
//   kind 12  B  type 2  sample count, amount  group 9       1 capture level
//   kind 13  C  type 3  textures and spreads  none          3 capture levels
//
// Types 0 and 2 size their capture by pane size x screen / reference size
// when they join a layout, and follow the target size on each draw: a new
// target replaces the old one, which is released only once the GPU token
// issued at the replacement has passed (polled once per update, so never
// in the frame of the replacement). A failed replacement keeps the old one.
//
// Type 3 takes its capture (three levels), its half-size texture B and its
// depth texture D when it joins a layout: targets of its own while the
// render settings' private-targets switch is on, else counts on the shared
// filter textures. Its textures A and C are the shared per-frame ones, read
// again at every draw.
//
// Thread rules: those of CPane.
#pragma once
#include <cstdint>

#include "qmgl/scl/draw/filter_draw_item.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/geometry/quad_geometry.h"

namespace qmgl {
class CTexture;
}

namespace qmgl::scl {

class CLayout;
struct S_PANE_BLOCK;

class CScreenFilterPane : public CPane {
public:
    ~CScreenFilterPane() override;

    // Draws itself (which never stops the walk), then the children.
    bool DrawTree(CLayoutRenderer* context, bool flag) override { return DrawSelfThenChildren(context, flag); }
    // False without a capture texture, which stops the parent's walk.
    bool Draw(CLayoutRenderer* context, bool flag) override;
    // The base update, then the deferred release of a replaced capture.
    void Update(const Math::Vector4* viewPoint, float step) override;
    // The filter record slot: the parameter block (curve kind 75 writes its
    // second float).
    void* GetKindRecord(int32_t slot, int32_t material) override;
    int32_t GetTexCoordVertexCount() const override { return kQuadCorners; }
    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    // One quad: the filter item and its geometry, so that a list sized from
    // these counts has room for what Draw submits.
    int32_t GetQuadCount() const override { return 1; }
    uint64_t GetVertexBytes() const override;
    uint64_t GetDrawRecordBytes() const override { return kDrawRecordBytes; }
    uint64_t GetCacheBytes() const override;
    // Makes (or shares) the capture target; see the class note.
    void OnAddedToLayout() override;
    virtual int32_t GetCaptureMipLevels() const { return 1; }

    S_FILTER_PARAMETERS* GetFilterParameters() { return &m_state.parameters; }
    int32_t GetFilterType() const { return m_state.type; }
    const S_PIXEL_RECT& GetPixelRect() const { return m_state.rect; }
    CTexture* GetCaptureTexture() const { return m_capture; }
    CTexture* GetPreviousCaptureTexture() const { return m_previous; }
    uint64_t GetReleaseToken() const { return m_token; }
    CTexture* GetSpreadTexture(int32_t index) const { return index == 1 ? m_textureB : index == 3 ? m_textureD : nullptr; }
    CQuadGeometry* GetGeometry() { return &m_geometry; }
    CPaneFilterItem* GetFilterItem() { return &m_item; }

protected:
    static constexpr uint64_t kDrawRecordBytes = 24;

    CScreenFilterPane(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage, uint8_t kind,
                      int32_t type);
    static bool CopyFilterData(CPane* copy, const CPane& source);

private:
    void SetCapture(CTexture* texture);
    // Types 0 and 2: a new capture target when the wanted size changed.
    void FollowTargetSize(int32_t targetWidth, int32_t targetHeight);
    // Type 3: capture, B and D, its own or the shared ones (see the class note).
    void TakeSpreadTargets(CLayout* layout);
    void ReleaseTextures();
    uint64_t IssueToken();
    bool IsTokenPassed(uint64_t token);

    S_FILTER_STATE m_state;
    CTexture* m_capture = nullptr;   // counted
    CTexture* m_previous = nullptr;  // counted, waiting for m_token
    uint64_t m_token = 0;
    CTexture* m_textureB = nullptr;  // counted (type 3)
    CTexture* m_textureD = nullptr;  // counted (type 3)
    CQuadGeometry m_geometry;
    CPaneFilterItem m_item;
};

// The kind classes (11, 12, 13): the type, its defaults, its track groups
// and its capture levels; defined for those three kinds only.
template <uint8_t KindCode>
class CScreenFilterPaneKind final : public CScreenFilterPane {
public:
    static constexpr uint8_t kKind = KindCode;

    static CScreenFilterPaneKind* Create(LayoutArena* arena, const char* name, const char* userString,
                                         int16_t width, int16_t height, bool ownStorage);
    static CPane* CreateForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                   const S_PANE_CREATE_PARAMS& params, bool ownStorage);
    // The parameter block (the targets stay the copy's own).
    static bool CopyKindData(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                             CAllocatorHolder* holder);
    static uint64_t GetAllocationSize(const char* name, const char* userString);

    bool HasAnimationTarget(int32_t target, int32_t category) const override;
    int32_t GetCaptureMipLevels() const override;

private:
    CScreenFilterPaneKind(const LayoutArena& arena, const S_PANE_BLOCK& block, bool ownStorage);
    template <class Kind>
    friend Kind* CreateSizedPane(LayoutArena*, const char*, const char*, int16_t, int16_t, bool);
};

using CScreenFilterPaneA = CScreenFilterPaneKind<11>;
using CScreenFilterPaneB = CScreenFilterPaneKind<12>;
using CScreenFilterPaneC = CScreenFilterPaneKind<13>;
extern template class CScreenFilterPaneKind<11>;
extern template class CScreenFilterPaneKind<12>;
extern template class CScreenFilterPaneKind<13>;

}  // namespace qmgl::scl
