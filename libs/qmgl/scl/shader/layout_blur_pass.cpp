#include "qmgl/scl/shader/layout_blur_pass.h"

#include <algorithm>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/camera.h"

namespace qmgl::scl {

namespace {

// Every level that the texture has takes part.
constexpr uint32_t kAllBlurLevels = 0xFFFFFFFFu;
// The separable Gaussian chain.
constexpr int32_t kBlurChainMode = 1;
// One triangle that covers the output: three vertices from vertex 0.
constexpr uint32_t kBlurTriangleTopology = 3;
constexpr uint32_t kBlurTriangleVertices = 3;
// The screen drawn so far.
constexpr uint32_t kScreenTargetIndex = 0;

}  // namespace

LayoutBlurResult RunLayoutBlurPass(CGraphicsDevice* device, const S_LAYOUT_BLUR_CHAIN& chain, const CCamera& camera,
                                   int32_t taps, float strength, const int32_t* rect)
{
    CBlurShader* shader = chain.shader;
    if (device == nullptr || shader == nullptr || chain.texture == nullptr)
        return LayoutBlurResult::kNoChain;
    device->BlitToRenderTarget(kScreenTargetIndex, rect, chain.texture->GetRenderTarget(0), rect);
    shader->SetSourceTexture(chain.texture, kAllBlurLevels);
    shader->SetProjection(camera);
    shader->SetMode(kBlurChainMode);
    shader->SetTapCount(std::clamp(taps, kBlurPassMinTaps, kBlurPassMaxTaps));
    // NaN counts as no blur.
    shader->SetSpread(strength > 0.0f ? std::min(strength, kBlurPassMaxStrength) : 0.0f);
    shader->SetIntermediateTexture(chain.intermediate);
    // A refused Begin is no failure of the layout's drawing, but it is no
    // success either: the caller counts it.
    if (!shader->Begin())
        return LayoutBlurResult::kSkipped;
    const int32_t passes = shader->BeginPasses();
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (!shader->BeginPass(pass))
            continue;
        shader->ApplyParameters();
        const uint32_t draw[3] = {MakeCommand(DL_DRAW, kBlurTriangleTopology), 0, kBlurTriangleVertices};
        device->RecordDrawCommand(draw, 3);
        shader->EndPass();
    }
    shader->EndPasses();
    shader->End();
    return LayoutBlurResult::kDrawn;
}

}  // namespace qmgl::scl
