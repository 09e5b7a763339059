// Graphics::ScreenTargets: the one set of screen-size render targets every
// pass of the renderer draws into or reads from (scene, G-buffer, shadow,
// water, effect, blur, light-cull and translucency targets). W x H is the
// output size; the half and quarter targets are W/2 x H/2 and W/4 x H/4,
// truncated. The main depth-stencil target is the device's own and is not
// held here.
//
// Thread rules: render thread only; built with the renderer and rebuilt by
// its Resize between frames.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
class CTexture;
}  // namespace qmgl

namespace Graphics {

// The targets in the order they are created.
enum ScreenTargetId : int32_t {
    kHalfTarget0,
    kHalfTarget1,
    kHalfTarget2,
    kDepthCopy,
    kStencilCopy,
    kHdrSceneTarget,
    kLdrSceneTarget,
    kSecondSceneTarget,
    kShadowColour0,
    kShadowColour1,
    kShadowDepth0,
    kShadowDepth1,
    kGBuffer0,
    kGBuffer1,
    kGBuffer2,
    kSecondDepthCopy,
    kScreenTarget,
    kReflectionDepth,
    kReflectionColour,
    kRefractionDepth,
    kRefractionColour,
    kRippleTarget,
    kEffectSource,
    kShrinkBuffer0,
    kShrinkBuffer1,
    kTranslucentBuffer0,
    kTranslucentBuffer1,
    kGhostMask0,
    kGhostMask1,
    kGhostMask2,
    kQuarterTarget0,
    kQuarterTarget1,
    kDepthReduction,
    kMirrorColour,
    kMirrorDepth,
    kTranslucencyTarget0,
    kTranslucencyTarget1,
    kContactShadowDepth,
    kContactShadowTarget,
    kContactShadowBlur0,
    kContactShadowBlur1,
    kBlurTarget0,
    kBlurTarget1,
    kBlurTarget2,
    kEffectDepthCopy,
    kLayoutEffectTarget0,
    kLayoutEffectTarget1,
    kLightCullReduction0,
    kLightCullReduction1,
    kLightCullTarget0,
    kLightCullTarget1,
    kScreenTargetCount,
};

// The quality every caller asks for; quality 1 makes the shadow, ripple,
// mirror and translucency targets three times as large.
constexpr int32_t kScreenTargetQuality = 0;

class ScreenTargets {
public:
    ScreenTargets() = default;
    ~ScreenTargets() { Release(); }
    ScreenTargets(const ScreenTargets&) = delete;
    ScreenTargets& operator=(const ScreenTargets&) = delete;

    // Creates every target for the output size (truncated from the floats)
    // on the device; each creation replaces its entry and releases what the
    // entry held. A target that cannot be made leaves its entry null.
    void Create(qmgl::CGraphicsDevice* device, int32_t colourFormat, float width, float height,
                int32_t quality);
    // Releases every target; the entries become null.
    void Release();

    qmgl::CTexture* Get(ScreenTargetId id) const
    {
        return id >= 0 && id < kScreenTargetCount ? m_targets[id] : nullptr;
    }
    // The width and height the targets were made for.
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    qmgl::CTexture* m_targets[kScreenTargetCount] = {};
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// What one entry is made of, for the table the set is built from: the size
// it takes for an output size and quality, its format and its second view.
struct ScreenTargetShape {
    int32_t width;
    int32_t height;
    int32_t format;
    bool secondView;
};
ScreenTargetShape GetScreenTargetShape(ScreenTargetId id, int32_t colourFormat, int32_t width,
                                       int32_t height, int32_t quality);
// The sampler word an entry's texture ends with, from the word it was made with.
uint16_t ApplyScreenTargetSampler(ScreenTargetId id, uint16_t sampler);

}  // namespace Graphics
