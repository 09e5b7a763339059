// The star and anamorphic star functors, decoded from what they record:
// passes per line, sample weights and offsets, dropped samples, the line
// count rules and the mirrored second direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "postfx_instance_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/postfx/post_effect_star_functors.h"
#include "support/postfx/qps_writer.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::Floats;
using postfxtest::FunctorState;
using postfxtest::InstanceRig;
using postfxtest::SceneWriter;

struct Semantic {
    const char* semantic;
    uint32_t type;
    std::vector<uint8_t> value;
};

std::vector<uint8_t> Int(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Source "Bright" (1) and output "Star" (2), both 64 x 64; the entry's
// pixel shader takes "g_vStarWeight" (eight vectors) and its kind-2 program
// the four offset vectors.
std::vector<uint8_t> StarPackage(const std::string& functor, std::initializer_list<float> arguments,
                                 const std::vector<Semantic>& semantics, bool withWeights = true)
{
    QpsWriter w = SceneWriter();
    w.Target({"Bright", "", 3, 1});
    w.Target({"Star", "", 3, 1});
    if (withWeights) {
        QpsParameterSpec weights("g_vStarWeight", "", 25, std::vector<uint8_t>(128));
        weights.elementCount = 8;
        weights.exposed = 0;  // a set's copy would overwrite the functor's values
        w.Parameter(weights);
    }
    w.Parameter({"g_fStarMergeWeight", "", 21, Floats({0})});
    uint32_t index = withWeights ? 2 : 1;
    for (const Semantic& s : semantics) {
        w.Parameter({std::string("p") + std::to_string(index++), s.semantic, s.type, s.value});
    }
    w.Pass({"Main", 1});
    QpsEntryStateSpec state = FunctorState(functor, 2, arguments);
    state.clear = 1;
    w.EntryState(state);
    w.Entry(QpsEntrySpec("Star", 0));
    if (withWeights)
        w.UseParameter(0, 0, {0});
    w.PixelShader(postfxtest::EntryPixelShader({{"g_vStarWeight", 0}}, {}, 8));
    w.VertexProgram({4, 2, postfxtest::QuadVertexShader(true, true, 4)});
    return w.Build();
}

// Per draw: the weights (32 floats) and the offsets (16 floats) uploaded before it.
struct Pass {
    std::vector<float> weights, offsets;
    bool cleared = false;
};

std::vector<Pass> Passes(const std::vector<DecodedCommand>& recorded)
{
    std::vector<Pass> passes;
    Pass current;
    for (const DecodedCommand& command : recorded) {
        if (command.opcode == DL_PUSH_TARGETS)
            current.cleared = (command.payload[0] >> 16 & 0xFF) == 15;
        if (command.opcode == DL_SET_CONSTANT_ARRAY_PS && command.ElementCount() == 8)
            current.weights = command.FloatValues();
        if (command.opcode == DL_SET_CONSTANT_ARRAY_VS && command.ElementCount() == 4)
            current.offsets = command.FloatValues();
        if (command.opcode == DL_DRAW) {
            passes.push_back(current);
            current = Pass{};
        }
    }
    return passes;
}

struct StarRun {
    InstanceRig r;
    CPostEffectInstance* instance = nullptr;
    CPostEffectParameterSet* set = nullptr;
    std::vector<DecodedCommand> recorded;
    bool result = false;

    explicit StarRun(const std::vector<uint8_t>& bytes)
    {
        instance = r.Load(bytes);
        EXPECT_NE(instance, nullptr);
        if (instance == nullptr)
            return;
        set = r.Set(instance);
        CPostEffectFunctor* functor = instance->GetDrawList(0)->GetElement(0);
        recorded = r.rig.Recorded([&] { result = functor->Execute(set, &r.Device(), instance->GetPackage()); });
    }
};

TEST(PostEffectStarFunctor, EachLineDrawsThreePassesWithGrowingSpacing)
{
    StarRun run(StarPackage("PostEffectFunctorRenderStar", {2, 1},
                            {{"STAR_PARAM_INCLINATION", 21, Floats({0})}, {"STAR_PARAM_ATTENUATION", 21, Floats({1})}}));
    ASSERT_TRUE(run.result);
    const std::vector<Pass> passes = Passes(run.recorded);
    ASSERT_EQ(passes.size(), 6u);
    // Inclination 0: the first line is vertical, sample s at (0, 0.3 s / 64)
    // (the vertex program scales by nothing here), eight times further per pass.
    ASSERT_EQ(passes[0].offsets.size(), 16u);
    EXPECT_FLOAT_EQ(passes[0].offsets[0 * 2], 0.0f);
    EXPECT_FLOAT_EQ(passes[0].offsets[1 * 2], 0.0f);
    EXPECT_FLOAT_EQ(passes[0].offsets[1 * 2 + 1], 0.3f / 64.0f);
    EXPECT_FLOAT_EQ(passes[1].offsets[1 * 2 + 1], 8 * 0.3f / 64.0f);
    // Attenuation 1: every sample of pass j weighs (j + 1) / 2 of its colour;
    // pass 0's colours are all 0.63.
    for (uint32_t s = 0; s < 8; ++s) {
        EXPECT_FLOAT_EQ(passes[0].weights[4 * s], 0.5f * 0.63f);
        EXPECT_FLOAT_EQ(passes[0].weights[4 * s + 3], 0.0f);
    }
    // Pass 2 uses row 1: ((2/3) T + 0.63 / 3) / 2 + 0.315, times 1.5.
    const float red1 = ((1.0f - 1.0f / 3.0f) * 0.8f + 0.63f * (1.0f / 3.0f)) * 0.5f + 0.315f;
    EXPECT_FLOAT_EQ(passes[2].weights[4 * 1], 1.5f * red1);
    // Only the first line's merge pass clears the output; work textures always clear.
    const bool clears[6] = {true, true, true, true, true, false};
    for (size_t n = 0; n < passes.size(); ++n)
        EXPECT_EQ(passes[n].cleared, clears[n]) << n;
}

TEST(PostEffectStarFunctor, ZeroAttenuationKeepsOnlyTheFirstSampleAndFarSamplesAreDropped)
{
    StarRun run(StarPackage("PostEffectFunctorRenderStar", {1, 1},
                            {{"STAR_PARAM_ATTENUATION", 21, Floats({0})}, {"STAR_PARAM_LENGTH", 21, Floats({20})}}));
    ASSERT_TRUE(run.result);
    const std::vector<Pass> passes = Passes(run.recorded);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_GT(passes[0].weights[0], 0.0f);
    for (uint32_t s = 1; s < 8; ++s)
        EXPECT_EQ(passes[0].weights[4 * s], 0.0f) << s;
    // Length 20: pass 1 steps 8 * 0.3 * 20 / 64 = 0.75 per sample, so every
    // sample from 2 on reaches 0.9 and is dropped with its offset.
    EXPECT_NE(passes[1].offsets[1 * 2 + 1], 0.0f);
    for (uint32_t s = 2; s < 8; ++s) {
        EXPECT_EQ(passes[1].offsets[s * 2 + 1], 0.0f) << s;
        EXPECT_EQ(passes[1].weights[4 * s], 0.0f) << s;
    }
}

TEST(PostEffectStarFunctor, LineCountRules)
{
    struct Case {
        const char* name;
        float argument;
        int32_t lines;  // from the parameter set
        bool result;
        size_t draws;
    } cases[] = {{"zero lines draw nothing", 0, 0, true, 0},
                 {"more than the maximum", 0, 5, false, 0},
                 {"the argument raises the maximum", 6, 5, true, 15},
                 {"a negative argument is refused", -3, 4, true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarRun run(StarPackage("PostEffectFunctorRenderStar", {c.argument, 1},
                                {{"STAR_PARAM_LINE_NUM", 42, Int(c.lines)}}));
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(Passes(run.recorded).size(), c.draws);
    }
    CPostEffectFunctorRenderStar star;
    const float negative[4] = {-3, 0, 0, 0};
    star.SetArguments(negative);
    EXPECT_EQ(star.GetLineCount(), 4u);
    EXPECT_EQ(star.GetMaxLineCount(), 4u);
    const float huge[4] = {4e9f, 0, 0, 0};
    star.SetArguments(huge);
    EXPECT_EQ(star.GetLineCount(), 64u);
}

TEST(PostEffectStarFunctor, WrongTypesOrRangesAndAMissingConstantFail)
{
    struct Case {
        const char* name;
        std::vector<Semantic> semantics;
        bool withWeights;
    } cases[] = {{"length as an int", {{"STAR_PARAM_LENGTH", 42, Int(1)}}, true},
                 {"attenuation above 1", {{"STAR_PARAM_ATTENUATION", 21, Floats({1.5f})}}, true},
                 {"negative length", {{"STAR_PARAM_LENGTH", 21, Floats({-1})}}, true},
                 {"no weight constant", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StarRun run(StarPackage("PostEffectFunctorRenderStar", {1, 1}, c.semantics, c.withWeights));
        EXPECT_FALSE(run.result);
        EXPECT_EQ(Passes(run.recorded).size(), 0u);
        // Whatever was pushed was popped again.
        size_t pushes = 0, pops = 0;
        for (const DecodedCommand& command : run.recorded) {
            pushes += command.opcode == DL_PUSH_TARGETS;
            pops += command.opcode == DL_POP_TARGETS;
        }
        EXPECT_EQ(pushes, pops);
    }
}

TEST(PostEffectAnamorphicStarFunctor, MirrorsTheSecondDirectionAndClearsOnce)
{
    StarRun run(StarPackage("PostEffectFunctorRenderAnamorphicStar", {1},
                            {{"STAR_PARAM_ANAMORPHIC_ATTENUATION", 25, Floats({1, 0.5f, 0, 1})}}));
    ASSERT_TRUE(run.result);
    const std::vector<Pass> passes = Passes(run.recorded);
    ASSERT_EQ(passes.size(), 6u);
    for (uint32_t j = 0; j < 3; ++j) {
        for (uint32_t s = 0; s < 8; ++s) {
            EXPECT_FLOAT_EQ(passes[3 + j].offsets[2 * s], -passes[j].offsets[2 * s]);
            EXPECT_EQ(passes[j].offsets[2 * s + 1], 0.0f);
        }
    }
    // Red attenuation 1 keeps 0.63 for every sample; blue 0 only sample 0.
    EXPECT_FLOAT_EQ(passes[0].weights[4 * 5], 0.63f);
    EXPECT_FLOAT_EQ(passes[0].weights[4 * 0 + 2], 0.63f);
    EXPECT_EQ(passes[0].weights[4 * 5 + 2], 0.0f);
    const bool clears[6] = {true, true, true, true, true, false};
    for (size_t n = 0; n < passes.size(); ++n)
        EXPECT_EQ(passes[n].cleared, clears[n]) << n;
}

TEST(PostEffectAnamorphicStarFunctor, HandsItsWorkTexturesOverAndTakesNewOnes)
{
    StarRun run(StarPackage("PostEffectFunctorRenderAnamorphicStar", {1}, {}));
    auto* star = static_cast<CPostEffectFunctorRenderAnamorphicStar*>(run.instance->GetDrawList(0)->GetElement(0));
    CTexture* before[2] = {star->GetTempTexture(0), star->GetTempTexture(1)};
    ASSERT_NE(before[0], nullptr);
    EXPECT_EQ(star->HandOverTextures(nullptr, 0, run.r.rig.pool), 2);
    CTexture* taken[3] = {};
    EXPECT_EQ(star->HandOverTextures(taken, 3, run.r.rig.pool), 0);
    EXPECT_EQ(taken[0], before[0]);
    EXPECT_EQ(taken[1], before[1]);
    EXPECT_EQ(taken[2], nullptr);
    EXPECT_NE(star->GetTempTexture(0), nullptr);
    EXPECT_NE(star->GetTempTexture(0), before[0]);
    taken[0]->ReleaseReference();
    taken[1]->ReleaseReference();
}

}  // namespace
