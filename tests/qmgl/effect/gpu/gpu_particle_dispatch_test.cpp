// The GPU vertex build and indirect-argument dispatches: which constants each
// draw kind gets, the packed directions, matrices by columns and the groups
// of 32.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/effect_model.h"
#include "qmgl/effect/gpu/gpu_pass_test_rig.h"
#include "qmgl/effect/gpu/gpu_particle_buffers.h"
#include "qmgl/effect/gpu/gpu_particle_dispatch.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "support/device/display_list_decoder.h"
#include "support/effect/effect_data_writer.h"

namespace {

using qmgl::ParticleEmitter;
using testsupport::DecodedCommand;

using BuildEmitter = gpupasstest::GpuEffectData;
constexpr uint32_t kBuildDrawKindAt = 42;  // in the parameter block

// Identity camera axes at the origin: the view matrix is the identity.
qmgl::EffectViewRecord GpuIdentityView()
{
    qmgl::EffectViewRecord view{};
    for (int i = 0; i < 4; ++i)
        view.cameraRows[i * 5] = 1.0f;
    for (int i = 0; i < 16; ++i) {
        view.projection[i] = 0.0f;
        view.viewProjection[i] = static_cast<float>(i + 1);
    }
    view.projection[0] = 3.0f;
    view.projection[5] = 5.0f;
    return view;
}

class GpuDispatchTest : public gpupasstest::GpuPassFixture {
protected:
    // A bound emitter of stride 48 that draws with `kind`.
    BuildEmitter& Make(int32_t type, uint32_t capacity, int16_t kind)
    {
        BuildEmitter& e = Bound(type, 48, capacity);
        std::memcpy(e.params + kBuildDrawKindAt, &kind, sizeof(kind));
        return e;
    }
    std::vector<DecodedCommand> Run(BuildEmitter& e, int32_t mode)
    {
        return gpupasstest::RecordedBy(rig.device,
                                       [&] { EXPECT_TRUE(qmgl::DefaultGpuSimulate(&e.emitter, &view, mode)); });
    }
    // The constant positions written, in order.
    std::vector<int32_t> Written(const std::vector<DecodedCommand>& commands, int32_t type) const
    {
        std::vector<int32_t> positions;
        const uint32_t* handles = manager->GetShaders().vertexBuildHandles[type];
        for (const DecodedCommand& c : commands) {
            if (!c.IsInlineConstants() && !c.IsConstantArray())
                continue;
            for (int32_t p = 0; p < 12; ++p)
                if (handles[p] == c.Location())
                    positions.push_back(p);
        }
        return positions;
    }
    const DecodedCommand* At(const std::vector<DecodedCommand>& commands, int32_t type, int32_t position) const
    {
        const uint32_t handle = manager->GetShaders().vertexBuildHandles[type][position];
        for (const DecodedCommand& c : commands)
            if ((c.IsInlineConstants() || c.IsConstantArray()) && c.Location() == handle)
                return &c;
        return nullptr;
    }

    qmgl::EffectViewRecord view = GpuIdentityView();
};

TEST_F(GpuDispatchTest, EachDrawKindGetsItsConstants)
{
    struct Case {
        int32_t type;
        int16_t kind;
        std::vector<int32_t> positions;
    };
    for (const Case& c : {Case{0, 19, {0, 1, 2, 3, 4}}, Case{0, 44, {0, 1, 2, 3, 4, 6, 5}},
                          Case{0, 2, {0, 1, 2, 3, 4, 5}}, Case{0, 17, {0, 1, 2, 3, 4, 7, 8}},
                          Case{0, 24, {0, 1, 2, 3, 4, 9}}, Case{1, 44, {0, 1, 2, 3, 4, 5}},
                          Case{1, 17, {0, 1, 2, 3, 4}}, Case{2, 44, {0, 1, 2, 3, 4}},
                          Case{7, 44, {0, 1, 2, 3, 4, 10, 11}}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << c.kind);
        BuildEmitter& e = Make(c.type, 100, c.kind);
        EXPECT_EQ(Written(Run(e, 1), c.type), c.positions);
    }
}

TEST_F(GpuDispatchTest, TheBuildCoversTheCapacityInGroupsOf32)
{
    struct Case {
        uint32_t capacity;
        uint32_t groups;
    };
    for (const Case& c : {Case{1, 1}, Case{32, 1}, Case{33, 2}, Case{100, 4}}) {
        SCOPED_TRACE(c.capacity);
        BuildEmitter& e = Make(2, c.capacity, 0);
        const std::vector<DecodedCommand> commands = Run(e, 1);
        const auto dispatches = testsupport::CommandsWithOpcode(commands, qmgl::DL_DISPATCH);
        ASSERT_EQ(dispatches.size(), 1u);
        EXPECT_EQ(dispatches[0].payload, (std::vector<uint32_t>{c.groups, 1, 1}));
        EXPECT_EQ(At(commands, 2, 0)->Values(), (std::vector<uint32_t>{c.capacity}));
        EXPECT_EQ(At(commands, 2, 1)->Values(), (std::vector<uint32_t>{48 * c.capacity}));
        EXPECT_EQ(commands.back().opcode, qmgl::DL_SET_COMPUTE_SHADER);
        EXPECT_EQ(commands.back().Program(), nullptr) << "the compute shader is left unbound";
        const auto views = testsupport::CommandsWithOpcode(commands, qmgl::DL_SET_COMPUTE_UAV);
        ASSERT_EQ(views.size(), 4u);
        EXPECT_EQ(views[0].argument, 0u) << "vertices at u0";
        EXPECT_EQ(views[1].argument, 1u) << "particles at u1";
    }
}

TEST_F(GpuDispatchTest, DirectionsArePackedAndMatricesGoByColumns)
{
    EXPECT_EQ(qmgl::PackGpuDirection(1.0f), 255u);
    EXPECT_EQ(qmgl::PackGpuDirection(0.0f), 127u);
    EXPECT_EQ(qmgl::PackGpuDirection(-1.0f), 0u);
    EXPECT_EQ(qmgl::PackGpuDirection(3.0f), 255u);
    EXPECT_EQ(qmgl::PackGpuDirection(-3.0f), 0u);

    BuildEmitter& rows = Make(0, 64, 23);
    std::vector<DecodedCommand> commands = Run(rows, 1);
    const DecodedCommand* dir = At(commands, 0, qmgl::kGpuBuildSpriteDir);
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->ElementCount(), 2u);
    // Row 0 (1, 0, 0) packed, then row 1 (0, 1, 0) packed negated.
    EXPECT_EQ(dir->Values(), (std::vector<uint32_t>{255, 127, 127, 127, 0, 127}));
    const DecodedCommand* clip = At(commands, 0, qmgl::kGpuBuildWorldToClip);
    ASSERT_NE(clip, nullptr);
    const std::vector<float> columns = clip->FloatValues();
    ASSERT_EQ(columns.size(), 16u);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(columns[c * 4 + r], view.viewProjection[r * 4 + c]);
    EXPECT_EQ(At(commands, 0, qmgl::kGpuBuildCameraClipScale)->FloatValues(), (std::vector<float>{1.5f, 2.5f}));

    // Kind 17: the four directions as they are (identity view) and their
    // reflections about the view's third row (0, 0, 1).
    BuildEmitter& volume = Make(0, 64, 17);
    commands = Run(volume, 1);
    ASSERT_NE(At(commands, 0, qmgl::kGpuBuildSpriteVolumeNormal), nullptr);
    EXPECT_EQ(At(commands, 0, qmgl::kGpuBuildSpriteVolumeNormal)->Values(),
              (std::vector<uint32_t>{37, 217, 204, 37, 37, 204, 217, 217, 204, 217, 37, 204}));
    // z = 0.6 - 1.2 in floats lies just below -0.6, so it packs to 50, not 51.
    EXPECT_EQ(At(commands, 0, qmgl::kGpuBuildSpriteVolumeNormal2)->Values(),
              (std::vector<uint32_t>{37, 217, 50, 37, 37, 50, 217, 217, 50, 217, 37, 50}));
}

TEST_F(GpuDispatchTest, EachCallSelectsItsShaderOnceAndLeavesItUnbound)
{
    // Two emitters of one type in a row: every call binds the update shader
    // once and unbinds it at its end, so the second binds it again.
    BuildEmitter& first = Make(0, 64, 44);
    BuildEmitter& second = Make(0, 64, 44);
    for (BuildEmitter* e : {&first, &second}) {
        const std::vector<DecodedCommand> programs =
            testsupport::CommandsWithOpcode(Run(*e, 1), qmgl::DL_SET_COMPUTE_SHADER);
        ASSERT_EQ(programs.size(), 2u);
        EXPECT_EQ(programs[0].Program(), manager->GetShaders().vertexBuildShaders[0]);
        EXPECT_EQ(programs[1].Program(), nullptr);
    }
    EXPECT_EQ(rig.device->GetRecordedProgram(qmgl::kStageCompute), nullptr);
}

TEST_F(GpuDispatchTest, AMeshEmitterSendsTheIndexRangeOfItsDrawRecord)
{
    testsupport::EffectModelSpec spec;
    spec.meshes.resize(2);
    spec.meshes[1].indexCount = 9;
    spec.parts.push_back(testsupport::EffectModelPartSpec{0, 3, 0, 0, 0, 3});
    spec.parts.push_back(testsupport::EffectModelPartSpec{1, 3, 0, 0, 2, 6});
    const std::vector<uint8_t> bytes = testsupport::BuildEffectModel(spec);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CEffectModel* model = qmgl::LoadEffectModel(rig.device, &stream, &rig.allocator, nullptr);
    ASSERT_NE(model, nullptr);
    const uint32_t meshOffset = model->GetMeshes()[1].indexOffset;
    struct Case {
        uint32_t part;
        bool found;
        std::vector<uint32_t> mesh;
    };
    for (const Case& c : {Case{1, true, {1, 6, 2 + meshOffset}}, Case{5, false, {1, 0, 0}}}) {
        SCOPED_TRACE(c.part);
        BuildEmitter& e = Make(7, 10, 0);
        uint8_t* record = reinterpret_cast<uint8_t*>(&e.emitter);
        e.emitter.SetTypeField<uint16_t>(qmgl::kMeshEmitterFlagAt, 1);
        std::memcpy(e.source, &c.part, sizeof(c.part));  // the part index word
        e.emitter.SetTypeField<int32_t>(qmgl::kMeshEmitterPartIndexAt,
                                        gpupasstest::Link(record + qmgl::kMeshEmitterPartIndexAt, e.source));
        e.emitter.SetTypeField(qmgl::kMeshEmitterModelAt, model);
        EXPECT_EQ(qmgl::GetGpuDrawRecord(&e.emitter), c.found ? model->GetPart(c.part) : nullptr);
        const std::vector<DecodedCommand> commands = Run(e, 0);
        ASSERT_GE(commands.size(), 3u);
        EXPECT_EQ(commands[2], testsupport::ExpectInlineConstants(qmgl::DL_SET_CONSTANTS_CS,
                                                                  manager->GetShaders().indirectArgsHandles[1], c.mesh));
        e.emitter.SetTypeField<qmgl::CEffectModel*>(qmgl::kMeshEmitterModelAt, nullptr);
    }
    devicetest::EndFrame(*rig.device, 2);
    qmgl::CSafeResource::Release(model);
}

TEST_F(GpuDispatchTest, TheInitialisationWritesTheIndirectArguments)
{
    const auto& shaders = manager->GetShaders();
    struct Case {
        int32_t type;
        std::vector<uint32_t> mesh;
    };
    for (const Case& c : {Case{0, {0, 0, 0}}, Case{7, {1, 0, 0}}}) {
        SCOPED_TRACE(c.type);
        BuildEmitter& e = Make(c.type, 10, 0);
        const std::vector<DecodedCommand> commands = Run(e, 0);
        using namespace qmgl;
        ASSERT_EQ(commands.size(), 7u);
        EXPECT_EQ(commands[0].Program(), shaders.indirectArgsShader);
        EXPECT_EQ(commands[1], testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_CS, shaders.indirectArgsHandles[0],
                                                                  {480, 1}));
        EXPECT_EQ(commands[2], testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_CS, shaders.indirectArgsHandles[1],
                                                                  c.mesh));
        EXPECT_EQ(commands[4].payload, (std::vector<uint32_t>{1, 1, 1}));
        EXPECT_EQ(commands[6].Program(), nullptr);
    }
    BuildEmitter& e = Make(0, 10, 0);
    EXPECT_FALSE(qmgl::DefaultGpuSimulate(&e.emitter, &view, 2));
    ParticleEmitter bare{};
    EXPECT_TRUE(qmgl::DefaultGpuSimulate(&bare, &view, 1)) << "no GPU manager: nothing to record";
}

}  // namespace
