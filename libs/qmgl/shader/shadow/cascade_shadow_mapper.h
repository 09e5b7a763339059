// The parallel-light mapper with up to four cascades: each cascade covers
// one range of view depth and is drawn into its own tile of one shared
// atlas (or into a texture of its own). This class keeps which cascades
// are visible, lays the atlas out for them and gives each its rectangle,
// UV transform and texture matrix; the per-cascade fitting is the cascade
// fit's.
//
// Render thread only. Created like the base mapper; only Destroy frees.
#pragma once
#include <cstdint>

#include "qmgl/shader/shadow/fit/cascade_shadow_layout.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {

class CCascadeShadowMapper : public CShadowMapper {
public:
    CCascadeShadowMapper();
    CCascadeShadowMapper(IMemoryAllocator* allocator, CShaderParameterSet* settings);

    // The base's SetTarget, then the atlas mode: every cascade dirty (with
    // the relayout bit), none visible, the atlas laid out for all cascades
    // unless the layout is fixed, and the UV transforms.
    bool SetTarget(S_TEXTURE* texture, const S_TEXTURE* companion) override;
    // Array layers are not drawn into by cascades.
    bool SetTargetSlice(S_TEXTURE* texture, int32_t slice) override;
    bool SetTargetSliceKeepViews(S_TEXTURE* texture, int32_t slice) override;
    // The cascade fit over the stored caster list (each cascade between its
    // split distances); the cascades that found casters become visible.
    void FitBounds() override;
    // Each cascade's view-projection and depth parameters, the selection
    // record, then the layout step.
    void UpdateViews() override;
    // Far distance of cascade i.
    void SetSplitDistance(uint32_t i, float distance)
    {
        if (i < kMaxShadowCascades)
            m_fit.splits[i] = distance;
    }
    CCascadeShadowFit& CascadeFit() { return m_fit; }
    const S_CASCADE_SELECTION& GetSelection() const { return m_selection; }
    // For an owner that fits the cascades itself.
    void SetSelection(const S_CASCADE_SELECTION& selection) { m_selection = selection; }
    // Empties the cascades' collection for parallel lights; false otherwise.
    bool ResetBounds() override;
    // One texture per cascade: the base's checks, then every cascade its own
    // texture's inner rectangle.
    bool SetCascadeTargets(S_TEXTURE* const* targets, const S_TEXTURE* const* companions, uint32_t count);
    // The same on device textures (each held), so that every cascade is
    // drawn into its own texture.
    bool SetCascadeTargetTextures(CTextureObject* const* targets, CTextureObject* const* companions, uint32_t count);

    // 1 to 4 cascades; the slice count follows. False otherwise.
    bool SetCascadeCount(uint32_t count);
    uint32_t GetCascadeCount() const { return m_cascadeCount; }
    // The cascades the caster tests accepted an object for this frame.
    void AccumulateVisible(uint32_t mask) { m_visibleAccumulator |= mask; }
    // The layout step of the projection update: the visible mask becomes the
    // accumulated one, and unless the layout is fixed the atlas is laid out
    // again for the visible cascades when that set changed since they were
    // last drawn. True when it laid out.
    bool UpdateLayout();
    // Lays out for the current visible mask without touching it.
    void Relayout();

    void SetFixedLayout(bool fixed) { m_fixedLayout = fixed; }
    // Only with a fixed layout: the owner's rectangle of cascade i.
    void SetCascadeRect(uint32_t i, const S_SHADOW_RECT& rect);
    void SetHalfTexelOffsets(bool half) { m_noHalfTexel = !half; }
    const S_SHADOW_RECT& GetCascadeRect(uint32_t i) const { return m_rects[i % kMaxShadowCascades]; }
    const Math::Vector4& GetUvTransform(uint32_t i) const { return m_uvTransforms[i % kMaxShadowCascades]; }
    bool OneTexturePerCascade() const { return m_oneTexturePerCascade; }

    void SetCascadeViewProjection(uint32_t i, const Math::Matrix44& matrix)
    {
        m_cascadeMatrices[i % kMaxShadowCascades] = matrix;
    }
    // Cascade i's view-projection; a cascade other than 0 that is not visible
    // while another is gets the fixed matrix (zero, element (3, 3) = 1), so
    // its receivers never find themselves in it.
    Math::Matrix44 GetCascadeMatrix(uint32_t i) const;

    // Records cascade f (cascade_shadow_mapper_slices.cpp): the targets are
    // pushed per cascade, or once before cascade 0 and popped after the last
    // with the one-push flag; the atlas is cleared once at cascade 0 when
    // any cascade is dirty (a texture per cascade: each when it is dirty);
    // a drawn cascade gets the caster state with its own automatic bias,
    // its tile with the border as viewport, its rectangle as scissor and its
    // matrix. False when the cascade is not drawn or there is no device.
    bool BeginView(CGraphicsDevice* device, uint32_t cascade) override;
    void EndView(CGraphicsDevice* device) override;
    // The receivers' constants of every cascade (shadow_receiver_parameters.cpp).
    void ApplyReceiverConstants(CShader* shader) override;
    // Into `context`'s rows, each written only when it changed: the map size
    // rows (per cascade with a texture each), the cascades' texture matrices
    // and their view-space twins, the selection rows (the second only for
    // shaders sampling more than two cascades), the UV transforms, and by
    // the filter mode the cascades' depth or filter rows.
    void WriteCascadeReceiverParameters(CRenderContext* context, const S_SHADOW_RECEIVER_SETTINGS* settings);
    const Math::Vector4* GetCascadeFilterRows() const { return m_cascadeFilterRows; }
    void SetOnePush(bool onePush) { m_onePush = onePush; }
    int32_t GetLastBegunCascade() const { return m_lastCascade; }

    // Bit 31 of the dirty mask: the next layout step must lay out.
    static constexpr uint32_t kRelayoutBit = 0x80000000u;

private:
    void ResetCascades();
    // Every cascade takes the owner's texel-snapping choice, the option flag
    // of the base's parallel-light fit, before each fitting step.
    void CopyTexelSnapping();
    // After a new target: all cascades dirty with the relayout bit, none
    // visible, laid out for all (unless fixed), and the UV transforms.
    void EnterTargetMode(bool oneTexturePerCascade);
    void LayOut(uint32_t visibleMask);
    void UpdateUvTransforms();
    uint32_t AllCascades() const { return (1u << m_cascadeCount) - 1u; }

    CCascadeShadowFit m_fit;
    S_CASCADE_SELECTION m_selection{};
    CShadowDepthParams m_cascadeDepths[kMaxShadowCascades] = {};
    uint32_t m_cascadeCount = 2;
    uint32_t m_visibleAccumulator = 0;
    Math::Matrix44 m_cascadeMatrices[kMaxShadowCascades] = {};
    S_SHADOW_RECT m_rects[kMaxShadowCascades] = {};
    Math::Vector4 m_uvTransforms[kMaxShadowCascades] = {};
    // What the receivers' array rows are bound to: per-texture sizes and
    // filter offsets, the UV transforms as last sent, and the filter rows
    // (two sampling axes per cascade, then the light axes of mode 8).
    Math::Vector4 m_texelSizes[kMaxShadowCascades] = {};
    Math::Vector4 m_filterOffsets[kMaxShadowCascades] = {};
    Math::Vector4 m_sentUvTransforms[kMaxShadowCascades] = {};
    Math::Vector4 m_cascadeFilterRows[3 * kMaxShadowCascades] = {};
    Math::Vector4 m_sentDepthRows[2 * kMaxShadowCascades] = {};
    bool m_noHalfTexel = true;
    bool m_oneTexturePerCascade = false;
    bool m_fixedLayout = false;
    bool m_onePush = false;
    int16_t m_lastCascade = -1;
};

}  // namespace qmgl
