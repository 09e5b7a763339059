// The five-level glare: level sizes with their borders, levels too small to
// build, one frame's steps and composite, the texture table given back, and
// a pool that cannot provide a level.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "postfx_instance_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/postfx/post_effect_mgf_functor.h"
#include "qmgl/postfx/post_effect_texture_table.h"
#include "support/postfx/qps_writer.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::FunctorState;
using postfxtest::InstanceRig;
using postfxtest::SceneWriter;

// Targets 1 "Src", 2 "Down", 3 "BlurA", 4 "BlurB", 5 "Final", all side x
// side. Entry 0 (the functor) reads Src into Down; its options name the
// companions 1 (Down -> BlurA), 2 (BlurA -> BlurB) and 3 (BlurB -> Final),
// which have no functor of their own.
std::vector<uint8_t> GlarePackage(uint32_t side)
{
    QpsWriter w = SceneWriter();
    QpsSizeSpec size;
    size.baseWidth = side;
    size.baseHeight = side;
    size.widthScale = size.heightScale = 0.0f;
    w.Size(size);
    const char* names[5] = {"Src", "Down", "BlurA", "BlurB", "Final"};
    for (const char* name : names)
        w.Target({name, "", 3, 2});
    w.Pass({"Main", 4});
    for (uint32_t e = 0; e < 4; ++e) {
        QpsEntryStateSpec state = FunctorState(e == 0 ? "PostEffectFunctorMGF" : "", static_cast<uint16_t>(e + 2));
        if (e == 0) {
            state.options[0] = 1;
            state.options[1] = 2;
            state.options[2] = 3;
        }
        w.EntryState(state);
        w.Entry(QpsEntrySpec("E" + std::to_string(e), static_cast<uint16_t>(e)));
        w.Sampler({std::string("s") + std::to_string(e), "", e + 1});
        w.UseSampler(0, e, {e});
    }
    w.PixelShader(InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w.Build();
}

CPostEffectFunctorMGF* Glare(CPostEffectInstance* instance)
{
    return static_cast<CPostEffectFunctorMGF*>(instance->GetDrawList(0)->GetElement(0));
}

TEST(PostEffectGlareFunctor, LevelSizesKeepABorderAndSmallLevelsAreNotBuilt)
{
    struct Case {
        uint32_t side;
        std::vector<int32_t> borders;  // C of levels 1.. (result is 2 less)
    } cases[] = {{20, {11, 6, 4, 3}}, {8, {5, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        InstanceRig r;
        CPostEffectInstance* instance = r.Load(GlarePackage(c.side));
        ASSERT_NE(instance, nullptr);
        CPostEffectFunctorMGF* glare = Glare(instance);
        ASSERT_NE(glare, nullptr);
        EXPECT_TRUE(glare->IsLevelBuilt(0));
        EXPECT_EQ(glare->GetStep(kGlareRecords - 1).output, r.Table(instance, 5));
        for (uint32_t level = 1; level < kGlareLevels; ++level) {
            const bool built = level <= c.borders.size();
            EXPECT_EQ(glare->IsLevelBuilt(level), built) << level;
            const S_GLARE_STEP& down = glare->GetStep(4 * level);
            const S_GLARE_STEP& result = glare->GetStep(4 * level + 3);
            // Ids are set for every level, built or not.
            EXPECT_EQ(down.inputId, 1);
            EXPECT_EQ(down.outputId, 2);
            EXPECT_EQ(result.outputId, 5);
            if (!built) {
                EXPECT_EQ(down.output, nullptr);
                EXPECT_EQ(result.output, nullptr);
                continue;
            }
            EXPECT_EQ(down.output->Record().width, c.borders[level - 1]);
            EXPECT_EQ(result.output->Record().width, c.borders[level - 1] - 2);
            // Each level reads the one before.
            EXPECT_EQ(down.input, glare->GetStep(4 * (level - 1)).output);
        }
    }
}

TEST(PostEffectGlareFunctor, OneFrameDrawsEveryBuiltStepThenTheClearedCompositeAndGivesTheTableBack)
{
    struct Case {
        uint32_t side;
        size_t levels;
    } cases[] = {{20, 5}, {8, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        InstanceRig r;
        CPostEffectInstance* instance = r.Load(GlarePackage(c.side));
        ASSERT_NE(instance, nullptr);
        CPostEffectTextureTable* table = instance->GetTextureTable();
        std::vector<CTexture*> before;
        for (int32_t n = 0; n < table->GetCapacity(); ++n)
            before.push_back(table->GetItems()[n].texture);
        const auto recorded = r.rig.Recorded([&] { EXPECT_TRUE(instance->Run(r.scene, 0, nullptr)); });
        size_t draws = 0, quads = 0;
        bool compositeCleared = false, sawBegin2D = false;
        uint32_t lastPushClear = 0;
        for (const DecodedCommand& command : recorded) {
            draws += command.opcode == DL_DRAW;
            quads += command.opcode == DL_QUAD;
            if (command.opcode == DL_PUSH_TARGETS)
                lastPushClear = command.payload[0] >> 16 & 0xFF;
            if (command.opcode == DL_BEGIN_2D && !sawBegin2D) {
                sawBegin2D = true;
                compositeCleared = lastPushClear == 15;
            }
        }
        EXPECT_EQ(draws, 4 * c.levels);  // the own entry and three companions per level
        EXPECT_EQ(quads, c.levels);      // one level result each
        EXPECT_TRUE(compositeCleared);
        std::vector<CTexture*> after;
        for (int32_t n = 0; n < table->GetCapacity(); ++n)
            after.push_back(table->GetItems()[n].texture);
        EXPECT_EQ(after, before);
        EXPECT_EQ(Glare(instance)->GetEntryIndex(), 0);
    }
}

TEST(PostEffectGlareFunctor, APoolThatCannotProvideALevelFailsInitialize)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(GlarePackage(20));
    ASSERT_NE(instance, nullptr);
    // Without BeginUse every pooled target is still taken, so the pool must make new ones.
    r.rig.rig.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory, 2);
    EXPECT_FALSE(Glare(instance)->Initialize(instance, instance->GetPackage(), r.rig.pool, &r.Device()));
    // The same through loading: the set-up fails and nothing is handed out.
    r.rig.rig.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory, 0, 100);
    EXPECT_EQ(r.Load(GlarePackage(24)), nullptr);
}

}  // namespace
