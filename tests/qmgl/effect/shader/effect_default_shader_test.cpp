#include "qmgl/effect/shader/effect_default_shader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/display_list/display_list_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "support/device/display_list_decoder.h"

namespace {

using qmgl::CEffectDefaultShader;
using qmgl::CEffectDrawContext;
using testsupport::DecodedCommand;
using testsupport::DecodeDisplayList;

// A draw context on a recording device with the built-in default shader.
struct DefaultShaderRig {
    devicetest::ListRig list{devicetest::SmallListDesc(1 << 18, 1024)};
    qmgl::CGraphicsDevice* device = list.rig.device;
    CEffectDrawContext context;
    CEffectDefaultShader& shader = context.BuiltinShader();
    float camera[21][4] = {};
    float environment[6][4] = {};
    int32_t blendTable[15] = {};
    const uint32_t* mark = nullptr;

    DefaultShaderRig()
    {
        context.Construct(nullptr);
        EXPECT_TRUE(context.Initialize(device));
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                camera[15 + row][column] = static_cast<float>(row * 4 + column + 1);
        SetFog(0, 0, 0);
        environment[0][0] = 0.25f, environment[0][1] = 0.5f, environment[0][2] = 0.75f, environment[0][3] = 1;
        for (int n = 0; n < 15; ++n)
            blendTable[n] = 0x100000 + n;
        context.SetDrawBlendTable(blendTable);
    }
    ~DefaultShaderRig() { context.Destroy(); }

    void SetFog(int32_t mode, float nearDistance, float farDistance)
    {
        std::memcpy(&environment[1][0], &mode, 4);
        environment[1][1] = nearDistance;
        environment[1][2] = farDistance;
    }
    bool Begin(uint32_t mask = 0)
    {
        return shader.BeginDraw(&context, camera[0], environment[0], nullptr, nullptr, mask);
    }
    void Mark() { mark = device->GetWritePosition(); }
    std::vector<DecodedCommand> Since() const { return DecodeDisplayList(mark, device->GetWritePosition()); }
};

// The inline constant command of a stage at a byte offset of its buffer.
const DecodedCommand* ConstantAt(const std::vector<DecodedCommand>& commands, uint32_t opcode, uint32_t offset)
{
    const DecodedCommand* found = nullptr;
    for (const DecodedCommand& command : commands)
        if (command.opcode == opcode && command.ByteOffset() == offset)
            found = &command;
    return found;
}

size_t Count(const std::vector<DecodedCommand>& commands, uint32_t opcode)
{
    return testsupport::CommandsWithOpcode(commands, opcode).size();
}

TEST(EffectDefaultShaderTest, InitialiseFindsTheSixConstantsAndAnUninitialisedShaderRefusesToDraw)
{
    DefaultShaderRig rig;
    ASSERT_NE(rig.shader.GetVertexProgram(), nullptr);
    ASSERT_NE(rig.shader.GetModulateProgram(), nullptr);
    ASSERT_NE(rig.shader.GetScreenProgram(), nullptr);
    EXPECT_EQ(rig.context.GetDefaultEffectShader(), &rig.shader);
    // bFog0 at 0, bFog1 at 4, vFog at 8, mLC at 16 of the 80-byte $Globals; clFog at 0.
    const uint32_t offsets[6] = {16, 0, 4, 8, 0, 0};
    for (uint32_t n = 0; n < 6; ++n) {
        EXPECT_NE(rig.shader.GetConstantHandle(n), 0u) << n;
        EXPECT_EQ(qmgl::ConstantHandleOffset(rig.shader.GetConstantHandle(n)), offsets[n]) << n;
    }

    CEffectDefaultShader bare;
    EXPECT_FALSE(bare.BeginDraw(&rig.context, rig.camera[0], rig.environment[0], nullptr, nullptr, 0));
    bare.SelectDrawRoutine(&rig.context, 0);
    EXPECT_EQ(bare.GetRoutine(), CEffectDefaultShader::Routine::kNothing);
    EXPECT_EQ(bare.AddRef(), 0);
    EXPECT_EQ(bare.Release(), 0);
}

TEST(EffectDefaultShaderTest, BeginDrawUploadsTheFogFormsInTheVertexConstants)
{
    const float k = qmgl::EffectFogExponent();
    EXPECT_NEAR(k, -4.32193f, 1e-5f);
    struct Case {
        int32_t mode;
        float n, e;
        uint32_t fog0, fog1;
        float x, y;
    } cases[] = {
        {0, 10, 110, 0, 0, 0, 0},
        {1, 10, 110, 0, 1, -0.01f, 1.1f},  // 1 at depth 10, 0 at 110
        {2, 10, 110, 1, 0, k / 100, -k * 10 / 100},
        {5, 10, 110, 1, 0, k / 100, -k * 10 / 100},  // any unlisted mode: exponential
        {3, 10, 110, 1, 1, k / 12000, -100 * (k / 12000)},
    };
    for (const Case& c : cases) {
        DefaultShaderRig rig;
        rig.SetFog(c.mode, c.n, c.e);
        rig.Mark();
        ASSERT_TRUE(rig.Begin()) << c.mode;
        const std::vector<DecodedCommand> commands = rig.Since();
        const DecodedCommand* fog0 = ConstantAt(commands, qmgl::DL_SET_CONSTANTS_VS, 0);
        const DecodedCommand* fog1 = ConstantAt(commands, qmgl::DL_SET_CONSTANTS_VS, 4);
        const DecodedCommand* vector = ConstantAt(commands, qmgl::DL_SET_CONSTANTS_VS, 8);
        const DecodedCommand* matrix = ConstantAt(commands, qmgl::DL_SET_CONSTANTS_VS, 16);
        ASSERT_TRUE(fog0 != nullptr && fog1 != nullptr && vector != nullptr && matrix != nullptr) << c.mode;
        EXPECT_EQ(fog0->Values(), std::vector<uint32_t>{c.fog0}) << c.mode;
        EXPECT_EQ(fog1->Values(), std::vector<uint32_t>{c.fog1}) << c.mode;
        const std::vector<float> v = vector->FloatValues();
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0], c.x, 1e-7f) << c.mode;
        EXPECT_NEAR(v[1], c.y, 1e-5f) << c.mode;
        const std::vector<float> m = matrix->FloatValues();
        ASSERT_EQ(m.size(), 16u);
        EXPECT_EQ(m[0], 1.0f);
        EXPECT_EQ(m[15], 16.0f) << "rows 15-18 of the camera record as stored";
        // The modulate program and the fog colour follow.
        const DecodedCommand* colour = ConstantAt(commands, qmgl::DL_SET_CONSTANTS_PS, 0);
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->FloatValues(), (std::vector<float>{0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(rig.device->GetRecordedProgram(qmgl::kStagePixel), rig.shader.GetModulateProgram());
        EXPECT_EQ(rig.device->GetRecordedProgram(qmgl::kStageVertex), rig.shader.GetVertexProgram());
        EXPECT_FALSE(rig.device->IsAlphaTestEnabled());
        EXPECT_EQ(rig.device->GetAlphaFunction(), 6u);
        EXPECT_EQ(rig.device->GetAlphaReference(), 0u);
    }

    // Equal near and far distances take the largest float.
    DefaultShaderRig rig;
    rig.SetFog(1, 50, 50);
    ASSERT_TRUE(rig.Begin());
    EXPECT_EQ(rig.shader.GetFogVector()[0], -FLT_MAX);
    rig.SetFog(3, 50, 50);
    ASSERT_TRUE(rig.Begin());
    EXPECT_EQ(rig.shader.GetFogVector()[0], -FLT_MAX);
    rig.SetFog(4, 50, 50);
    ASSERT_TRUE(rig.Begin());
    EXPECT_EQ(rig.shader.GetFogVector()[0], k * FLT_MAX);
}

TEST(EffectDefaultShaderTest, TechniquesChooseTheProgramAndUploadTheFogColourOnlyOnAChange)
{
    DefaultShaderRig rig;
    rig.SetFog(1, 10, 110);
    ASSERT_TRUE(rig.Begin());
    rig.Mark();
    rig.shader.SelectDrawRoutine(&rig.context, 0);
    EXPECT_TRUE(rig.Since().empty()) << "the modulate program and its colour are current";
    EXPECT_EQ(rig.shader.GetRoutine(), CEffectDefaultShader::Routine::kSimple);

    rig.Mark();
    rig.shader.SelectDrawRoutine(&rig.context, 7);
    std::vector<DecodedCommand> commands = rig.Since();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].opcode, qmgl::DL_SET_CONSTANTS_PS);
    EXPECT_EQ(commands[0].FloatValues(), (std::vector<float>{0, 0, 0})) << "clFog suppressed";
    EXPECT_TRUE(rig.shader.IsFogColourSuppressed());

    rig.Mark();
    rig.shader.SelectDrawRoutine(&rig.context, 0);
    rig.shader.SelectDrawRoutine(&rig.context, 1);
    commands = rig.Since();
    ASSERT_EQ(commands.size(), 1u) << "1 after 0 uploads nothing";
    EXPECT_EQ(commands[0].FloatValues(), (std::vector<float>{0.25f, 0.5f, 0.75f}));

    rig.Mark();
    rig.shader.SelectDrawRoutine(&rig.context, 8);
    commands = rig.Since();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].opcode, qmgl::DL_SET_PIXEL_SHADER);
    EXPECT_EQ(commands[0].Program(), rig.shader.GetScreenProgram());
    EXPECT_EQ(commands[1].FloatValues(), (std::vector<float>{0, 0, 0}));

    // Another vertex program in between: all four vertex constants, then clFog.
    rig.device->RecordStageProgram(qmgl::kStageVertex, nullptr);
    rig.Mark();
    rig.shader.SelectDrawRoutine(&rig.context, 6);
    commands = rig.Since();
    EXPECT_EQ(Count(commands, qmgl::DL_SET_CONSTANTS_VS), 4u);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().opcode, qmgl::DL_SET_CONSTANTS_PS);
    EXPECT_EQ(commands.back().FloatValues(), (std::vector<float>{0.25f, 0.5f, 0.75f}));

    for (int32_t technique : {2, 5, 9, 100, 258}) {
        rig.Mark();
        rig.shader.SelectDrawRoutine(&rig.context, technique);
        EXPECT_EQ(rig.shader.GetRoutine(), CEffectDefaultShader::Routine::kNothing) << technique;
        EXPECT_TRUE(rig.Since().empty()) << technique;
        qmgl::S_EFFECT_DRAW_BATCH batch{};
        batch.typeCode = 3;
        batch.vertexCount = 6;
        rig.shader.DrawBatch(&rig.context, &batch);
        EXPECT_TRUE(rig.Since().empty()) << "the batch is skipped";
    }
}

TEST(EffectDefaultShaderTest, TheSimpleRoutineBindsTheListTextureAndBlendsAndDraws)
{
    DefaultShaderRig rig;
    ASSERT_TRUE(rig.Begin());
    rig.shader.SelectDrawRoutine(&rig.context, 0);
    qmgl::CTexture* texture = rig.device->CreateTexture2D(2, 2, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    const qmgl::S_TEXTURE* entries[1] = {&texture->Record()};
    const qmgl::S_EFFECT_TEXTURE_LIST list{1, entries};

    struct Case {
        uint16_t index;
        uint32_t flags;
        uint32_t first, count;
        bool listTexture;
        uint32_t drawStart, drawCount;
    } cases[] = {
        {0, 0, 4, 12, true, 4, 12},
        {1, 0, 4, 12, false, 4, 12},  // past the list: the white texture
        {0, qmgl::kEffectBatchWideVertex, 10, 12, true, 5, 6},
    };
    for (const Case& c : cases) {
        qmgl::S_EFFECT_DRAW_BATCH batch{};
        batch.word0 = 5u << 3;
        batch.textureList = &list;
        batch.textureIndex = c.index;
        batch.flags = c.flags;
        batch.firstUnit = c.first;
        batch.vertexCount = c.count;
        batch.typeCode = 3;
        rig.Mark();
        rig.shader.DrawBatch(&rig.context, &batch);
        const std::vector<DecodedCommand> draws = testsupport::CommandsWithOpcode(rig.Since(), qmgl::DL_DRAW);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].argument, 3u);
        EXPECT_EQ(draws[0].payload, (std::vector<uint32_t>{c.drawStart, c.drawCount}));
        EXPECT_EQ(rig.device->GetBlendFunction(0), 0x100005u);
        EXPECT_EQ(rig.device->GetBlendFunction(7), 0x100005u) << "all eight targets";
        const qmgl::S_TEXTURE* expected = c.listTexture ? &texture->Record() : &rig.context.GetWhiteTexture()->Record();
        EXPECT_EQ(rig.device->GetRecordedPixelView0(), qmgl::SelectedShaderView(*expected));
    }

    // Indirect: command 50 from the argument buffer at the batch start.
    qmgl::S_EFFECT_DRAW_BATCH indirect{};
    indirect.flags = qmgl::kEffectBatchIndirect;
    indirect.typeCode = 3;
    indirect.firstUnit = 96;
    indirect.argument = 0x1122334455667788ull;
    rig.Mark();
    rig.shader.DrawBatch(&rig.context, &indirect);
    const std::vector<DecodedCommand> draws =
        testsupport::CommandsWithOpcode(rig.Since(), qmgl::DL_DRAW_INSTANCED_INDIRECT);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].payload, (std::vector<uint32_t>{96, 0x55667788u, 0x11223344u}));
    texture->ReleaseReference();
}

TEST(EffectDefaultShaderTest, TheMultiViewRoutineRotatesTheStencilReferenceAndEndBatchResetsTheStencil)
{
    DefaultShaderRig rig;
    ASSERT_TRUE(rig.Begin(0b0110));
    EXPECT_EQ(rig.shader.GetStencilReference(), 0b0010u);
    rig.shader.SelectDrawRoutine(&rig.context, 1);
    EXPECT_EQ(rig.shader.GetRoutine(), CEffectDefaultShader::Routine::kStateSetting);

    qmgl::S_EFFECT_DRAW_BATCH batch{};
    batch.word0 = 1u << 6 | 2u << 3;
    batch.typeCode = 3;
    batch.vertexCount = 6;
    batch.alphaReference = 40;
    for (uint32_t expected : {0b0100u, 0b0110u, 0b0010u}) {
        const uint32_t before = rig.shader.GetStencilReference();
        rig.shader.DrawBatch(&rig.context, &batch);
        EXPECT_EQ(rig.device->GetStencilReference(), before);
        EXPECT_EQ(rig.device->GetStencilReadMask(), 0b0110u);
        EXPECT_EQ(rig.device->GetStencilFunction(), 5u);
        EXPECT_EQ(rig.shader.GetStencilReference(), expected);
    }
    EXPECT_TRUE(rig.device->IsStencilEnabled());
    EXPECT_TRUE(rig.device->IsAlphaTestEnabled());
    EXPECT_EQ(rig.device->GetAlphaReference(), 40u);
    EXPECT_EQ(rig.device->GetStencilOperation(2), 2u);

    // Mode 2 on a strip of 8 vertices from 0: quads at 0, 2 and 4, each twice.
    batch.word0 = 2u << 6;
    batch.alphaReference = 0;
    batch.vertexCount = 8;
    rig.Mark();
    rig.shader.DrawBatch(&rig.context, &batch);
    std::vector<DecodedCommand> draws = testsupport::CommandsWithOpcode(rig.Since(), qmgl::DL_DRAW);
    ASSERT_EQ(draws.size(), 6u);
    const uint32_t starts[6] = {0, 0, 2, 2, 4, 4};
    for (size_t n = 0; n < draws.size(); ++n) {
        EXPECT_EQ(draws[n].argument, 4u) << "a triangle strip";
        EXPECT_EQ(draws[n].payload, (std::vector<uint32_t>{starts[n], 4})) << n;
    }
    EXPECT_FALSE(rig.device->IsAlphaTestEnabled());
    EXPECT_EQ(rig.device->GetStencilFunction(), 2u);

    // Mode 3 is no mode: one plain draw, stencil off.
    batch.word0 = 3u << 6;
    rig.Mark();
    rig.shader.DrawBatch(&rig.context, &batch);
    draws = testsupport::CommandsWithOpcode(rig.Since(), qmgl::DL_DRAW);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(rig.device->IsStencilEnabled());

    batch.word0 = 1u << 6;
    rig.shader.DrawBatch(&rig.context, &batch);
    ASSERT_TRUE(rig.device->IsStencilEnabled());
    rig.shader.EndBatch(&rig.context);
    EXPECT_FALSE(rig.device->IsStencilEnabled());
    for (uint32_t which = 0; which < 3; ++which)
        EXPECT_EQ(rig.device->GetStencilOperation(which), 0u);
    rig.Mark();
    rig.shader.EndBatch(&rig.context);
    EXPECT_TRUE(rig.Since().empty()) << "nothing left to reset";
}

TEST(EffectDefaultShaderTest, ReleasingUnbindsTheCurrentProgramsAndIsHarmlessTwice)
{
    devicetest::ListRig list{devicetest::SmallListDesc(1 << 16, 1024)};
    qmgl::CGraphicsDevice* device = list.rig.device;
    {
        // The device keeps the constant-buffer slots the programs asked for.
        CEffectDefaultShader first;
        ASSERT_TRUE(first.Initialize(device));
        first.ReleaseResources(device);
    }
    const int32_t baseline = list.rig.allocator.LiveCount();
    CEffectDrawContext context;
    context.Construct(nullptr);
    ASSERT_TRUE(context.Initialize(device));
    CEffectDefaultShader& shader = context.BuiltinShader();
    float camera[21][4] = {};
    float environment[6][4] = {};
    ASSERT_TRUE(shader.BeginDraw(&context, camera[0], environment[0], nullptr, nullptr, 0));
    shader.SelectDrawRoutine(&context, 6);
    ASSERT_EQ(device->GetRecordedProgram(qmgl::kStagePixel), shader.GetScreenProgram());

    const uint32_t* mark = device->GetWritePosition();
    shader.ReleaseResources(device);
    std::vector<DecodedCommand> commands = DecodeDisplayList(mark, device->GetWritePosition());
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].opcode, qmgl::DL_SET_VERTEX_SHADER);
    EXPECT_EQ(commands[0].Program(), nullptr);
    EXPECT_EQ(commands[1].opcode, qmgl::DL_SET_PIXEL_SHADER);
    EXPECT_EQ(commands[1].Program(), nullptr);
    EXPECT_EQ(shader.GetVertexProgram(), nullptr);
    EXPECT_EQ(shader.GetScreenProgram(), nullptr);
    EXPECT_FALSE(shader.BeginDraw(&context, camera[0], environment[0], nullptr, nullptr, 0));

    mark = device->GetWritePosition();
    shader.ReleaseResources(device);
    shader.ReleaseResources(nullptr);
    EXPECT_EQ(device->GetWritePosition(), mark);

    // It may be initialised again; the context's Destroy gives everything back.
    ASSERT_TRUE(shader.Initialize(device));
    EXPECT_TRUE(shader.BeginDraw(&context, camera[0], environment[0], nullptr, nullptr, 0));
    context.Destroy();
    EXPECT_EQ(list.rig.allocator.LiveCount(), baseline);
}

}  // namespace
