// Graphics::HDRObject: the frame's HDR post-effect object, the one way game
// state reaches the post-effect package. The update thread creates it in
// the frame record's bump allocator (it owns nothing and is never
// destroyed) and the post-effect manager's update objects store every
// effect value through the setters. On the render thread BindParameters
// writes the values and textures to the package's parameter set by name,
// publishes the functors' switches and raises the frame's capture request;
// Render runs the package and then draws the CCTV filter or the cross-fade
// and feedback overlays.
//
// Binding: every name is looked up once per frame (the cache lives in the
// object); a name the package lacks stays unfound and is looked up again
// next frame; a value whose length differs from the package's parameter is
// not written.
//
// Thread rules: setters on the update thread while the frame record is
// the update side's; BindParameters, SetCamera and Render on the render
// thread after the hand-over.
#pragma once
#include <cstdint>

#include "graphics/postfx/post_effect_object.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CPostEffectParameterSet;
class CTexture;
struct S_CAMERA;
}  // namespace qmgl

namespace System {
class PostEffectResource;
}

namespace Graphics {

// Saturation, brightness (x, y of the first vector), median and contrast
// (x, y, z of the second and third); the fourth vector is not read.
struct ColorBlock {
    Math::Vector4 saturationBrightness;
    Math::Vector4 median;
    Math::Vector4 contrast;
    Math::Vector4 unused;
};
// The colour transform of the block, for a colour given as a column vector.
// The neutral block (1, 1, median 0.5, contrast 1) gives the identity.
Math::Matrix44 BuildColorMatrix(const ColorBlock& block);
// (s, k, k (1.4 - s), k 1.414213) with k = 1 / ((1.4 - s) - (1 - s)).
Math::Vector4 VignettingVector(float strength);

struct FxaaSettings {
    int32_t nIndex = 1;          // into (0.33, 0.5, 2, 4, 8)
    int32_t sharpnessIndex = 2;  // into (2, 4, 8)
    float edgeThreshold = 0.125f;
    float edgeThresholdMin = 0.05f;
    float lumaScale = 1.0f;
    float darkness = 0.89f;
    bool enabled = true;
};
// The tables' entries; an index outside a table reads its nearest end.
float FxaaN(int32_t index);
float FxaaSharpness(int32_t index);

// The overlays' colour words: alpha byte round((1 - alpha) 255) for the
// cross fade, and bytes round(255 c[i]) for the feedback, each within 0-255.
uint32_t CrossFadeColour(float alpha);
uint32_t FeedbackColour(const Math::Vector4& colour);

constexpr uint32_t kGhostSlots = 32;
constexpr uint32_t kHdrBindingCount = 69;

// What BindParameters writes into the package's parameter set, by name: a
// value of `bytes` bytes (4-byte integers where `integer`) or, with no
// bytes, a texture.
struct HdrBinding {
    const char* name;
    uint32_t bytes;
    bool integer;
};
// The kHdrBindingCount bindings, in binding order.
const HdrBinding* GetHdrBindings();

namespace PostEffect {
// Flips every bound frame; picks the current and the last afterimage.
extern uint32_t afterimageIndex;
}  // namespace PostEffect

class HDRObject final : public PostEffectObject {
public:
    // The package is the in-game, cutscene or CCTV one; not owned.
    explicit HDRObject(System::PostEffectResource* package);

    System::PostEffectResource* GetPackage() const { return m_package; }

    // --- setters (update thread) ---
    void SetExposure(float key, float rangeMin, float rangeMax);
    void SetAdaptBaseRate(float rate);
    void SetBloom(float weight, float scale, float threshold);
    // Key, range-minimum, range-maximum offsets, adaptation-rate override
    // (used when above 0), threshold, bloom-weight and bloom-scale offsets.
    void SetFlashOffsets(const float offsets[7]);
    void SetColorMatrix(const ColorBlock& block);
    void SetDamageColorMatrix(const ColorBlock& block);
    void SetBlendColor(const Math::Vector4& colour);
    void SetBlendType(int32_t selector);
    void SetNoiseFilterParam0(const Math::Vector4& value);
    // Stores (x, y, z, w - z).
    void SetNoiseFilterParam1(const Math::Vector4& value);
    // Active when param0.x > 0.001 and param1.w > 0.
    void SetRadialBlur(const Math::Vector4& param0, const Math::Vector4& param1);
    void SetRadialBlurCenter(const Math::Vector4& centre, bool worldCentre);
    void SetVignetting(float strength);
    void SetCrossFade(bool enabled, float alpha, bool capture);
    void SetFeedbackBlur(const Math::Vector4& colour, float angle, float scale, bool active);
    void SetDepthOfField(bool enabled, float eyeToTarget, float aperture, float fov, float nearDistance,
                         float farDistance, float weightRate);
    void SetCCTV(const Math::Vector4 vectors[6], bool on);
    void SetFrameskip(int32_t count);
    // Ghost slot entries; slots outside 0-31 are ignored.
    void SetGhostAnimatedUv(uint32_t slot, const Math::Vector4& value);
    void SetGhostTextureScale(uint32_t slot, const Math::Vector4& value);
    void SetGhostNear(uint32_t slot, const Math::Vector4& value);
    void SetGhostMiddle(uint32_t slot, const Math::Vector4& value);
    void SetGhostFar(uint32_t slot, const Math::Vector4& value);
    void SetGhostScale(uint32_t slot, float scale);
    void SetHistoryReset(bool reset) { m_historyReset = reset; }
    // The options issue's way to the FXAA block.
    void SetFxaaSettings(const FxaaSettings& settings) { m_fxaa = settings; }

    // --- render thread ---
    void BindParameters(Renderer* renderer, RenderFrame* frame) override;
    void Render(Renderer* renderer, RenderFrame* frame) override;
    void SetCamera(const qmgl::S_CAMERA& camera);

    // --- what was stored or derived, for the manager and tests ---
    const Math::Matrix44& GetColorMatrix() const { return m_colorMatrix; }
    const Math::Matrix44& GetGhostProjMatrix() const { return m_ghostProj; }
    const Math::Matrix44& GetInvProjMatrix() const { return m_invProj; }
    const Math::Vector4& GetRadialBlurCenter() const { return m_radialCentre; }
    const Math::Vector4& GetVignetting() const { return m_vignetting; }
    bool IsRadialBlurActive() const { return m_radialActive; }
    bool GetHistoryReset() const { return m_historyReset; }
    // The node position cached for binding n (0-68; -1: not found).
    int32_t GetCachedPosition(uint32_t n) const { return n < kHdrBindingCount ? m_positions[n] : -1; }
    // Effective values of the last BindParameters: key, range min, range
    // max, adaptation rate, threshold, bloom weight, bloom scale.
    const float* GetEffectiveValues() const { return m_effective; }
    // What the update objects stored, as stored.
    const float* GetFlashOffsets() const { return m_flashOffsets; }
    const Math::Matrix44& GetDamageColorMatrix() const { return m_damageMatrix; }
    const Math::Vector4& GetNoiseFilterParam0() const { return m_noise0; }
    const Math::Vector4& GetNoiseFilterParam1() const { return m_noise1; }
    const Math::Vector4& GetRadialBlurParam0() const { return m_radial0; }
    const Math::Vector4& GetRadialBlurParam1() const { return m_radial1; }
    bool IsRadialBlurWorldCentre() const { return m_radialWorldCentre; }
    bool IsCrossFadeEnabled() const { return m_crossFadeEnabled; }
    float GetCrossFadeAlpha() const { return m_crossFadeAlpha; }
    bool IsCrossFadeCapture() const { return m_crossFadeCapture; }
    const Math::Vector4& GetFeedbackColour() const { return m_feedbackColour; }
    float GetFeedbackAngle() const { return m_feedbackAngle; }
    float GetFeedbackScale() const { return m_feedbackScale; }
    bool IsFeedbackActive() const { return m_feedbackActive; }
    const Math::Vector4* GetCCTV() const { return m_cctv; }
    bool IsCCTVOn() const { return m_cctvOn; }
    int32_t GetFrameskip() const { return m_frameskip; }
    const Math::Vector4& GetGhostAnimatedUv(uint32_t slot) const { return m_ghostUv[slot % kGhostSlots]; }
    const Math::Vector4& GetGhostTextureScale(uint32_t slot) const { return m_ghostTexScale[slot % kGhostSlots]; }
    const Math::Vector4& GetGhostNear(uint32_t slot) const { return m_ghostNear[slot % kGhostSlots]; }
    const Math::Vector4& GetGhostMiddle(uint32_t slot) const { return m_ghostMiddle[slot % kGhostSlots]; }
    const Math::Vector4& GetGhostFar(uint32_t slot) const { return m_ghostFar[slot % kGhostSlots]; }

private:
    // Writes binding n's bytes (as many as its record says) from `bytes`.
    void BindValue(qmgl::CPostEffectParameterSet* set, uint32_t n, const void* bytes);
    void BindTexture(qmgl::CPostEffectParameterSet* set, uint32_t n, qmgl::CTexture* texture);
    void DrawOverlays(Renderer* renderer);

    System::PostEffectResource* m_package;
    int32_t m_positions[kHdrBindingCount];
    float m_exposureKey = 0.0f;
    float m_rangeMin = 0.0f;
    float m_rangeMax = 0.0f;
    float m_adaptBaseRate = 0.0f;
    float m_threshold = 0.0f;
    float m_bloomWeight = 0.0f;
    float m_bloomScale = 0.0f;
    float m_flashOffsets[7] = {};
    float m_effective[7] = {};
    Math::Matrix44 m_colorMatrix;
    Math::Matrix44 m_damageMatrix;
    Math::Vector4 m_blendColor{};
    int32_t m_finalPassSelector = 0;
    Math::Vector4 m_noise0{};
    Math::Vector4 m_noise1{};
    Math::Vector4 m_radial0{};
    Math::Vector4 m_radial1{};
    Math::Vector4 m_radialCentre{};
    bool m_radialWorldCentre = true;
    bool m_radialActive = false;
    Math::Vector4 m_vignetting{};
    bool m_crossFadeEnabled = false;
    float m_crossFadeAlpha = 0.0f;
    bool m_crossFadeCapture = false;
    Math::Vector4 m_feedbackColour{};
    float m_feedbackAngle = 0.0f;
    float m_feedbackScale = 1.0f;
    bool m_feedbackActive = false;
    bool m_dofEnabled = false;
    float m_dof[6] = {};  // eye-to-target, aperture, fov, near, far, weight rate
    Math::Vector4 m_cctv[6] = {};
    bool m_cctvOn = false;
    int32_t m_frameskip = 0;
    Math::Vector4 m_ghostUv[kGhostSlots] = {};
    Math::Vector4 m_ghostTexScale[kGhostSlots] = {};
    Math::Vector4 m_ghostNear[kGhostSlots] = {};
    Math::Vector4 m_ghostMiddle[kGhostSlots] = {};
    Math::Vector4 m_ghostFar[kGhostSlots] = {};
    float m_ghostScale[kGhostSlots] = {};
    bool m_historyReset = false;
    FxaaSettings m_fxaa;
    Math::Matrix44 m_ghostProj{};
    Math::Matrix44 m_invProj{};
};

}  // namespace Graphics
