// The final blit, the back-buffer resize and the output's gamma ramp, on a
// device made whole with its display lists. 2D draws are not rasterised by
// the stand-in: the blit is checked by its recorded commands and by the
// draws its replay issues.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dispatcher_test_rig.h"
#include "host/gpu/context/context.h"
#include "host/gpu/display/output.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/display/swap_chain.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "support/device/device_creation_rig.h"

namespace {

using host::gpu::Call;
using namespace qmgl;
using testsupport::DeviceCreationRig;

struct GraphicsDeviceBlitCommand {
    uint32_t opcode;
    std::vector<uint32_t> words;
    float F(size_t index) const
    {
        float value;
        std::memcpy(&value, &words[index], sizeof(value));
        return value;
    }
};

// A 1280 x 720 game in a window of the given size, with display lists.
struct BlitRig {
    BlitRig(int32_t windowWidth, int32_t windowHeight, bool windowed = true)
    {
        rig.params.displaySettings.width = windowWidth;
        rig.params.displaySettings.height = windowHeight;
        rig.params.displaySettings.windowed = windowed;
        devicetest::SetDispatcherFields(rig.params.displaySettings.contextDesc, 1 << 16, 1000);
        device = rig.Make();
        created = device != nullptr && device->Create(testsupport::MakeDisplayDesc(1280, 720), nullptr);
    }
    // The commands `action` records.
    template <class Action>
    std::vector<GraphicsDeviceBlitCommand> Recorded(Action action)
    {
        const uint32_t* from = device->GetWritePosition();
        action();
        std::vector<GraphicsDeviceBlitCommand> commands;
        for (const uint32_t* at = from; at < device->GetWritePosition();) {
            const size_t length = DisplayListCommandLength(at, static_cast<size_t>(device->GetWritePosition() - at));
            EXPECT_NE(length, 0u);
            if (length == 0)
                break;
            commands.push_back({CommandOpcode(at[0]), std::vector<uint32_t>(at, at + length)});
            at += length;
        }
        return commands;
    }

    DeviceCreationRig rig;
    CGraphicsDevice* device = nullptr;
    bool created = false;
};

std::vector<GraphicsDeviceBlitCommand> OfOpcode(const std::vector<GraphicsDeviceBlitCommand>& commands, uint32_t opcode)
{
    std::vector<GraphicsDeviceBlitCommand> found;
    for (const GraphicsDeviceBlitCommand& command : commands)
        if (command.opcode == opcode)
            found.push_back(command);
    return found;
}

struct Rect {
    float left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

// The resource a view shows (no reference kept).
host::gpu::Resource* ResourceOf(const host::gpu::View* view)
{
    host::gpu::Resource* resource = nullptr;
    view->GetResource(&resource);
    if (resource != nullptr)
        resource->Release();
    return resource;
}

Rect QuadRect(const GraphicsDeviceBlitCommand& quad) { return {quad.F(1), quad.F(2), quad.F(3), quad.F(4)}; }

TEST(FinalBlit, RecordsBarsAndThePictureAsTheGeometrySays)
{
    struct Case {
        const char* name;
        int32_t width, height;
        Rect bars[2];
        Rect picture;
    };
    const Case cases[] = {
        {"letterbox 1920x1200", 1920, 1200, {{0, 0, 1920, 60}, {0, 1140, 1920, 1200}}, {0, 60, 1920, 1140}},
        {"letterbox 1440x900", 1440, 900, {{0, 0, 1440, 45}, {0, 855, 1440, 900}}, {0, 45, 1440, 855}},
        {"pillarbox 2560x1080", 2560, 1080, {{0, 0, 320, 1080}, {2240, 0, 2560, 1080}}, {320, 0, 2240, 1080}},
        {"equal aspect: bars of width 0", 1920, 1080, {{0, 0, 0, 1080}, {1920, 0, 1920, 1080}}, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlitRig r(c.width, c.height);
        ASSERT_TRUE(r.created);
        CGraphicsDevice& device = *r.device;
        ASSERT_NE(device.GetGameImage(), device.GetBackBufferTarget());
        device.SetDrawBars(true);
        // Another program selected before, so that the bars' selection shows.
        device.Set2DPixelShader(4, nullptr);
        const std::vector<GraphicsDeviceBlitCommand> commands = r.Recorded([&] { device.BlitToBackBuffer(); });

        // The back buffer pushed around the 2D pass, nothing left on the stack.
        ASSERT_GE(commands.size(), 4u);
        EXPECT_EQ(commands.front().opcode, DL_PUSH_TARGETS);
        EXPECT_EQ(LoadPointer<CRenderTarget>(commands.front().words.data() + 6), device.GetBackBufferTarget());
        EXPECT_EQ(commands[1].opcode, DL_BEGIN_2D);
        EXPECT_EQ(commands[commands.size() - 2].opcode, DL_END_2D);
        EXPECT_EQ(commands.back().opcode, DL_POP_TARGETS);
        EXPECT_EQ(device.GetTargetStackTop(), -1);

        const std::vector<GraphicsDeviceBlitCommand> quads = OfOpcode(commands, DL_QUAD);
        ASSERT_EQ(quads.size(), 3u);
        for (size_t n = 0; n < 2; ++n) {
            EXPECT_EQ(QuadRect(quads[n]), c.bars[n]) << "bar " << n;
            EXPECT_EQ(quads[n].words[9], 0u) << "bars are black";
        }
        EXPECT_EQ(QuadRect(quads[2]), c.picture);
        EXPECT_EQ(quads[2].words[9], 0xFFFFFFFFu);
        const Rect whole{0, 0, 1, 1};
        for (const GraphicsDeviceBlitCommand& quad : quads)
            EXPECT_EQ((Rect{quad.F(5), quad.F(6), quad.F(7), quad.F(8)}), whole);

        // Bars with the flat program, the picture with the gamma program in slot 5.
        const std::vector<GraphicsDeviceBlitCommand> shaders = OfOpcode(commands, DL_SET_2D_PIXEL_SHADER);
        ASSERT_EQ(shaders.size(), 2u);
        EXPECT_EQ(CommandArgument(shaders[0].words[0]), 0u);
        EXPECT_EQ(CommandArgument(shaders[1].words[0]), k2DCallerPixelShaderSlot);
        EXPECT_EQ(LoadPointer<CPixelProgram>(shaders[1].words.data() + 1),
                  device.Get2DPixelShader(k2DGammaPixelShaderSlot));
        const std::vector<GraphicsDeviceBlitCommand> textures = OfOpcode(commands, DL_SET_TEXTURE);
        ASSERT_EQ(textures.size(), 1u);
        EXPECT_EQ(textures[0].words[0], 0x0004001Eu);
        ASSERT_NE(device.GetBlitSourceView(), nullptr);
        EXPECT_EQ(LoadPointer<host::gpu::ShaderResourceView>(textures[0].words.data() + 3), device.GetBlitSourceView());
        EXPECT_EQ(ResourceOf(device.GetBlitSourceView()), device.GetGameImage()->GetTexture());
    }
}

TEST(FinalBlit, BarsOffDrawsThePictureOnly)
{
    BlitRig r(1920, 1200);
    ASSERT_TRUE(r.created);
    EXPECT_FALSE(r.device->GetDrawBars());
    const std::vector<GraphicsDeviceBlitCommand> commands = r.Recorded([&] { r.device->BlitToBackBuffer(); });
    const std::vector<GraphicsDeviceBlitCommand> quads = OfOpcode(commands, DL_QUAD);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(QuadRect(quads[0]), (Rect{0, 60, 1920, 1140}));
}

TEST(FinalBlit, GammaConstantIsTheDeviceGammaOnlyInAWindow)
{
    for (const bool windowed : {true, false}) {
        SCOPED_TRACE(windowed ? "windowed" : "exclusive full screen");
        BlitRig r(1920, 1200, windowed);
        ASSERT_TRUE(r.created);
        r.device->SetGammaRamp(2.2f);
        EXPECT_FLOAT_EQ(r.device->GetGamma(), 2.2f);
        const std::vector<GraphicsDeviceBlitCommand> constants =
            OfOpcode(r.Recorded([&] { r.device->BlitToBackBuffer(); }), DL_SET_CONSTANTS_PS);
        ASSERT_EQ(constants.size(), 1u);
        EXPECT_EQ(constants[0].words[0], 0x00010039u);
        EXPECT_EQ(constants[0].words[1],
                  r.device->Get2DPixelShader(k2DGammaPixelShaderSlot)->FindConstant("gamma"));
        EXPECT_FLOAT_EQ(constants[0].F(2), windowed ? 2.2f : 1.0f);
    }
}

TEST(FinalBlit, RecordsNothingWithoutAnOffscreenImageOrWhenThePushFails)
{
    {
        SCOPED_TRACE("the game image is the back buffer");
        BlitRig r(1280, 720);
        ASSERT_TRUE(r.created);
        ASSERT_EQ(r.device->GetGameImage(), r.device->GetBackBufferTarget());
        EXPECT_TRUE(r.Recorded([&] { r.device->BlitToBackBuffer(); }).empty());
    }
    {
        SCOPED_TRACE("the recorded target stack is full");
        DeviceCreationRig rig;
        rig.params.contextStateDesc.targetStackDepth = 1;
        rig.params.displaySettings.width = 1920;
        rig.params.displaySettings.height = 1200;
        devicetest::SetDispatcherFields(rig.params.displaySettings.contextDesc, 1 << 16, 1000);
        CGraphicsDevice* device = rig.Make();
        ASSERT_TRUE(device->Create(testsupport::MakeDisplayDesc(1280, 720), nullptr));
        CRenderTarget* image = device->GetGameImage();
        ASSERT_NE(device->PushTargetStack(&image, nullptr, 1), nullptr);
        const uint32_t* before = device->GetWritePosition();
        device->SetDrawBars(true);
        device->BlitToBackBuffer();
        EXPECT_EQ(device->GetWritePosition(), before);
        device->PopTargetStack();
    }
}

// Replayed by the dispatcher's context and executed on the immediate one,
// the blit draws twice (the bars' batch, then the picture) with valid state.
TEST(FinalBlit, ReplayDrawsTheBarsAndThePicture)
{
    BlitRig r(1920, 1200);
    ASSERT_TRUE(r.created);
    r.device->SetDrawBars(true);
    host::gpu::Context* immediate = r.device->GetHostContext();
    const uint64_t draws = immediate->GetStatistics().draws;
    r.device->BlitToBackBuffer();
    devicetest::EndFrame(*r.device, 1);
    EXPECT_EQ(immediate->GetStatistics().draws, draws + 2);
    EXPECT_EQ(r.device->GetRecordingContext()->GetTargetStackTop(), -1);
    EXPECT_FALSE(r.device->GetRecordingContext()->Is2D());
}

// Each frame's command list is made on a deferred context that kept nothing
// of the last one: the later frames draw the picture as the first does,
// whichever way the frame records its blit.
TEST(FinalBlit, DrawsThePictureInEveryFrame)
{
    struct Case {
        const char* name;
        void (*frame)(CGraphicsDevice& device);
    };
    const Case cases[] = {
        // The renderer: the blit alone, outside a scene.
        {"blit alone", [](CGraphicsDevice& device) { device.BlitToBackBuffer(); }},
        {"scene of the immediate context",
         [](CGraphicsDevice& device) {
             CGraphicsContext& immediate = device;
             ASSERT_TRUE(immediate.BeginScene(1, 0, 1.0f, 0));
             immediate.EndScene(0);
         }},
        {"recorded scene",
         [](CGraphicsDevice& device) {
             ASSERT_TRUE(device.BeginScene(1, 0, 1.0f, 0));
             device.EndScene(0);
         }},
    };
    for (const Case& c : cases) {
        BlitRig r(1920, 1200);
        ASSERT_TRUE(r.created);
        host::gpu::Context* immediate = r.device->GetHostContext();
        for (uint32_t frame = 1; frame <= 3; ++frame) {
            const uint64_t draws = immediate->GetStatistics().draws;
            c.frame(*r.device);
            r.device->Present(nullptr);
            EXPECT_EQ(immediate->GetStatistics().draws, draws + 1) << c.name << ", frame " << frame;
        }
        EXPECT_EQ(r.device->GetTargetStackTop(), -1) << c.name;
        EXPECT_TRUE(r.rig.errors.codes.empty()) << c.name;
    }
}

// The renderer draws on the immediate context, and the present executes the
// frame's command lists there, which leaves it with nothing bound: the next
// frame's immediate bindings must reach it again.
TEST(FinalBlit, TheImmediateContextBindsAgainAfterTheFrameCommandLists)
{
    BlitRig r(1920, 1200);
    ASSERT_TRUE(r.created);
    CGraphicsDevice& device = *r.device;
    CGraphicsContext& immediate = device;
    CTexture* texture = device.CreateTexture2D(16, 16, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    host::gpu::ShaderResourceView* view = texture->Record().shaderView;
    const host::gpu::BoundState& bound = device.GetHostContext()->State();
    for (uint32_t frame = 1; frame <= 2; ++frame) {
        immediate.SetShaderResourceView(kStagePixel, 2, view);
        EXPECT_EQ(bound.Stage(host::gpu::ShaderStage::Pixel).resources[2].Get(), view) << frame;
        device.BlitToBackBuffer();
        device.Present(nullptr);
    }
    immediate.SetShaderResourceView(kStagePixel, 2, nullptr);
    texture->ReleaseReference();
}

TEST(BackBufferResize, RebuildsTheTargetsInTheRequestedColourSpace)
{
    BlitRig r(1920, 1200);
    ASSERT_TRUE(r.created);
    CGraphicsDevice& device = *r.device;
    ASSERT_EQ(device.GetDisplayDesc().srgb, 1);
    device.BlitToBackBuffer();
    devicetest::EndFrame(device, 1);
    const host::gpu::ShaderResourceView* oldView = device.GetBlitSourceView();
    ASSERT_NE(oldView, nullptr);

    ASSERT_TRUE(device.ResizeBackBuffer(0));
    EXPECT_EQ(device.GetDisplayDesc().srgb, 0);
    CRenderTarget* image = device.GetGameImage();
    CRenderTarget* back = device.GetBackBufferTarget();
    ASSERT_NE(image, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(image, back);
    EXPECT_EQ(image->GetWidth(), 1280);
    EXPECT_EQ(image->GetHeight(), 720);
    EXPECT_FALSE(image->IsSrgb());
    EXPECT_EQ(back->GetWidth(), 1920);
    EXPECT_EQ(back->GetHeight(), 1200);
    EXPECT_FALSE(back->IsSrgb());
    const host::gpu::SwapChainDesc chain = device.GetSwapChain()->GetDesc();
    EXPECT_EQ(chain.bufferDesc.width, 1920u);
    EXPECT_EQ(chain.bufferDesc.height, 1200u);
    EXPECT_EQ(chain.bufferDesc.format, host::gpu::Format::B8G8R8A8Unorm);
    EXPECT_TRUE(r.rig.errors.codes.empty());

    // The next blit reads the new image through a view of it, and the
    // dispatcher's context no longer names the old view when its next list
    // starts by re-issuing its bindings.
    const std::vector<GraphicsDeviceBlitCommand> textures =
        OfOpcode(r.Recorded([&] { device.BlitToBackBuffer(); }), DL_SET_TEXTURE);
    ASSERT_EQ(textures.size(), 1u);
    ASSERT_NE(device.GetBlitSourceView(), nullptr);
    EXPECT_EQ(ResourceOf(device.GetBlitSourceView()), image->GetTexture());
    devicetest::EndFrame(device, 2);

    // And back to sRGB.
    ASSERT_TRUE(device.ResizeBackBuffer(1));
    EXPECT_TRUE(device.GetGameImage()->IsSrgb());
    EXPECT_EQ(device.GetSwapChain()->GetDesc().bufferDesc.format, host::gpu::Format::B8G8R8A8UnormSrgb);
}

// A scene on the immediate context leaves its last set bound there after
// the pop; the swap chain refuses to resize a buffer something still binds.
TEST(BackBufferResize, SucceedsAfterTheImmediateContextDrewIntoTheBackBuffer)
{
    // No display lists: no command list executes in between to clear the
    // immediate context's bindings.
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(testsupport::MakeDisplayDesc(1280, 720), nullptr));
    CRenderTarget* back = device->GetBackBufferTarget();
    ASSERT_TRUE(device->PushTargetSet(&back, nullptr, 1, true));
    device->PopTargets(0);
    EXPECT_TRUE(device->ResizeBackBuffer(0));
    EXPECT_TRUE(rig.errors.codes.empty());
    ASSERT_NE(device->GetGameImage(), nullptr);
    EXPECT_FALSE(device->GetGameImage()->IsSrgb());
}

// Commands recorded before the resize name the old back buffer and the old
// blit view; they must be replayed before either goes, also when no fence
// can be issued to wait on (none configured, or the frame's all used).
TEST(BackBufferResize, WaitsForTheDispatcherWhenNoFenceCanBeIssued)
{
    for (const int32_t usedFences : {-1, 8}) {
        DeviceCreationRig rig;
        rig.params.displaySettings.width = 1920;
        rig.params.displaySettings.height = 1200;
        S_CONTEXT_DESC& desc = rig.params.displaySettings.contextDesc;
        devicetest::SetDispatcherFields(desc, 1 << 16, 1000);
        desc.fencesPerFrame = usedFences < 0 ? 0 : usedFences;
        CGraphicsDevice* device = rig.Make();
        ASSERT_TRUE(device->Create(testsupport::MakeDisplayDesc(1280, 720), nullptr)) << usedFences;
        for (int32_t n = 0; n < usedFences; ++n)
            ASSERT_NE(device->IssueFence(), 0u);
        ASSERT_EQ(device->IssueFence(), 0u) << usedFences;
        device->BlitToBackBuffer();
        const uint32_t marker = device->PlaceListMarker();
        ASSERT_NE(marker, 0u);
        // The same colour space: no wait for the colour-space change.
        ASSERT_TRUE(device->ResizeBackBuffer(device->GetDisplayDesc().srgb)) << usedFences;
        EXPECT_TRUE(device->IsListMarkerPassed(marker)) << usedFences;
        devicetest::EndFrame(*device, 1);
        EXPECT_TRUE(rig.errors.codes.empty()) << usedFences;
    }
}

TEST(BackBufferResize, SameSizeDrawsIntoTheBackBuffer)
{
    BlitRig r(1280, 720);
    ASSERT_TRUE(r.created);
    ASSERT_TRUE(r.device->ResizeBackBuffer(1));
    EXPECT_EQ(r.device->GetGameImage(), r.device->GetBackBufferTarget());
    EXPECT_TRUE(r.Recorded([&] { r.device->BlitToBackBuffer(); }).empty());
}

TEST(BackBufferResize, AFailureLeavesNoGameImage)
{
    BlitRig r(1920, 1200);
    ASSERT_TRUE(r.created);
    r.device->SetDrawBars(true);
    r.rig.hostDevice->Failures().Inject(Call::ResizeBuffers, host::gpu::kErrorOutOfMemory);
    EXPECT_FALSE(r.device->ResizeBackBuffer(0));
    EXPECT_EQ(r.device->GetGameImage(), nullptr);
    EXPECT_EQ(r.device->GetBlitSourceView(), nullptr);
    ASSERT_EQ(r.rig.errors.codes.size(), 1u);
    EXPECT_EQ(r.rig.errors.codes[0], host::gpu::kErrorOutOfMemory);
    EXPECT_TRUE(r.Recorded([&] { r.device->BlitToBackBuffer(); }).empty());

    // A later resize that succeeds brings the image back.
    ASSERT_TRUE(r.device->ResizeBackBuffer(0));
    EXPECT_NE(r.device->GetGameImage(), nullptr);
}

TEST(GammaRamp, FillsEvenlySpacedPointsAndKeepsTheGammaOnFailure)
{
    struct Case {
        const char* name;
        Call failing;
        bool fails;
    };
    const Case cases[] = {
        {"all steps succeed", Call::SetGammaControl, false},
        {"capabilities fail", Call::GetGammaControlCapabilities, true},
        {"setting the control fails", Call::SetGammaControl, true},
        {"no containing output", Call::GetContainingOutput, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::gpu::SystemSetup setup = testsupport::MakeDisplaySetup(1920, 1200, 60, 60);
        setup.outputs[0].gammaControlPoints = 5;
        DeviceCreationRig rig(setup);
        CGraphicsDevice* device = rig.Make();
        ASSERT_TRUE(device->Create(testsupport::MakeDisplayDesc(1280, 720), nullptr));
        if (c.fails && c.failing == Call::GetContainingOutput)
            rig.hostDevice->Failures().Inject(c.failing, host::gpu::kErrorInvalidCall);
        else if (c.fails)
            host::gpu::SystemFailures().Inject(c.failing, host::gpu::kErrorInvalidCall);
        EXPECT_EQ(device->SetGammaRamp(2.0f), !c.fails);
        EXPECT_FLOAT_EQ(device->GetGamma(), 2.0f);
        EXPECT_EQ(rig.errors.codes.size(), c.fails ? 1u : 0u);

        host::gpu::Output* output = nullptr;
        ASSERT_GE(device->GetSwapChain()->GetContainingOutput(&output), 0);
        host::gpu::GammaControl control;
        const bool set = output->GetGammaControl(&control);
        output->Release();
        EXPECT_EQ(set, !c.fails);
        if (!set)
            continue;
        const float expected[5] = {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f};
        for (uint32_t i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(control.curve[i].red, expected[i]) << i;
            EXPECT_FLOAT_EQ(control.curve[i].green, expected[i]) << i;
            EXPECT_FLOAT_EQ(control.curve[i].blue, expected[i]) << i;
        }
        EXPECT_FLOAT_EQ(control.scale.red, 1.0f);
        EXPECT_FLOAT_EQ(control.offset.blue, 0.0f);
    }
}

}  // namespace
