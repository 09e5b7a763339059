// Loading packages into instances and running their passes: one block per
// instance, the shader section and its refusals, the scene input, private
// targets in the texture table, repeated set-ups and shared vertex programs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "postfx_instance_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_vertex_program.h"
#include "support/postfx/qps_writer.h"
#include "support/seed_corpus.h"

namespace {

using namespace qmgl;
using namespace testsupport;
using postfxtest::FunctorState;
using postfxtest::InstanceRig;
using postfxtest::SceneWriter;

// Scene (0), a scratch target (1) and a private target (2); pass "Main"
// draws the default functor into the scratch target, pass "Empty" has two
// entries without functor names.
QpsWriter MainWriter()
{
    QpsWriter w = SceneWriter();
    w.Parameter({"g_vColor", "COLOR", 25, postfxtest::Floats({1, 2, 3, 4})});
    w.Target({"Work", "", 3, 1});
    w.Target({"Mine", "", 4, 1});
    w.Pass({"Main", 1});
    w.Pass({"Empty", 2});
    w.EntryState(FunctorState("PostEffectFunctorDefault", 1));
    w.EntryState(FunctorState("", 1));
    w.Entry(QpsEntrySpec("Draw", 0));
    w.Entry(QpsEntrySpec("Quiet0", 1));
    w.Entry(QpsEntrySpec("Quiet1", 1));
    w.UseParameter(0, 0, {0});
    w.PixelShader(InstanceRig::PixelShader({{"g_vColor", 0}}));
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w;
}

TEST(PostEffectInstance, LoadingAllocatesOneInstanceBlockAndFreesOnlyTheScratch)
{
    InstanceRig r;
    const std::vector<uint8_t> bytes = MainWriter().Build();
    const int32_t freedBefore = r.rig.rig.allocator.FreeCount();
    CPostEffectInstance* instance = r.Load(bytes);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(r.rig.rig.allocator.FreeCount() - freedBefore, 1);  // the scratch block
    EXPECT_EQ(instance->GetPassCount(), 2);
    EXPECT_EQ(instance->GetCurrentPass(), kNoPassRun);
    // The entry got its shaders from the section.
    const S_POST_EFFECT_ENTRY* entry = instance->GetPackage()->GetEntry(0);
    EXPECT_NE(entry->pixelShader, nullptr);
    EXPECT_NE(entry->vertexProgram, nullptr);
    EXPECT_EQ(entry->parameterUses[0].pixelLocation != 0, true);

    // A second instance on the same package: exactly one more block.
    const int32_t live = r.rig.rig.allocator.LiveCount();
    CPostEffectInstance* clone = r.rig.system->CloneInstance(instance, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(r.rig.rig.allocator.LiveCount(), live + 1);
    EXPECT_EQ(clone->GetPackage(), instance->GetPackage());
    clone->ReleaseReference();
    EXPECT_EQ(r.rig.rig.allocator.LiveCount(), live);
}

TEST(PostEffectInstance, BadShaderSectionsAreRefusedWithNothingLeft)
{
    // Each case damages the shader section of the main package.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&, const QpsLayout&)> damage;
    };
    const Case cases[] = {
        {"blob larger than the declared largest",
         [](std::vector<uint8_t>& b, const QpsLayout&) {
             const uint32_t largest = 8;
             std::memcpy(b.data() + 0x60, &largest, 4);
         }},
        {"short blob", [](std::vector<uint8_t>& b, const QpsLayout& at) { b.resize(at.shaders + 10); }},
        {"short program head",
         [](std::vector<uint8_t>& b, const QpsLayout& at) {
             uint32_t size;
             std::memcpy(&size, b.data() + at.shaders, 4);
             b.resize(at.shaders + 4 + size + 6);
         }},
        {"short program data", [](std::vector<uint8_t>& b, const QpsLayout&) { b.resize(b.size() - 1); }},
        {"selector above 4",
         [](std::vector<uint8_t>& b, const QpsLayout& at) {
             uint32_t size;
             std::memcpy(&size, b.data() + at.shaders, 4);
             b[at.shaders + 4 + size] = 5;
         }},
        {"kind 9",
         [](std::vector<uint8_t>& b, const QpsLayout& at) {
             uint32_t size;
             std::memcpy(&size, b.data() + at.shaders, 4);
             b[at.shaders + 4 + size + 4] = 9;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceRig r;
        QpsLayout at;
        std::vector<uint8_t> bytes = MainWriter().Build(&at);
        c.damage(bytes, at);
        // The first refusal may leave pooled targets and cached programs
        // behind for later loads; a second one adds nothing.
        EXPECT_EQ(r.Load(bytes), nullptr);
        const int32_t live = r.rig.rig.allocator.LiveCount();
        EXPECT_EQ(r.Load(bytes), nullptr);
        EXPECT_EQ(r.rig.rig.allocator.LiveCount(), live);
    }
}

TEST(PostEffectInstance, APassOfUnnamedEntriesDrawsNothingAndSucceeds)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(MainWriter().Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    ASSERT_NE(set, nullptr);
    const CPostEffectDrawList* list = instance->GetDrawList(1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetElement(0), nullptr);
    EXPECT_EQ(list->GetElement(1), nullptr);
    const auto recorded = r.rig.Recorded([&] { EXPECT_TRUE(instance->Run(r.scene, 1, set)); });
    for (const DecodedCommand& command : recorded)
        EXPECT_NE(command.opcode, static_cast<uint32_t>(DL_DRAW));
    EXPECT_EQ(instance->GetCurrentPass(), 1);
    EXPECT_FALSE(instance->Run(r.scene, 2, set));
    EXPECT_EQ(instance->GetCurrentPass(), 1);
}

TEST(PostEffectInstance, SceneInputRules)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(MainWriter().Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    // The pool's slot-0 image is the scene until one is given.
    EXPECT_EQ(r.Table(instance, 0), r.scene);
    CTexture* other = r.Device().CreateRenderTarget(16, 16, 1, 0, 0, false);
    EXPECT_TRUE(instance->Run(other, 0, set));
    EXPECT_EQ(r.Table(instance, 0), other);
    EXPECT_TRUE(instance->Run(nullptr, 0, set));  // the table still holds one
    other->ReleaseReference();

    // Without an "INPUT_SCENE" target a scene image is refused.
    QpsWriter w;
    w.Size({});
    w.Target({"Plain", "", 3, 0});
    w.Pass({"Main", 1});
    w.EntryState(FunctorState("PostEffectFunctorDefault", 0));
    w.Entry(QpsEntrySpec("Draw", 0));
    w.PixelShader(InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    CPostEffectInstance* plain = r.Load(w.Build());
    ASSERT_NE(plain, nullptr);
    const auto recorded = r.rig.Recorded([&] { EXPECT_FALSE(plain->Run(r.scene, 0, nullptr)); });
    EXPECT_TRUE(recorded.empty());
    EXPECT_FALSE(plain->Run(nullptr, 0, nullptr));
}

TEST(PostEffectInstance, PrivateTargetsAndRepeatedSetUpsReuseTheirItems)
{
    InstanceRig r;
    CPostEffectInstance* instance = r.Load(MainWriter().Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectParameterSet* set = r.Set(instance);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetPrivateTargetCount(), 1u);
    CTexture* mine = set->GetPrivateTarget(0)->texture;
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->Record().width, 64);

    CPostEffectTextureTable* table = instance->GetTextureTable();
    const int32_t appended = table->GetAppendedCount();
    CTexture* work = r.Table(instance, 1);
    EXPECT_TRUE(instance->Run(r.scene, 0, set));
    EXPECT_TRUE(instance->Run(r.scene, 0, set));
    EXPECT_EQ(table->GetAppendedCount(), appended + 1);  // one item for the private target
    EXPECT_EQ(r.Table(instance, 2), mine);

    // Set-ups again: same items, same pooled texture, a new private texture.
    EXPECT_TRUE(r.rig.system->SetUpInstance(instance, set));
    EXPECT_TRUE(r.rig.system->SetUpInstance(instance, set));
    EXPECT_EQ(table->GetAppendedCount(), appended + 1);
    EXPECT_EQ(r.Table(instance, 1), work);
    EXPECT_NE(set->GetPrivateTarget(0)->texture, nullptr);

    // A set of another instance is refused.
    CPostEffectInstance* clone = r.rig.system->CloneInstance(instance, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(r.rig.system->SetUpInstance(clone, set));
    clone->ReleaseReference();
}

TEST(PostEffectInstance, SharedVertexProgramsFollowKindAndFamily)
{
    InstanceRig r;
    QpsWriter w = SceneWriter();
    w.Pass({"Main", 3});
    for (uint32_t n = 0; n < 3; ++n) {
        w.EntryState(FunctorState("PostEffectFunctorDefault", 0));
        QpsEntrySpec entry("E" + std::to_string(n), static_cast<uint16_t>(n));
        entry.vertexProgram = n;
        w.Entry(entry);
    }
    w.PixelShader(InstanceRig::PixelShader());
    const std::vector<uint8_t> code = postfxtest::QuadVertexShader(true, true, 8);
    w.VertexProgram({2, 3, code});
    w.VertexProgram({2, 3, code});  // same family: its data is skipped
    w.VertexProgram({4, 3, code});  // the other family: its own program
    CPostEffectInstance* instance = r.Load(w.Build());
    ASSERT_NE(instance, nullptr);
    const CPostEffectPackage* package = instance->GetPackage();
    EXPECT_EQ(package->GetEntry(0)->vertexProgram, package->GetEntry(1)->vertexProgram);
    EXPECT_NE(package->GetEntry(0)->vertexProgram, package->GetEntry(2)->vertexProgram);
    EXPECT_EQ(r.rig.system->GetCachedProgram(3 + kPostEffectSharedKinds), package->GetEntry(0)->vertexProgram);
    EXPECT_EQ(r.rig.system->GetCachedProgram(3), package->GetEntry(2)->vertexProgram);
}

TEST(PostEffectInstance, UnknownFunctorNamesLeaveTheirSlotsEmpty)
{
    InstanceRig r;
    QpsWriter w = SceneWriter();
    w.Pass({"Main", 2});
    w.EntryState(FunctorState("NoSuchFunctor", 0));
    w.EntryState(FunctorState("PostEffectFunctorOnce", 0));
    w.Entry(QpsEntrySpec("A", 0));
    w.Entry(QpsEntrySpec("B", 1));
    w.PixelShader(InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    CPostEffectInstance* instance = r.Load(w.Build());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetDrawList(0)->GetElement(0), nullptr);
    CPostEffectFunctor* once = instance->GetDrawList(0)->GetElement(1);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->GetEntryIndex(), 1);
    EXPECT_EQ(once->GetTextureTable(), instance->GetTextureTable());
}

TEST(PostEffectInstance, AMissingPoolTargetFailsTheLoad)
{
    InstanceRig r;
    r.rig.pool->Register(nullptr, 0);  // the scene slot is empty now
    const int32_t live = r.rig.rig.allocator.LiveCount();
    EXPECT_EQ(r.Load(MainWriter().Build()), nullptr);
    EXPECT_EQ(r.rig.rig.allocator.LiveCount(), live);
}

TEST(PostEffectInstance, ResizeReacquiresTargetsAtTheNewSizeAndNotifiesFunctors)
{
    InstanceRig r;
    QpsWriter w = SceneWriter();
    w.Target({"Bright", "", 3, 0});  // screen sized
    w.Target({"Streak", "", 3, 0});
    w.Pass({"Main", 1});
    w.EntryState(FunctorState("PostEffectFunctorRenderAnamorphicStar", 2, {1}));
    w.Entry(QpsEntrySpec("Star", 0));
    w.PixelShader(InstanceRig::PixelShader());
    w.VertexProgram({4, 2, postfxtest::QuadVertexShader(true, true, 4)});
    const int32_t size[2] = {320, 180};
    CPostEffectInstance* instance = r.Load(w.Build(), size);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(r.Table(instance, 1)->Record().width, 320);
    // Argument 0 only sums what the functors answer: the star's work-texture count.
    EXPECT_EQ(r.rig.system->SumNotify(instance), 2);
    EXPECT_EQ(r.rig.system->Resize(instance, 0, 640, 360, 0), 2);
    EXPECT_EQ(r.Table(instance, 1)->Record().width, 320);
    EXPECT_EQ(r.rig.system->Resize(instance, 1, 640, 360, 0), 0);
    EXPECT_EQ(r.Table(instance, 1)->Record().width, 640);
    EXPECT_EQ(r.Table(instance, 2)->Record().height, 360);
    EXPECT_TRUE(r.rig.system->AllNotifyZero(instance, 1, 0));
    EXPECT_FALSE(r.rig.system->AllNotifyZero(instance, 0, 0));
}

TEST(PostEffectInstance, RearmClearsRaisesTheClearOfClearOnceEntriesOnly)
{
    InstanceRig r;
    QpsWriter w = SceneWriter();
    w.Target({"Work", "", 3, 1});
    w.Pass({"Main", 2});
    QpsEntryStateSpec once = FunctorState("PostEffectFunctorDefault", 1);
    once.clear = 1;
    once.clearOnce = 1;
    w.EntryState(once);
    w.EntryState(FunctorState("PostEffectFunctorDefault", 1));
    w.Entry(QpsEntrySpec("Once", 0));
    w.Entry(QpsEntrySpec("Plain", 1));
    w.PixelShader(InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    CPostEffectInstance* instance = r.Load(w.Build());
    ASSERT_NE(instance, nullptr);
    CPostEffectPackage* package = instance->GetPackage();
    ASSERT_TRUE(instance->Run(r.scene, 0, nullptr));
    EXPECT_EQ(package->GetEntryState(0)->clear, 0);  // cleared once
    instance->RearmClears();
    EXPECT_EQ(package->GetEntryState(0)->clear, 1);
    EXPECT_EQ(package->GetEntryState(1)->clear, 0);
}

TEST(PostEffectSystem, PushTargetsCheckedTakesOnlyRenderTargets)
{
    InstanceRig r;
    CTexture* plain = r.Device().CreateTexture2D(16, 16, 1, 0, 0);
    CTexture* target = r.Device().CreateRenderTarget(16, 16, 1, 0, 0, false);
    CTexture* none = nullptr;
    CTexture* mixed[2] = {target, plain};
    CPostEffectSystem* system = r.rig.system;
    EXPECT_FALSE(system->PushTargetsChecked(&target, 0, true, 0, 0));
    EXPECT_FALSE(system->PushTargetsChecked(&none, 1, true, 0, 0));
    EXPECT_FALSE(system->PushTargetsChecked(mixed, 2, true, 0, 0));
    const auto recorded = r.rig.Recorded([&] {
        EXPECT_TRUE(system->PushTargetsChecked(&target, 1, true, 15, 0));
        r.Device().PopRenderTargets(1);
    });
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.front().opcode, static_cast<uint32_t>(DL_PUSH_TARGETS));
    plain->ReleaseReference();
    target->ReleaseReference();
}

// The fuzz seed that reaches the instance path: a package whose passes name
// several engine functors, with a shader section.
TEST(PostEffectInstanceSeeds, MatchTheWriters)
{
    QpsWriter w = MainWriter();
    w.Pass({"Functors", 3});
    w.EntryState(FunctorState("PostEffectFunctorMRT", 1, {2, 2}));
    w.EntryState(FunctorState("PostEffectFunctorRenderLensFlare", 1, {0}));
    w.EntryState(FunctorState("PostEffectFunctorRenderStar", 1, {2, 0}));
    for (uint16_t n = 0; n < 3; ++n)
        w.Entry(QpsEntrySpec("F" + std::to_string(n), static_cast<uint16_t>(2 + n)));
    const std::vector<uint8_t> bytes = w.Build();
    InstanceRig r;
    ASSERT_NE(r.Load(bytes), nullptr);
    CheckOrWriteSeedCorpus("qps", {{"instance_functors", bytes}});
}

}  // namespace
