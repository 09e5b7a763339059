// The parallel-light mapper that cuts the view distance into up to four
// splits, each fitted by its own light-space perspective fitter (one set of
// warp parameters shared by all), and draws them into tiles of one atlas or
// into one texture each. Which splits received casters decides the atlas
// layout; the receivers get per-split texture matrices, the two fade
// vectors (the split selection plane and the later splits) and the tile
// transforms.
//
// Render thread only. Created like the base mapper; only Destroy frees.
#pragma once
#include <cstdint>

#include "qmgl/shader/shadow/fit/cascade_shadow_fit.h"
#include "qmgl/shader/shadow/fit/lsp_shadow_fitter.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {

constexpr uint32_t kMaxShadowSplits = 4;
// Frame words one object reserves per split for the hull tests, and the
// points each split's fitter may keep per object.
constexpr uint32_t kSplitWordsPerObject = 192;
constexpr uint32_t kSplitPointsPerObject = 48;
constexpr uint32_t kSplitReservationSlack = 4;

// The tile transform {scale u, scale v, offset u, offset v} of split i in an
// atlas of W x H texels, from its rectangle and whether the splits before
// and after it are visible (the border towards a visible neighbour is shared).
Math::Vector4 SplitAtlasUvTransform(const S_SHADOW_RECT& rect, int32_t width, int32_t height, bool first,
                                    bool previousVisible, bool nextVisible);

class CSplitShadowMapper : public CShadowMapper {
public:
    CSplitShadowMapper();
    CSplitShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings);

    // The base's SetTarget, then the atlas mode: every split pending, none
    // visible, all splits laid out as tiles (unless fixed), the transforms.
    bool SetTarget(S_TEXTURE* texture, const S_TEXTURE* companion) override;
    bool SetTargetSlice(S_TEXTURE*, int32_t) override { return false; }
    // One texture per split (device textures, each held).
    bool SetSplitTargets(CTextureObject* const* targets, CTextureObject* const* companions, uint32_t count);
    // Each split's fitter over its slice of view depth; the splits whose
    // region exists are enabled.
    void FitBounds() override;
    // Each enabled split's view, the fade vectors, the visible splits and
    // (when they changed) the layout.
    void UpdateViews() override;
    ShadowObjectTest GetCasterTest(int32_t kind, S_FRAME_WORD_BUFFER* frame, uint32_t objectCount) override;
    ShadowObjectTest GetReceiverTest(int32_t kind) override;
    // Split s: false when both masks are 0, s is not below the split count,
    // the split has no target or no render context is current.
    bool BeginView(CGraphicsDevice* device, uint32_t split) override;
    void EndView(CGraphicsDevice* device) override;
    // Parallel lights only: every fitter and the masks emptied.
    bool ResetBounds() override;
    void ApplyReceiverConstants(CShader* shader) override;
    void WriteSplitReceiverParameters(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings);
    // Split i's view-projection, or the default matrix (zero but element
    // (3, 3)) for a split other than 0 that is not visible. The one slot
    // this mapper adds to the family's: the receivers take their split
    // matrices through it.
    virtual Math::Matrix44 GetSplitView(uint32_t i) const;

    // 1 to 4 splits; false otherwise.
    bool SetSplitCount(uint32_t count);
    uint32_t GetSplitCount() const { return m_splitCount; }
    void SetSplitDistance(uint32_t i, float distance)
    {
        if (i < kMaxShadowSplits)
            m_splits[i] = distance;
    }
    // The tiles of n splits: in separate mode each split its own texture's
    // inner rectangle, in the atlas the grid of n tiles for the visible
    // splits (`visibleMask`) in order, (0, 0, 1, 1) for the others.
    void LayoutTiles(uint32_t visibleMask);
    void UpdateUvTransforms();
    void SetFixedLayout(bool fixed) { m_fixedLayout = fixed; }
    void SetOnePush(bool onePush) { m_onePush = onePush; }
    void SetHalfTexelOffsets(bool half) { m_noHalfTexel = !half; }
    void AccumulateVisible(uint32_t mask) { m_visibleAccumulator |= mask; }
    void SetSplitViewProjection(uint32_t i, const Math::Matrix44& m) { m_splitViews[i % kMaxShadowSplits] = m; }
    const S_SHADOW_RECT& GetTileRect(uint32_t i) const { return m_rects[i % kMaxShadowSplits]; }
    const Math::Vector4& GetUvTransform(uint32_t i) const { return m_uvTransforms[i % kMaxShadowSplits]; }
    const S_CASCADE_SELECTION& GetFadeVectors() const { return m_fade; }
    bool SeparateTextures() const { return m_separate; }
    int32_t GetCurrentSplit() const { return m_currentSplit; }
    uint32_t GetEnabledMask() const { return m_enabledMask; }
    CLSPShadowParams& Params() { return m_params; }
    CLSPShadowFitter& Fitter(uint32_t i) { return m_fitters[i % kMaxShadowSplits]; }

private:
    void Init();
    void EnterTargetMode(bool separate);
    uint32_t AllSplits() const { return (1u << m_splitCount) - 1u; }
    // Runs `step` with the view's near and far set to split i's slice.
    template <class Step>
    void WithSlice(uint32_t i, Step step);
    uint32_t BoxCaster(const Math::Matrix44& box);
    uint32_t HullCaster(const Math::Matrix44& box, bool weighted);
    static uint32_t BoxCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t HullCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t WeightedHullCasterTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t BoxReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);
    static uint32_t HullReceiverTest(CShadowMapper* mapper, const Math::Matrix44& box);

    Math::Matrix44 m_splitViews[kMaxShadowSplits] = {};
    S_CASCADE_SELECTION m_fade{};
    Math::Vector4 m_uvTransforms[kMaxShadowSplits] = {};
    // What the receivers' array rows are bound to.
    Math::Vector4 m_texelSizes[kMaxShadowSplits] = {};
    Math::Vector4 m_filterOffsets[kMaxShadowSplits] = {};
    Math::Vector4 m_sentUvTransforms[kMaxShadowSplits] = {};
    Math::Vector4 m_splitFilterRows[3 * kMaxShadowSplits] = {};
    Math::Vector4 m_sentDepthRows[2 * kMaxShadowSplits] = {};
    CLSPShadowParams m_params;
    CLSPShadowFitter m_fitters[kMaxShadowSplits];
    float m_splits[kMaxShadowSplits] = {};
    uint32_t m_splitCount = 2;
    uint32_t m_enabledMask = 0;
    uint32_t m_visibleAccumulator = 0;
    S_SHADOW_RECT m_rects[kMaxShadowSplits] = {};
    bool m_onePush = false;
    bool m_noHalfTexel = true;
    int16_t m_currentSplit = -1;
    bool m_separate = false;
    bool m_fixedLayout = false;
};

}  // namespace qmgl
