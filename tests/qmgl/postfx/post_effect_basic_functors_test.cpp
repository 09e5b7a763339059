// The engine's small functors run inside instances: derived colour
// constants, an entry drawn once, swapped private targets, several outputs
// with their write masks, and the lens flare's ghosts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "postfx_instance_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/postfx/post_effect_basic_functors.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/postfx/post_effect_functor_support.h"
#include "support/postfx/qps_writer.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::Floats;
using postfxtest::FunctorState;
using postfxtest::InstanceRig;
using postfxtest::SceneWriter;

constexpr uint32_t kFloat3 = 24;

// One pass whose single entry runs `functor` into the scratch target 1.
QpsWriter OneEntry(const std::string& functor, std::initializer_list<float> arguments = {})
{
    QpsWriter w = SceneWriter();
    w.Target({"Work", "", 3, 1});
    w.Pass({"Main", 1});
    w.EntryState(FunctorState(functor, 1, arguments));
    w.Entry(QpsEntrySpec("Draw", 0));
    w.PixelShader(InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w;
}

std::vector<float> ReadFloats(CPostEffectParameterSet* set, const char* name, uint32_t count)
{
    std::vector<float> values(count);
    const void* value = set->GetValueByName(name, nullptr, nullptr, nullptr);
    if (value != nullptr)
        std::memcpy(values.data(), value, 4 * count);
    return values;
}

size_t CountOpcode(const std::vector<DecodedCommand>& commands, uint32_t opcode)
{
    size_t n = 0;
    for (const DecodedCommand& command : commands)
        n += command.opcode == opcode ? 1 : 0;
    return n;
}

TEST(PostEffectColourFunctors, BrightnessAndContrastDeriveScaleAndOffset)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> brightness, contrast, average;
        std::vector<float> scale, offset;
    } cases[] = {
        {"contrast 0 keeps the brightness", Floats({0.1f, 0.2f, 0.3f}), Floats({0, 0, 0}), Floats({0.5f, 0.5f, 0.5f}),
         {1, 1, 1}, {0.1f, 0.2f, 0.3f}},
        {"contrast 0.5 doubles around the average", Floats({0, 0, 0}), Floats({0.5f, 0.5f, 0.5f}),
         Floats({0.5f, 0.5f, 0.5f}), {2, 2, 2}, {-0.5f, -0.5f, -0.5f}},
        {"negative contrast flattens", Floats({0, 0, 0}), Floats({-1, -1, -1}), Floats({0.5f, 0.5f, 0.5f}),
         {2, 2, 2}, {-0.5f, -0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceRig r;
        QpsWriter w = OneEntry("BrightnessAndContrast");
        w.Parameter({"cBrightness", "", kFloat3, c.brightness});
        w.Parameter({"cContrast", "", kFloat3, c.contrast});
        w.Parameter({"cAverage", "", kFloat3, c.average});
        w.Parameter({"ccSc", "", kFloat3, Floats({9, 9, 9})});
        w.Parameter({"ccOff", "", kFloat3, Floats({9, 9, 9})});
        CPostEffectInstance* instance = r.Load(w.Build());
        ASSERT_NE(instance, nullptr);
        CPostEffectParameterSet* set = r.Set(instance);
        ASSERT_TRUE(instance->Run(r.scene, 0, set));
        const std::vector<float> scale = ReadFloats(set, "ccSc", 3), offset = ReadFloats(set, "ccOff", 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(scale[k], c.scale[k]);
            EXPECT_FLOAT_EQ(offset[k], c.offset[k]);
        }
    }
}

TEST(PostEffectColourFunctors, AMissingInputLeavesTheDerivedValuesAndStillDraws)
{
    InstanceRig r;
    QpsWriter w = OneEntry("BrightnessAndContrast");
    w.Parameter({"cBrightness", "", kFloat3, Floats({1, 1, 1})});
    w.Parameter({"cContrast", "", kFloat3, Floats({0, 0, 0})});
    w.Parameter({"ccSc", "", kFloat3, Floats({9, 9, 9})});
    CPostEffectInstance* instance = r.Load(w.Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    const auto recorded = r.rig.Recorded([&] { EXPECT_TRUE(instance->Run(r.scene, 0, set)); });
    EXPECT_EQ(CountOpcode(recorded, DL_DRAW), 1u);
    EXPECT_EQ(ReadFloats(set, "ccSc", 3), (std::vector<float>{9, 9, 9}));
}

TEST(PostEffectColourFunctors, NearFarGivesTheDepthToDistanceConstants)
{
    InstanceRig r;
    QpsWriter w = OneEntry("ImabeBasedColorCorrect");
    w.Parameter({"NearFar", "", 23, Floats({1, 101})});
    w.Parameter({"z2w", "", 25, Floats({0, 0, 0, 0})});
    CPostEffectInstance* instance = r.Load(w.Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    ASSERT_TRUE(instance->Run(r.scene, 0, set));
    const std::vector<float> z2w = ReadFloats(set, "z2w", 4);
    EXPECT_FLOAT_EQ(z2w[0], 101.0f);
    EXPECT_FLOAT_EQ(z2w[1], 1.01f);
    EXPECT_FLOAT_EQ(z2w[2], -100.0f);
    EXPECT_FLOAT_EQ(z2w[3], -0.01f);
}

TEST(PostEffectOnceFunctor, DrawsInTheFirstFrameOnlyUntilRearmed)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(OneEntry("PostEffectFunctorOnce").Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    CPostEffectFunctor* once = instance->GetDrawList(0)->GetElement(0);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(CountOpcode(r.rig.Recorded([&] { instance->Run(r.scene, 0, set); }), DL_DRAW), 1u);
    EXPECT_EQ(CountOpcode(r.rig.Recorded([&] { instance->Run(r.scene, 0, set); }), DL_DRAW), 0u);
    EXPECT_FALSE(once->Execute(set, &r.Device(), instance->GetPackage()));
    once->OnHook(0);
    EXPECT_EQ(CountOpcode(r.rig.Recorded([&] { instance->Run(r.scene, 0, set); }), DL_DRAW), 1u);
}

TEST(PostEffectSwitchTexFunctor, ExchangesTwoPrivateTargetsAndIgnoresUnknownIndices)
{
    struct Case {
        const char* name;
        float a, b;
        bool swapped;
    } cases[] = {{"both exist", 2, 3, true}, {"one unknown", 2, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceRig r;
        QpsWriter w = OneEntry("PostEffectFunctorSwitchTex", {c.a, c.b});
        w.Target({"PingA", "", 4, 1});
        w.Target({"PingB", "", 4, 1});
        CPostEffectInstance* instance = r.Load(w.Build());
        ASSERT_NE(instance, nullptr);
        CPostEffectParameterSet* set = r.Set(instance);
        ASSERT_EQ(set->GetPrivateTargetCount(), 2u);
        CTexture* first = set->GetPrivateTarget(0)->texture;
        ASSERT_TRUE(instance->Run(r.scene, 0, set));
        EXPECT_EQ(set->GetPrivateTarget(0)->index, c.swapped ? 3 : 2);
        EXPECT_EQ(set->GetPrivateTarget(1)->index, c.swapped ? 2 : 3);
        // The next run puts the exchanged textures into the table.
        ASSERT_TRUE(instance->Run(r.scene, 0, set));
        EXPECT_EQ(r.Table(instance, c.swapped ? 3 : 2), first);
    }
}

TEST(PostEffectMrtFunctor, TargetCountIsClampedToTheFourItHolds)
{
    struct Case {
        float argument;
        int32_t count;
    } cases[] = {{1, 1}, {3, 3}, {4, 4}, {8, 4}, {9, 4}, {1e20f, 4}, {0, 1}, {-5, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        CPostEffectFunctorMRT mrt;
        const float arguments[4] = {c.argument, 1, 2, 3};
        mrt.SetArguments(arguments);
        EXPECT_EQ(mrt.GetTargetCount(), c.count);
    }
}

TEST(PostEffectMrtFunctor, DrawsIntoAllTargetsWithTargetZerosWriteMaskAndRestoresIt)
{
    InstanceRig r;
    QpsWriter w = OneEntry("PostEffectFunctorMRT", {3, 2, 3});
    w.Target({"Second", "", 3, 1});
    w.Target({"Third", "", 3, 1});
    CPostEffectInstance* instance = r.Load(w.Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    CGraphicsDevice& device = r.Device();
    SetTargetWriteFlags(&device, 0, S_WRITE_FLAGS{0, 1});
    SetTargetWriteFlags(&device, 2, S_WRITE_FLAGS{7, 0});
    const auto recorded = r.rig.Recorded([&] { EXPECT_TRUE(instance->Run(r.scene, 0, set)); });
    // Target 1 and 2 take target 0's alpha-only mask before the push and get theirs back after.
    std::vector<uint32_t> masks;
    for (const DecodedCommand& command : recorded) {
        if (command.opcode == DL_SET_WRITE_MASK)
            masks.push_back(command.argument);
        if (command.opcode == DL_PUSH_TARGETS)
            masks.push_back(0xFFFF);
    }
    const std::vector<uint32_t> expected = {1u | 0x1000u, 2u | 0x1000u, 0xFFFF, 1u | 0x0700u | 0x1000u,
                                            2u | 0x0700u};
    EXPECT_EQ(masks, expected);
    EXPECT_EQ(CountOpcode(recorded, DL_PUSH_TARGETS), 1u);
    EXPECT_EQ(CountOpcode(recorded, DL_DRAW), 1u);
}

TEST(PostEffectLensFlareFunctor, DrawsThirteenGhostsAroundTheCentreWithBorderAddressing)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(OneEntry("PostEffectFunctorRenderLensFlare", {0}).Build());
    ASSERT_NE(instance, nullptr);
    const auto recorded = r.rig.Recorded([&] { EXPECT_TRUE(instance->Run(r.scene, 0, nullptr)); });
    std::vector<DecodedCommand> quads;
    for (const DecodedCommand& command : recorded) {
        if (command.opcode == DL_QUAD)
            quads.push_back(command);
    }
    ASSERT_EQ(quads.size(), 13u);
    auto position = [](const DecodedCommand& quad, int n) {
        float value;
        std::memcpy(&value, &quad.payload[n], 4);
        return value;
    };
    // The output is 64 x 64: centre (32, 32). The last ghost (t = -6) is
    // mirrored and spans six times the target.
    EXPECT_FLOAT_EQ(position(quads[0], 0), 32.0f - 0.7f * 32.0f);
    EXPECT_FLOAT_EQ(position(quads[12], 0), 32.0f + 6.0f * 32.0f);
    EXPECT_FLOAT_EQ(position(quads[12], 2), 32.0f - 6.0f * 32.0f);
    EXPECT_EQ(quads[12].payload[8], 0x60FFA4A4u);
    EXPECT_EQ(quads[6].payload[8], 0x80FF6060u);
    EXPECT_EQ(r.scene->Record().sampler0 & 0xF, 0xF);
    EXPECT_EQ(CountOpcode(recorded, DL_PUSH_TARGETS), 1u);
    EXPECT_EQ(CountOpcode(recorded, DL_BEGIN_2D), 1u);
}

}  // namespace
