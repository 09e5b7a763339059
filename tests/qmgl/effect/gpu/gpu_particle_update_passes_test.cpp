// The GPU update passes (2-4) and the depth collision (5): the constants each
// writes from the effect data, the manager and the volume field, the images
// they bind, the placeholder target around them, and the dispatch countdown
// that may hand the list over between a dispatch and its unbinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/gpu/gpu_pass_test_rig.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/model/camera.h"
#include "support/device/display_list_decoder.h"
#include "support/effect/fake_effect_object.h"

namespace {

using gpupasstest::FloatBits;
using gpupasstest::FloatWords;
using gpupasstest::GpuEffectData;
using gpupasstest::PassOpcodes;
using gpupasstest::PointerOf;
using testsupport::DecodedCommand;
using namespace qmgl;

constexpr uint32_t kGpuBlockLinkAt = 544;

// A compute-stage resource binding at `slot`.
uint32_t ComputeResourceArgument(uint32_t slot) { return kStageCompute | slot << 8; }

const void* ShaderViewOf(const CTextureObject* texture) { return SelectedShaderView(texture->Record()); }

class GpuUpdatePassTest : public gpupasstest::GpuPassFixture {
protected:
    void SetUp() override
    {
        GpuPassFixture::SetUp();
        // The effect camera's view, whose third column the camera update reads.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                (&camera.rolledView.r[r].x)[c] = static_cast<float>(10 * r + c);
        instance.SetContext(1, static_cast<IModelAttachment*>(&camera));
        object.SetIntensity(0.25f);
    }
    // The data's header names the emitter object and its fade value.
    void Own(GpuEffectData& data, float fade)
    {
        const void* owner = &object;
        std::memcpy(data.header + gpupasstest::kHeaderObjectAt, &owner, sizeof(owner));
        std::memcpy(data.header + gpupasstest::kHeaderFadeAt, &fade, sizeof(fade));
    }
    CTexture* Texture(int32_t width, int32_t height)
    {
        CTexture* texture = rig.device->CreateTexture2D(width, height, 1, 1, 0);
        EXPECT_NE(texture, nullptr);
        if (texture != nullptr)
            textures.push_back(texture);
        return texture;
    }
    void TearDown() override
    {
        manager->SetSceneTextures(nullptr, nullptr, 1, 0);
        GpuPassFixture::TearDown();
        for (CTextureObject* texture : textures)
            texture->ReleaseReference();
    }

    CCamera camera;
    CEffectInstance instance;
    testsupport::FakeEffectObject object{&instance};
    std::vector<CTextureObject*> textures;
};

TEST_F(GpuUpdatePassTest, EachUpdatePassRunsItsVariantInsideThePlaceholderTarget)
{
    CVolumeTexture* volume = rig.device->CreateVolumeTexture(2, 2, 2, 1, 1, 0);
    ASSERT_NE(volume, nullptr);
    textures.push_back(volume);
    S_GPU_VOLUME_FIELD field{7, volume, {0.5f, 0.25f, 0.125f, 1.0f}, {1.0f, 2.0f, 3.0f, 4.0f}};
    struct Case {
        int32_t type;
        int32_t pass;
        bool withField;
    };
    const Case cases[] = {{0, 2, true}, {0, 3, true}, {0, 4, true}, {2, 3, true},
                          {7, 4, true}, {1, 2, false}, {7, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " pass " << c.pass);
        GpuEffectData& data = Bound(c.type, 48, 100);
        Own(data, 0.5f);
        bool worked = false;
        const std::vector<DecodedCommand> commands = Record(data, c.pass, &worked, c.withField ? &field : nullptr, 0.5f);
        ASSERT_TRUE(worked);
        const S_GPU_PARTICLE_SHADERS& shaders = manager->GetShaders();
        const int32_t variant = c.pass - kGpuPassUpdateFirst;
        const uint32_t* h = shaders.updateHandles[variant * kGpuParticleTypes + c.type];
        // The expected stream: every named input the shader takes, in list order.
        std::vector<DecodedCommand> expected;
        const std::vector<uint32_t> values[] = {
            {100},
            {FloatBits(0.5f)},
            {data.AddressOf(&data.emitter)},
            {FloatBits(2), FloatBits(12), FloatBits(22), FloatBits(32)},
            {FloatBits(0.5f)},
            {FloatBits(0.25f)}};
        for (uint32_t p = 0; p < 6; ++p)
            if (h[p] != 0)
                expected.push_back(testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_CS, h[p], values[p]));
        const float zero[4] = {};
        for (uint32_t p : {kGpuUpdateVolumeFieldAabbScale, kGpuUpdateVolumeFieldAabbOffset}) {
            if (h[p] == 0)
                continue;
            const float* row = !c.withField ? zero : p == kGpuUpdateVolumeFieldAabbScale ? field.scale : field.offset;
            expected.push_back(
                testsupport::ExpectConstantArray(DL_SET_CONSTANT_ARRAY_CS, h[p], 16, 0, 1, FloatWords(row, 4)));
        }
        ASSERT_EQ(commands.size(), expected.size() + 9);
        EXPECT_EQ(commands[0].opcode, static_cast<uint32_t>(DL_PUSH_TARGETS));
        CRenderTarget* placeholder = rig.device->GetPlaceholderTarget()->GetRenderTarget(0);
        EXPECT_EQ(qmgl::LoadPointer<const void>(commands[0].payload.data() + 5), placeholder);
        EXPECT_EQ(commands[1].Program(), shaders.updateShaders[variant][c.type]);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(commands[2 + i], expected[i]) << "constant " << i;
        const size_t at = 2 + expected.size();
        EXPECT_EQ(PassOpcodes({commands.begin() + at, commands.end()}),
                  (std::vector<uint32_t>{DL_SET_COMPUTE_UAV, DL_SET_SHADER_RESOURCE, DL_DISPATCH, DL_SET_COMPUTE_UAV,
                                         DL_SET_SHADER_RESOURCE, DL_POP_TARGETS, DL_SET_COMPUTE_SHADER}));
        EXPECT_EQ(PointerOf(commands[at]), ViewOf(data));
        EXPECT_EQ(commands[at + 1].argument, ComputeResourceArgument(2));
        // An effect without a volume field samples the neutral texture.
        EXPECT_EQ(PointerOf(commands[at + 1]),
                  ShaderViewOf(c.withField ? static_cast<CTextureObject*>(volume) : manager->GetNullVolumeTexture()));
        EXPECT_EQ(commands[at + 2].payload, (std::vector<uint32_t>{2, 1, 1}));
        EXPECT_EQ(PointerOf(commands[at + 3]), nullptr);
        EXPECT_EQ(PointerOf(commands[at + 4]), nullptr);
        EXPECT_EQ(commands.back().Program(), nullptr) << "the compute shader is reset at the end";
        for (const DecodedCommand& command : commands) {
            if (command.IsInlineConstants() || command.IsConstantArray()) {
                EXPECT_NE(command.Location(), 0u) << "an input the shader lacks is never written";
            }
        }
        EXPECT_TRUE(PrepareGpuParticlePass(&data.emitter, nullptr, 0.5f, c.pass, nullptr));
    }
}

TEST_F(GpuUpdatePassTest, TheListUPositionsNoShaderTakesAreNeverWritten)
{
    // Positions 6-9 (the main-particle matrices and distance) have handle 0
    // on every update shader: nothing may reach location 0.
    GpuEffectData& data = Bound(2, 32, 10);
    for (int32_t pass = kGpuPassUpdateFirst; pass <= kGpuPassUpdateLast; ++pass) {
        const std::vector<DecodedCommand> commands = Record(data, pass);
        size_t constants = 0;
        for (const DecodedCommand& command : commands)
            constants += command.IsInlineConstants() || command.IsConstantArray() ? 1 : 0;
        const uint32_t* h = manager->GetShaders().updateHandles[(pass - kGpuPassUpdateFirst) * kGpuParticleTypes + 2];
        size_t named = 0;
        for (uint32_t p = 0; p < kGpuUpdateHandleCount; ++p)
            named += h[p] != 0 ? 1 : 0;
        EXPECT_EQ(constants, named) << "pass " << pass;
        for (uint32_t p = kGpuUpdateMatP2W; p <= kGpuUpdateSubDistance; ++p)
            EXPECT_EQ(h[p], 0u);
    }
}

TEST_F(GpuUpdatePassTest, CollisionNeedsAGpuBlockAndADepthImage)
{
    GpuEffectData& data = Bound(0, 48, 65);
    alignas(16) uint8_t block[32] = {};
    bool worked = true;
    EXPECT_TRUE(Record(data, kGpuPassDepthCollision, &worked).empty());
    EXPECT_FALSE(worked) << "no GPU block";
    uint8_t* record = reinterpret_cast<uint8_t*>(&data.emitter);
    data.emitter.SetTypeField<int32_t>(kGpuBlockLinkAt, gpupasstest::Link(record + kGpuBlockLinkAt, block));
    EXPECT_TRUE(Record(data, kGpuPassDepthCollision, &worked).empty());
    EXPECT_FALSE(worked) << "no depth image";
    EXPECT_FALSE(PrepareGpuParticlePass(&data.emitter, nullptr, 0.0f, kGpuPassDepthCollision, nullptr));

    CTexture* depth = Texture(64, 32);
    CTexture* normal = Texture(64, 32);
    manager->SetSceneTextures(depth, normal, 3, 2);
    S_CAMERA frame{};
    for (int r = 0; r < 4; ++r) {
        frame.view.r[r] = {r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f, r == 3 ? 1.0f : 0.0f};
        frame.viewProjection.r[r] = {float(4 * r), float(4 * r + 1), float(4 * r + 2), float(4 * r + 3)};
    }
    frame.view.r[3] = {5.0f, 6.0f, 7.0f, 1.0f};
    frame.nearPlane = 1.0f;
    frame.farPlane = 100.0f;
    manager->SetCamera(&frame);
    const std::vector<DecodedCommand> commands = Record(data, kGpuPassDepthCollision, &worked, nullptr, 0.25f);
    ASSERT_TRUE(worked);
    EXPECT_TRUE(PrepareGpuParticlePass(&data.emitter, nullptr, 0.0f, kGpuPassDepthCollision, nullptr));
    const S_GPU_PARTICLE_SHADERS& shaders = manager->GetShaders();
    const uint32_t* h = shaders.depthCollisionHandles;
    auto columns = [](const Math::Matrix44& m) {
        std::vector<uint32_t> words;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                words.push_back(FloatBits((&m.r[r].x)[c]));
        return words;
    };
    const std::vector<std::vector<uint32_t>> values = {{65},
                                                       {FloatBits(0.25f)},
                                                       {data.AddressOf(&data.emitter)},
                                                       columns(manager->GetWorldToView()),
                                                       columns(manager->GetViewToWorld()),
                                                       columns(manager->GetWorldToClip()),
                                                       FloatWords(&manager->GetDepthDecode().x, 4),
                                                       {3},
                                                       {2},
                                                       {64, 32}};
    ASSERT_EQ(commands.size(), 2 + values.size() + 9);
    EXPECT_EQ(commands[0].opcode, static_cast<uint32_t>(DL_PUSH_TARGETS));
    EXPECT_EQ(commands[1].Program(), shaders.depthCollisionShader);
    for (size_t p = 0; p < values.size(); ++p)
        EXPECT_EQ(commands[2 + p], testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_CS, h[p], values[p])) << p;
    // The view's translation (row 3) ends each column the shader reads.
    EXPECT_EQ(commands[5].Values()[3], FloatBits(5.0f));
    EXPECT_EQ(commands[5].Values()[7], FloatBits(6.0f));
    const size_t at = 2 + values.size();
    EXPECT_EQ(PassOpcodes({commands.begin() + at, commands.end()}),
              (std::vector<uint32_t>{DL_SET_COMPUTE_UAV, DL_SET_SHADER_RESOURCE, DL_SET_SHADER_RESOURCE, DL_DISPATCH,
                                     DL_SET_COMPUTE_UAV, DL_SET_SHADER_RESOURCE, DL_SET_SHADER_RESOURCE,
                                     DL_POP_TARGETS, DL_SET_COMPUTE_SHADER}));
    EXPECT_EQ(commands[at + 1].argument, ComputeResourceArgument(1));
    EXPECT_EQ(PointerOf(commands[at + 1]), ShaderViewOf(depth));
    EXPECT_EQ(commands[at + 2].argument, ComputeResourceArgument(2));
    EXPECT_EQ(PointerOf(commands[at + 2]), ShaderViewOf(normal));
    EXPECT_EQ(commands[at + 3].payload, (std::vector<uint32_t>{2, 1, 1}));
    EXPECT_EQ(PointerOf(commands[at + 5]), nullptr);
    EXPECT_EQ(PointerOf(commands[at + 6]), nullptr);
}

TEST_F(GpuUpdatePassTest, ThePlaceholderTargetIsMadeOnceAndPoppedAfterEachPass)
{
    GpuEffectData& data = Bound(0, 32, 10);
    ASSERT_EQ(rig.device->GetPlaceholderTarget(), nullptr);
    const int32_t depth = rig.device->GetTargetStackTop();
    Record(data, kGpuPassUpdateFirst);
    CTexture* target = rig.device->GetPlaceholderTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Record().width, 1);
    EXPECT_EQ(target->Record().height, 1);
    EXPECT_EQ(rig.device->GetTargetStackTop(), depth) << "popped after the pass";
    Record(data, kGpuPassUpdateLast);
    EXPECT_EQ(rig.device->GetPlaceholderTarget(), target);
    // Without recording nothing is pushed.
    EXPECT_TRUE(PrepareGpuParticlePass(&data.emitter, nullptr, 0.0f, kGpuPassUpdateFirst, nullptr));
    EXPECT_EQ(rig.device->GetTargetStackTop(), depth);
}

// One dispatch per list segment: every counted command hands the list over.
class GpuPassCountdownTest : public gpupasstest::GpuPassFixture {
protected:
    int32_t Countdown() const override { return 1; }
};

TEST_F(GpuPassCountdownTest, ACountdownReachingZeroSubmitsBeforeTheUnbinds)
{
    GpuEffectData& data = Bound(0, 32, 10);
    data.Request(4);
    EffectViewRecord view{};
    for (int i = 0; i < 4; ++i)
        view.cameraRows[i * 5] = 1.0f;
    // The passes 0, 1 and 2, then the indirect-argument and vertex-build dispatches.
    for (int32_t step : {0, 1, 2, 10, 11}) {
        SCOPED_TRACE(step);
        const uint32_t* mark = rig.device->GetWritePosition();
        const uint32_t queued = rig.device->GetJobsQueued();
        if (step < 10)
            EXPECT_TRUE(qmgl::RecordGpuParticlePass(&data.emitter, rig.device, 0.0f, step, nullptr));
        else
            EXPECT_TRUE(qmgl::DefaultGpuSimulate(&data.emitter, &view, step - 10));
        EXPECT_EQ(rig.device->GetJobsQueued(), queued + 1);
        // The handed-over segment ends with the dispatch; the unbinds start the next one.
        const std::vector<DecodedCommand> before = testsupport::DecodeDisplayList(mark, rig.device->GetSegmentStart());
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(before.back().opcode, static_cast<uint32_t>(DL_DISPATCH));
        const std::vector<DecodedCommand> after =
            testsupport::DecodeDisplayList(rig.device->GetSegmentStart(), rig.device->GetWritePosition());
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front().opcode, static_cast<uint32_t>(DL_SET_COMPUTE_UAV));
        EXPECT_EQ(PointerOf(after.front()), nullptr);
        EXPECT_EQ(after.back().opcode, static_cast<uint32_t>(DL_SET_COMPUTE_SHADER));
        devicetest::EndFrame(*rig.device, 1);
    }
}

}  // namespace
