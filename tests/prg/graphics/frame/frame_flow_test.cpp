// The render side of a frame record on a real (stand-in) device: the marker
// tree a frame records, the scratch stack BeginFrame sizes, the post-effect
// and layout steps, the gamma value and a renderer that cannot draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/frame/rain_renderer.h"
#include "graphics/frame/draw_callback.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/frame/frame_items.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/layout_draw_context.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/screen_space_shaders.h"
#include "graphics/shader/shader_extension_state.h"
#include "layout/layout_draw_contexts.h"
#include "layout/layout_system.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/classes/parameter_values.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shadow/lsp_shadow_mapper.h"
#include "support/arena_scope.h"
#include "host/gpu/call.h"
#include "host/gpu/failure_injector.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/graphics/recording_screen_shaders.h"
#include "support/model/g1m_model_fixture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane_test_kind.h"
#include "qmgl/scl/resource/resource_value.h"
#include "support/recording_allocator.h"

namespace {

using Graphics::RenderFrame;
using Graphics::Renderer;

// Markers as a flat tree: "<name" on begin, ">" on end.
std::vector<std::string> Markers(const uint32_t* from, const uint32_t* to)
{
    std::vector<std::string> out;
    for (const uint32_t* p = from; p < to;) {
        const uint32_t opcode = qmgl::CommandOpcode(*p);
        if (opcode == qmgl::DL_BEGIN_MARKER) {
            const uint32_t words = qmgl::CommandArgument(*p);
            out.push_back("<" + std::string(reinterpret_cast<const char*>(p + 2)));
            p += 2 + words;
            continue;
        }
        if (opcode == qmgl::DL_END_MARKER)
            out.push_back(">");
        ++p;
    }
    return out;
}

// A frame drawn on a renderer the way the application draws it.
struct FrameRig {
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Renderer renderer{nullptr, device.window, &device.allocator};
    RenderFrame frame;
    testsupport::RecordingGammaShader gammaStandIn;

    FrameRig()
    {
        renderer.SetPresentInterval(0);
        EXPECT_TRUE(renderer.CanDraw());
        EXPECT_TRUE(renderer.GetDevice()->EnableMarkers(true));
        frame.Reset();
    }
    void SetGammaShader() { frame.shaders[Graphics::kGammaShader] = &gammaStandIn; }
    std::vector<std::string> DrawFrame()
    {
        frame.BeginFrame(&renderer);
        renderer.SetViewport();
        renderer.RestoreOutputTargets();
        const uint32_t* from = renderer.GetDevice()->GetWritePosition();
        EXPECT_TRUE(renderer.ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f, 0));
        frame.Draw3D(&renderer);
        frame.Draw2D(&renderer);
        const std::vector<std::string> markers = Markers(from, renderer.GetDevice()->GetWritePosition());
        renderer.EndFrame();
        frame.MarkReady(&renderer);
        return markers;
    }
};

class CountingPass final : public Graphics::PostEffectPass {
public:
    explicit CountingPass(Renderer* renderer) : m_renderer(renderer) {}
    void Execute(Renderer*, RenderFrame*) override
    {
        ++executed;
        stackTop.push_back(m_renderer->GetDevice()->GetTargetStackTop());
    }
    void Prepare(Renderer*, RenderFrame*) override { ++prepared; }
    int executed = 0;
    int prepared = 0;
    std::vector<int32_t> stackTop;

private:
    Renderer* m_renderer;
};

class TenPieceTerrain final : public Graphics::FrameTerrainItem {
public:
    uint32_t GetPieceCount() const override { return 10; }
    void Prepare(const qmgl::CCamera&) override { ++prepared; }
    bool IsVisible() const override { return true; }
    qmgl::CTexture* GetColourTarget() const override { return target; }
    void Draw(Renderer*, RenderFrame*) override { ++drawn; }
    qmgl::CTexture* target = nullptr;
    int prepared = 0;
    int drawn = 0;
};

TEST(FrameFlow, AnEmptyFrameRecordsTheTwoHalvesAndDrawsIntoTheLdrImage)
{
    FrameRig r;
    const std::vector<std::string> markers = r.DrawFrame();
    EXPECT_EQ(markers, (std::vector<std::string>{"<Draw3D", "<Shadow", ">", "<GBuffer", ">", "<Forward Rendering", ">", "<Setup Translucent Buffer", ">", "<Translucency", ">", "<Ghost", ">", ">", "<Draw2D", ">"}));
    EXPECT_EQ(r.frame.sceneTarget, r.renderer.GetLdrSceneTarget());
    EXPECT_EQ(r.renderer.GetDevice()->GetTargetStackTop(), -1);
    EXPECT_TRUE(r.frame.IsReady());
}

TEST(FrameFlow, BeginFrameSizesTheScratchStackFromTerrainAndQueues)
{
    FrameRig r;
    TenPieceTerrain terrain;
    terrain.target = r.renderer.GetHalfTarget(1);
    r.frame.terrainQueue.push_back(&terrain);
    // BeginFrame selects lights for queued models, so they are real ones.
    testsupport::RecordingAllocator modelAllocator;
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(2), &modelAllocator);
    ASSERT_NE(data, nullptr);
    Graphics::ModelObjectHandle models[4];
    for (Graphics::ModelObjectHandle& model : models) {
        model = Graphics::CreateModelObject(&modelAllocator, data, nullptr, nullptr, nullptr);
        ASSERT_NE(model.object, nullptr);
        r.frame.modelQueues[Graphics::kDeferredQueue].push_back(model.object);
    }
    r.frame.BeginFrame(&r.renderer);
    EXPECT_EQ(r.frame.GetScratchCapacity(), 21920u / 4);
    EXPECT_EQ(r.frame.GetScratchUsed(), 1u);
    EXPECT_EQ(terrain.prepared, 1);
    EXPECT_EQ(r.frame.GetAllocator().GetUsedSize(), 21920);
    r.frame.Reset();
    for (Graphics::ModelObjectHandle& model : models)
        Graphics::DestroyModelObject(&model);
    data->ReleaseReference();
}

TEST(FrameFlow, TerrainItemsDrawIntoTheirOwnTargetsAndAMissingTargetIsSkipped)
{
    FrameRig r;
    TenPieceTerrain drawn;
    drawn.target = r.renderer.GetSecondSceneTarget();  // the size of the main depth target
    TenPieceTerrain missing;  // no target: its drawing is skipped
    r.frame.terrainQueue = {&drawn, &missing};
    const std::vector<std::string> markers = r.DrawFrame();
    EXPECT_EQ(drawn.drawn, 1);
    EXPECT_EQ(missing.drawn, 0);
    EXPECT_EQ(markers, (std::vector<std::string>{"<Draw3D", "<Shadow", ">", "<Terrain", ">", "<GBuffer", "<Terrain", ">", ">", "<Forward Rendering", ">", "<Setup Translucent Buffer", ">", "<Translucency", ">", "<Ghost", ">", ">", "<Draw2D", ">"}));
}

TEST(FrameFlow, PostEffectPassesDrawIntoTheHdrImageAndTheLastIntoTheOutput)
{
    FrameRig r;
    CountingPass one(&r.renderer);
    r.frame.postEffectPasses = {&one};
    r.frame.BeginFrame(&r.renderer);
    EXPECT_EQ(r.frame.sceneTarget, r.renderer.GetHdrSceneTarget());
    r.frame.Reset();

    r.frame.postEffectPasses = {&one};
    const std::vector<std::string> markers = r.DrawFrame();
    EXPECT_EQ(one.prepared, 2);
    EXPECT_EQ(one.executed, 1);
    EXPECT_EQ(one.stackTop, std::vector<int32_t>{0}) << "a single pass executes without a push";
    EXPECT_EQ(markers, (std::vector<std::string>{"<Draw3D", "<Shadow", ">", "<GBuffer", ">", "<Forward Rendering", ">", "<Setup Translucent Buffer", ">", "<Translucency", ">", "<Ghost", ">", "<Post Effect", ">", ">", "<Draw2D", ">"}));
    EXPECT_EQ(r.frame.sceneTarget, r.renderer.GetLdrSceneTarget()) << "after Draw3D";

    r.frame.Reset();
    CountingPass first(&r.renderer);
    CountingPass last(&r.renderer);
    r.frame.postEffectPasses = {&first, &last};
    r.DrawFrame();
    EXPECT_EQ(first.stackTop, std::vector<int32_t>{1}) << "pushed on the scene image";
    EXPECT_EQ(last.stackTop, std::vector<int32_t>{0});
}

TEST(FrameFlow, GammaOfTheDisplayVector)
{
    const float bright[4] = {1.0f, 0.0f, 1.0f, 0.7f};
    const float dark[4] = {1.0f, 0.0f, 0.35f, 0.35f};
    EXPECT_NEAR(RenderFrame::GammaOf(bright), 0.8333f, 1e-4f);
    EXPECT_NEAR(RenderFrame::GammaOf(dark), 1.4286f, 1e-4f);
}

TEST(FrameFlow, WithTheLayoutsSwitchClearDraw2DIsGammaOnly)
{
    FrameRig r;
    r.SetGammaShader();
    r.frame.displayParams[0][2] = 1.0f;
    r.frame.displayParams[0][3] = 0.7f;
    Graphics::LayoutEntry entry;
    r.frame.layoutQueue.push_back(&entry);
    r.frame.switches[Graphics::kSwitchLayouts] = 0;
    const std::vector<std::string> markers = r.DrawFrame();
    EXPECT_EQ(markers, (std::vector<std::string>{"<Draw3D", "<Shadow", ">", "<GBuffer", ">", "<Forward Rendering", ">", "<Setup Translucent Buffer", ">", "<Translucency", ">", "<Ghost", ">", ">", "<Draw2D", "<Gamma", ">", ">"}));
    const std::vector<testsupport::RecordingGammaShader::Upload> gamma = r.gammaStandIn.GammaUploads();
    ASSERT_EQ(gamma.size(), 1u);
    EXPECT_NEAR(gamma[0].gamma, 0.8333f, 1e-4f);
    EXPECT_EQ(gamma[0].displayVector[3], 0.7f) << "display vector 0";
    EXPECT_EQ(gamma[0].screenTexture, &r.renderer.GetLdrSceneTarget()->Record());
}

TEST(FrameFlow, TheGammaCopyGivesItsShaderTheGammaTheScreensDisplayVectorAndTheSource)
{
    FrameRig r;
    r.SetGammaShader();
    const float mainScreen[4] = {1.0f, 0.0f, 0.35f, 0.35f};
    const float secondScreen[4] = {0.5f, 0.25f, 1.0f, 0.7f};
    std::copy(mainScreen, mainScreen + 4, r.frame.displayParams[0]);
    std::copy(secondScreen, secondScreen + 4, r.frame.displayParams[1]);
    qmgl::CGraphicsDevice* device = r.renderer.GetDevice();
    qmgl::CTexture* source = r.renderer.GetLdrSceneTarget();
    struct Case {
        bool second;
        const float* displayVector;
    };
    for (const Case& c : {Case{false, mainScreen}, Case{true, secondScreen}}) {
        SCOPED_TRACE(c.second ? "second screen" : "main screen");
        r.gammaStandIn.uploads.clear();
        r.renderer.RestoreOutputTargets();
        // Programs of an earlier draw are still bound.
        ASSERT_NE(device->Get2DVertexShader(), nullptr);
        ASSERT_NE(device->Get2DPixelShader(0), nullptr);
        device->RecordStageProgram(qmgl::kStageVertex, device->Get2DVertexShader());
        device->RecordStageProgram(qmgl::kStagePixel, device->Get2DPixelShader(0));
        const bool depthTest = device->IsDepthTestEnabled();
        const uint32_t* from = device->GetWritePosition();
        r.frame.DrawGamma(&r.renderer, source, c.second);
        const uint32_t* to = device->GetWritePosition();
        EXPECT_EQ(device->GetRecordedProgram(qmgl::kStageVertex), nullptr) << "the earlier programs are unbound";
        EXPECT_EQ(device->GetRecordedProgram(qmgl::kStagePixel), nullptr);
        ASSERT_EQ(r.gammaStandIn.uploads.size(), 1u);
        const testsupport::RecordingGammaShader::Upload& upload = r.gammaStandIn.uploads[0];
        EXPECT_EQ(upload.pass, 0);
        EXPECT_NEAR(upload.gamma, 1.4286f, 1e-4f) << "the gamma is always display vector 0's";
        EXPECT_EQ(std::vector<float>(upload.displayVector, upload.displayVector + 4),
                  std::vector<float>(c.displayVector, c.displayVector + 4));
        EXPECT_EQ(upload.screenTexture, &source->Record());
        EXPECT_EQ(testsupport::CommandsWithOpcode(testsupport::DecodeDisplayList(from, to), qmgl::DL_DRAW).size(), 1u)
            << "one full-screen quad";
        EXPECT_EQ(Markers(from, to), (std::vector<std::string>{"<Gamma", ">"}));
        EXPECT_EQ(device->IsDepthTestEnabled(), depthTest) << "the states are restored";
    }
    // Without a gamma shader nothing is drawn.
    r.frame.shaders[Graphics::kGammaShader] = nullptr;
    const uint32_t* from = device->GetWritePosition();
    r.frame.DrawGamma(&r.renderer, source, false);
    EXPECT_EQ(Markers(from, device->GetWritePosition()), std::vector<std::string>{});
}

// What the layout drawer saw: the colour target it drew into.
qmgl::CRenderTarget* g_layoutTarget = nullptr;
int g_layoutDraws = 0;
bool g_layoutsLockedWhileDrawn = false;

// True when another thread can take the layout system's lock now.
bool AnotherThreadCanLockTheLayouts()
{
    bool taken = false;
    std::thread other([&taken] {
        taken = Layout::TryLockLayoutSystem();
        if (taken)
            Layout::UnlockLayoutSystem();
    });
    other.join();
    return taken;
}

void NoteLayoutTarget(Renderer* renderer, RenderFrame*)
{
    ++g_layoutDraws;
    g_layoutTarget = renderer->GetDevice()->GetRenderTarget(0);
    g_layoutsLockedWhileDrawn = !AnotherThreadCanLockTheLayouts();
}

// The drawer, and the layout system's lock as the layout system lends it
// when it starts (unless `lendLock` is false).
struct LayoutDrawerScope {
    explicit LayoutDrawerScope(bool lendLock = true)
    {
        g_layoutTarget = nullptr;
        g_layoutDraws = 0;
        g_layoutsLockedWhileDrawn = false;
        Graphics::LayoutDrawContext::SetLayoutDrawer(&NoteLayoutTarget);
        if (lendLock)
            Graphics::LayoutDrawContext::SetLayoutLock(&Layout::LockLayoutSystem, &Layout::UnlockLayoutSystem);
    }
    ~LayoutDrawerScope()
    {
        Graphics::LayoutDrawContext::SetLayoutLock(nullptr, nullptr);
        Graphics::LayoutDrawContext::SetLayoutDrawer(nullptr);
    }
};

TEST(FrameFlow, QueuedLayoutsWithoutAGammaShaderGoStraightToTheOutput)
{
    FrameRig r;
    LayoutDrawerScope drawer;
    Graphics::LayoutEntry entry;
    r.frame.layoutQueue.push_back(&entry);
    const std::vector<std::string> markers = r.DrawFrame();
    EXPECT_EQ(g_layoutDraws, 1);
    EXPECT_EQ(g_layoutTarget, r.renderer.GetDevice()->GetGameImage());
    EXPECT_EQ(markers, (std::vector<std::string>{"<Draw3D", "<Shadow", ">", "<GBuffer", ">", "<Forward Rendering", ">", "<Setup Translucent Buffer", ">", "<Translucency", ">", "<Ghost", ">", ">", "<Draw2D", "<Layout", ">", ">"}));
    EXPECT_TRUE(g_layoutsLockedWhileDrawn) << "the layouts are drawn under the layout system's lock";
    EXPECT_TRUE(AnotherThreadCanLockTheLayouts()) << "and the lock is given back";
}

TEST(FrameFlow, WithoutALentLockTheLayoutsAreDrawnWithoutOne)
{
    FrameRig r;
    LayoutDrawerScope drawer(false);
    Graphics::LayoutEntry entry;
    r.frame.layoutQueue.push_back(&entry);
    r.DrawFrame();
    EXPECT_EQ(g_layoutDraws, 1);
    EXPECT_FALSE(g_layoutsLockedWhileDrawn);
    // Half a pair lends nothing.
    Graphics::LayoutDrawContext::SetLayoutLock(&Layout::LockLayoutSystem, nullptr);
    r.DrawFrame();
    EXPECT_EQ(g_layoutDraws, 2);
    EXPECT_FALSE(g_layoutsLockedWhileDrawn);
    EXPECT_TRUE(AnotherThreadCanLockTheLayouts());
}

TEST(FrameFlow, QueuedLayoutsWithAGammaShaderLandInTheSceneImageThenGamma)
{
    FrameRig r;
    LayoutDrawerScope drawer;
    r.SetGammaShader();
    Graphics::LayoutEntry entry;
    r.frame.layoutQueue.push_back(&entry);
    const std::vector<std::string> markers = r.DrawFrame();
    EXPECT_EQ(g_layoutDraws, 1);
    EXPECT_EQ(g_layoutTarget, r.renderer.GetLdrSceneTarget()->GetRenderTarget(0));
    EXPECT_EQ(markers,
              (std::vector<std::string>{"<Draw3D", "<Shadow", ">", "<GBuffer", ">", "<Forward Rendering", ">", "<Setup Translucent Buffer", ">", "<Translucency", ">", "<Ghost", ">", ">", "<Draw2D", "<Layout",
                                        "<Gamma", ">", ">", ">"}))
        << "the gamma is the layout context's, not Draw2D's";
}

// The time-driven shaders (water, wind, texture animation) read the render
// context's "vTimer": each frame's start advances it by the frame's step.
TEST(FrameFlow, EachFrameAdvancesTheShadersTimerAndWrapsItOncePerFrame)
{
    FrameRig r;
    qmgl::CShaderParameterSet* timer = r.renderer.GetRenderContext()->GetSelectable()->Set();
    const auto vTimer = [&] { return qmgl::ReadParameterVector(timer, "vTimer"); };
    r.frame.SetTimeStep(0.5f);
    r.DrawFrame();
    r.frame.SetTimeStep(0.25f);
    r.DrawFrame();
    EXPECT_FLOAT_EQ(vTimer().x, 0.75f) << "the steps add up frame after frame";
    EXPECT_EQ(vTimer().y, 0.0f);
    EXPECT_EQ(vTimer().z, 3600.0f) << "the period is the context's";
    EXPECT_EQ(vTimer().w, 0.25f) << "the last step";

    ASSERT_TRUE(timer->SetVector4(qmgl::kTimer, 0.0f, 0.0f, 0.25f, 0.0f));
    r.frame.SetTimeStep(0.6f);
    r.frame.BeginFrame(&r.renderer);
    EXPECT_FLOAT_EQ(vTimer().x, 0.35f) << "one period off per frame only";
    EXPECT_EQ(vTimer().y, 1.0f);
    EXPECT_EQ(vTimer().w, 0.6f);

    r.frame.SetTimeStep(0.0f);
    r.frame.BeginFrame(&r.renderer);
    timer->m_dirtyMask &= ~qmgl::CShaderParameterSet::DirtyBit(qmgl::kTimer);
    r.frame.BeginFrame(&r.renderer);
    EXPECT_FALSE(qmgl::IsParameterDirty(timer, qmgl::kTimer)) << "an unchanged value is not stored again";
}

class CountingCallback final : public Graphics::DrawCallback {
public:
    void OnEndDraw3D(Renderer*, RenderFrame*) override { ++calls; }
    void OnEndDraw2D(Renderer*, RenderFrame*) override { ++calls; }
    int calls = 0;
};

TEST(FrameFlow, ARendererThatCannotDrawSkipsEveryDrawingStep)
{
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig rig;
    host::gpu::SystemFailures().Inject(host::gpu::Call::CreateDevice);
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    ASSERT_FALSE(renderer.CanDraw());
    RenderFrame frame;
    frame.Reset();
    CountingPass pass(&renderer);
    TenPieceTerrain terrain;
    CountingCallback callback;
    testsupport::RecordingGammaShader gamma;
    frame.postEffectPasses = {&pass};
    frame.terrainQueue = {&terrain};
    frame.AddDrawCallback(&callback);
    frame.finalCopy = 1;
    frame.shaders[Graphics::kGammaShader] = &gamma;
    frame.BeginFrame(&renderer);
    frame.Draw3D(&renderer);
    frame.Draw2D(&renderer);
    frame.MarkReady(&renderer);
    EXPECT_EQ(pass.executed, 0);
    EXPECT_EQ(terrain.drawn, 0);
    EXPECT_EQ(callback.calls, 2) << "the callbacks still run";
    EXPECT_TRUE(gamma.uploads.empty()) << "no gamma copy";
    EXPECT_TRUE(frame.IsReady());
}

TEST(FrameFlow, DepthAndStencilCopiesNeedTheCopyShaderAndATarget)
{
    FrameRig r;
    qmgl::CGraphicsDevice* device = r.renderer.GetDevice();
    qmgl::CTexture* target = r.renderer.GetTarget(Graphics::kSecondDepthCopy);
    qmgl::CTexture* source = r.renderer.GetTarget(Graphics::kDepthCopy);
    r.frame.CopyDepth(target, source, &r.renderer);
    EXPECT_EQ(r.frame.GetCopyDraws(), 0u) << "no copy shader";
    testsupport::RecordingCopyShader copy;
    r.frame.shaders[Graphics::kCopyShader] = &copy;
    r.frame.CopyDepth(target, nullptr, &r.renderer);
    r.frame.CopyStencil(nullptr, &r.renderer);
    EXPECT_EQ(r.frame.GetCopyDraws(), 0u) << "no source, no target";

    r.renderer.RestoreOutputTargets();
    const uint32_t* from = device->GetWritePosition();
    const bool depthTest = device->IsDepthTestEnabled();
    const uint32_t depthFunction = device->GetDepthFunction();
    r.frame.CopyDepth(target, source, &r.renderer);
    r.frame.CopyStencil(target, &r.renderer);
    EXPECT_EQ(r.frame.GetCopyDraws(), 2u);
    ASSERT_EQ(copy.uploads.size(), 2u);
    EXPECT_EQ(copy.uploads[0].pass, 1) << "the depth copy's pass";
    EXPECT_EQ(copy.uploads[0].source, &source->Record());
    EXPECT_EQ(copy.uploads[1].pass, 2) << "the stencil copy's pass";
    EXPECT_EQ(Markers(from, device->GetWritePosition()),
              (std::vector<std::string>{"<Copy Depth Buffer", ">", "<Copy Stencil Buffer", ">"}));
    EXPECT_EQ(device->IsDepthTestEnabled(), depthTest) << "the states are restored";
    EXPECT_EQ(device->GetDepthFunction(), depthFunction);
    EXPECT_EQ(device->GetTargetStackTop(), 0) << "the copy target is popped";
    r.renderer.EndFrame();
}

// Records what the frame hands the rain renderer, in order.
class RecordingRain final : public Graphics::RainRenderer {
public:
    void SetShader(qmgl::CShader* shader) override { calls.push_back({"shader", shader}); }
    void ApplyState(const void* state) override { calls.push_back({"state", state}); }
    void WaitSimulation() override {}
    void ResetRipples() override {}
    void WriteSplashState() override {}
    void SpreadSplashState() override {}
    void ResolveSplashState() override {}
    void AgeRipples() override {}
    void SpawnRipples() override {}
    uint32_t DrawDrops() override { return 0; }
    void DrawRipples() override {}
    void SetCameraRecord(const Graphics::RainCameraRecord&) override {}
    void Dispatch(Graphics::RenderFrame*) override {}
    qmgl::CTexture* GetSplashTarget(int32_t) const override { return nullptr; }
    qmgl::CTexture* GetRippleTarget(int32_t) const override { return nullptr; }
    struct Call {
        std::string what;
        const void* value;
    };
    std::vector<Call> calls;
};

TEST(FrameFlow, BeginFrameHandsTheRainRendererTheShaderThenTheState)
{
    FrameRig r;
    r.frame.BeginFrame(&r.renderer);  // no rain renderer attached: nothing to hand over
    RecordingRain rain;
    r.renderer.SetRainRenderer(&rain);
    int shaderStandIn = 0;
    int state = 0;
    auto* shader = reinterpret_cast<qmgl::CShader*>(&shaderStandIn);
    r.frame.shaders[Graphics::kRainShader] = shader;
    r.frame.rainState = &state;
    r.frame.BeginFrame(&r.renderer);
    r.frame.rainState = nullptr;
    r.frame.BeginFrame(&r.renderer);
    ASSERT_EQ(rain.calls.size(), 4u);
    EXPECT_EQ(rain.calls[0].what, "shader");
    EXPECT_EQ(rain.calls[0].value, shader);
    EXPECT_EQ(rain.calls[1].what, "state");
    EXPECT_EQ(rain.calls[1].value, &state);
    EXPECT_EQ(rain.calls[3].what, "state");
    EXPECT_EQ(rain.calls[3].value, nullptr) << "no state: the empty one";
    r.renderer.SetRainRenderer(nullptr);
    r.frame.shaders[Graphics::kRainShader] = nullptr;
}

TEST(FrameFlow, BeginFrameHandsTheFogToTheExtendedShadersUntilTheFrameIsDrawn)
{
    FrameRig r;
    // The fog as the light areas write it: distance fog on (mode 2) with its
    // range, the height colour with the density, then the height scale and offset.
    r.frame.fog.SetDistance(2, 160.0f, 10000.0f, Math::Vector4{0.01f, 0.01f, 0.01f, 1.0f});
    r.frame.fog.v3 = Math::Vector4{0.128f, 0.128f, 0.128f, 0.5f};
    r.frame.fog.p6 = -1.0f / 10200.0f;
    r.frame.fog.p7 = 200.0f / 10200.0f;
    r.frame.BeginFrame(&r.renderer);
    const Graphics::ShaderFogRecord* fog = Graphics::ShaderExtensionState::GetFog();
    ASSERT_EQ(fog, &r.frame.GetExtensionFog());
    EXPECT_EQ(fog->mode, 2);
    EXPECT_EQ(fog->start, 160.0f);
    EXPECT_EQ(fog->end, 10000.0f);
    EXPECT_EQ(fog->heightFogColour.w, 0.5f);
    EXPECT_EQ(fog->heightFog[0], -1.0f / 10200.0f);
    EXPECT_EQ(fog->heightFog[1], 200.0f / 10200.0f);
    r.frame.MarkReady(&r.renderer);
    EXPECT_EQ(Graphics::ShaderExtensionState::GetFog(), nullptr);
}

// The flashlight the shadow pass hands the extended shaders is the drawn
// frame's: its shadow map is a target of the renderer. A frame that goes
// undrawn takes its fog back too, which lives in the frame.
TEST(FrameFlow, TheExtendedShadersKeepNothingOfAFrameOnceItIsDrawnOrGone)
{
    FrameRig r;
    r.frame.flashlightValid = 1;
    r.frame.BeginFrame(&r.renderer);
    r.frame.Draw3D(&r.renderer);
    ASSERT_NE(Graphics::ShaderExtensionState::GetFlashLight(), nullptr);
    r.renderer.EndFrame();
    r.frame.MarkReady(&r.renderer);
    EXPECT_EQ(Graphics::ShaderExtensionState::GetFlashLight(), nullptr);
    EXPECT_EQ(Graphics::ShaderExtensionState::GetWorldToShadow().r[0].x, 1.0f);

    {
        RenderFrame undrawn;
        undrawn.Reset();
        undrawn.BeginFrame(&r.renderer);
        ASSERT_EQ(Graphics::ShaderExtensionState::GetFog(), &undrawn.GetExtensionFog());
    }
    EXPECT_EQ(Graphics::ShaderExtensionState::GetFog(), nullptr);
}

TEST(FrameFlow, BeginFrameGivesEffectsTheInverseViewProjection)
{
    FrameRig r;
    Math::Matrix44 scale{};
    const float diagonal[4] = {2.0f, 4.0f, 8.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
        reinterpret_cast<float*>(&scale.r[i])[i] = diagonal[i];
    r.frame.mainCamera.viewProjection = scale;
    r.frame.BeginFrame(&r.renderer);
    const Math::Matrix44& inverse = Graphics::Tarq5EffectShader::GetProjectionToWorld();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(&inverse.r[i])[j], i == j ? 1.0f / diagonal[i] : 0.0f)
                << i << "," << j;
    }
}

TEST(FrameFlow, MarkReadyLetsTheFirstDrawContextForgetTheShadowLight)
{
    FrameRig r;
    qmgl::CDrawContext* context = r.renderer.GetDrawContext(0);
    ASSERT_NE(context, nullptr);
    qmgl::CLSPShadowMapper* mapper = qmgl::CLSPShadowMapper::Create(&r.device.allocator);
    ASSERT_NE(mapper, nullptr);
    context->SetShadowMapper(mapper);
    ASSERT_EQ(context->GetShadowMapper(), mapper);
    r.DrawFrame();
    EXPECT_EQ(context->GetShadowMapper(), nullptr);
    EXPECT_EQ(r.frame.IsReady(), true);
    mapper->ReleaseReference();
}

// The renderer's set-up makes the copy's target: a render target of the
// LDR scene image's size and format, which the copy fills whole.
TEST(FrameFlow, LayoutsThatAskForThe3DImageGetItCopiedIntoTheSharedTexture)
{
    std::optional<FrameRig> rig(std::in_place);
    FrameRig& r = *rig;
    qmgl::CGraphicsDevice* device = r.renderer.GetDevice();
    qmgl::CTexture* shared = Graphics::PostEffect::GetSharedTexture();
    ASSERT_NE(shared, nullptr) << "made with the renderer";
    const qmgl::S_TEXTURE& ldr = r.renderer.GetLdrSceneTarget()->Record();
    EXPECT_EQ(shared->Record().width, ldr.width);
    EXPECT_EQ(shared->Record().height, ldr.height);
    EXPECT_EQ(shared->Record().EngineFormat(), ldr.EngineFormat());
    EXPECT_GE(shared->GetRenderTargetCount(), 1u);
    EXPECT_NE(shared, r.renderer.GetLdrSceneTarget());

    Graphics::LayoutEntry plain;
    Graphics::LayoutEntry photo;
    photo.wantsImage = 1;
    r.frame.layoutQueue = {&plain, &photo, &photo};
    r.frame.sceneTarget = r.renderer.GetLdrSceneTarget();
    r.renderer.RestoreOutputTargets();
    const uint32_t* from = device->GetWritePosition();
    r.frame.CopyForPhotoMode(&r.renderer);
    EXPECT_EQ(r.frame.GetPhotoCopies(), 2u) << "one copy for each layout that asks";
    EXPECT_EQ(Markers(from, device->GetWritePosition()),
              (std::vector<std::string>{"<copy_render_target", ">", "<copy_render_target", ">"}));
    bool program3 = false;
    for (const testsupport::DecodedCommand& c : testsupport::DecodeDisplayList(from, device->GetWritePosition()))
        program3 = program3 || (c.opcode == qmgl::DL_SET_2D_PIXEL_SHADER && c.argument == 3);
    EXPECT_TRUE(program3) << "the copy draws with the built-in program 3";
    EXPECT_EQ(device->GetTargetStackTop(), 0) << "the shared texture is popped";

    r.frame.sceneTarget = nullptr;
    r.frame.CopyForPhotoMode(&r.renderer);
    EXPECT_EQ(r.frame.GetPhotoCopies(), 2u) << "no scene image";
    r.frame.sceneTarget = r.renderer.GetLdrSceneTarget();
    Graphics::PostEffect::SetSharedTexture(nullptr);
    r.frame.CopyForPhotoMode(&r.renderer);
    EXPECT_EQ(r.frame.GetPhotoCopies(), 2u) << "no shared texture";
    r.frame.layoutQueue.clear();
    r.renderer.EndFrame();
    rig.reset();
    EXPECT_EQ(Graphics::PostEffect::GetSharedTexture(), nullptr) << "released with the renderer";
}

TEST(FrameFlow, ALayoutThatAsksForThe3DImageGetsTheSharedTextureUnderItsName)
{
    FrameRig r;
    scltest::TestKindScope kind;
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 8192, false);
    ASSERT_NE(layout, nullptr);
    layout->SetStorageHolder(holder);
    // A full dictionary: the name needs one more entry.
    ASSERT_TRUE(layout->ReserveStorage(holder, 1, 1, 0, 0));
    ASSERT_NE(layout->BindResource("other", qmgl::scl::S_RESOURCE_SOURCE{}, nullptr, false), nullptr);
    Graphics::LayoutEntry photo;
    photo.layout = layout;
    photo.wantsImage = 1;
    r.frame.layoutQueue = {&photo};
    r.frame.sceneTarget = r.renderer.GetLdrSceneTarget();
    r.renderer.RestoreOutputTargets();
    qmgl::CTexture* shared = Graphics::PostEffect::GetSharedTexture();
    ASSERT_NE(shared, nullptr);
    r.frame.CopyForPhotoMode(&r.renderer);
    EXPECT_EQ(r.frame.GetPhotoCopies(), 1u);
    EXPECT_EQ(layout->FindResource("photo_mode_camera_effect"), nullptr)
        << "without the layout system's binding the copy is made and bound nowhere";
    // The binding the layout system lends when it starts.
    Graphics::LayoutDrawContext::SetTextureBinder(&Layout::BindLayoutTexture);
    r.frame.CopyForPhotoMode(&r.renderer);
    r.frame.CopyForPhotoMode(&r.renderer);
    Graphics::LayoutDrawContext::SetTextureBinder(nullptr);
    const qmgl::scl::S_RESOURCE_VALUE* value = layout->FindResource("photo_mode_camera_effect");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(layout->GetResourceTexture(value, false), shared);
    EXPECT_EQ(layout->GetDictionaryCount(), 2u) << "registered once";
    r.frame.layoutQueue.clear();
    r.renderer.EndFrame();
    layout->ReleaseReference();
    qmgl::scl::CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(FrameFlow, WithEffectsTheTranslucentImageIsCopiedIntoTheEffectSource)
{
    FrameRig r;
    r.DrawFrame();
    EXPECT_EQ(r.frame.GetEffectSourceCopies(), 0u) << "no effect shader";
    Graphics::Tarq5EffectShader effects;  // never begun: only its screen input is looked at
    r.frame.shaders[Graphics::kEffectShader] = &effects;
    r.frame.switches[Graphics::kSwitchEffects] = 0;
    r.DrawFrame();
    EXPECT_EQ(r.frame.GetEffectSourceCopies(), 0u) << "effects switched off";
    EXPECT_EQ(effects.GetSceneCopyTexture(), nullptr);
    r.frame.switches[Graphics::kSwitchEffects] = 1;
    r.DrawFrame();
    EXPECT_EQ(r.frame.GetEffectSourceCopies(), 1u);
    // The copy becomes the effects' screen input, ready made: no grab.
    EXPECT_EQ(effects.GetSceneCopyTexture(), r.renderer.GetTarget(Graphics::kEffectSource));
    // Without its target the copy is skipped. (The resize releases a target
    // the last frame showed to the shaders: the next frame must not look at
    // its views.)
    // (Some targets take more than one texture: look for the creation that makes it.)
    for (uint32_t k = Graphics::kEffectSource; k < 2 * Graphics::kScreenTargetCount; ++k) {
        r.device.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory, k, 1);
        r.renderer.Resize();
        r.device.hostDevice->Failures().Clear();
        if (r.renderer.GetTarget(Graphics::kEffectSource) == nullptr)
            break;
    }
    ASSERT_EQ(r.renderer.GetTarget(Graphics::kEffectSource), nullptr);
    r.DrawFrame();
    EXPECT_EQ(r.frame.GetEffectSourceCopies(), 1u);
    EXPECT_EQ(effects.GetSceneCopyTexture(), nullptr) << "no target: no screen input";
    r.frame.shaders[Graphics::kEffectShader] = nullptr;
}

}  // namespace
