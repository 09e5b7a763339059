// The layout's blur pass over the mip-chain blur: the order of its passes
// on the device, and what a refused Begin leaves behind.
#include "qmgl/scl/shader/layout_blur_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../shader/shader_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/classes/pass_state_override.h"

namespace {

using namespace qmgl;
using scl::LayoutBlurResult;

struct BlurPassRig {
    shadertest::ShaderRig rig;
    CMipChainBlurShader* shader = nullptr;
    CTexture* screen = nullptr;
    CTexture* chain = nullptr;
    CTexture* intermediate = nullptr;
    CCamera camera;

    explicit BlurPassRig(int32_t chainLevels)
    {
        EXPECT_NE(rig.Load(shadertest::MipChainBlurSpec(1, 7)), nullptr);
        shader = rig.Make<CMipChainBlurShader>(GetMipChainBlurParameterTable());
        CGraphicsDevice* device = rig.Device();
        screen = device->CreateRenderTarget(256, 256, 1, 0, 0, false);
        chain = device->CreateRenderTarget(256, 256, chainLevels, 0, 0, false);
        intermediate = device->CreateRenderTarget(256, 256, 1, 0, 0, false);
        CRenderTarget* target = screen->GetRenderTarget(0);
        EXPECT_TRUE(device->PushRenderTargets(&target, 1, true, 0, 0));
        camera.SetFieldOfView(1.0f);
        camera.SetAspect(1.5f);
    }
    ~BlurPassRig()
    {
        rig.Device()->PopRenderTargets(1);
        shader->ReleaseReference();
        for (CTexture* texture : {screen, chain, intermediate})
            texture->ReleaseReference();
    }
    scl::S_LAYOUT_BLUR_CHAIN Chain() { return scl::S_LAYOUT_BLUR_CHAIN{shader, chain, intermediate}; }
};

struct CachedStates {
    uint64_t blend;
    bool alphaTest;
    uint64_t depthStencil;
    uint32_t cull;
    S_VIEWPORT viewport;
};

CachedStates ReadStates(CGraphicsDevice* device)
{
    return CachedStates{device->GetBlendKey(), device->IsAlphaTestEnabled(), device->GetDepthStencilKey(),
                        device->GetCullMode(), device->GetViewport(0)};
}

TEST(LayoutBlurPass, FiveLevelsGiveEightPassesEachOneDrawInsideItsTarget)
{
    BlurPassRig blur(5);
    CGraphicsDevice* device = blur.rig.Device();
    RecordStateSwitch(device, DL_SET_CULL_MODE, 2u);
    const CachedStates before = ReadStates(device);
    blur.rig.recorded.Take();

    EXPECT_EQ(scl::RunLayoutBlurPass(device, blur.Chain(), blur.camera, 12, 250.0f), LayoutBlurResult::kDrawn);
    EXPECT_EQ(blur.shader->GetLevelCount(), 5u);
    EXPECT_EQ(blur.shader->GetTapCount(), 7) << "taps clamped to 7";
    EXPECT_EQ(GetStateWord(*blur.shader, false, 0), 1) << "mode 1";

    int32_t draws = 0;
    int32_t depth = 0;
    for (const testsupport::DecodedCommand& command : blur.rig.recorded.Take()) {
        if (command.opcode == DL_PUSH_TARGETS) {
            ++depth;
        } else if (command.opcode == DL_POP_TARGETS) {
            --depth;
        } else if (command.opcode == DL_DRAW) {
            ++draws;
            EXPECT_EQ(command.argument, 3u) << "draw " << draws;
            ASSERT_EQ(command.payload.size(), 2u);
            EXPECT_EQ(command.payload[0], 0u);
            EXPECT_EQ(command.payload[1], 3u);
            EXPECT_EQ(depth, 1) << "each draw inside its pass's pushed target";
        }
    }
    EXPECT_EQ(draws, 8);
    EXPECT_EQ(depth, 0) << "every push popped";

    // The spread was clamped to 100: tap 1 of a 256-wide chain.
    EXPECT_NEAR(blur.shader->GetWeights()[1].x / blur.shader->GetWeights()[0].x, std::exp(-0.5f / 100.0f), 1e-5f);
    const CachedStates after = ReadStates(device);
    EXPECT_EQ(after.blend, before.blend);
    EXPECT_EQ(after.alphaTest, before.alphaTest);
    EXPECT_EQ(after.depthStencil, before.depthStencil);
    EXPECT_EQ(after.cull, before.cull);
    EXPECT_EQ(after.viewport.width, before.viewport.width);
    EXPECT_EQ(after.viewport.height, before.viewport.height);
}

TEST(LayoutBlurPass, ARefusedBeginIsSkippedWithoutDrawing)
{
    BlurPassRig blur(1);  // one level and no starting image: nothing to fill
    blur.rig.recorded.Take();
    EXPECT_EQ(scl::RunLayoutBlurPass(blur.rig.Device(), blur.Chain(), blur.camera, 0, -5.0f),
              LayoutBlurResult::kSkipped);
    EXPECT_EQ(GetStateWord(*blur.shader, true, 1), 1) << "taps clamped to 1";
    for (const testsupport::DecodedCommand& command : blur.rig.recorded.Take())
        EXPECT_NE(command.opcode, static_cast<uint32_t>(DL_DRAW));
    scl::S_LAYOUT_BLUR_CHAIN none = blur.Chain();
    none.shader = nullptr;
    EXPECT_EQ(scl::RunLayoutBlurPass(blur.rig.Device(), none, blur.camera, 3, 5.0f), LayoutBlurResult::kNoChain);
}

// The screen is copied into level 0 whole, or only the part a rectangle
// names (into the same part of the level).
TEST(LayoutBlurPass, TheCopyTakesTheWholeScreenOrTheRectangleGiven)
{
    BlurPassRig blur(3);
    CGraphicsDevice* device = blur.rig.Device();
    const int32_t rect[4] = {10, 20, 110, 70};
    for (const int32_t* part : {static_cast<const int32_t*>(nullptr), rect}) {
        blur.rig.recorded.Take();
        EXPECT_EQ(scl::RunLayoutBlurPass(device, blur.Chain(), blur.camera, 3, 5.0f, part), LayoutBlurResult::kDrawn);
        std::vector<uint32_t> copied;
        for (const testsupport::DecodedCommand& command : blur.rig.recorded.Take())
            if (command.opcode == DL_BLIT && copied.empty())
                copied.assign(command.payload.begin(), command.payload.begin() + 8);
        const std::vector<uint32_t> whole{0, 0, 256, 256, 0, 0, 256, 256};
        const std::vector<uint32_t> named{10, 20, 110, 70, 10, 20, 110, 70};
        EXPECT_EQ(copied, part == nullptr ? whole : named);
    }
}

}  // namespace
