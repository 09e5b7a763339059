#include "graphics/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/present_pacing.h"
#include "graphics/postfx/post_effect_functors.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_switches.h"
#include "graphics/frame/screen_tile_grid.h"
#include "host/gpu/call.h"
#include "host/gpu/failure_injector.h"
#include "host/gpu/display/present_surface.h"
#include "host/os/window.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/native_event.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/draw/primitive_mesh.h"
#include "qmgl/postfx/post_effect_functor_creator.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/postfx/post_effect_texture_table.h"
#include "qmgl/shader/accessory/gbuffer_type_registry.h"
#include "qmgl/shader/accessory/light_map_accessory.h"
#include "qmgl/shader/accessory/shader_accessory_creator.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/render_context.h"
#include "support/device/device_creation_rig.h"

namespace {

using Graphics::Renderer;
using testsupport::DeviceCreationRig;

int32_t WidthOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().width : -1;
}

int32_t HeightOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().height : -1;
}

// The rig checks at its end that the device and every object of the
// stand-in device are gone again.
TEST(Renderer, BuildsTheDeviceAndEveryScreenTargetAt720p)
{
    DeviceCreationRig rig;
    {
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        ASSERT_NE(renderer.GetDevice(), nullptr);
        EXPECT_EQ(renderer.GetDevice()->GetGameImage()->GetWidth(), 1280);
        ASSERT_NE(renderer.GetScreenTargets(), nullptr);
        for (int32_t i = 0; i < Graphics::kScreenTargetCount; ++i) {
            const auto id = static_cast<Graphics::ScreenTargetId>(i);
            const qmgl::CTexture* target = renderer.GetTarget(id);
            ASSERT_NE(target, nullptr) << "target " << i;
            const Graphics::ScreenTargetShape shape = Graphics::GetScreenTargetShape(id, 1, 1280, 720, 0);
            EXPECT_EQ(WidthOf(target), shape.width) << "target " << i;
            EXPECT_EQ(HeightOf(target), shape.height) << "target " << i;
            EXPECT_EQ(target->Record().EngineFormat(), shape.format) << "target " << i;
        }
        // The sampler word is changed on the created texture.
        EXPECT_EQ(renderer.GetTarget(Graphics::kShadowColour0)->Record().sampler0 >> 10, 5);
        EXPECT_EQ(renderer.GetDepthStencil(), renderer.GetDevice()->GetDepthTarget());
        EXPECT_EQ(renderer.GetHalfTarget(3), nullptr) << "indices outside an accessor's range";
        EXPECT_EQ(renderer.GetGBuffer(-1), nullptr);
        EXPECT_EQ(renderer.GetSecondScreenTarget(), nullptr);
        EXPECT_NE(renderer.GetFullScreenQuad(), nullptr);
        ASSERT_NE(renderer.GetSphereMesh(), nullptr);
        EXPECT_EQ(renderer.GetSphereMesh()->GetSlices(), 12);
        EXPECT_EQ(renderer.GetSphereMesh()->GetStacks(), 6);
    }
    EXPECT_EQ(qmgl::CGraphicsDevice::GetProcessDevice(), nullptr);
}

TEST(Renderer, BuildsItsContextsPostEffectsAndTileGrid)
{
    qmgl::CGBufferStateScope gbuffer;
    DeviceCreationRig rig;
    {
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        qmgl::CDrawContext* first = renderer.GetDrawContext(0);
        qmgl::CDrawContext* second = renderer.GetDrawContext(1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->GetDevice(), renderer.GetDevice());
        EXPECT_EQ(renderer.GetDrawContext(2), nullptr);
        ASSERT_NE(renderer.GetRenderContext(), nullptr);
        qmgl::CRenderContext* current = qmgl::CRenderContext::AcquireCurrent();
        EXPECT_EQ(current, renderer.GetRenderContext());
        if (current != nullptr)
            qmgl::CSafeResource::Release(current);

        // The post-effect host shares the texture table, entry 0 naming translucent buffer 0.
        qmgl::CPostEffectSystem* system = renderer.GetPostEffectSystem();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(qmgl::CPostEffectSystem::GetSingleton(), system);
        ASSERT_NE(renderer.GetPostEffectTextureTable(), nullptr);
        EXPECT_EQ(system->GetTextureTable(), renderer.GetPostEffectTextureTable());
        EXPECT_EQ(renderer.GetPostEffectTextureTable()->GetCapacity(), Graphics::kPostEffectTextureEntries);
        EXPECT_EQ(renderer.GetPostEffectTextureTable()->FindTexture(0), renderer.GetTranslucentBuffer(0));
        // Its render-target pool, the same source in fixed slot 0: without
        // it no package instance can acquire a target.
        ASSERT_NE(system->GetTargetPool(), nullptr);
        EXPECT_EQ(system->GetTargetPool()->GetCapacity(), Graphics::kPostEffectPoolPlaces);
        EXPECT_EQ(system->GetTargetPool()->GetPlace(0)->texture, renderer.GetTranslucentBuffer(0));
        // The game's eleven creators close the chain, in their order.
        std::vector<qmgl::IPostEffectFunctorCreator*> chain;
        for (qmgl::IPostEffectFunctorCreator* c = system->GetFirstCreator(); c != nullptr; c = c->GetNext())
            chain.push_back(c);
        ASSERT_GT(chain.size(), size_t{Graphics::kGameFunctorCreatorCount});
        const size_t firstGame = chain.size() - Graphics::kGameFunctorCreatorCount;
        for (uint32_t i = 0; i < Graphics::kGameFunctorCreatorCount; ++i)
            EXPECT_EQ(chain[firstGame + i], Graphics::GetGameFunctorCreators()[i]) << i;
        EXPECT_EQ(system->GetFunctorSize("PostEffectFunctorFinalPass"),
                  sizeof(Graphics::CPostEffectFunctorFinalPass));
        EXPECT_NE(system->GetFunctorSize("PostEffectFunctorDOFMerge"), 0u) << "the engine's own stays reachable";

        ASSERT_NE(renderer.GetTileGrid(), nullptr);
        EXPECT_EQ(renderer.GetTileGrid()->GetVertexCount(), 21600);
        EXPECT_EQ(qmgl::GetGBufferTypeRegistry()->GetCapacity(), 5);

        // Every accessory a shader file may name has its creator.
        std::vector<std::string> names;
        for (qmgl::CShaderAccessoryCreator* c = qmgl::CShaderAccessoryCreator::GetFirst(); c != nullptr;
             c = c->GetNext())
            names.emplace_back(c->GetName());
        for (const char* expected :
             {"TexAnimationColor0", "TexAnimationColor3", "TexAnimationNormalMap", "TexAnimationShader3",
              "TexAnimationDirtMaskMap", "EnvMap", "Billboard", "BillboardShadow", "GBuffer", "NormalMap",
              "NormalMapBlend", "LightMap", "AlphaTest", "FieldBlend", "BakeMap", "PatternMap", "ResetCull", "Rim"})
            EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;

        // The default accessory parameters are published engine-wide, and
        // uploaded once: the shared light-map block holds the neutral
        // scalers of a draw without a light map before anything draws.
        ASSERT_NE(renderer.GetDefaultAccessoryParameters(), nullptr);
        EXPECT_EQ(qmgl::GetCurrentLightMapSettings(), renderer.GetDefaultAccessoryParameters());
        const qmgl::CShaderParameterSet* shared = qmgl::CLightMapSettings::GetSharedSet();
        ASSERT_NE(shared, nullptr) << "the start-up upload makes the shared block";
        float diffuse0[4] = {};
        float diffuse2[4] = {};
        std::memcpy(diffuse0, shared->Records()[qmgl::kLmDiffuseScaler0].value, sizeof diffuse0);
        std::memcpy(diffuse2, shared->Records()[qmgl::kLmDiffuseScaler0 + 2].value, sizeof diffuse2);
        EXPECT_EQ(diffuse0[0], 0.0f);
        EXPECT_EQ(diffuse2[0], 1.0f);
    }
    EXPECT_EQ(qmgl::CLightMapSettings::GetSharedSet(), nullptr) << "it goes with the last settings object";
    EXPECT_EQ(qmgl::GetCurrentLightMapSettings(), nullptr) << "withdrawn with the renderer";
    EXPECT_EQ(qmgl::CPostEffectSystem::GetSingleton(), nullptr);
    EXPECT_EQ(qmgl::GetGBufferTypeRegistry()->GetCapacity(), 0);
    EXPECT_EQ(Graphics::GetGameFunctorCreators()[0]->GetNext(), nullptr) << "the game's chain is cut loose";
}

TEST(Renderer, ResizeRebuildsTheTargetsAtTheReconfiguredSize)
{
    struct Case {
        int32_t width;
        int32_t height;
        int32_t halfWidth;
        int32_t halfHeight;
        int32_t cullWidth;
        int32_t cullHeight;
    };
    const Case cases[] = {{1920, 1080, 960, 540, 120, 68}, {1366, 768, 683, 384, 86, 48}};
    for (const Case& c : cases) {
        DeviceCreationRig rig;
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        ASSERT_TRUE(renderer.ReconfigureSwapChain(c.width, c.height, 0, 0, nullptr)) << c.width;
        renderer.Resize();
        EXPECT_EQ(renderer.GetMode().width, c.width);
        EXPECT_EQ(renderer.GetDevice()->GetGameImage()->GetWidth(), c.width);
        EXPECT_EQ(renderer.GetDevice()->GetGameImage()->GetHeight(), c.height);
        EXPECT_EQ(WidthOf(renderer.GetHalfTarget(0)), c.halfWidth);
        EXPECT_EQ(HeightOf(renderer.GetHalfTarget(0)), c.halfHeight);
        EXPECT_EQ(WidthOf(renderer.GetHdrSceneTarget()), c.width);
        // The photo-mode copy's target follows the scene image it copies.
        EXPECT_EQ(WidthOf(Graphics::PostEffect::GetSharedTexture()), c.width);
        EXPECT_EQ(HeightOf(Graphics::PostEffect::GetSharedTexture()), c.height);
        EXPECT_EQ(WidthOf(renderer.GetTarget(Graphics::kLightCullReduction0)), c.cullWidth);
        EXPECT_EQ(HeightOf(renderer.GetTarget(Graphics::kLightCullReduction0)), c.cullHeight);
        EXPECT_EQ(WidthOf(renderer.GetTarget(Graphics::kLightCullReduction1)), 20);
        // The depth-stencil entry names the device's new target.
        ASSERT_NE(renderer.GetDepthStencil(), nullptr);
        EXPECT_EQ(renderer.GetDepthStencil(), renderer.GetDevice()->GetDepthTarget());
        EXPECT_EQ(renderer.GetDepthStencil()->GetWidth(), c.width);
        // The post-effect source and the tile grid follow the new size.
        EXPECT_EQ(renderer.GetPostEffectTextureTable()->FindTexture(0), renderer.GetTranslucentBuffer(0));
        EXPECT_EQ(WidthOf(renderer.GetPostEffectTextureTable()->FindTexture(0)), c.width);
        EXPECT_EQ(renderer.GetPostEffectSystem()->GetTargetPool()->GetPlace(0)->texture,
                  renderer.GetTranslucentBuffer(0));
        ASSERT_NE(renderer.GetTileGrid(), nullptr);
        EXPECT_EQ(renderer.GetTileGrid()->GetColumns(), (c.width + 15) / 16);
        EXPECT_EQ(renderer.GetTileGrid()->GetRows(), (c.height + 15) / 16);
    }
}

// The ghost passes name two afterimage targets from one frame to the next:
// a renderer that rebuilds or releases its targets takes the names back.
TEST(Renderer, ResizingOrGoingForgetsTheGhostPassesAfterimageTargets)
{
    namespace PostEffect = Graphics::PostEffect;
    DeviceCreationRig rig;
    {
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        const auto nameTargets = [&renderer] {
            PostEffect::ghostClearTarget = renderer.GetAfterimageTarget(0);
            PostEffect::ghostBlurTarget = renderer.GetAfterimageTarget(1);
        };
        nameTargets();
        ASSERT_NE(PostEffect::ghostBlurTarget, nullptr);
        renderer.Resize();
        EXPECT_EQ(PostEffect::ghostClearTarget, nullptr) << "resized";
        EXPECT_EQ(PostEffect::ghostBlurTarget, nullptr) << "resized";
        nameTargets();
    }
    EXPECT_EQ(PostEffect::ghostClearTarget, nullptr) << "gone";
    EXPECT_EQ(PostEffect::ghostBlurTarget, nullptr) << "gone";
}

// One frame's worth of the renderer's drawing steps; none may fail hard.
void DrawOneFrame(Renderer& renderer)
{
    renderer.SetViewport();
    renderer.RestoreOutputTargets();
    renderer.ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f, 0);
    for (int32_t i = 0; i < Graphics::kScreenTargetCount; ++i) {
        if (renderer.PushTarget(renderer.GetTarget(static_cast<Graphics::ScreenTargetId>(i)), false)) {
            if (renderer.GetTileGrid() != nullptr)
                renderer.GetTileGrid()->Draw();
            renderer.PopTarget();
        }
    }
    renderer.EndFrame();
    renderer.PresentWithSound();
}

// An allocation of the renderer's construction fails (the device's own
// among them): every renderer built that way draws frames,
// resizes and goes away without a leak (the rig checks the allocator and the
// stand-in device at its end).
TEST(Renderer, AnAllocationFailureAtAnyStepLeavesARendererThatSkipsSafely)
{
    int32_t allocations = 0;
    {
        DeviceCreationRig rig;
        {
            Renderer renderer(nullptr, rig.window, &rig.allocator);
            ASSERT_TRUE(renderer.CanDraw());
            allocations = rig.allocator.FreeCount() + rig.allocator.LiveCount();
        }
    }
    ASSERT_GT(allocations, 0);
    // Every renderer takes a second or so under the sanitizers: a spread over
    // the whole construction, and each of the last steps (meshes, post
    // effects, the tile grid) one by one.
    std::vector<int32_t> steps;
    for (int32_t k = 0; k < allocations; k += std::max(1, allocations / 3))
        steps.push_back(k);
    for (int32_t k = std::max(0, allocations - 4); k < allocations; ++k)
        steps.push_back(k);
    for (int32_t k : steps) {
        DeviceCreationRig rig;
        rig.allocator.FailAfter(k, 1);
        {
            Renderer renderer(nullptr, rig.window, &rig.allocator);
            rig.allocator.FailAfter(0, 0);
            renderer.SetPresentInterval(0);
            DrawOneFrame(renderer);
            renderer.Resize();
            DrawOneFrame(renderer);
        }
        if (HasFailure()) {
            ADD_FAILURE() << "allocation " << k;
            return;
        }
    }
}

// A target the device cannot make is missing after a resize; the steps that
// draw into it skip, and so do the others' frames.
TEST(Renderer, AMissingTargetIsSkippedByEveryStepThatUsesIt)
{
    DeviceCreationRig rig;
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    renderer.SetPresentInterval(0);
    ASSERT_TRUE(renderer.CanDraw());
    ASSERT_NE(rig.hostDevice, nullptr);
    for (int32_t k = 0; k < Graphics::kScreenTargetCount; k += 5) {
        rig.hostDevice->Failures().Clear();
        rig.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory,
                                          static_cast<uint32_t>(k), 1);
        renderer.Resize();
        int32_t missing = 0;
        for (int32_t i = 0; i < Graphics::kScreenTargetCount; ++i) {
            qmgl::CTexture* target = renderer.GetTarget(static_cast<Graphics::ScreenTargetId>(i));
            if (target == nullptr) {
                ++missing;
                EXPECT_FALSE(renderer.PushTarget(target, true)) << i;
            }
        }
        EXPECT_EQ(missing, 1) << "failure at creation " << k;
        DrawOneFrame(renderer);
    }
    rig.hostDevice->Failures().Clear();
}

TEST(Renderer, AFrameClearsTheOutputAndPresentsItIntoTheWindow)
{
    DeviceCreationRig rig;
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    renderer.SetPresentInterval(0);
    ASSERT_TRUE(renderer.CanDraw());
    host::gpu::PresentSurface* surface = host::os::GetWindowSurface(rig.window);
    ASSERT_NE(surface, nullptr);
    const uint64_t before = surface->PresentCount();

    renderer.SetViewport();
    renderer.RestoreOutputTargets();
    // Red in bits 0-7, opaque.
    ASSERT_TRUE(renderer.ClearTarget(Graphics::kFrameClearMask, 0xff0000ff, 1.0f, 0));
    renderer.EndFrame();
    EXPECT_LT(renderer.GetDevice()->GetTargetStackTop(), 0) << "the frame pops its targets";
    renderer.PresentWithSound();

    EXPECT_EQ(surface->PresentCount(), before + 1);
    EXPECT_EQ(surface->Width(), 1280u);
    float texel[4] = {};
    ASSERT_TRUE(surface->ReadTexel(640, 360, texel));
    EXPECT_FLOAT_EQ(texel[0], 1.0f);
    EXPECT_FLOAT_EQ(texel[1], 0.0f);
    EXPECT_FLOAT_EQ(texel[3], 1.0f);
    surface->Release();
}

// A display list the dispatcher is held inside while the renderer is torn down.
struct HeldReplay {
    qmgl::NativeEvent entered{true, false};
    qmgl::NativeEvent gate{true, false};
    std::atomic<bool> replayed{false};
    const void* targets = nullptr;
    std::atomic<bool> targetsFreedWhileHeld{false};
};

void HoldReplay(const qmgl::S_DL_CALLBACK_RECORD&, uint64_t argument)
{
    auto* held = reinterpret_cast<HeldReplay*>(static_cast<uintptr_t>(argument));
    held->entered.Set();
    held->gate.Wait(qmgl::kInfiniteWait);
    held->replayed.store(true);
}

// The teardown is about to sleep on the dispatcher: the held list may go on.
void OpenGateOnSleep(void* argument) { static_cast<HeldReplay*>(argument)->gate.Set(); }

void WatchTargetsFree(void* pointer, void* argument)
{
    auto* held = static_cast<HeldReplay*>(argument);
    if (pointer != held->targets)
        return;
    if (!held->replayed.load())
        held->targetsFreedWhileHeld.store(true);
    held->gate.Set();  // a teardown that did not wait must not hang the test
}

// Teardown waited only for the GPU and freed the screen targets while the
// dispatcher was still replaying the last submitted list; it now waits for
// the dispatcher to replay every submitted list first.
TEST(Renderer, TeardownWaitsForTheDispatcherToReplayEverySubmittedList)
{
    DeviceCreationRig rig;
    auto renderer = std::make_unique<Renderer>(nullptr, rig.window, &rig.allocator);
    renderer->SetPresentInterval(0);
    ASSERT_TRUE(renderer->CanDraw());
    for (int32_t frame = 0; frame < 3; ++frame)
        DrawOneFrame(*renderer);
    HeldReplay held;
    held.targets = renderer->GetScreenTargets();
    ASSERT_NE(held.targets, nullptr);
    qmgl::CGraphicsDevice* device = renderer->GetDevice();
    device->RecordCallback(&HoldReplay, reinterpret_cast<uintptr_t>(&held));
    device->SubmitDisplayList(false);
    held.entered.Wait(qmgl::kInfiniteWait);

    rig.allocator.SetFreeHook(&WatchTargetsFree, &held);
    device->SetDispatcherSleepObserver(&OpenGateOnSleep, &held);
    renderer.reset();
    rig.allocator.SetFreeHook(nullptr, nullptr);
    EXPECT_TRUE(held.replayed.load());
    EXPECT_FALSE(held.targetsFreedWhileHeld.load()) << "the targets were freed under the list being replayed";
}

// A swap chain that cannot be resized leaves a renderer that cannot draw but
// keeps the loop going; the next reconfiguration that succeeds draws again.
TEST(Renderer, AFailedReconfigurationStopsDrawingUntilOneSucceeds)
{
    DeviceCreationRig rig;
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    renderer.SetPresentInterval(0);
    ASSERT_TRUE(renderer.CanDraw());
    ASSERT_NE(rig.hostDevice, nullptr);
    rig.hostDevice->Failures().Inject(host::gpu::Call::ResizeBuffers);

    EXPECT_FALSE(renderer.ReconfigureSwapChain(1600, 900, 0, 0, nullptr));
    EXPECT_FALSE(renderer.CanDraw());
    renderer.SetViewport();
    renderer.RestoreOutputTargets();
    EXPECT_FALSE(renderer.ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f, 0));
    renderer.EndFrame();
    renderer.PresentWithSound();

    ASSERT_TRUE(renderer.ReconfigureSwapChain(1600, 900, 0, 0, nullptr));
    renderer.Resize();
    EXPECT_TRUE(renderer.CanDraw());
    EXPECT_EQ(WidthOf(renderer.GetHdrSceneTarget()), 1600);
    renderer.SetViewport();
    EXPECT_TRUE(renderer.ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f, 0));
    renderer.EndFrame();
}

TEST(Renderer, WithoutADeviceNothingIsDrawnButTheLoopStillPresents)
{
    DeviceCreationRig rig;
    host::gpu::SystemFailures().Inject(host::gpu::Call::CreateDevice);
    Renderer renderer(nullptr, rig.window, &rig.allocator);
    renderer.SetPresentInterval(0);
    EXPECT_FALSE(renderer.CanDraw());
    EXPECT_EQ(renderer.GetScreenTargets(), nullptr);
    EXPECT_EQ(renderer.GetHdrSceneTarget(), nullptr);
    renderer.SetViewport();
    renderer.RestoreOutputTargets();
    EXPECT_FALSE(renderer.ClearTarget(Graphics::kFrameClearMask, Graphics::kFrameClearColour, 1.0f, 0));
    renderer.EndFrame();
    renderer.PresentWithSound();
    renderer.Resize();
    EXPECT_EQ(renderer.GetPresentCount(), 1u);
    EXPECT_EQ(renderer.GetScreenTargets(), nullptr) << "a renderer that cannot draw builds no targets";
    EXPECT_EQ(renderer.GetFullScreenQuad(), nullptr);
    EXPECT_EQ(renderer.GetSphereMesh(), nullptr);
}

// A quit cuts the present's wait for its display period short, also one
// already under way (the period here is an hour: without the cut the present
// would not return); a renderer made after it paces again.
TEST(Renderer, AQuitEndsThePresentsWaitAndANewRendererPacesAgain)
{
    DeviceCreationRig rig;
    host::gpu::SystemFailures().Inject(host::gpu::Call::CreateDevice);
    {
        Renderer renderer(nullptr, rig.window, &rig.allocator);
        EXPECT_FALSE(Graphics::IsPresentPacingCut());
        renderer.SetPresentInterval(qmgl::GetTimerTickRate() * 3600);
        // The first present starts the period; the second waits it out.
        renderer.PresentWithSound();
        std::thread presenter([&renderer] { renderer.PresentWithSound(); });
        Graphics::CutPresentPacing();
        presenter.join();
        EXPECT_EQ(renderer.GetPresentCount(), 2u);
    }
    Renderer next(nullptr, rig.window, &rig.allocator);
    EXPECT_FALSE(Graphics::IsPresentPacingCut());
}

}  // namespace
