// Drawing package entries, decoded from the display list: the default
// functor's sequence with its clear, render state, shaders, constants and
// sampler, what a second draw leaves out, several outputs, margins that set
// a scissor rectangle, and the blend override.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "postfx_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/context/state_keys.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_texture_table.h"
#include "qmgl/postfx/post_effect_vertex_program.h"
#include "support/postfx/qps_writer.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::Floats;
using postfxtest::Opcodes;

constexpr uint32_t kAdditive = MakeBlendFunction(0, 0, 1, 1, 1, 1);
constexpr uint32_t kClearColour = 0xFF102030u;
constexpr uint32_t kSamplerSlot = 3;

// A node of a parameter set: a texture for render target `index`, or a
// value for parameter `index`.
struct Node {
    alignas(8) uint8_t bytes[sizeof(S_POST_EFFECT_PARAMETER_NODE) + 64] = {};
    Node(uint32_t index, S_TEXTURE* texture)
    {
        Get()->index = index;
        Get()->type = 85;
        Get()->changed = 1;
        std::memcpy(Get()->Value(), &texture, sizeof(texture));
    }
    Node(uint32_t index, uint32_t type, const std::vector<uint8_t>& value)
    {
        Get()->index = index;
        Get()->type = type;
        Get()->changed = 1;
        std::memcpy(Get()->Value(), value.data(), value.size());
    }
    S_POST_EFFECT_PARAMETER_NODE* Get() { return reinterpret_cast<S_POST_EFFECT_PARAMETER_NODE*>(bytes); }
};

// One pass whose entry 0 draws into target 1 ("Output") with clear-once, an
// additive blend and an alpha test, using two parameters and sampling the
// scratch target 2 through "smpScratch". Entry 1 has margins, entry 2 no state.
struct PostEffectPackageDrawDrawRig {
    postfxtest::SystemRig rig;
    CPostEffectPackage* package = nullptr;
    CTexture* output = nullptr;
    CTexture* input = nullptr;
    CTexture* scratch = nullptr;
    CPostEffectTextureTable* table = nullptr;
    CPostEffectFunctorDefault functor;
    CPostEffectParameterSet parameters;
    CPixelProgram* pixelShader = nullptr;
    CPostEffectVertexProgram* program = nullptr;

    explicit PostEffectPackageDrawDrawRig(int16_t margin = -8)
    {
        QpsWriter w("4100");
        w.Parameter({"g_vColor", "", 25, Floats({9, 9, 9, 9})});
        w.Parameter({"g_fScale", "", 21, Floats({2.0f})});
        w.Target({"Input", "INPUT_SCENE", 5});
        w.Size({});
        w.Target({"Output", "", 3, 0});
        w.Target({"Scratch", "", 3, 0});
        QpsSamplerSpec sampler("smpScratch", "", 2);
        sampler.settings[0] = 1;  // A: filter bits 12-13
        sampler.settings[1] = 2;  // B: filter bits 10-11
        sampler.settings[2] = 1;  // C: u addressing
        sampler.settings[3] = 2;  // D: v addressing
        w.Sampler(sampler);
        w.Pass({"Main", 3});
        QpsEntryStateSpec state;
        state.functor = "PostEffectFunctorDefault";
        state.target = 1;
        state.clear = 1;
        state.clearOnce = 1;
        state.clearColour = kClearColour;
        w.EntryState(state);
        QpsEntryStateSpec inset;
        inset.target = 1;
        inset.destinationMargin[0] = margin;
        inset.destinationMargin[1] = margin;
        w.EntryState(inset);
        w.Entry(QpsEntrySpec("Draw", 0));
        w.Entry(QpsEntrySpec("Inset", 1));
        w.Entry(QpsEntrySpec("Bare"));
        QpsRenderStateSpec render;
        render.blendEnable = 1;
        render.blendWord = kAdditive;
        render.alphaTest = 1;
        render.alphaReference = 0x40;
        render.alphaFunction = 5;
        w.RenderState(render);
        w.UseParameter(0, 0, {0});
        w.UseParameter(0, 1, {0});
        w.UseSampler(0, 0, {0});
        package = rig.Load(w.Build());
        EXPECT_NE(package, nullptr);

        const std::vector<uint8_t> ps =
            postfxtest::EntryPixelShader({{"g_vColor", 0}, {"g_fScale", 16}}, {{"smpScratch", kSamplerSlot}});
        pixelShader = rig.Device().CreatePixelShader(ps.data(), ps.size());
        const std::vector<uint8_t> vs = postfxtest::QuadVertexShader(true, true, 0);
        program = rig.system->GetVertexProgram(4, 0, vs.data(), vs.size());
        EXPECT_NE(pixelShader, nullptr);
        EXPECT_NE(program, nullptr);
        for (uint32_t entry = 0; entry < 3; ++entry)
            package->SetEntryShaders(entry, pixelShader, program);
        package->BindShaderNames();

        output = rig.Device().CreateRenderTarget(1280, 720, 1, 0, 0, false);
        input = rig.Device().CreateTexture2D(64, 64, 1, 0, 0);
        scratch = rig.Device().CreateTexture2D(64, 64, 1, 0, 0);
        EXPECT_NE(output, nullptr);
        EXPECT_NE(input, nullptr);
        EXPECT_NE(scratch, nullptr);
        table = CPostEffectTextureTable::Create(&rig.rig.allocator, 2);
        EXPECT_TRUE(table->SetTexture(1, "Output", nullptr, output));
        EXPECT_TRUE(table->SetTexture(2, "Scratch", nullptr, scratch));
        // The functor lives here, not in an instance block: one reference
        // keeps the package's releases from destroying it.
        functor.SetReferenceCount(1);
        functor.SetTextureTable(table);
        functor.SetIndices(0, 0);
        parameters.SetReferenceCount(1);
    }
    ~PostEffectPackageDrawDrawRig()
    {
        functor.SetTextureTable(nullptr);
        if (table != nullptr)
            table->ReleaseReference();
        if (package != nullptr)
            package->ReleaseReference();
        if (program != nullptr)
            program->ReleaseReference();
        if (pixelShader != nullptr)
            pixelShader->ReleaseReference();
        if (output != nullptr)
            output->ReleaseReference();
        if (input != nullptr)
            input->ReleaseReference();
        if (scratch != nullptr)
            scratch->ReleaseReference();
    }
};

TEST(PostEffectEntryDrawing, DefaultFunctorRecordsTheWholeEntryThenOnlyWhatChanged)
{
    PostEffectPackageDrawDrawRig r;
    ASSERT_NE(r.package, nullptr);
    CGraphicsDevice& device = r.rig.Device();
    // The set changes the colour; the scale keeps the package's value.
    Node colour(0, 25, Floats({0.25f, 0.5f, 0.75f, 1.0f}));
    r.parameters.SetNodes(colour.Get());
    const uint16_t samplerBefore = r.scratch->Record().sampler0;

    const std::vector<DecodedCommand> first =
        r.rig.Recorded([&] { EXPECT_TRUE(r.functor.Execute(&r.parameters, &device, r.package)); });
    const std::vector<uint32_t> expected = {
        DL_PUSH_TARGETS,
        // Target 0's blend is on after the default render state; 1-7 follow.
        DL_SET_BLEND_ENABLE, DL_SET_BLEND_ENABLE, DL_SET_BLEND_ENABLE, DL_SET_BLEND_ENABLE, DL_SET_BLEND_ENABLE,
        DL_SET_BLEND_ENABLE, DL_SET_BLEND_ENABLE, DL_SET_BLEND_FUNCTION, DL_SET_ALPHA_TEST, DL_SET_ALPHA_FUNCTION,
        DL_SET_PIXEL_SHADER, DL_SET_VERTEX_SHADER, DL_SET_VERTEX_FORMAT, DL_SET_VERTEX_BUFFER,
        DL_SET_CONSTANTS_VS, DL_SET_CONSTANTS_VS, DL_SET_CONSTANT_ARRAY_PS, DL_SET_CONSTANT_ARRAY_PS,
        DL_SET_TEXTURE, DL_DRAW, DL_POP_TARGETS, DL_SET_TEXTURE,
    };
    ASSERT_EQ(Opcodes(first), expected);
    // The push clears all four channels to the entry's colour.
    EXPECT_EQ(first[0].payload[0] >> 16 & 0xFF, 15u);
    EXPECT_EQ(first[0].payload[1], kClearColour);
    EXPECT_EQ(first[8].payload, (std::vector<uint32_t>{kAdditive}));
    EXPECT_EQ(first[8].argument, 0xFFu);
    EXPECT_EQ(first[9].argument, 1u);
    EXPECT_EQ(first[10].argument, 5u | 0x40u << 8);
    EXPECT_EQ(first[11].Program(), r.pixelShader);
    EXPECT_EQ(first[12].Program(), r.program->GetShader());
    // The full quad: scale (1, 1), offset (0, 0).
    EXPECT_EQ(first[16].Values(), FloatWords({1, 1, 0, 0}));
    EXPECT_EQ(first[17].ElementSize(), 16u);
    EXPECT_EQ(first[17].FloatValues(), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(first[18].ElementSize(), 4u);
    EXPECT_EQ(first[18].FloatValues(), (std::vector<float>{2.0f}));
    EXPECT_EQ(colour.Get()->changed, 0);
    // The sampler reads the scratch target with its settings: C, D addressing, B, A filters.
    const uint16_t sampler = static_cast<uint16_t>((samplerBefore & 0x3F0) | 1 | 2 << 2 | 2 << 10 | 1 << 12);
    EXPECT_EQ(r.scratch->Record().sampler0, sampler);
    EXPECT_EQ(first[19].stage, 4);
    EXPECT_EQ(first[19].slot, static_cast<int32_t>(kSamplerSlot));
    EXPECT_EQ(first[19].payload[0], sampler | static_cast<uint32_t>(r.scratch->Record().sampler1) << 16);
    EXPECT_EQ(LoadPointer<void>(first[19].payload.data() + 2), r.scratch->Record().shaderView);
    EXPECT_EQ(first[20].argument, 4u);  // a strip
    EXPECT_EQ(first[20].payload, (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(first[21].payload, (std::vector<uint32_t>{1}));  // one output popped
    EXPECT_EQ(LoadPointer<void>(first[22].payload.data() + 2), nullptr);
    EXPECT_EQ(r.package->GetCurrentEntry(), -1);
    EXPECT_EQ(r.functor.GetReferenceCount(), 1);

    // Clear-once: the second draw pushes without clearing, and the state is
    // already recorded.
    const std::vector<DecodedCommand> second =
        r.rig.Recorded([&] { EXPECT_TRUE(r.functor.Execute(&r.parameters, &device, r.package)); });
    EXPECT_EQ(Opcodes(second), (std::vector<uint32_t>{DL_PUSH_TARGETS, DL_SET_CONSTANTS_VS, DL_SET_CONSTANTS_VS,
                                                      DL_SET_CONSTANT_ARRAY_PS, DL_SET_CONSTANT_ARRAY_PS,
                                                      DL_SET_TEXTURE, DL_DRAW, DL_POP_TARGETS, DL_SET_TEXTURE}));
    EXPECT_EQ(second[0].payload[0] >> 16 & 0xFF, 0u);
}

TEST(PostEffectEntryDrawing, ClearNotPermittedKeepsTheClearByte)
{
    PostEffectPackageDrawDrawRig r;
    ASSERT_NE(r.package, nullptr);
    for (int round = 0; round < 2; ++round) {
        const std::vector<DecodedCommand> recorded = r.rig.Recorded([&] {
            ASSERT_TRUE(r.package->BeginEntryWithTarget(&r.functor, 0, 0, r.output, false));
            r.package->EndEntry();
        });
        ASSERT_FALSE(recorded.empty());
        EXPECT_EQ(recorded[0].payload[0] >> 16 & 0xFF, 0u);
    }
    EXPECT_EQ(r.package->GetEntryState(0)->clear, 1);
}

TEST(PostEffectEntryDrawing, OutputsArePushedAndPoppedTogether)
{
    PostEffectPackageDrawDrawRig r;
    ASSERT_NE(r.package, nullptr);
    std::vector<CTexture*> outputs;
    for (int n = 0; n < 4; ++n)
        outputs.push_back(r.rig.Device().CreateRenderTarget(1280, 720, 1, 0, 0, false));
    const std::vector<DecodedCommand> four = r.rig.Recorded([&] {
        ASSERT_TRUE(r.package->BeginEntry(&r.functor, 0, 2, outputs.data(), 4, true));
        EXPECT_EQ(r.package->GetBoundOutputCount(), 4u);
        EXPECT_EQ(outputs[3]->GetReferenceCount(), 2);
        EXPECT_TRUE(r.package->EndEntry());
    });
    ASSERT_GE(four.size(), 2u);
    EXPECT_EQ(four.front().opcode, DL_PUSH_TARGETS);
    EXPECT_EQ(four.front().payload[0] & 0xFF, 4u);
    EXPECT_EQ(CommandsWithOpcode(four, DL_POP_TARGETS).at(0).payload, (std::vector<uint32_t>{15}));
    EXPECT_EQ(outputs[3]->GetReferenceCount(), 1);

    // Without outputs nothing is pushed or popped; five are refused.
    const std::vector<DecodedCommand> none = r.rig.Recorded([&] {
        ASSERT_TRUE(r.package->BeginEntry(&r.functor, 0, 2, nullptr, 0, true));
        r.package->EndEntry();
    });
    EXPECT_TRUE(CommandsWithOpcode(none, DL_PUSH_TARGETS).empty());
    EXPECT_TRUE(CommandsWithOpcode(none, DL_POP_TARGETS).empty());
    outputs.push_back(outputs[0]);
    EXPECT_FALSE(r.package->BeginEntry(&r.functor, 0, 2, outputs.data(), 5, true));
    // Entries and passes out of range, and no functor, begin nothing.
    EXPECT_TRUE(r.rig.Recorded([&] {
                      EXPECT_FALSE(r.package->BeginEntry(&r.functor, 0, 3, nullptr, 0, true));
                      EXPECT_FALSE(r.package->BeginEntry(&r.functor, 1, 0, nullptr, 0, true));
                      EXPECT_FALSE(r.package->BeginEntry(nullptr, 0, 0, nullptr, 0, true));
                  }).empty());
    outputs.pop_back();
    for (CTexture* texture : outputs)
        texture->ReleaseReference();
}

TEST(PostEffectEntryDrawing, NegativeMarginsSetAScissorUntilTheEntryEnds)
{
    PostEffectPackageDrawDrawRig r;
    ASSERT_NE(r.package, nullptr);
    ASSERT_TRUE(r.package->BeginEntryWithTarget(&r.functor, 0, 1, r.output, true));
    const std::vector<DecodedCommand> rects = r.rig.Recorded([&] { r.package->SetRects(nullptr, nullptr); });
    ASSERT_EQ(Opcodes(rects), (std::vector<uint32_t>{DL_SET_SCISSOR_ENABLE, DL_SET_SCISSOR_RECTS}));
    EXPECT_EQ(rects[0].argument, 1u);
    EXPECT_EQ(rects[1].payload, (std::vector<uint32_t>{8, 8, 1264, 704}));  // x, y, width, height
    EXPECT_TRUE(r.package->GetRectsChanged());
    // The texture transform maps the inset rectangle onto the whole source.
    const float* texParam = r.program->GetTexParam();
    EXPECT_FLOAT_EQ(texParam[0], 1.0f + 16.0f / 1280.0f);
    EXPECT_FLOAT_EQ(texParam[2], -8.0f / 1280.0f);
    const std::vector<DecodedCommand> end = r.rig.Recorded([&] { r.package->EndEntry(); });
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end[0].opcode, DL_SET_SCISSOR_ENABLE);
    EXPECT_EQ(end[0].argument, 0u);
    EXPECT_FALSE(r.package->GetRectsChanged());
}

TEST(PostEffectEntryDrawing, ZeroMarginsLeaveTheScissorAlone)
{
    PostEffectPackageDrawDrawRig r(0);
    ASSERT_NE(r.package, nullptr);
    ASSERT_TRUE(r.package->BeginEntryWithTarget(&r.functor, 0, 1, r.output, true));
    EXPECT_TRUE(r.rig.Recorded([&] { r.package->SetRects(nullptr, nullptr); }).empty());
    const float* texParam = r.program->GetTexParam();
    EXPECT_EQ(std::vector<float>(texParam, texParam + 4), (std::vector<float>{1, 1, 0, 0}));
    r.package->EndEntry();
}

TEST(PostEffectEntryDrawing, InputTexturesComeFromTheParameterSet)
{
    PostEffectPackageDrawDrawRig r;
    ASSERT_NE(r.package, nullptr);
    Node input(0, &r.input->Record());
    Node unchanged(2, &r.input->Record());
    unchanged.Get()->changed = 0;
    input.Get()->next = unchanged.Get();
    r.parameters.SetNodes(input.Get());
    r.package->ApplyParameters(&r.parameters);
    EXPECT_EQ(r.package->GetBinding(0), &r.input->Record());
    EXPECT_EQ(r.package->GetBinding(2), nullptr);
    EXPECT_EQ(input.Get()->changed, 0);
    // Table textures bind every target but the inputs.
    EXPECT_TRUE(r.package->BindTextures(r.table));
    EXPECT_EQ(r.package->GetBinding(0), &r.input->Record());
    EXPECT_EQ(r.package->GetBinding(2), &r.scratch->Record());
}

TEST(PostEffectEntryDrawing, BlendOverrideLastsOneBegin)
{
    PostEffectPackageDrawDrawRig r;
    ASSERT_NE(r.package, nullptr);
    CGraphicsDevice& device = r.rig.Device();
    // Entry 2 has no render-state record: the device keeps its state.
    EXPECT_TRUE(CommandsWithOpcode(r.rig.Recorded([&] {
                                       r.package->BeginEntry(&r.functor, 0, 2, nullptr, 0, true);
                                       r.package->EndEntry();
                                   }),
                                   DL_SET_BLEND_FUNCTION)
                    .empty());
    constexpr uint32_t kMinimum = MakeBlendFunction(3, 3, 1, 1, 1, 1);
    r.package->SetBlendOverride(1, kMinimum);
    const std::vector<DecodedCommand> overridden = r.rig.Recorded([&] {
        r.package->BeginEntry(&r.functor, 0, 2, nullptr, 0, true);
        r.package->EndEntry();
    });
    ASSERT_EQ(CommandsWithOpcode(overridden, DL_SET_BLEND_FUNCTION).size(), 1u);
    EXPECT_EQ(device.GetBlendFunction(0), kMinimum);
    EXPECT_EQ(device.GetBlendFunction(7), kMinimum);
    // The next begin of entry 0 uses its own record again.
    r.rig.Recorded([&] {
        r.package->BeginEntry(&r.functor, 0, 0, nullptr, 0, true);
        r.package->EndEntry();
    });
    EXPECT_EQ(device.GetBlendFunction(0), kAdditive);
}

}  // namespace

namespace {

// An entry of a kind-1 program whose state names a two-row texel-offset
// table and a 1280 x 720 output with source margins of 2.
struct OffsetRig {
    postfxtest::SystemRig rig;
    CPostEffectPackage* package = nullptr;
    CPostEffectVertexProgram* program = nullptr;
    CTexture* output = nullptr;
    CTexture* source = nullptr;
    CPostEffectTextureTable* table = nullptr;
    CPostEffectFunctorDefault functor;

    explicit OffsetRig(uint8_t elementCount = 2)
    {
        QpsWriter w("4100");
        QpsParameterSpec offsets("g_vOffsets", "", 25, Floats({1, 2, 3, 4, 5, 6, 7, 8}));
        offsets.elementCount = elementCount;
        w.Parameter(offsets);
        w.Size({});
        w.Target({"Source", "", 3, 0});
        w.Target({"Output", "", 3, 0});
        w.Pass({"Main", 1});
        QpsEntryStateSpec state;
        state.target = 1;
        state.source = 0;
        state.texelOffsets = 0;
        state.sourceMargin[0] = 2;
        state.sourceMargin[1] = 2;
        w.EntryState(state);
        w.Entry(QpsEntrySpec("Blur", 0));
        package = rig.Load(w.Build());
        EXPECT_NE(package, nullptr);
        const std::vector<uint8_t> vs = postfxtest::QuadVertexShader(true, true, 2);
        program = rig.system->GetVertexProgram(4, 1, vs.data(), vs.size());
        EXPECT_NE(program, nullptr);
        package->SetEntryShaders(0, nullptr, program);
        output = rig.Device().CreateRenderTarget(1280, 720, 1, 0, 0, false);
        source = rig.Device().CreateTexture2D(100, 50, 1, 0, 0);
        table = CPostEffectTextureTable::Create(&rig.rig.allocator, 2);
        table->SetTexture(0, "Source", nullptr, source);
        table->SetTexture(1, "Output", nullptr, output);
        functor.SetReferenceCount(1);
        functor.SetTextureTable(table);
        functor.SetIndices(0, 0);
    }
    ~OffsetRig()
    {
        functor.SetTextureTable(nullptr);
        table->ReleaseReference();
        package->ReleaseReference();
        program->ReleaseReference();
        output->ReleaseReference();
        source->ReleaseReference();
    }
};

TEST(PostEffectEntryDrawing, TexelOffsetsAreScaledToTheTargetSize)
{
    OffsetRig r;
    ASSERT_NE(r.package, nullptr);
    // The default functor's target size is its output's.
    int32_t width = 0, height = 0;
    r.functor.GetTargetSize(&r.rig.Device(), r.package, &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    ASSERT_TRUE(r.package->BeginDefaultEntry(&r.functor, 0, 0));
    r.package->SetTargetSize(2, 4);
    const float* offsets = r.program->GetOffsets();
    EXPECT_EQ(std::vector<float>(offsets, offsets + 8), (std::vector<float>{0.5f, 0.5f, 1.5f, 1.0f, 2.5f, 1.5f, 3.5f, 2.0f}));
    // The package's own value is not changed.
    void* value = nullptr;
    ASSERT_TRUE(r.package->GetParameterValue(0, &value, nullptr));
    float first = 0;
    std::memcpy(&first, value, 4);
    EXPECT_EQ(first, 1.0f);

    // Source margins widen the sampled rectangle of the 100 x 50 source.
    r.package->SetRects(nullptr, nullptr);
    const float* texParam = r.program->GetTexParam();
    EXPECT_FLOAT_EQ(texParam[0], 104.0f / 100.0f);
    EXPECT_FLOAT_EQ(texParam[1], 54.0f / 50.0f);
    EXPECT_FLOAT_EQ(texParam[2], -0.02f);
    EXPECT_FLOAT_EQ(texParam[3], -0.04f);

    // The left half of the output from the left half of the source.
    const float half[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    const std::vector<DecodedCommand> recorded = r.rig.Recorded([&] { r.package->SetRectsNormalized(half); });
    ASSERT_EQ(Opcodes(recorded), (std::vector<uint32_t>{DL_SET_SCISSOR_ENABLE, DL_SET_SCISSOR_RECTS}));
    EXPECT_EQ(recorded[1].payload, (std::vector<uint32_t>{0, 0, 640, 720}));
    // Source (-2, -2)..(52, 52) of 100 x 50 over destination 0..0.5 x 0..1.
    EXPECT_FLOAT_EQ(texParam[0], (54.0f / 100.0f) / 0.5f);
    EXPECT_FLOAT_EQ(texParam[1], 54.0f / 50.0f);
    EXPECT_FLOAT_EQ(texParam[2], -0.02f);
    EXPECT_FLOAT_EQ(texParam[3], -0.04f);
    EXPECT_TRUE(r.package->EndEntry());
}

// A table that claims more rows than its value holds hands over only the rows there are.
TEST(PostEffectEntryDrawing, TexelOffsetRowsStopAtTheValue)
{
    OffsetRig r(16);
    ASSERT_NE(r.package, nullptr);
    ASSERT_TRUE(r.package->BeginDefaultEntry(&r.functor, 0, 0));
    r.package->SetTargetSize(1, 1);
    const float* offsets = r.program->GetOffsets();
    EXPECT_EQ(std::vector<float>(offsets, offsets + 8), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    r.package->EndEntry();
}

// Without a texture for the entry's target, the size is the device's output
// size, or the package's override once one is set.
TEST(PostEffectEntryDrawing, TargetSizeFallsBackToTheScreenSize)
{
    OffsetRig r;
    ASSERT_NE(r.package, nullptr);
    CPostEffectFunctorDefault tableless;
    tableless.SetIndices(0, 0);
    int32_t width = 0, height = 0;
    tableless.GetTargetSize(&r.rig.Device(), r.package, &width, &height);
    EXPECT_EQ(width, r.rig.Device().GetOutputWidth());
    EXPECT_EQ(height, r.rig.Device().GetOutputHeight());
    r.package->SetSizeOverride(320, 200);
    tableless.GetTargetSize(&r.rig.Device(), r.package, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
}

}  // namespace
