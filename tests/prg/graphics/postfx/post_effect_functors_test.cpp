// The game functors inside a loaded package: which texture of the frame's
// target set each draws into under the published switches, the entries they
// skip, the one-shot targets, the frame-skip copy and the package arguments
// that name slots outside the set. (The instance's run does not pass a
// functor's answer on, so the pushes and draws are what is checked.)
#include "graphics/postfx/post_effect_functors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/display_resolution.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_switches.h"
#include "graphics/postfx/post_effect_target_set.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/postfx/post_effect_draw_list.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_star_functors.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/postfx_instance_rig.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "system/resource/post_effect_resources.h"

namespace {

namespace PostEffect = Graphics::PostEffect;
using testsupport::DecodedCommand;

// The game's creators join the rig's system and leave before it goes.
struct GameCreators {
    explicit GameCreators(qmgl::CPostEffectSystem* system) { Graphics::RegisterGameFunctorCreators(system); }
    ~GameCreators() { Graphics::UnlinkGameFunctorCreators(); }
};

// Holder entry 0 filled by hand with textures of the rig's device, all of
// one size so that any two can be drawn into together.
// The slot of each render target the set holds.
std::vector<std::pair<const qmgl::CRenderTarget*, int32_t>> s_slots;

int32_t SlotOf(const qmgl::CRenderTarget* target)
{
    for (const auto& entry : s_slots)
        if (entry.first == target)
            return entry.second;
    return -1;
}

struct HandBuiltSet {
    testsupport::RecordingAllocator arena;
    std::vector<qmgl::CTexture*> textures;
    explicit HandBuiltSet(qmgl::CGraphicsDevice& device)
    {
        PostEffect::CreateTargetSet(0, nullptr, &arena);
        Graphics::PostEffectTargetSet* set = PostEffect::GetCurrentTargetSet();
        EXPECT_NE(set, nullptr);
        for (int32_t slot = 0; slot < Graphics::kTargetPairFirst; ++slot) {
            if (slot == Graphics::kTargetEmpty)
                continue;
            qmgl::CTexture* texture = device.CreateRenderTarget(16, 8, 1, 0, 0, false);
            textures.push_back(texture);
            if (texture != nullptr)
                s_slots.emplace_back(texture->GetRenderTarget(0), slot);
            set->Place(slot, texture);
        }
    }
    ~HandBuiltSet()
    {
        s_slots.clear();
        PostEffect::ReleaseTargetSet(0, nullptr);
        for (qmgl::CTexture* texture : textures)
            texture->ReleaseReference();
    }
};

struct Switches {
    uint8_t dof = 0;
    uint8_t fxaa = 0;
    uint8_t radial = 0;
    int32_t selector = 0;
    void Publish() const
    {
        PostEffect::dofEnabled = dof;
        PostEffect::fxaaEnabled = fxaa;
        PostEffect::SetRadialBlurEnabled(radial);
        PostEffect::finalPassSelector = selector;
    }
};

std::vector<uint8_t> OneEntry(const std::string& functor, std::initializer_list<float> arguments,
                              bool withFrameskip = true)
{
    testsupport::QpsWriter w = postfxtest::SceneWriter();
    if (withFrameskip)
        w.Parameter({"numFrameskip", "", 21, postfxtest::Floats({0})});
    w.Target({"Work", "", 3, 1});
    w.Pass({"Main", 1});
    w.EntryState(postfxtest::FunctorState(functor, 1, arguments));
    w.Entry(testsupport::QpsEntrySpec("Draw", 0));
    w.PixelShader(postfxtest::InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w.Build();
}

// The slots pushed, in order (-1: a target outside the set), and the draws.
struct Outcome {
    std::vector<int32_t> pushed;
    size_t draws = 0;
    std::vector<uint32_t> masks;  // write-mask arguments of target 0
};

Outcome Summarise(const std::vector<DecodedCommand>& commands)
{
    Outcome out;
    for (const DecodedCommand& c : commands) {
        if (c.opcode == qmgl::DL_PUSH_TARGETS && c.payload.size() >= 7) {
            const auto* target = qmgl::LoadPointer<const qmgl::CRenderTarget>(c.payload.data() + 5);
            out.pushed.push_back(SlotOf(target));
        }
        if (c.opcode == qmgl::DL_DRAW || c.opcode == qmgl::DL_QUAD)
            ++out.draws;
        if (c.opcode == qmgl::DL_SET_WRITE_MASK && (c.argument & 0xFF) == 0)
            out.masks.push_back(c.argument);
    }
    return out;
}

struct FunctorRig {
    postfxtest::InstanceRig r;
    GameCreators creators{r.rig.system};
    HandBuiltSet targets{r.Device()};

    Outcome Run(const std::vector<uint8_t>& package, const Switches& switches, bool* result = nullptr,
                int32_t frameskip = -1)
    {
        qmgl::CPostEffectInstance* instance = r.Load(package);
        EXPECT_NE(instance, nullptr);
        if (instance == nullptr)
            return {};
        qmgl::CPostEffectParameterSet* set = r.Set(instance);
        // Names are bound once before the values flow, as the HDR object does.
        if (frameskip >= 0) {
            EXPECT_TRUE(set->SetParameter("numFrameskip", &frameskip, 4));
        }
        switches.Publish();
        bool ran = false;
        const auto recorded = r.rig.Recorded([&] { ran = instance->Run(r.scene, 0, set); });
        if (result != nullptr)
            *result = ran;
        return Summarise(recorded);
    }
};

TEST(GameFunctors, EachDrawsIntoItsSlotUnderTheSwitches)
{
    struct Case {
        const char* name;
        std::string functor;
        std::vector<float> arguments;
        Switches switches;
        std::vector<int32_t> pushed;
        size_t draws;
    };
    const Case cases[] = {
        {"final pass of another selector", "PostEffectFunctorFinalPass", {1}, {0, 1, 0, 0}, {}, 0},
        {"final pass with FXAA", "PostEffectFunctorFinalPass", {2}, {0, 1, 0, 2}, {1}, 1},
        {"final pass without FXAA", "PostEffectFunctorFinalPass", {0}, {0, 0, 0, 0}, {23}, 1},
        {"FXAA with depth of field", "PostEffectFunctorFXAAPass", {}, {1, 1, 0, 0}, {0}, 1},
        {"FXAA without depth of field", "PostEffectFunctorFXAAPass", {}, {0, 1, 0, 0}, {24}, 1},
        {"FXAA off", "PostEffectFunctorFXAAPass", {}, {1, 0, 0, 0}, {}, 0},
        {"radial blur into the temporary", "PostEffectFunctorRadialBlur", {0}, {0, 0, 1, 0}, {4}, 1},
        {"radial blur into the colour target", "PostEffectFunctorRadialBlur", {1}, {0, 0, 1, 0}, {24}, 1},
        {"radial blur off", "PostEffectFunctorRadialBlur", {1}, {0, 0, 0, 0}, {}, 0},
        {"DOF pass after radial blur", "PostEffectFunctorDOFPass", {-1}, {1, 0, 1, 0}, {5}, 1},
        {"DOF pass alone", "PostEffectFunctorDOFPass", {-1}, {1, 0, 0, 0}, {24}, 1},
        {"DOF pass into quarter 2", "PostEffectFunctorDOFPass", {2}, {1, 0, 1, 0}, {19}, 1},
        {"DOF pass off", "PostEffectFunctorDOFPass", {2}, {0, 0, 1, 0}, {}, 0},
        {"shared texture slot 3", "PostEffectFunctorSharedTexture", {3, 0, 255}, {}, {9}, 1},
        {"shared texture into the current target", "PostEffectFunctorSharedTexture", {255, 0, 255}, {}, {}, 1},
        {"ghost pass", "PostEffectFunctorGhostPass", {0}, {}, {21}, 1},
        {"two quarter targets", "Tarq5PostEffectFunctorDofMRT", {2, 1, 3}, {1, 0, 0, 0}, {18}, 1},
        {"multiple targets off", "Tarq5PostEffectFunctorDofMRT", {2, 1, 3}, {0, 0, 0, 0}, {}, 0},
        {"merge with depth of field", "Tarq5PostEffectFunctorDOFMerge", {}, {1, 0, 0, 0}, {0}, 1},
        {"merge without depth of field", "Tarq5PostEffectFunctorDOFMerge", {}, {0, 0, 0, 0}, {}, 0},
        {"frame skip 0 copies then draws", "PostEffectFunctorSimulateFrameskip", {}, {}, {25, 24}, 2},
    };
    for (const Case& c : cases) {
        FunctorRig rig;
        float args[4] = {};
        for (size_t i = 0; i < c.arguments.size(); ++i)
            args[i] = c.arguments[i];
        const Outcome out = rig.Run(OneEntry(c.functor, {args[0], args[1], args[2], args[3]}), c.switches, nullptr,
                                    0);
        EXPECT_EQ(out.pushed, c.pushed) << c.name;
        EXPECT_EQ(out.draws, c.draws) << c.name;
    }
    Switches{}.Publish();
}

TEST(GameFunctors, FinalPassWriteMasks)
{
    struct Case {
        uint8_t fxaa;
        std::vector<uint32_t> masks;
    };
    // Target 0, colour 7 in bits 8-11, alpha in bits 12-15: 0x1700 all, 0x0700 colour only.
    const Case cases[] = {{1, {}}, {0, {0x0700u, 0x1700u}}};
    for (const Case& c : cases) {
        FunctorRig rig;
        const Outcome out = rig.Run(OneEntry("PostEffectFunctorFinalPass", {0}), Switches{0, c.fxaa, 0, 0});
        EXPECT_EQ(out.masks, c.masks) << int{c.fxaa};
    }
    Switches{}.Publish();
}

TEST(GameFunctors, FrameskipCountAndAMissingCount)
{
    FunctorRig rig;
    EXPECT_EQ(rig.Run(OneEntry("PostEffectFunctorSimulateFrameskip", {}), {}, nullptr, 3).pushed,
              (std::vector<int32_t>{24})) << "a count of 3 keeps the held copy";
    const uint32_t missing = Graphics::GetMissingFrameskipCounts();
    EXPECT_EQ(rig.Run(OneEntry("PostEffectFunctorSimulateFrameskip", {}, false), {}).pushed,
              (std::vector<int32_t>{25, 24})) << "no count: copied as with 0";
    EXPECT_EQ(Graphics::GetMissingFrameskipCounts(), missing + 1);
}

TEST(GameFunctors, OneShotTargetsAreUsedOnce)
{
    FunctorRig rig;
    qmgl::CPostEffectInstance* instance = rig.r.Load(OneEntry("PostEffectFunctorGhostBlur", {}));
    ASSERT_NE(instance, nullptr);
    PostEffect::ghostBlurTarget = PostEffect::GetTarget(2);
    auto first = Summarise(rig.r.rig.Recorded([&] { instance->Run(rig.r.scene, 0, nullptr); }));
    EXPECT_EQ(first.pushed, (std::vector<int32_t>{2}));
    EXPECT_EQ(PostEffect::ghostBlurTarget, nullptr);
    auto second = Summarise(rig.r.rig.Recorded([&] { instance->Run(rig.r.scene, 0, nullptr); }));
    EXPECT_TRUE(second.pushed.empty()) << "the second run draws into the current target";
    EXPECT_EQ(second.draws, 1u);

    PostEffect::ghostClearTarget = PostEffect::GetTarget(7);
    const Outcome ghost = rig.Run(OneEntry("PostEffectFunctorGhostPass", {0}), {});
    EXPECT_EQ(ghost.pushed, (std::vector<int32_t>{7, 21})) << "cleared once, then the ghost mask";
    EXPECT_EQ(PostEffect::ghostClearTarget, nullptr);
}

TEST(GameFunctors, SlotArgumentsOutsideTheSetDrawNothing)
{
    struct Case {
        const char* name;
        std::string functor;
        std::vector<float> arguments;
    };
    const Case cases[] = {
        {"output slot 22", "PostEffectFunctorSharedTexture", {22, 0, 255}},
        {"negative output slot", "PostEffectFunctorSharedTexture", {-1, 0, 255}},
        {"size slot 300", "PostEffectFunctorSharedTexture", {0, 0, 300}},
        {"quarter 4", "PostEffectFunctorDOFPass", {4}},
        {"quarter -2", "PostEffectFunctorDOFPass", {-2}},
        {"second id 9", "Tarq5PostEffectFunctorDofMRT", {2, 0, 9}},
    };
    for (const Case& c : cases) {
        FunctorRig rig;
        float args[4] = {};
        for (size_t i = 0; i < c.arguments.size(); ++i)
            args[i] = c.arguments[i];
        const uint32_t before = Graphics::GetRefusedFunctorSlots();
        const Outcome out = rig.Run(OneEntry(c.functor, {args[0], args[1], args[2], args[3]}), Switches{1, 0, 0, 0});
        EXPECT_TRUE(out.pushed.empty()) << c.name;
        EXPECT_EQ(out.draws, 0u) << c.name;
        EXPECT_EQ(Graphics::GetRefusedFunctorSlots(), before + 1) << c.name;
    }
    // A count of 5 is kept to 2: only two ids are read.
    Graphics::CPostEffectFunctorDofMRT mrt;
    const float arguments[4] = {5, 0, 1, 2};
    mrt.SetArguments(arguments);
    EXPECT_EQ(mrt.GetTargetCount(), 2);
    Switches{}.Publish();
}

// A star package: source "Bright" (1) into "Star" (2), both 64 x 64, with
// the streak weights, the merge weight and a fixed inclination and
// attenuation.
std::vector<uint8_t> StarEntry(const std::string& functor, std::initializer_list<float> arguments)
{
    testsupport::QpsWriter w = postfxtest::SceneWriter();
    w.Target({"Bright", "", 3, 1});
    w.Target({"Star", "", 3, 1});
    testsupport::QpsParameterSpec weights("g_vStarWeight", "", 25, std::vector<uint8_t>(128));
    weights.elementCount = 8;
    weights.exposed = 0;
    w.Parameter(weights);
    w.Parameter({"g_fStarMergeWeight", "", 21, postfxtest::Floats({0})});
    w.Parameter({"p2", "STAR_PARAM_INCLINATION", 21, postfxtest::Floats({10})});
    w.Parameter({"p3", "STAR_PARAM_ATTENUATION", 21, postfxtest::Floats({0.9f})});
    w.Pass({"Main", 1});
    testsupport::QpsEntryStateSpec state = postfxtest::FunctorState(functor, 2, arguments);
    state.clear = 1;
    w.EntryState(state);
    w.Entry(testsupport::QpsEntrySpec("Star", 0));
    w.UseParameter(0, 0, {0});
    w.PixelShader(postfxtest::EntryPixelShader({{"g_vStarWeight", 0}}, {}, 8));
    w.VertexProgram({4, 2, postfxtest::QuadVertexShader(true, true, 4)});
    return w.Build();
}

// The draws and the constant arrays uploaded, in order.
struct StarTrace {
    bool result = false;
    size_t draws = 0;
    std::vector<std::vector<float>> constants;
};

StarTrace RunStar(const std::string& functor, std::initializer_list<float> arguments)
{
    FunctorRig rig;
    StarTrace trace;
    qmgl::CPostEffectInstance* instance = rig.r.Load(StarEntry(functor, arguments));
    EXPECT_NE(instance, nullptr);
    if (instance == nullptr)
        return trace;
    qmgl::CPostEffectParameterSet* set = rig.r.Set(instance);
    qmgl::CPostEffectFunctor* star = instance->GetDrawList(0)->GetElement(0);
    const auto recorded =
        rig.r.rig.Recorded([&] { trace.result = star->Execute(set, &rig.r.Device(), instance->GetPackage()); });
    for (const DecodedCommand& c : recorded) {
        if (c.opcode == qmgl::DL_DRAW)
            ++trace.draws;
        if (c.opcode == qmgl::DL_SET_CONSTANT_ARRAY_PS || c.opcode == qmgl::DL_SET_CONSTANT_ARRAY_VS)
            trace.constants.push_back(c.FloatValues());
    }
    return trace;
}

TEST(GameFunctors, TheGameStarDrawsTheEngineStarsStreaks)
{
    Graphics::CPostEffectFunctorAnamorphicStar star;
    const float arguments[4] = {3, 1, 0, 0};
    star.SetArguments(arguments);
    EXPECT_EQ(star.GetLineCount(), 3u);
    EXPECT_EQ(star.GetMaxLineCount(), 3u);
    EXPECT_EQ(star.GetSourceId(), 1);

    const StarTrace game = RunStar("PostEffectFunctorAnamorphicStar", {3, 1});
    const StarTrace engine = RunStar("PostEffectFunctorRenderStar", {3, 1});
    EXPECT_TRUE(game.result);
    EXPECT_EQ(game.draws, 9u) << "three lines of three passes";
    EXPECT_EQ(game.draws, engine.draws);
    EXPECT_EQ(game.constants, engine.constants);
}

// A merge package: its weight texture (64 x 1, format 11) reached through
// the "smplDofWeight" sampler (when `withSampler`) and bound as
// "texDofWeight", and the five lens values, each named as given with the
// camera semantic the merge reads it by.
std::vector<uint8_t> MergePackage(bool withSampler, const char* const (&names)[5], const float (&values)[5])
{
    testsupport::QpsWriter w = postfxtest::SceneWriter();
    testsupport::QpsSizeSpec lut;
    lut.format = 11;
    lut.baseWidth = 64;
    lut.baseHeight = 1;
    lut.widthScale = lut.heightScale = 0.0f;
    w.Size(lut);
    w.Target({"texDofWeight", "", 5, 2});
    if (withSampler)
        w.Sampler({"smplDofWeight", "", 1});
    const char* semantics[5] = {"CAMERA_PARAM_EYE_TO_AT_LENGTH", "CAMERA_PARAM_FOV", "CAMERA_PARAM_APERTURE",
                                "CAMERA_PARAM_NEAR", "CAMERA_PARAM_FAR"};
    for (int n = 0; n < 5; ++n)
        w.Parameter({names[n], semantics[n], 21, postfxtest::Floats({values[n]})});
    w.Pass({"Main", 1});
    w.EntryState(postfxtest::FunctorState("Tarq5PostEffectFunctorDOFMerge", 0));
    w.Entry(testsupport::QpsEntrySpec("Merge", 0));
    w.PixelShader(postfxtest::InstanceRig::PixelShader());
    w.VertexProgram({4, 0, postfxtest::QuadVertexShader(true, true, 0)});
    return w.Build();
}

// The merge with lens values of its own (named "cam0" to "cam4").
std::vector<uint8_t> MergeEntry(bool withSampler)
{
    static const char* const kNames[5] = {"cam0", "cam1", "cam2", "cam3", "cam4"};
    return MergePackage(withSampler, kNames, {10.0f, 1.0f, 0.05f, 1.0f, 101.0f});
}

Graphics::CPostEffectFunctorDOFMerge* MergeOf(qmgl::CPostEffectInstance* instance)
{
    return dynamic_cast<Graphics::CPostEffectFunctorDOFMerge*>(instance->GetDrawList(0)->GetElement(0));
}

// The merge of a package whose lens values are the ones the HDR object binds
// by name, each carrying the camera semantic the merge reads it by.
std::vector<uint8_t> LensMergeEntry()
{
    static const char* const kLens[5] = {"fEyeToAtLength", "fFov", "fAperture", "fNear", "fFar"};
    return MergePackage(true, kLens, {0, 0, 0, 0, 0});
}

// What the HDR object binds of the depth of field is what the merge draws
// from: a lens it was given builds the table; a lens without a focal distance
// (the Finder's, from an empty vector table) is refused and the table stays.
TEST(GameFunctors, TheMergeDrawsFromTheLensTheHdrObjectBinds)
{
    Graphics::DisplayResolution::Create();
    FunctorRig rig;
    testsupport::RecordingAllocator images;
    System::PostEffectResource resource("RES:/post_effect/ingame/ingame.qps", &images);
    testsupport::GiveImage(&resource, &images, LensMergeEntry());
    ASSERT_TRUE(resource.TrySetup(nullptr));
    qmgl::CPostEffectParameterSet* set = resource.GetParameterSet();
    qmgl::CPostEffectInstance* instance = resource.GetInstance();
    ASSERT_NE(set, nullptr);
    ASSERT_NE(instance, nullptr);
    Graphics::CPostEffectFunctorDOFMerge* merge = MergeOf(instance);
    ASSERT_NE(merge, nullptr);
    ASSERT_NE(merge->GetLutTexture(0), nullptr);

    Graphics::HDRObject hdr(&resource);
    hdr.SetDepthOfField(true, 10.0f, 0.05f, 1.0f, 1.0f, 101.0f, 0.6f);
    hdr.BindParameters(nullptr, nullptr);
    ASSERT_EQ(PostEffect::dofEnabled, 1);
    Outcome out = Summarise(rig.r.rig.Recorded([&] { instance->Run(rig.r.scene, 0, set); }));
    EXPECT_EQ(out.draws, 1u);
    EXPECT_EQ(merge->GetLutIndex(), 1) << "the table was built from the bound lens";
    EXPECT_EQ(set->GetTextureAt(set->FindNodeByName("texDofWeight")), &merge->GetLutTexture(0)->Record());

    hdr.SetDepthOfField(true, 0.0f, 0.0f, 1.0f, 1.0f, 101.0f, 0.6f);
    hdr.BindParameters(nullptr, nullptr);
    out = Summarise(rig.r.rig.Recorded([&] { instance->Run(rig.r.scene, 0, set); }));
    EXPECT_EQ(out.draws, 0u) << "no focal distance: nothing drawn";
    EXPECT_EQ(merge->GetLutIndex(), 1);
    PostEffect::ResetSwitches();
}

TEST(GameFunctors, TheGameMergeFindsItsWeightsThroughTheSamplerAndDrawsIntoTheSceneCopy)
{
    {
        FunctorRig rig;
        qmgl::CPostEffectInstance* instance = rig.r.Load(MergeEntry(true));
        ASSERT_NE(instance, nullptr);
        qmgl::CPostEffectParameterSet* set = rig.r.Set(instance);
        Graphics::CPostEffectFunctorDOFMerge* merge = MergeOf(instance);
        ASSERT_NE(merge, nullptr);
        ASSERT_NE(merge->GetLutTexture(0), nullptr);
        ASSERT_NE(merge->GetLutTexture(1), nullptr);
        EXPECT_EQ(merge->GetLutTexture(0)->Record().EngineFormat(), 2) << "format 11 is made as 2";
        EXPECT_EQ(merge->GetLutTexture(0)->Record().width, 64u);

        Switches{1, 0, 0, 0}.Publish();
        Outcome out = Summarise(rig.r.rig.Recorded([&] { instance->Run(rig.r.scene, 0, set); }));
        EXPECT_EQ(out.pushed, (std::vector<int32_t>{0}));
        EXPECT_EQ(out.draws, 1u);
        EXPECT_EQ(set->GetTextureAt(set->FindNodeByName("texDofWeight")), &merge->GetLutTexture(0)->Record());
        EXPECT_EQ(merge->GetLutIndex(), 1);

        // Depth of field off: nothing drawn, the lookup textures do not alternate.
        Switches{}.Publish();
        out = Summarise(rig.r.rig.Recorded([&] { instance->Run(rig.r.scene, 0, set); }));
        EXPECT_EQ(out.draws, 0u);
        EXPECT_EQ(merge->GetLutIndex(), 1);
    }
    // Without the sampler there are no lookup textures; the merge still draws.
    FunctorRig rig;
    qmgl::CPostEffectInstance* instance = rig.r.Load(MergeEntry(false));
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(MergeOf(instance), nullptr);
    EXPECT_EQ(MergeOf(instance)->GetLutTexture(0), nullptr);
    Switches{1, 0, 0, 0}.Publish();
    qmgl::CPostEffectParameterSet* set = rig.r.Set(instance);
    const Outcome out = Summarise(rig.r.rig.Recorded([&] { instance->Run(rig.r.scene, 0, set); }));
    EXPECT_EQ(out.pushed, (std::vector<int32_t>{0}));
    EXPECT_EQ(out.draws, 1u);
    Switches{}.Publish();
}

}  // namespace
