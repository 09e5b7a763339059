// Pass 1 from a screen source: a generator whose shape is a kind-11 point
// with two textures spawns from the screen's pixels at a float count; the
// constants come from the screen, the shape's camera and its texture source.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/emitter_texture_source.h"
#include "qmgl/effect/gpu/gpu_pass_test_rig.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/model/camera_parameters.h"
#include "support/device/display_list_decoder.h"

namespace {

using gpupasstest::FloatBits;
using gpupasstest::FloatWords;
using gpupasstest::GpuEffectData;
using gpupasstest::PassOpcodes;
using gpupasstest::PointerOf;
using testsupport::DecodedCommand;
using namespace qmgl;

class GpuScreenEmitTest : public gpupasstest::GpuPassFixture {
protected:
    void SetUp() override
    {
        GpuPassFixture::SetUp();
        image = rig.device->CreateTexture2D(64, 32, 1, 1, 0);
        depth = rig.device->CreateTexture2D(64, 32, 1, 1, 0);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(depth, nullptr);
        // A clip matrix that scales and moves: its inverse is exact.
        camera.viewProjection.r[0] = {2, 0, 0, 0};
        camera.viewProjection.r[1] = {0, 4, 0, 0};
        camera.viewProjection.r[2] = {0, 0, 8, 0};
        camera.viewProjection.r[3] = {1, 2, 3, 1};
    }
    void TearDown() override
    {
        GpuPassFixture::TearDown();
        if (image != nullptr)
            image->ReleaseReference();
        if (depth != nullptr)
            depth->ReleaseReference();
    }

    CTexture* image = nullptr;
    CTexture* depth = nullptr;
    S_CAMERA camera{};
};

TEST_F(GpuScreenEmitTest, AScreenSourceEmitsFromEveryPixelAndLeavesTheRing)
{
    GpuEffectData& data = Bound(0, 48, 100);
    data.MakeScreenSource(image, depth, &camera, 5);
    data.RequestAmount(0.5f);
    ASSERT_TRUE(IsGpuScreenSource(&data.emitter));
    EXPECT_EQ(data.CreateAmount(), 0.5f) << "screen sources count in floats";
    data.emitter.ringPosition = 7;
    SetEffectRandomSeed(1);
    bool worked = false;
    const std::vector<DecodedCommand> commands = Record(data, kGpuPassEmit, &worked);
    ASSERT_TRUE(worked);

    const S_GPU_PARTICLE_SHADERS& shaders = manager->GetShaders();
    const uint32_t* h = shaders.screenEmitHandles[0];
    const uint32_t w = static_cast<uint32_t>(rig.device->GetOutputWidth());
    const uint32_t ht = static_cast<uint32_t>(rig.device->GetOutputHeight());
    ASSERT_GT(w * ht, 64u);
    const float recip[2] = {1.0f / static_cast<float>(w), 1.0f / static_cast<float>(ht)};
    // The inverse of the clip matrix, column by column.
    const std::vector<uint32_t> clipToWorld = {FloatBits(0.5f),  0, 0, FloatBits(-0.5f),
                                               0, FloatBits(0.25f),  0, FloatBits(-0.5f),
                                               0, 0, FloatBits(0.125f), FloatBits(-0.375f),
                                               0, 0, 0, FloatBits(1.0f)};
    float decode[4], port[4];
    GetTextureSourceDecode(&data.shape, decode);
    GetTextureSourceMapping(&data.shape, port);
    EXPECT_EQ(decode[0], 255.0f / 256.0f) << "encoding 5 decodes three bytes";
    const std::vector<std::vector<uint32_t>> values = {{100},
                                                       {48 * 100 + 20},
                                                       {w, w * ht},
                                                       FloatWords(recip, 2),
                                                       {FloatBits(0.5f)},
                                                       {data.AddressOf(data.source)},
                                                       {data.AddressOf(data.factory)},
                                                       {data.AddressOf(&data.emitter)},
                                                       clipToWorld,
                                                       {5},
                                                       FloatWords(decode, 4),
                                                       FloatWords(port, 4),
                                                       {1}};
    ASSERT_EQ(commands.size(), 2 + values.size() + 9);
    EXPECT_EQ(commands[0].opcode, static_cast<uint32_t>(DL_PUSH_TARGETS));
    EXPECT_EQ(commands[1].Program(), shaders.screenEmitShaders[0]);
    for (size_t p = 0; p < values.size(); ++p)
        EXPECT_EQ(commands[2 + p], testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_CS, h[p], values[p])) << p;
    const size_t at = 2 + values.size();
    EXPECT_EQ(PassOpcodes({commands.begin() + at, commands.end()}),
              (std::vector<uint32_t>{DL_SET_COMPUTE_UAV, DL_SET_SHADER_RESOURCE, DL_SET_SHADER_RESOURCE, DL_DISPATCH,
                                     DL_SET_COMPUTE_UAV, DL_SET_SHADER_RESOURCE, DL_SET_SHADER_RESOURCE,
                                     DL_POP_TARGETS, DL_SET_COMPUTE_SHADER}));
    EXPECT_EQ(PointerOf(commands[at]), ViewOf(data));
    EXPECT_EQ(commands[at + 1].argument, kStageCompute | 1u << 8);
    EXPECT_EQ(PointerOf(commands[at + 1]), SelectedShaderView(image->Record()));
    EXPECT_EQ(commands[at + 2].argument, kStageCompute | 2u << 8);
    EXPECT_EQ(PointerOf(commands[at + 2]), SelectedShaderView(depth->Record()));
    EXPECT_EQ(commands[at + 3].payload, (std::vector<uint32_t>{(w * ht + 63) / 64, 1, 1})) << "a thread per pixel";
    EXPECT_EQ(data.emitter.ringPosition, 7u) << "the shader counts what it adds";
    EXPECT_EQ(data.CreateAmount(), 0.0f);
}

TEST_F(GpuScreenEmitTest, ScreenEmissionNeedsAPositiveAmountAndBothTextures)
{
    struct Case {
        const char* name;
        float amount;
        bool image;
        bool depth;
        bool runs;
    };
    const Case cases[] = {
        {"half a particle", 0.5f, true, true, true},
        {"nothing requested", 0.0f, true, true, false},
        {"no depth texture", 2.0f, true, false, false},
        {"no source image", 2.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GpuEffectData& data = Bound(2, 32, 16);
        data.MakeScreenSource(c.image ? image : nullptr, c.depth ? depth : nullptr, nullptr, 3);
        data.RequestAmount(c.amount);
        bool worked = !c.runs;
        const std::vector<DecodedCommand> commands = Record(data, kGpuPassEmit, &worked);
        EXPECT_EQ(worked, c.runs);
        EXPECT_EQ(commands.empty(), !c.runs);
        // A missing texture keeps the count for when the source has both.
        EXPECT_EQ(data.CreateAmount(), c.runs ? 0.0f : c.amount);
        if (c.runs) {
            // Without a camera the clip space is taken as world space.
            const uint32_t handle = manager->GetShaders().screenEmitHandles[2][8];
            for (const DecodedCommand& command : commands) {
                if (command.IsInlineConstants() && command.Location() == handle) {
                    EXPECT_EQ(command.Values()[5], FloatBits(1.0f));
                }
            }
        }
    }
}

TEST_F(GpuScreenEmitTest, AnUnrecordedScreenEmissionDrawsTheSameRandomValue)
{
    GpuEffectData& data = Bound(7, 32, 16);
    data.MakeScreenSource(image, depth, &camera, 1);
    data.RequestAmount(1.5f);
    SetEffectRandomSeed(1);
    EXPECT_TRUE(PrepareGpuParticlePass(&data.emitter, nullptr, 0.0f, kGpuPassEmit, nullptr));
    EXPECT_EQ(data.CreateAmount(), 0.0f);
    EXPECT_EQ(NextEffectRandom(), 7257u) << "the step drew the first value";
    EXPECT_FALSE(PrepareGpuParticlePass(&data.emitter, nullptr, 0.0f, kGpuPassEmit, nullptr))
        << "nothing left to create";
}

}  // namespace
