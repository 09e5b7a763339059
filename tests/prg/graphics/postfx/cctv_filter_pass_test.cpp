// The CCTV filter: its noise texels from the shared random state, its
// starting vectors, and the states and targets of its four passes.
#include "graphics/postfx/cctv_filter_pass.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/frame/render_frame.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmx/math/lcg.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"

namespace {

using Graphics::CCTVFilterPass;
using Graphics::Renderer;

TEST(CctvFilterPass, NoiseTexelOfAStep)
{
    struct Case {
        uint32_t value;  // state >> 16
        uint16_t texel;
    };
    const Case cases[] = {{0, 0},         {1, 1},         {32768, 32768}, {65407, 65407},
                          {65408, 65409}, {65500, 65501}, {65534, 65535}, {65535, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Graphics::CctvNoiseTexel(c.value << 16), c.texel) << c.value;
        EXPECT_EQ(Graphics::CctvNoiseTexel((c.value << 16) | 0xFFFFu), c.texel) << "low bits do not count";
    }
}

TEST(CctvFilterPass, TheNoiseTextureStepsTheSharedStateFromItsSeed)
{
    testsupport::DeviceCreationRig rig;
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    ASSERT_TRUE(renderer.CanDraw());
    ASSERT_NE(renderer.GetCctvFilterPass(), nullptr);
    qmx::math::SetRandomSeed(1234);
    {
        CCTVFilterPass pass(&renderer);
        qmgl::CTexture* noise = pass.GetNoiseTexture();
        ASSERT_NE(noise, nullptr);
        EXPECT_EQ(noise->Record().width, Graphics::kCctvNoiseTexels);
        EXPECT_EQ(noise->Record().height, 1);
        EXPECT_EQ(noise->Record().EngineFormat(), 23);
        EXPECT_EQ(noise->Record().sampler0 & 0xFC0Fu, 0u) << "no filter, u and v wrap";
        uint8_t* bytes = nullptr;
        ASSERT_GT(noise->LockSurface(&bytes, 0, 0), 0u);
        ASSERT_NE(bytes, nullptr);
        qmx::math::Lcg expected;
        expected.state = 1234;
        int32_t wrapped = 0;
        for (int32_t i = 0; i < Graphics::kCctvNoiseTexels; ++i) {
            const uint32_t value = expected.Next();
            uint16_t texel = 0;
            std::memcpy(&texel, bytes + 2 * i, 2);
            const uint16_t want = value < 65408 ? static_cast<uint16_t>(value) : static_cast<uint16_t>(value + 1);
            wrapped += value >= 65408 ? 1 : 0;
            ASSERT_EQ(texel, want) << "texel " << i;
        }
        noise->UnlockSurface(0);
        EXPECT_EQ(qmx::math::GetRandomSeed(), expected.state) << "one step per texel";
        (void)wrapped;

        EXPECT_EQ(pass.GetVector(1).y, 1.0f);
        EXPECT_EQ(pass.GetVector(5).x, 0.75f);
        EXPECT_EQ(pass.GetVector(5).z, 7.0f);
        pass.SetVectors12(Math::Vector4{1, 2, 3, 4}, Math::Vector4{5, 6, 7, 8});
        pass.SetVector(6, Math::Vector4{9, 9, 9, 9});
        EXPECT_EQ(pass.GetVector(1).w, 4.0f);
        EXPECT_EQ(pass.GetVector(2).x, 5.0f);
    }
}

TEST(CctvFilterPass, DrawSwitchesStatesOffAndVisitsFourTargets)
{
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig rig;
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    ASSERT_TRUE(renderer.CanDraw());
    Graphics::RenderFrame frame;
    frame.Reset();
    qmgl::CGraphicsDevice* device = renderer.GetDevice();
    renderer.RestoreOutputTargets();
    Graphics::SetAlphaTest(device, true);
    Graphics::SetDepthTest(device, true);
    Graphics::SetDepthWrite(device, true);
    Graphics::SetTargetBlendEnable(device, 0, true);
    const int32_t top = device->GetTargetStackTop();
    const uint32_t* from = device->GetWritePosition();
    renderer.GetCctvFilterPass()->Draw(&renderer, &frame);
    int32_t pushes = 0, pops = 0;
    for (const auto& c : testsupport::DecodeDisplayList(from, device->GetWritePosition())) {
        pushes += c.opcode == qmgl::DL_PUSH_TARGETS ? 1 : 0;
        pops += c.opcode == qmgl::DL_POP_TARGETS ? 1 : 0;
    }
    EXPECT_EQ(pushes, Graphics::kCctvPassCount);
    EXPECT_EQ(pops, Graphics::kCctvPassCount);
    EXPECT_EQ(device->GetTargetStackTop(), top);
    EXPECT_FALSE(device->IsAlphaTestEnabled());
    EXPECT_FALSE(device->IsDepthTestEnabled());
    EXPECT_FALSE(device->IsDepthWriteEnabled());
    EXPECT_FALSE(device->IsBlendEnabled(0));
    EXPECT_EQ(renderer.GetCctvFilterPass()->GetDrawnPasses(), 0) << "no shader in the frame: nothing shaded";
    renderer.EndFrame();
}

}  // namespace
