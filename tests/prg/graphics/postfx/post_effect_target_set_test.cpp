// The post effects' target set over the renderer's screen targets: sizes,
// formats and sampler words at several screen sizes, the rebuild after a
// resize, targets the device refuses, and the renderer's full-screen copy.
#include "graphics/postfx/post_effect_target_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/postfx/post_effect_switches.h"
#include "graphics/frame/render_state.h"
#include "graphics/renderer.h"
#include "host/gpu/call.h"
#include "host/gpu/failure_injector.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"

namespace {

using Graphics::Renderer;
using testsupport::DeviceCreationRig;
namespace PostEffect = Graphics::PostEffect;

struct Shape {
    int32_t width;
    int32_t height;
    int32_t format;
    uint16_t sampler;
};

Shape ShapeOf(const qmgl::CTexture* texture)
{
    if (texture == nullptr)
        return {-1, -1, -1, 0};
    return {texture->Record().width, texture->Record().height, texture->Record().EngineFormat(),
            texture->Record().sampler0};
}

// Sampler words: clamp (u, v code 1) with filter 5, clamp with filter 0,
// clamp alone on the default word, wrap on the default word.
constexpr uint16_t kClampFilter5 = 0x1415;
constexpr uint16_t kClampFilter0 = 0x0015;
constexpr uint16_t kWrap = 0x1410;

void ExpectSetAt(Renderer& renderer, int32_t u, int32_t v, const char* label)
{
    const qmgl::CTexture* scene = renderer.GetSceneTarget(1);
    const qmgl::CTexture* lighting = renderer.GetLightingTarget(0);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(lighting, nullptr);
    const int32_t w1 = scene->Record().width, h1 = scene->Record().height;
    const int32_t w2 = lighting->Record().width, h2 = lighting->Record().height;
    struct Case {
        int32_t slot;
        Shape shape;
    };
    const Case cases[] = {
        {0, {w1, h1, 9, kClampFilter5}},         {1, {w1, h1, 9, kClampFilter5}},
        {2, {w1, h1, 9, kClampFilter0}},         {4, {w2 / 2, h2 / 2, 9, kClampFilter5}},
        {5, {w2, h2, 9, kClampFilter5}},         {6, {u / 4, v / 4, 107, kClampFilter5}},
        {7, {u / 4, v / 4, 107, kClampFilter5}}, {8, {u / 4, v / 4, 107, kClampFilter5}},
        {9, {u / 8, v / 8, 107, kClampFilter5}}, {11, {u / 8, v / 8, 107, kClampFilter5}},
        {12, {u / 16, v / 16, 107, kClampFilter5}}, {13, {u / 16, v / 16, 107, kClampFilter5}},
        {14, {u / 32, v / 32, 107, kClampFilter5}}, {15, {u / 32, v / 32, 107, kClampFilter5}},
        {16, {320, 180, 119, kWrap}},            {17, {u / 4, v / 4, 9, kClampFilter5}},
        {20, {u / 4, v / 4, 9, kClampFilter5}},
    };
    for (const Case& c : cases) {
        const Shape got = ShapeOf(PostEffect::GetTarget(c.slot));
        EXPECT_EQ(got.width, c.shape.width) << label << " slot " << c.slot;
        EXPECT_EQ(got.height, c.shape.height) << label << " slot " << c.slot;
        EXPECT_EQ(got.format, c.shape.format) << label << " slot " << c.slot;
        EXPECT_EQ(got.sampler, c.shape.sampler) << label << " slot " << c.slot;
    }
    EXPECT_EQ(PostEffect::GetTarget(3), renderer.GetSceneTarget(1)) << label;
    EXPECT_EQ(PostEffect::GetTarget(21), renderer.GetGhostMaskTarget(0)) << label;
    EXPECT_EQ(PostEffect::GetTarget(22), nullptr) << label;
    EXPECT_EQ(PostEffect::GetTarget(23), renderer.GetOutputTarget()) << label;
    EXPECT_EQ(PostEffect::GetTarget(24), renderer.GetColorTarget()) << label;
    EXPECT_EQ(PostEffect::GetTarget(25), renderer.GetCaptureTarget()) << label;
}

TEST(PostEffectTargetSet, At720pTheTableGivesEverySizeFormatAndSampler)
{
    DeviceCreationRig rig;
    {
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        ASSERT_NE(PostEffect::GetCurrentTargetSet(), nullptr);
        ExpectSetAt(renderer, 1280, 720, "720p");
        // The sizes, spelled out.
        const int32_t bloom[10][2] = {{320, 180}, {320, 180}, {320, 180}, {160, 90}, {160, 90},
                                      {160, 90},  {80, 45},   {80, 45},   {40, 22},  {40, 22}};
        for (int32_t i = 0; i < 10; ++i) {
            EXPECT_EQ(ShapeOf(PostEffect::GetChainTarget(i)).width, bloom[i][0]) << i;
            EXPECT_EQ(ShapeOf(PostEffect::GetChainTarget(i)).height, bloom[i][1]) << i;
        }
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(ShapeOf(PostEffect::GetQuarterTarget(i)).width, 320) << i;
        EXPECT_EQ(PostEffect::GetQuarterTarget(4), nullptr);
        EXPECT_EQ(PostEffect::GetQuarterTarget(-1), nullptr);
        EXPECT_EQ(PostEffect::GetChainTarget(22), nullptr);
        EXPECT_EQ(PostEffect::GetChainTarget(-1), nullptr);

        // The pair nothing fills: the index flips between two empty slots.
        EXPECT_EQ(PostEffect::GetCurrentTargetSet()->GetPairIndex(), 0u);
        PostEffect::ToggleTargetSetPair();
        EXPECT_EQ(PostEffect::GetCurrentTargetSet()->GetPairIndex(), 1u);
        EXPECT_EQ(PostEffect::GetPairTarget(), nullptr);
        PostEffect::ToggleTargetSetPair();
    }
    EXPECT_EQ(PostEffect::GetCurrentTargetSet(), nullptr) << "the renderer gave its set back";
}

TEST(PostEffectTargetSet, ResizeRebuildsAtTheNewSizeAndKeepsTheRenderersTargets)
{
    struct Case {
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {{1920, 1080}, {1366, 768}};
    for (const Case& c : cases) {
        DeviceCreationRig rig;
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        const Graphics::PostEffectTargetSet* before = PostEffect::GetCurrentTargetSet();
        ASSERT_NE(before, nullptr);
        int dummy = 0;
        PostEffect::SetGhostClearTarget(reinterpret_cast<qmgl::CTexture*>(&dummy));
        ASSERT_TRUE(renderer.ReconfigureSwapChain(c.width, c.height, 0, 0, nullptr));
        renderer.Resize();
        EXPECT_EQ(PostEffect::GetGhostClearTarget(), nullptr) << c.width;
        EXPECT_EQ(PostEffect::GetCurrentTargetSet(), before) << "the set object stays";
        ExpectSetAt(renderer, c.width, c.height, c.width == 1920 ? "1080p" : "768p");
        EXPECT_EQ(ShapeOf(PostEffect::GetTarget(16)).width, 320) << "the noise target never changes size";
        // The renderer's own targets hold only the renderer's reference.
        for (int32_t slot : {3, 21, 23, 24, 25})
            EXPECT_EQ(PostEffect::GetTarget(slot)->GetReferenceCount(), 1) << slot;
        // Releasing the set's textures leaves the renderer's targets alive.
        PostEffect::ReleaseTargetSetTextures(0, renderer.GetDevice());
        EXPECT_EQ(PostEffect::GetTarget(0), nullptr);
        EXPECT_EQ(renderer.GetColorTarget()->GetReferenceCount(), 1);
        PostEffect::RebuildTargetSet(0, &renderer);
        EXPECT_EQ(PostEffect::GetTarget(24), renderer.GetColorTarget());
    }
}

TEST(PostEffectTargetSet, ATargetTheDeviceRefusesLeavesOnlyItsSlotEmpty)
{
    DeviceCreationRig rig;
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    ASSERT_TRUE(renderer.CanDraw());
    // The set creates its own targets in the order 0, 1, 4, 5, 2, 6-15, 16, 17-20.
    const int32_t order[] = {0, 1, 4, 5, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int32_t k = 0; k < 20; ++k) {
        PostEffect::ReleaseTargetSetTextures(0, renderer.GetDevice());
        rig.hostDevice->Failures().Clear();
        rig.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory,
                                          static_cast<uint32_t>(k), 1);
        PostEffect::RebuildTargetSet(0, &renderer);
        for (int32_t slot : order)
            EXPECT_EQ(PostEffect::GetTarget(slot) == nullptr, slot == order[k]) << "failure " << k << " slot " << slot;
        EXPECT_NE(PostEffect::GetTarget(24), nullptr);
    }
    rig.hostDevice->Failures().Clear();
}

std::vector<testsupport::DecodedCommand> Decode(qmgl::CGraphicsDevice* device, const uint32_t* from)
{
    return testsupport::DecodeDisplayList(from, device->GetWritePosition());
}

TEST(RendererTextureCopy, CopyAndBlendDrawTheWholeTarget)
{
    struct Case {
        bool blend;
        uint32_t program;
        uint32_t colour;
    };
    const Case cases[] = {{false, 1, 0x00FFFFFFu}, {true, 3, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        DeviceCreationRig rig;
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        qmgl::CGraphicsDevice* device = renderer.GetDevice();
        ASSERT_TRUE(renderer.PushTarget(renderer.GetTarget(Graphics::kQuarterTarget0), false));
        Graphics::SetAlphaTest(device, true);
        Graphics::SetTargetBlendEnable(device, 0, true);
        const uint32_t* from = device->GetWritePosition();
        renderer.CopyTextureToTarget(renderer.GetColorTarget(), c.blend);
        const auto commands = Decode(device, from);
        std::vector<uint32_t> programs;
        bool quad = false;
        for (const auto& command : commands) {
            if (command.opcode == qmgl::DL_SET_2D_PIXEL_SHADER)
                programs.push_back(command.argument);
            if (command.opcode == qmgl::DL_QUAD) {
                quad = true;
                ASSERT_GE(command.payload.size(), 9u);
                float right = 0, bottom = 0;
                std::memcpy(&right, &command.payload[2], 4);
                std::memcpy(&bottom, &command.payload[3], 4);
                EXPECT_EQ(right, 320.0f) << "the quad covers the target";
                EXPECT_EQ(bottom, 180.0f);
                EXPECT_EQ(command.payload[8], c.colour) << c.blend;
            }
        }
        EXPECT_TRUE(quad) << c.blend;
        ASSERT_FALSE(programs.empty());
        EXPECT_EQ(programs.front(), c.program) << c.blend;
        EXPECT_EQ(device->GetRecorded2DPixelShaderIndex(), 3u) << "2D drawing finds program 3 afterwards";
        EXPECT_TRUE(device->IsAlphaTestEnabled()) << "the alpha test is on again";
        EXPECT_FALSE(device->IsBlendEnabled(0)) << "blending of target 0 stays off";
        renderer.PopTarget();
    }
}

}  // namespace
