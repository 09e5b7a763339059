// The game's two shadow mappers over the engine's:
//
// Graphics::Tarq5ShadowMapper: the plain mapper of the terrain, the
// flashlight and the frame's depth-only views. It adds a keep-depth flag
// (on after construction) and its own end of a slice: the target set is
// popped with the game's flags (see EndPopFlags).
//
// Graphics::Tarq5CascadeShadowMapper: the parallel-light mapper of the light
// areas. It adds a per-caster clip switch (on after construction) and a
// receiver box: with the switch on every caster is clipped against the
// active cascades, with it off every caster goes to all cascades and the
// receiver box is clipped instead when the caster fit finishes. Around each
// cascade's drawing it sets the alpha test from the mapper's threshold
// unless the target is a depth target (whose caster state does that).
//
// Both live in one block with their settings set behind them. The frame's
// mappers come from the frame record's allocator, which never frees singly:
// they are released through their targets and the block goes with the
// frame. Render thread, except creation on the update side.
#pragma once
#include <cstdint>

#include "qmgl/shader/shadow/cascade_shadow_mapper.h"
#include "qmgl/shader/shadow/shadow_mapper.h"

namespace qmgl {
class CGraphicsDevice;
class CRenderTarget;
class IMemoryAllocator;
}  // namespace qmgl

namespace Graphics {

// Allocation tag category of shadow mappers.
constexpr int32_t kShadowMapperTagCategory = 6;
// The flags word of the pop that keeps the depth target bound.
constexpr uint32_t kPopKeepDepth = 0x40000000u;
// What the plain caster test of the cascade mapper answers with the clip
// switch off: every cascade.
constexpr uint32_t kAllCascadesResult = 63;

class Tarq5ShadowMapper final : public qmgl::CShadowMapper {
public:
    // A mapper with one reference in a zero-filled block from `allocator`
    // (the engine's default allocator when null), tag {6, 0}, its settings
    // set initialised from the engine's default shadow-mapper settings.
    // Null when the block cannot be had.
    static Tarq5ShadowMapper* Create(qmgl::IMemoryAllocator* allocator);
    // A depth-only view of a pass: Create with the keep-depth flag off.
    static Tarq5ShadowMapper* CreateDepthView(qmgl::IMemoryAllocator* allocator);

    Tarq5ShadowMapper(qmgl::IMemoryAllocator* allocator, qmgl::CShaderParameterSet* settings);
    ~Tarq5ShadowMapper() override;

    // The engine's end of a slice (view-projection, write masks, depth bias,
    // alpha test and scissor restored), then the pop with EndPopFlags.
    void EndView(qmgl::CGraphicsDevice* device) override;

    // A device depth-stencil target (the main one) drawn into instead of a
    // texture record: the slice pushes it alone, uncleared, and draws with
    // the view camera's view-projection. The mapper takes no reference;
    // null goes back to the texture targets. SetTarget clears it too.
    void SetDepthStencilTarget(qmgl::CRenderTarget* target);
    qmgl::CRenderTarget* GetDepthStencilTarget() const { return m_depthStencil; }
    bool SetTarget(qmgl::S_TEXTURE* texture, const qmgl::S_TEXTURE* companion) override;
    bool BeginView(qmgl::CGraphicsDevice* device, uint32_t slice) override;

    // The light view-projection the slices are drawn with, in place of the
    // fit's (the flashlight's map is drawn and sampled with its own).
    void SetLightMatrix(const Math::Matrix44& matrix) { m_outputMatrix = matrix; }

    void SetKeepDepth(bool keep) { m_keepDepth = keep; }
    bool GetKeepDepth() const { return m_keepDepth; }

    // The pop flags of the end of a slice for `colourTargets` bound colour
    // targets: with a colour map (no depth target) the low min(n + 1, 8)
    // bits; with a depth target the low min(n, 8) bits, plus kPopKeepDepth
    // when the depth is kept.
    static uint32_t EndPopFlags(uint32_t colourTargets, bool depthTarget, bool keepDepth);

    // Mappers alive in the process.
    static int32_t GetLiveCount();

    // A hand light's shadow constants a, b, c, d: the bias row ("sbias")
    // becomes (c / 2, b, its z, a), x and y negated while mirrored (only a
    // changed row is marked changed); slope bias c, minimum constant bias
    // b, world bias -1 (no automatic bias) and light size d.
    void SetHandLightShadow(float a, float b, float c, float d);
    // The bias row as the settings hold it (zeros without one).
    Math::Vector4 GetBiasRow() const { return SettingsRow(BiasRow()); }
    void SetMirrored(bool mirrored) { m_mirrored = mirrored; }
    bool IsMirrored() const { return m_mirrored; }

private:
    qmgl::CRenderTarget* m_depthStencil = nullptr;
    bool m_keepDepth = true;
    bool m_mirrored = false;
};

class Tarq5CascadeShadowMapper final : public qmgl::CCascadeShadowMapper {
public:
    // As Tarq5ShadowMapper::Create; null without a block.
    static Tarq5CascadeShadowMapper* Create(qmgl::IMemoryAllocator* allocator);

    Tarq5CascadeShadowMapper(qmgl::IMemoryAllocator* allocator, qmgl::CShaderParameterSet* settings);

    // The receiver box (two corners) the environment hands over.
    void SetReceiverBox(const Math::Vector4& minimum, const Math::Vector4& maximum);
    const Math::Vector4& GetReceiverBoxMin() const { return m_receiverBox[0]; }
    const Math::Vector4& GetReceiverBoxMax() const { return m_receiverBox[1]; }
    void SetClipPerCaster(bool clip) { m_clipPerCaster = clip; }
    bool GetClipPerCaster() const { return m_clipPerCaster; }

    // The light code's cascade word: bit 31 asks for a new layout, bits
    // below the cascade count are the active cascades.
    void SetCascadeMask(uint32_t mask) { m_cascadeMask = mask; }
    uint32_t GetCascadeMask() const { return m_cascadeMask; }
    uint32_t GetActiveCascades() const;
    // The cascades any clip touched since the last ResetBounds.
    uint32_t GetUsedCascades() const { return m_usedMask; }

    // Cascade i's window in its own clip space (x and y limits) and far
    // depth; (-1, -1, 1, 1) and 1 until set.
    void SetCascadeWindow(uint32_t i, const Math::Vector4& window, float farDepth);
    // What the clips collected for cascade i: the receiver limits (x, y,
    // depth, w) and the depth value of the last box that reached it.
    struct CascadeReceiver {
        Math::Vector4 window{-1.0f, -1.0f, 1.0f, 1.0f};
        float farDepth = 1.0f;
        Math::Vector4 minimum;
        Math::Vector4 maximum;
        float depth = 0.0f;
        bool touched = false;
    };
    const CascadeReceiver& GetCascadeReceiver(uint32_t i) const { return m_cascades[i % qmgl::kMaxShadowCascades]; }

    // Clips the oriented box (rows: three half axes, then the centre) against
    // every active cascade: a cascade whose space the box reaches nearer
    // than its far depth and inside its window grows its receiver limits by
    // the box and sets its bit in the answer, which also joins the used mask.
    // A reached cascade whose fit took a receiver bound also widens that
    // fit by the box (the caster part of its projection).
    uint32_t ClipToCascades(const Math::Matrix44& box);

    // The settings the light code gives the cascade fit.
    void SetStartDistance(float distance) { m_startDistance = distance; }
    float GetStartDistance() const { return m_startDistance; }
    // Bound by texels: the base's parallel-light option, which every
    // cascade's fit takes as its texel snapping.
    void SetBoundByTexels(bool bound) { m_parallelFit.stabilise = bound ? 1u : 0u; }
    bool GetBoundByTexels() const { return m_parallelFit.stabilise != 0; }
    void SetWholeSceneCasters(bool whole) { m_wholeSceneCasters = whole; }
    bool GetWholeSceneCasters() const { return m_wholeSceneCasters; }
    void SetCasterBounds(const Math::Vector4& maximum, const Math::Vector4& minimum);
    bool HasCasterBounds() const { return m_hasCasterBounds; }
    const Math::Vector4& GetCasterBoundsMax() const { return m_casterBounds[0]; }
    const Math::Vector4& GetCasterBoundsMin() const { return m_casterBounds[1]; }

    // The finish of the caster fit: with the clip switch off the receiver
    // box is clipped first; then the base's views.
    void UpdateViews() override;
    // For parallel lights and a caster count: the clip test while a cascade
    // is active, else the fit is finished at once and there is no test. The
    // clip test works in the cascades' spaces as the receiver bounds have
    // just fitted them (see PreviewCascadeSpaces).
    qmgl::ShadowObjectTest GetCasterTest(int32_t kind, qmgl::S_FRAME_WORD_BUFFER* frame,
                                         uint32_t objectCount) override;
    // Every cascade whose slice took a receiver bound since ResetBounds gets
    // the view-projection its fit gives so far (on a copy: the fit itself is
    // finished later); the others keep theirs.
    void PreviewCascadeSpaces();
    bool ResetBounds() override;
    // The alpha test from the settings' threshold around the base's slice
    // (not for a depth target, whose caster state sets it).
    bool BeginView(qmgl::CGraphicsDevice* device, uint32_t cascade) override;
    void EndView(qmgl::CGraphicsDevice* device) override;

private:
    static uint32_t CasterTest(qmgl::CShadowMapper* mapper, const Math::Matrix44& box);
    float AlphaThreshold() const;

    CascadeReceiver m_cascades[qmgl::kMaxShadowCascades];
    Math::Vector4 m_receiverBox[2] = {};
    Math::Vector4 m_casterBounds[2] = {};
    uint32_t m_cascadeMask = 0;
    uint32_t m_usedMask = 0;
    uint32_t m_savedAlphaFunction = 0;
    uint32_t m_savedAlphaReference = 0;
    float m_startDistance = 0.0f;
    bool m_clipPerCaster = true;
    bool m_wholeSceneCasters = true;
    bool m_hasCasterBounds = false;
    bool m_alphaSaved = false;
};

// Whether `mapper` renders with reversed depth: its view camera's
// reversed-depth flag (taken from the main camera when it is made).
bool IsReversedDepthMapper(const qmgl::CShadowMapper* mapper);

}  // namespace Graphics
