// A whole 3D frame through the passes on the stand-in device: a scene of one
// parallel light with a cascade mapper, three point lights (one with the
// engine's plain mapper), the flashlight with the game's mapper, casters,
// stage models and a character, drawn with light-cull and deferred shaders
// that begin (no shader file stands behind them). The recorded frame is
// reduced to a trace of markers, target pushes and pops, clears, draws and
// the item runs of the sorted lists, which is compared with a reviewed
// golden trace; the next frame of the same scene records the same trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/shader/classes/deferred_shader.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "graphics/frame/scene_passes.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "graphics/shader/classes/tiled_light_cull_shader.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shader_collection.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/graphics/frame_pass_fixtures.h"
#include "support/graphics/frame_scene_builder.h"
#include "late_pass_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "support/recording_allocator.h"

namespace {

using Graphics::RenderFrame;
using Graphics::Renderer;

// Shaders whose passes all begin and whose uploads do nothing.
class OpenCullShader final : public Graphics::TiledLightCullShader {
public:
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 5; }
    void EndPasses() override {}
    bool BeginPass(int32_t) override { return true; }
    void EndPass() override {}
    void ApplyParameters() override {}
};

class OpenDeferredShader final : public Graphics::DeferredShader {
public:
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 2; }
    void EndPasses() override {}
    bool BeginPass(int32_t) override { return true; }
    void EndPass() override {}
    bool SelectVariation(int32_t) override { return true; }
    void ApplyParameters() override {}
};

// The item runs of the sorted lists, where in the display list they fell.
struct Run {
    const uint32_t* at;
    std::string text;
};
std::vector<Run> g_runs;
void RecordRun(qmgl::CDrawContext* context, const Graphics::PrimitiveEntry*, uint32_t count,
               const Graphics::CoordinatorDrawState& state, bool alternate)
{
    char text[64];
    std::snprintf(text, sizeof text, "items %u kind %d flag %d%s", count, state.selector, state.drawState.phase,
                  alternate ? " alt" : "");
    g_runs.push_back({context->GetDevice()->GetWritePosition(), text});
}

// The trace of [from, to): one line per marker, push, pop, clear and draw,
// repeats folded into " xN", with the item runs in place.
std::vector<std::string> Trace(const uint32_t* from, const uint32_t* to)
{
    std::vector<std::string> lines;
    std::vector<int> repeats;
    auto add = [&](const std::string& line) {
        if (!lines.empty() && lines.back() == line) {
            ++repeats.back();
            return;
        }
        lines.push_back(line);
        repeats.push_back(1);
    };
    size_t run = 0;
    for (const uint32_t* p = from; p < to;) {
        for (; run < g_runs.size() && g_runs[run].at <= p; ++run)
            add(g_runs[run].text);
        const size_t length = qmgl::DisplayListCommandLength(p, static_cast<size_t>(to - p));
        if (length == 0) {
            ADD_FAILURE() << "malformed command at word " << (p - from);
            break;
        }
        const uint32_t opcode = qmgl::CommandOpcode(*p);
        char text[64];
        switch (opcode) {
        case qmgl::DL_BEGIN_MARKER:
            add("<" + std::string(reinterpret_cast<const char*>(p + 2)));
            break;
        case qmgl::DL_END_MARKER:
            add(">");
            break;
        case qmgl::DL_PUSH_TARGETS:
            std::snprintf(text, sizeof text, "push %u clear 0x%X", p[1] & 0xFF, p[1] >> 16 & 0xFF);
            add(text);
            break;
        case qmgl::DL_POP_TARGETS:
            std::snprintf(text, sizeof text, "pop 0x%X", p[1]);
            add(text);
            break;
        case qmgl::DL_CLEAR:
            add("clear");
            break;
        case qmgl::DL_DISPATCH:
            add("dispatch");
            break;
        default:
            if (opcode >= qmgl::DL_DRAW && opcode <= qmgl::DL_DRAW_USER_PRIMITIVES)
                add("draw");
            break;
        }
        p += length;
    }
    for (; run < g_runs.size(); ++run)
        add(g_runs[run].text);
    for (size_t n = 0; n < lines.size(); ++n)
        if (repeats[n] > 1)
            lines[n] += " x" + std::to_string(repeats[n]);
    return lines;
}

struct TraceRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Renderer renderer{nullptr, device.window, &device.allocator};
    testsupport::RecordingAllocator allocator;
    RenderFrame frame;
    testsupport::FrameSceneBuilder scene{&frame};
    OpenCullShader cull;
    OpenDeferredShader deferred;
    std::vector<qmgl::CShadowMapper*> mappers;

    TraceRig()
    {
        renderer.SetPresentInterval(0);
        EXPECT_TRUE(renderer.CanDraw());
        EXPECT_TRUE(renderer.GetDevice()->EnableMarkers(true));
        frame.Reset();
        Graphics::SetPrimitiveSetSource(&testsupport::TwoRangeParts);
        Graphics::SetDrawItemsFunction(&RecordRun);
        Graphics::SetSceneRangeDrawFunction(&RecordRun);
        BuildScene();
    }
    ~TraceRig()
    {
        for (qmgl::CShadowMapper* mapper : mappers)
            mapper->SetTargetTexture(nullptr, nullptr);
        // The deferred shader holds the G-buffer textures it was given.
        deferred.ResetParameters();
        frame.Reset();
        for (qmgl::CShadowMapper* mapper : mappers)
            mapper->ReleaseReference();
        Graphics::SetPrimitiveSetSource(nullptr);
        Graphics::SetDrawItemsFunction(nullptr);
        Graphics::SetSceneRangeDrawFunction(nullptr);
    }
    qmgl::CShadowMapper* Keep(qmgl::CShadowMapper* mapper)
    {
        EXPECT_NE(mapper, nullptr);
        mappers.push_back(mapper);
        return mapper;
    }
    void BuildScene()
    {
        scene.SetMainCamera(Math::Vector4{0.0f, 4.0f, -12.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        frame.shaders[Graphics::kTiledLightCullShader] = &cull;
        frame.shaders[Graphics::kDeferredShader] = &deferred;

        // The sun, as the light areas make it.
        Graphics::Tarq5CascadeShadowMapper* sun = testsupport::MakeSunMapper(&allocator);
        Keep(sun);
        scene.AddParallelLight(Math::Vector4{0.3f, -1.0f, 0.2f, 0.0f}, sun);

        // Three point lights; the second casts (the shadow pass puts it first).
        scene.AddPointLight(Math::Vector4{-6.0f, 3.0f, 2.0f, 1.0f}, 8.0f);
        scene.AddPointLight(Math::Vector4{0.0f, 5.0f, 0.0f, 1.0f}, 12.0f, Keep(qmgl::CreateShadowMapper(0, &allocator)));
        scene.AddPointLight(Math::Vector4{6.0f, 3.0f, 2.0f, 1.0f}, 8.0f);
        scene.SetFlashlight(Math::Vector4{0.0f, 2.0f, -10.0f, 1.0f}, Math::Vector4{0.0f, -0.1f, 1.0f, 0.0f}, 40.0f,
                            0.9f, Keep(Graphics::Tarq5ShadowMapper::Create(&allocator)), true);

        // Two stage models that cast, a stage floor and a character.
        for (float x : {-2.0f, 2.0f}) {
            qmgl::CModelObject* model = scene.AddModel(Graphics::kStageShadowQueue, Math::Vector4{x - 1, 0, -1, 1},
                                                       Math::Vector4{x + 1, 2, 1, 1});
            frame.modelQueues[Graphics::kStageQueue].push_back(model);
        }
        scene.AddModel(Graphics::kStageQueue, Math::Vector4{-20, -0.5f, -20, 1}, Math::Vector4{20, 0, 20, 1});
        scene.AddModel(Graphics::kDeferredQueue, Math::Vector4{-0.5f, 0, -4.5f, 1}, Math::Vector4{0.5f, 2, -3.5f, 1});
    }
    std::vector<std::string> DrawFrame()
    {
        g_runs.clear();
        frame.BeginFrame(&renderer);
        renderer.SetViewport();
        renderer.RestoreOutputTargets();
        const uint32_t* from = renderer.GetDevice()->GetWritePosition();
        frame.Draw3D(&renderer);
        const std::vector<std::string> trace = Trace(from, renderer.GetDevice()->GetWritePosition());
        renderer.EndFrame();
        frame.MarkReady(&renderer);
        return trace;
    }
};

TEST(FrameTrace, AWholeFrameGivesTheReviewedTraceAndTheNextFrameTheSame)
{
    TraceRig rig;
    const std::vector<std::string> first = rig.DrawFrame();
    // Reviewed: the sun's two cascades (the second has no casters and is
    // only cleared), the casting point light, the flashlight over the three
    // stage models; the G-buffer cleared whole (no gamma shader), characters
    // before the stage; the Z pre-passes through the uncleared depth-only
    // view; light culling's passes 0, 1 and 4; deferred shading folds the
    // sun into the one point batch (two shader passes) and leaves the
    // flashlight to it; the forward second ranges; the translucent buffer:
    // buffer 1 cleared, both buffers given the image, then (with no
    // translucent model or ghost queued) empty translucency and ghost steps.
    const std::vector<std::string> golden = {
        "<Draw3D",
        "<Shadow",
        "<Parallel Light",
        "push 1 clear 0x3F",
        "items 2 kind 0 flag 0",
        "items 2 kind 0 flag 1",
        "pop 0x1",
        "push 1 clear 0x3F",
        "pop 0x1",
        ">",
        "<Point Light",
        "push 1 clear 0x3F",
        "items 2 kind 0 flag 0",
        "items 2 kind 0 flag 1",
        "pop 0x1",
        ">",
        "<Spot Light",
        "push 1 clear 0x3F",
        "items 3 kind 0 flag 0",
        "items 3 kind 0 flag 1",
        "pop 0x1",
        "> x2",
        "push 4 clear 0x3F",
        "<GBuffer",
        "<Character",
        "items 1 kind 3 flag 0 alt",
        ">",
        "<Stage",
        "items 3 kind 4 flag 0 alt",
        "> x2",
        "push 0 clear 0x0",
        "<Stage Z PrePass",
        "items 3 kind 0 flag 1",
        ">",
        "<Character Z PrePass",
        "items 1 kind 0 flag 1",
        ">",
        "pop 0x0",
        "pop 0xF",
        "<Light Cull",
        "push 1 clear 0x0",
        "draw",
        "pop 0x0",
        "push 1 clear 0x0",
        "draw",
        "pop 0x0",
        "push 1 clear 0x0",
        "draw",
        "pop 0x0",
        ">",
        "push 1 clear 0x0",
        "<Deferred Shading",
        "draw x2",
        ">",
        "<Forward Rendering",
        "<Stage",
        "items 3 kind 1 flag 1",
        ">",
        "<Character",
        "items 1 kind 1 flag 1",
        "> x2",
        "pop 0x1",
        "<Setup Translucent Buffer",
        "push 1 clear 0x1",
        "pop 0x1",
        "push 2 clear 0x0",
        "pop 0x0",
        ">",
        "<Translucency",
        ">",
        "push 2 clear 0x0",
        "<Ghost",
        ">",
        "pop 0x3",
        ">",
    };
    std::string printed;
    for (const std::string& line : first)
        printed += "        \"" + line + "\",\n";
    EXPECT_EQ(first, golden) << printed;

    const std::vector<std::string> second = rig.DrawFrame();
    EXPECT_EQ(second, first) << "frame N + 1 records what frame N recorded";
    EXPECT_EQ(rig.renderer.GetDevice()->GetTargetStackTop(), -1);
}

// The same scene with a water surface, a mirror, two ghosts, a transparent
// character, every switch on and every pipeline shader that the late passes
// use (each begins without a file).
TEST(FrameTrace, AWholeFrameWithTheLatePassesGivesTheReviewedTraceAndTheNextFrameTheSame)
{
    TraceRig rig;
    latepass::OpenEffectShader effect;
    latepass::OpenGammaShader gamma;
    latepass::OpenGhostEffectShader ghostMask;
    latepass::OpenShrinkShader shrink;
    latepass::VariedRainShader rain;
    testsupport::FrameEffectRig effects;
    RenderFrame& frame = rig.frame;
    frame.shaders[Graphics::kEffectShader] = &effect;
    frame.shaders[Graphics::kGammaShader] = &gamma;
    frame.shaders[Graphics::kGhostMaskShader] = &ghostMask;
    frame.shaders[Graphics::kShrinkBlendShader] = &shrink;
    frame.shaders[Graphics::kRainShader] = &rain;
    for (uint8_t& on : frame.switches)
        on = 1;
    rig.scene.AddModel(Graphics::kWaterQueue, Math::Vector4{-20, -1, -20, 1}, Math::Vector4{20, -0.5f, 20, 1});
    Math::Matrix44 mirrorJoint = Math::IdentityMatrix();
    mirrorJoint.r[1] = {0, 0, -1, 0};
    mirrorJoint.r[3] = {0, 1, 5, 1};
    rig.scene.AddMirrorModel(mirrorJoint, Math::Vector4{-2, 0, 4.9f, 1}, Math::Vector4{2, 3, 5.1f, 1});
    rig.scene.AddModel(Graphics::kGhostQueue, Math::Vector4{-3, 0, -1, 1}, Math::Vector4{-2, 2, 0, 1});
    rig.scene.AddModel(Graphics::kGhostQueue, Math::Vector4{2, 0, -1, 1}, Math::Vector4{3, 2, 0, 1});
    rig.scene.AddModel(Graphics::kTransparentQueue, Math::Vector4{-0.5f, -1, -2, 1}, Math::Vector4{0.5f, 1, -1, 1});
    // The end of the update chose the mirror; its second view is the main one here.
    frame.secondCamera = frame.mainCamera;
    frame.secondFrustum = frame.mainFrustum;

    const std::vector<std::string> first = rig.DrawFrame();
    // Reviewed, past the opaque world of the first trace: the water's
    // reflection (nothing forward to reflect), the refraction (scene depth,
    // then stage, character and the transparent character; no ghost over
    // the water), the ripple clear and the surface; the mirror's view with
    // its stage pre-pass and both ghosts, then the mirror model into the
    // scene (pass kind 0) and buffer 0 (kind 1); "Forward Rendering 2"; the
    // translucent buffer with the mirror model, the transparent character
    // and its depth, the ghosts; the effect-source copy; the effects, both
    // ghost masks (the second popped keeping depth) with the shrink between
    // them, and the 2D effects. No rain: no rain renderer is attached.
    const std::vector<std::string> golden = {
        "<Draw3D",
        "<Shadow",
        "<Parallel Light",
        "push 1 clear 0x3F",
        "items 2 kind 0 flag 0",
        "items 2 kind 0 flag 1",
        "pop 0x1",
        "push 1 clear 0x3F",
        "pop 0x1",
        ">",
        "<Point Light",
        "push 1 clear 0x3F",
        "items 2 kind 0 flag 0",
        "items 2 kind 0 flag 1",
        "pop 0x1",
        ">",
        "<Spot Light",
        "push 1 clear 0x3F",
        "items 4 kind 0 flag 0",
        "items 4 kind 0 flag 1",
        "pop 0x1",
        "> x2",
        "push 4 clear 0x30",
        "<GBuffer",
        "<Character",
        "items 1 kind 3 flag 0 alt",
        ">",
        "<Stage",
        "items 3 kind 4 flag 0 alt",
        "> x2",
        "draw",
        "push 0 clear 0x0",
        "<Stage Z PrePass",
        "items 3 kind 0 flag 1",
        ">",
        "<Character Z PrePass",
        "items 1 kind 0 flag 1",
        ">",
        "pop 0x0",
        "pop 0xF",
        "<Light Cull",
        "push 1 clear 0x0",
        "draw",
        "pop 0x0",
        "push 1 clear 0x0",
        "draw",
        "pop 0x0",
        "push 1 clear 0x0",
        "draw",
        "pop 0x0",
        ">",
        "push 1 clear 0x0",
        "<Deferred Shading",
        "draw x2",
        ">",
        "<Forward Rendering",
        "<Water",
        "<Reflection",
        "push 1 clear 0x31",
        "pop 0x1",
        ">",
        "<Refraction",
        "push 0 clear 0x0",
        "draw",
        "pop 0x0",
        "push 1 clear 0x0",
        "<Stage",
        "items 3 kind 2 flag 1",
        ">",
        "<Character",
        "items 1 kind 2 flag 1",
        ">",
        "<Transparency",
        "items 1 kind 2 flag 0",
        "items 1 kind 2 flag 1",
        ">",
        "<Ghost",
        ">",
        "pop 0x1",
        ">",
        "<Ripple Effect",
        "push 1 clear 0x1",
        "pop 0x1",
        ">",
        "push 1 clear 0x0",
        "<WaterModel",
        "items 1 kind 0 flag 0",
        "items 1 kind 0 flag 1",
        ">",
        "pop 0x1",
        ">",
        "<Mirror",
        "<Reflection",
        "push 1 clear 0x31",
        "items 3 kind 1 flag 0",
        "push 0 clear 0x0",
        "<Stage Z PrePass",
        "items 3 kind 0 flag 1",
        ">",
        "pop 0x0",
        "items 3 kind 1 flag 1",
        "pop 0x1",
        "push 1 clear 0x1",
        "pop 0x0",
        "push 2 clear 0x0",
        "pop 0x0",
        "<Translucency",
        ">",
        "push 2 clear 0x0",
        "<Ghost",
        "items 2 kind 0 flag 0",
        "items 2 kind 0 flag 1",
        ">",
        "pop 0x3",
        ">",
        "push 1 clear 0x0",
        "items 1 kind 0 flag 0",
        "items 1 kind 0 flag 1",
        "pop 0x1",
        "push 1 clear 0x0",
        "items 1 kind 1 flag 0",
        "items 1 kind 1 flag 1",
        "pop 0x1",
        ">",
        "<Stage",
        "items 3 kind 1 flag 1",
        ">",
        "<Character",
        "items 1 kind 1 flag 1",
        "> x2",
        "pop 0x1",
        "push 1 clear 0x0",
        "<Forward Rendering 2",
        "<Stage",
        "items 3 kind 1 flag 1",
        ">",
        "<Character",
        "items 1 kind 1 flag 1",
        "> x2",
        "pop 0x1",
        "<Setup Translucent Buffer",
        "push 1 clear 0x1",
        "pop 0x1",
        "push 2 clear 0x0",
        "pop 0x0",
        ">",
        "<Translucency",
        "push 1 clear 0x0",
        "items 1 kind 0 flag 0",
        "items 1 kind 0 flag 1",
        "pop 0x1",
        "push 1 clear 0x0",
        "items 1 kind 1 flag 0",
        "items 1 kind 1 flag 1",
        "pop 0x0",
        "push 1 clear 0x0",
        "items 1 kind 0 flag 1",
        "pop 0x1",
        ">",
        "push 2 clear 0x0",
        "<Ghost",
        "items 2 kind 0 flag 0",
        "items 2 kind 0 flag 1",
        ">",
        "pop 0x3",
        "push 1 clear 0x0",
        "pop 0x0",
        "<Effect",
        "push 1 clear 0x0",
        "pop 0x1",
        ">",
        "<Ghost Mask 1st",
        "push 0 clear 0x30",
        "draw",
        "pop 0x0",
        ">",
        "<Shrink Effect",
        "push 1 clear 0x1",
        "pop 0x1",
        "push 1 clear 0x0",
        "draw",
        "pop 0x1",
        "push 1 clear 0x0",
        "draw",
        "pop 0x1",
        "push 1 clear 0x0",
        "pop 0x1",
        "push 1 clear 0x0",
        "pop 0x1",
        ">",
        "<Ghost Mask 2nd",
        "push 1 clear 0x31",
        "draw",
        "pop 0x40000001",
        ">",
        "<Effect 2D",
        "push 1 clear 0x0",
        "pop 0x1",
        "> x2",
    };
    std::string printed;
    for (const std::string& line : first)
        printed += "        \"" + line + "\",\n";
    EXPECT_EQ(first, golden) << printed;
    const std::vector<std::string> second = rig.DrawFrame();
    EXPECT_EQ(second, first) << "frame N + 1 records what frame N recorded";
    EXPECT_EQ(rig.renderer.GetDevice()->GetTargetStackTop(), -1);
    for (qmgl::CShader*& shader : frame.shaders)
        if (shader == &effect || shader == &gamma || shader == &ghostMask || shader == &shrink || shader == &rain)
            shader = nullptr;
}

}  // namespace
