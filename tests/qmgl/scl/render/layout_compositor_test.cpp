// The layout compositor, screen target and screen quad on a recording
// device: what Render, the screen draws and the copies record, decoded.
#include "qmgl/scl/render/layout_compositor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/frame_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/pane/text/canvas_pane.h"
#include "qmgl/scl/shader/device_render_state.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/layout_system.h"
#include "../layout_renderer_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;
using testsupport::DecodedCommand;

struct CompositorRig {
    devicetest::FrameRig frame;
    testsupport::RecordingAllocator heap;
    CTexture* picture = nullptr;  // 64 x 32

    CompositorRig()
    {
        picture = frame.device->CreateRenderTarget(64, 32, 1, 1, 0, false);
        EXPECT_NE(picture, nullptr);
    }
    ~CompositorRig()
    {
        frame.Sync();
        picture->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    CGraphicsDevice& Device() { return *frame.device; }
    std::vector<DecodedCommand> Recorded(const std::function<void()>& action)
    {
        const uint32_t* from = Device().GetWritePosition();
        action();
        return testsupport::DecodeDisplayList(from, Device().GetWritePosition());
    }
    // A compositor with one reference on a 256 x 128 canvas.
    CLayoutCompositor* MakeCompositor()
    {
        CLayoutCompositor* compositor = CLayoutCompositor::Create(&heap);
        EXPECT_NE(compositor, nullptr);
        compositor->AddReference();
        EXPECT_TRUE(compositor->SetUpNewTargets(frame.device, 256, 128, 0, false));
        return compositor;
    }
};

std::vector<float> QuadFloats(const DecodedCommand& quad)
{
    std::vector<float> values(8);
    std::memcpy(values.data(), quad.payload.data(), 32);
    return values;
}

uint32_t IndexOf(const std::vector<DecodedCommand>& commands, uint32_t opcode, uint32_t argument, size_t from = 0)
{
    for (size_t i = from; i < commands.size(); ++i)
        if (commands[i].opcode == opcode && commands[i].argument == argument)
            return static_cast<uint32_t>(i);
    return static_cast<uint32_t>(commands.size());
}

// The position of the last command of the opcode; the size when none.
size_t LastOf(const std::vector<DecodedCommand>& commands, uint32_t opcode)
{
    for (size_t i = commands.size(); i-- > 0;)
        if (commands[i].opcode == opcode)
            return i;
    return commands.size();
}

TEST(LayoutCompositor, EntriesStopAtSixteenAndMasksAtEightHoldingReferences)
{
    CompositorRig r;
    CLayoutCompositor* compositor = r.MakeCompositor();
    const int32_t before = r.picture->GetReferenceCount();
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(compositor->AddTexture(r.picture, i, 0, -1), i);
    EXPECT_EQ(compositor->AddTexture(r.picture, 0, 0, -1), -1) << "the 17th";
    EXPECT_EQ(compositor->AddTexture(nullptr, 0, 0, -1), -1);
    EXPECT_EQ(r.picture->GetReferenceCount(), before + 16);

    const int32_t rect[4] = {0, 0, 10, 10};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(compositor->AddMask(rect, 1), i);
    EXPECT_EQ(compositor->AddMask(rect, 1), -1) << "a ninth mask has no stencil bit";

    compositor->ClearEntries();
    compositor->ClearMasks();
    EXPECT_EQ(r.picture->GetReferenceCount(), before);
    EXPECT_EQ(compositor->GetEntryCount(), 0u);
    EXPECT_EQ(compositor->GetMaskCount(), 0u);
    compositor->AddTexture(r.picture, 0, 0, -1);
    compositor->ReleaseReference();  // the last release gives the entry and the memory back
    EXPECT_EQ(r.picture->GetReferenceCount(), before);
}

TEST(LayoutCompositor, RenderPushesWritesTheMasksDrawsTheEntriesAndPops)
{
    CompositorRig r;
    CLayoutCompositor* compositor = r.MakeCompositor();
    compositor->SetMasksEnabled(true);
    const int32_t rect[4] = {10, 20, 60, 40};
    ASSERT_EQ(compositor->AddMask(rect, 1), 0);
    ASSERT_EQ(compositor->AddTexture(r.picture, 5, 6, 0), 0);
    ASSERT_EQ(compositor->AddTexture(r.picture, 100, 50, -1), 1);
    const int32_t stackBefore = r.Device().GetTargetStackTop();

    bool rendered = false;
    const std::vector<DecodedCommand> commands = r.Recorded([&] { rendered = compositor->Render(0x11223344); });
    EXPECT_TRUE(rendered);
    EXPECT_EQ(r.Device().GetTargetStackTop(), stackBefore);
    ASSERT_FALSE(commands.empty());

    // The push: clear flags 63, the colour, depth 1.0 and stencil 0.
    EXPECT_EQ(commands.front().opcode, DL_PUSH_TARGETS);
    const std::vector<uint32_t>& push = commands.front().payload;
    ASSERT_GE(push.size(), 7u);
    EXPECT_EQ(push[0], 1u | 1u << 8 | 63u << 16 | 0u << 24) << "one target, viewport reset, clear 63, stencil 0";
    EXPECT_EQ(push[1], 0x11223344u);
    EXPECT_EQ(push[2], FloatWord(1.0f));
    EXPECT_EQ(LoadPointer<const void>(push.data() + 3), compositor->GetDepthTarget()->GetRenderTarget(0));
    EXPECT_EQ(LoadPointer<const void>(push.data() + 5), compositor->GetColourTarget()->GetRenderTarget(0));
    // The pop ends the drawing: only the restored state follows it.
    const size_t pop = LastOf(commands, DL_POP_TARGETS);
    ASSERT_LT(pop, commands.size());
    EXPECT_EQ(LastOf(commands, DL_QUAD) < pop, true);
    EXPECT_EQ(LastOf(commands, DL_PUSH_TARGETS), 0u);

    // The mask: stencil bit 0 written by the rectangle in colour 0.
    const std::vector<DecodedCommand> quads = testsupport::CommandsWithOpcode(commands, DL_QUAD);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(QuadFloats(quads[0]), (std::vector<float>{10, 20, 60, 40, 0, 0, 1, 1}));
    EXPECT_EQ(quads[0].payload[8], 0u) << "a mask writes no colour";
    const uint32_t writeMask = IndexOf(commands, DL_SET_STENCIL_WRITE_MASK, 1);
    EXPECT_LT(writeMask, IndexOf(commands, DL_QUAD, 0));

    // The entries at their texture's size, white; the first tests bit 0
    // (equal: inside), the second turns the stencil test off.
    EXPECT_EQ(QuadFloats(quads[1]), (std::vector<float>{5, 6, 69, 38, 0, 0, 1, 1}));
    EXPECT_EQ(QuadFloats(quads[2]), (std::vector<float>{100, 50, 164, 82, 0, 0, 1, 1}));
    EXPECT_EQ(quads[1].payload[8], 0xFFFFFFFFu);
    const std::vector<DecodedCommand> functions =
        testsupport::CommandsWithOpcode(commands, DL_SET_STENCIL_FUNCTION);
    ASSERT_EQ(functions.size(), 2u);
    EXPECT_EQ(functions[1].payload, (std::vector<uint32_t>{0x10100u + 2}));
    size_t secondQuad = 0;
    for (size_t i = 0, seen = 0; i < commands.size(); ++i)
        if (commands[i].opcode == DL_QUAD && ++seen == 3)
            secondQuad = i;
    const uint32_t stencilOff = IndexOf(commands, DL_SET_STENCIL_ENABLE, 0);
    EXPECT_LT(stencilOff, secondQuad) << "mask -1 records command 25 (stencil off) before its quad";
    EXPECT_GT(stencilOff, IndexOf(commands, DL_QUAD, 0));

    // Render runs again with the same records.
    EXPECT_TRUE(compositor->Render(0));
    r.frame.Sync();
    compositor->ReleaseReference();
}

TEST(LayoutCompositor, AnEntryNamingAnUnrecordedMaskIsSkippedAndCounted)
{
    CompositorRig r;
    CLayoutCompositor* compositor = r.MakeCompositor();
    ASSERT_EQ(compositor->AddTexture(r.picture, 0, 0, 3), 0);
    ASSERT_EQ(compositor->AddTexture(r.picture, 0, 0, -1), 1);
    bool rendered = true;
    const std::vector<DecodedCommand> commands = r.Recorded([&] { rendered = compositor->Render(0); });
    EXPECT_FALSE(rendered);
    EXPECT_EQ(compositor->GetUnmaskedSkips(), 1u);
    EXPECT_EQ(testsupport::CommandsWithOpcode(commands, DL_QUAD).size(), 1u) << "the unmasked entry still draws";
    r.frame.Sync();
    compositor->ReleaseReference();
}

TEST(LayoutCompositor, AFailedPushDrawsNothingAndPopsNothing)
{
    CompositorRig r;
    CLayoutCompositor* compositor = CLayoutCompositor::Create(&r.heap);
    ASSERT_NE(compositor, nullptr);
    compositor->AddReference();
    // Targets of different shapes cannot be pushed together.
    CTexture* colour = r.Device().CreateRenderTarget(256, 128, 1, 1, 0, false);
    CTexture* depth = r.Device().CreateRenderTarget(64, 64, 1, 5, 0, false);
    ASSERT_TRUE(compositor->SetUp(r.frame.device, colour, depth));
    colour->ReleaseReference();
    depth->ReleaseReference();
    ASSERT_EQ(compositor->AddTexture(r.picture, 0, 0, -1), 0);
    const int32_t stackBefore = r.Device().GetTargetStackTop();
    bool rendered = true;
    const std::vector<DecodedCommand> commands = r.Recorded([&] { rendered = compositor->Render(0); });
    EXPECT_FALSE(rendered);
    EXPECT_TRUE(commands.empty()) << "no draw and no pop of the caller's set";
    EXPECT_EQ(r.Device().GetTargetStackTop(), stackBefore);
    r.frame.Sync();
    compositor->ReleaseReference();
}

TEST(LayoutCompositor, DrawToScreenUsesTheCanvasSizeAndTheSizedFormStretches)
{
    CompositorRig r;
    CLayoutCompositor* compositor = r.MakeCompositor();
    const auto own = testsupport::CommandsWithOpcode(r.Recorded([&] { compositor->DrawToScreen(10, 20); }), DL_QUAD);
    const auto sized = testsupport::CommandsWithOpcode(
        r.Recorded([&] { compositor->DrawToScreenSized(10, 20, 640, 360); }), DL_QUAD);
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_EQ(QuadFloats(own[0]), (std::vector<float>{10, 20, 266, 148, 0, 0, 1, 1}));
    EXPECT_EQ(QuadFloats(sized[0]), (std::vector<float>{10, 20, 650, 380, 0, 0, 1, 1}));
    EXPECT_EQ(own[0].payload[8], 0xFFFFFFFFu);
    r.frame.Sync();
    compositor->ReleaseReference();
}

TEST(LayoutCompositor, CreationFailuresLeaveNothingBehind)
{
    CompositorRig r;
    r.heap.FailNext(1);
    EXPECT_EQ(CLayoutCompositor::Create(&r.heap), nullptr);
    r.heap.FailNext(1);
    EXPECT_EQ(CScreenTarget::Create(&r.heap), nullptr);
    r.heap.FailNext(1);
    EXPECT_EQ(CScreenQuad::Create(&r.heap), nullptr);
    EXPECT_EQ(CLayoutCompositor::Create(nullptr), nullptr);
}

TEST(ScreenQuad, VerticesAreTheCentredCornersInWhiteWithIndicesZeroToThree)
{
    S_LAYOUT_VERTEX vertices[4];
    CScreenQuad::BuildVertices(1280, 720, vertices);
    static_assert(CScreenQuad::kVertexBytes == 160);
    const float expected[4][4] = {{-640, 360, 0, 0}, {-640, -360, 0, 1}, {640, 360, 1, 0}, {640, -360, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(vertices[i].z, 0.0f);
        EXPECT_EQ(vertices[i].uv[0].u, expected[i][2]) << i;
        EXPECT_EQ(vertices[i].uv[0].v, expected[i][3]) << i;
        EXPECT_EQ(vertices[i].colour, 0xFFFFFFFFu);
    }

    CompositorRig r;
    CScreenQuad* quad = CScreenQuad::Create(&r.heap);
    ASSERT_NE(quad, nullptr);
    quad->AddReference();
    ASSERT_TRUE(quad->SetUp(r.frame.device, 1280, 720));
    ASSERT_NE(quad->GetVertexBuffer(), nullptr);
    ASSERT_NE(quad->GetIndexBuffer(), nullptr);
    EXPECT_EQ(quad->GetVertexBuffer()->GetSize(), 160u);
    EXPECT_EQ(quad->GetIndexBuffer()->GetSize(), 16u);
    r.frame.Sync();
    quad->ReleaseReference();
}

TEST(ScreenTarget, CopyFromClearsDrawsOpaqueOverTheViewportPopsAndPushesAgain)
{
    CompositorRig r;
    CScreenQuad* quad = CScreenQuad::Create(&r.heap);
    CScreenTarget* target = CScreenTarget::Create(&r.heap);
    ASSERT_TRUE(quad != nullptr && target != nullptr);
    quad->AddReference();
    target->AddReference();
    ASSERT_TRUE(quad->SetUp(r.frame.device, 1280, 720));
    ASSERT_TRUE(target->SetUp(r.frame.device, 0, false));
    EXPECT_EQ(target->GetTarget()->Record().width, 1280);
    EXPECT_EQ(target->GetTarget()->Record().height, 720);
    const int32_t stackBefore = r.Device().GetTargetStackTop();
    const bool blendBefore = r.Device().IsBlendEnabled(0);

    bool copied = false;
    const std::vector<DecodedCommand> commands =
        r.Recorded([&] { copied = target->CopyFrom(quad, r.picture); });
    EXPECT_TRUE(copied);
    std::vector<uint32_t> targetOps;
    for (const DecodedCommand& command : commands)
        if (command.opcode == DL_PUSH_TARGETS || command.opcode == DL_POP_TARGETS || command.opcode == DL_QUAD)
            targetOps.push_back(command.opcode);
    EXPECT_EQ(targetOps, (std::vector<uint32_t>{DL_PUSH_TARGETS, DL_QUAD, DL_POP_TARGETS, DL_PUSH_TARGETS}));
    const auto quads = testsupport::CommandsWithOpcode(commands, DL_QUAD);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(QuadFloats(quads[0]), (std::vector<float>{0, 0, 1280, 720, 0, 0, 1, 1}));
    EXPECT_EQ(r.Device().GetTargetStackTop(), stackBefore + 1) << "the target stays pushed";
    // Blending was switched off for the copy and put back.
    EXPECT_EQ(r.Device().IsBlendEnabled(0), blendBefore);

    r.Device().PopRenderTargets(1);
    r.frame.Sync();
    target->ReleaseReference();
    r.frame.Sync();
    quad->ReleaseReference();
}

TEST(LayoutCompositor, TheLayoutSystemMakesEachObjectFromItsAllocatorWithOneReference)
{
    CompositorRig r;
    CLayoutSystem* system = CreateLayoutSystem(r.frame.device, nullptr, &r.heap, 1);
    ASSERT_NE(system, nullptr);
    system->SetScreenSize(1280, 720);
    const int32_t baseline = r.heap.LiveCount();

    CLayoutCompositor* compositor = CreateLayoutCompositor(system, 320, 240, 0, false);
    CScreenTarget* target = CreateScreenTarget(system, 0, false);
    CScreenQuad* quad = CreateScreenQuad(system);
    ASSERT_TRUE(compositor != nullptr && target != nullptr && quad != nullptr);
    EXPECT_EQ(compositor->GetReferenceCount(), 1);
    EXPECT_EQ(target->GetReferenceCount(), 1);
    EXPECT_EQ(quad->GetReferenceCount(), 1);
    EXPECT_EQ(compositor->GetColourTarget()->Record().width, 320);
    EXPECT_EQ(compositor->GetDepthTarget()->Record().height, 240);
    EXPECT_EQ(quad->GetVertexBuffer()->GetSize(), 160u);
    EXPECT_EQ(r.heap.LiveCount(), baseline + 3);

    r.heap.FailNext(1);
    EXPECT_EQ(CreateLayoutCompositor(system, 320, 240, 0, false), nullptr);
    EXPECT_EQ(CreateLayoutCompositor(nullptr, 320, 240, 0, false), nullptr);
    EXPECT_EQ(r.heap.LiveCount(), baseline + 3);

    r.frame.Sync();
    compositor->ReleaseReference();
    target->ReleaseReference();
    quad->ReleaseReference();
    EXPECT_EQ(r.heap.LiveCount(), baseline);
    system->ReleaseReference();
}

// Render puts back the device state its draws change: a caller that had
// blending off, the alpha test and the stencil test on finds them so again.
TEST(LayoutCompositor, RenderRestoresTheDeviceStateItChanged)
{
    CompositorRig r;
    CLayoutCompositor* compositor = r.MakeCompositor();
    compositor->SetMasksEnabled(true);
    const int32_t rect[4] = {0, 0, 32, 32};
    ASSERT_EQ(compositor->AddMask(rect, 0), 0);
    ASSERT_EQ(compositor->AddTexture(r.picture, 0, 0, 0), 0);
    ASSERT_EQ(compositor->AddTexture(r.picture, 8, 8, -1), 1);
    const uint32_t callerState[3] = {MakeCommand(DL_SET_BLEND_ENABLE, 0), MakeCommand(DL_SET_ALPHA_TEST, 1),
                                     MakeCommand(DL_SET_STENCIL_ENABLE, 1)};
    for (uint32_t word : callerState)
        r.Device().RecordStateCommand(&word, 1);
    CDeviceRenderStateRecorder recorder(r.frame.device);
    S_LAYOUT_RENDER_STATE before;
    CaptureRenderState(&before, &recorder);
    ASSERT_EQ(before.blendEnable, 0);
    ASSERT_EQ(before.alphaTest, 1);

    const std::vector<DecodedCommand> commands = r.Recorded([&] { EXPECT_TRUE(compositor->Render(0)); });
    S_LAYOUT_RENDER_STATE after;
    CaptureRenderState(&after, &recorder);
    EXPECT_TRUE(after == before);
    EXPECT_TRUE(compositor->GetSavedState() == before);
    // The restore comes after the pop: the entries drew with their own state.
    const size_t pop = LastOf(commands, DL_POP_TARGETS);
    ASSERT_LT(pop, commands.size());
    EXPECT_LT(IndexOf(commands, DL_SET_BLEND_ENABLE, 0x0100), pop);
    EXPECT_LT(IndexOf(commands, DL_SET_BLEND_ENABLE, 0, pop), commands.size());
    EXPECT_LT(IndexOf(commands, DL_SET_ALPHA_TEST, 1, pop), commands.size());
    r.frame.Sync();
    compositor->ReleaseReference();
}

// Layout entries: counted like textures against the 16, each holding a
// reference on its layout until the entries are cleared.
TEST(LayoutCompositor, LayoutEntriesShareTheSixteenAndHoldTheirLayout)
{
    CompositorRig r;
    CLayoutCompositor* compositor = r.MakeCompositor();
    CLayout* layout = CLayout::Create(&r.heap, nullptr, nullptr, 0, 4096, true);
    ASSERT_NE(layout, nullptr);
    const int32_t before = layout->GetReferenceCount();
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(compositor->AddLayout(layout, 1, false), i);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(compositor->AddTexture(r.picture, 0, 0, -1), 8 + i);
    EXPECT_EQ(compositor->AddLayout(layout, 0, true), -1) << "the 17th";
    EXPECT_EQ(compositor->AddLayout(nullptr, 0, false), -1);
    EXPECT_EQ(layout->GetReferenceCount(), before + 8);
    EXPECT_EQ(compositor->GetEntry(0).kind, CLayoutCompositor::kEntryLayout);
    EXPECT_EQ(compositor->GetEntry(0).layout, layout);
    EXPECT_EQ(compositor->GetEntry(0).maskIndex, 1) << "a layout entry keeps its mode there";
    compositor->ClearEntries();
    EXPECT_EQ(layout->GetReferenceCount(), before);

    // Without a ring and a renderer a layout entry is not drawn; the
    // texture entries still are, and Render reports the miss.
    ASSERT_EQ(compositor->AddLayout(layout, 1, false), 0);
    ASSERT_EQ(compositor->AddTexture(r.picture, 0, 0, -1), 1);
    bool rendered = true;
    const std::vector<DecodedCommand> commands = r.Recorded([&] { rendered = compositor->Render(0); });
    EXPECT_FALSE(rendered);
    EXPECT_EQ(testsupport::CommandsWithOpcode(commands, DL_QUAD).size(), 1u);
    r.frame.Sync();
    compositor->ReleaseReference();  // the last release lets the layout go too
    EXPECT_EQ(layout->GetReferenceCount(), before);
    layout->ReleaseReference();
}

// A layout entry is built into the ring's list and drawn by the renderer
// inside the canvas push, with the projection of its mode for that draw.
TEST(LayoutCompositor, ALayoutEntryDrawsItsPanesIntoTheCanvasWithItsProjection)
{
    CompositorRig r;
    scltest::FakeLayoutShader shader;
    CLayoutListRenderer* renderer = CLayoutListRenderer::Create(&r.heap);
    ASSERT_NE(renderer, nullptr);
    renderer->AddReference();
    ASSERT_TRUE(renderer->Initialize(r.frame.device, &shader, nullptr, nullptr, 256, 128, 1, 0));
    CLayoutDisplay* ring = CLayoutDisplay::Create(&r.heap);
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->SetupRing(r.frame.device, scltest::RendererRingSetup(0)));

    CAllocatorHolder* holder = CAllocatorHolder::Create(&r.heap, &r.heap);
    CLayout* layout = CLayout::Create(&r.heap, nullptr, nullptr, 0, 8192, true);
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->ReserveStorage(holder, 4, 4, 0, 0));
    LayoutArena arena;
    arena.Bind(nullptr, &r.heap);
    CCanvasPane* pane = CCanvasPane::Create(&arena, "canvas", nullptr, 200, 100, true, r.frame.device, 0, false);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->PrepareStorage(2, 4, holder));
    ASSERT_TRUE(layout->AddPane(pane));
    pane->UpdateMatrixTree(nullptr, false);
    pane->UpdateTree(nullptr, 0.0f);
    const float rect[4] = {0.0f, 0.0f, 10.0f, 10.0f};
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    CLayoutCompositor* compositor = r.MakeCompositor();
    compositor->SetLayoutDrawing(ring, renderer);
    ASSERT_EQ(compositor->AddLayout(layout, 0, false), 0);  // perspective: the renderer is orthographic
    const uint32_t modeBefore = renderer->GetCameraMode();
    const Math::Matrix44 projectionBefore = renderer->GetCamera()->viewProjection;

    // What the shader sees when the pane's quad draws.
    const int32_t stackBefore = r.Device().GetTargetStackTop();
    int32_t quadsDrawn = 0;
    uint32_t modeDuringDraw = 99;
    uint32_t flagsDuringDraw = 99;
    int32_t stackDuringDraw = -1;
    shader.onBegin = [&] {
        ++quadsDrawn;
        modeDuringDraw = renderer->GetCameraMode();
        flagsDuringDraw = renderer->GetCamera()->flags & kCameraOrthographic;
        stackDuringDraw = r.Device().GetTargetStackTop();
    };

    bool rendered = false;
    pane->GetCanvasInterface()->AddQuadRect(rect, uv, 0xFFFFFFFFu, 0.0f);
    std::vector<DecodedCommand> commands = r.Recorded([&] { rendered = compositor->Render(0); });
    EXPECT_TRUE(rendered);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().opcode, DL_PUSH_TARGETS);
    EXPECT_EQ(quadsDrawn, 1) << "the canvas pane's quad was drawn";
    EXPECT_EQ(stackDuringDraw, stackBefore + 1) << "into the canvas";
    EXPECT_EQ(modeDuringDraw, 0u);
    EXPECT_EQ(flagsDuringDraw, 0u) << "with the perspective camera";
    EXPECT_EQ(renderer->GetCameraMode(), modeBefore) << "the projection is put back after the draw";
    EXPECT_EQ(std::memcmp(&renderer->GetCamera()->viewProjection, &projectionBefore, sizeof(projectionBefore)), 0);

    // Render runs again with a fresh build of the layout; an entry of the
    // renderer's own mode draws without a switch.
    compositor->ClearEntries();
    ASSERT_EQ(compositor->AddLayout(layout, CLayoutCompositor::kLayoutModeOrthographic, false), 0);
    pane->GetCanvasInterface()->AddQuadRect(rect, uv, 0xFFFFFFFFu, 0.0f);
    quadsDrawn = 0;
    commands = r.Recorded([&] { rendered = compositor->Render(0); });
    EXPECT_TRUE(rendered);
    EXPECT_EQ(quadsDrawn, 1);
    EXPECT_EQ(modeDuringDraw, CLayoutListRenderer::kCameraOrthographicMode);
    EXPECT_EQ(renderer->GetCameraMode(), modeBefore);

    r.frame.Sync();
    compositor->ReleaseReference();  // lets the ring, the renderer and the layout go
    EXPECT_EQ(ring->GetReferenceCount(), 1);
    EXPECT_EQ(renderer->GetReferenceCount(), 1);
    pane->ReleaseReference();
    layout->ReleaseReference();
    CSafeResource::Release(ring);
    renderer->ReleaseReference();
    CAllocatorHolder::Drop(holder);
}

TEST(LayoutListRenderer, SetCameraModeSetsTheProjectionUpAndRestoreCameraPutsItBack)
{
    CompositorRig r;
    scltest::FakeLayoutShader shader;
    CLayoutListRenderer* renderer = CLayoutListRenderer::Create(&r.heap);
    ASSERT_NE(renderer, nullptr);
    renderer->AddReference();
    ASSERT_TRUE(renderer->Initialize(r.frame.device, &shader, nullptr, nullptr, 256, 128, 1, 0));
    const Math::Matrix44 screen = renderer->GetCamera()->viewProjection;
    const S_CAMERA saved = *renderer->GetCamera();
    renderer->SetCameraMode(0);
    EXPECT_EQ(renderer->GetCameraMode(), 0u);
    EXPECT_EQ(renderer->GetCamera()->flags & kCameraOrthographic, 0u);
    EXPECT_NE(std::memcmp(&renderer->GetCamera()->viewProjection, &screen, sizeof(screen)), 0);
    renderer->RestoreCamera(CLayoutListRenderer::kCameraOrthographicMode, saved);
    EXPECT_EQ(renderer->GetCameraMode(), CLayoutListRenderer::kCameraOrthographicMode);
    EXPECT_EQ(std::memcmp(&renderer->GetCamera()->viewProjection, &screen, sizeof(screen)), 0);
    renderer->ReleaseReference();
}

// The layout system keeps one screen quad: made on the first call from its
// parent allocator, on the layout vertex format, given back at the end.
TEST(ScreenQuad, TheLayoutSystemKeepsOneMadeOnFirstUse)
{
    CompositorRig r;
    {
        testsupport::RecordingAllocator systemHeap;
        CLayoutSystem* system = CreateLayoutSystem(r.frame.device, nullptr, &systemHeap, 1);
        ASSERT_NE(system, nullptr);
        system->SetScreenSize(1280, 720);
        const int32_t baseline = systemHeap.LiveCount();
        CScreenQuad* quad = system->GetScreenQuad();
        ASSERT_NE(quad, nullptr);
        EXPECT_EQ(system->GetScreenQuad(), quad);
        EXPECT_EQ(quad->GetReferenceCount(), 1) << "the system's own reference";
        EXPECT_EQ(systemHeap.LiveCount(), baseline + 1);
        EXPECT_EQ(quad->GetVertexBuffer()->GetSize(), 160u);
        // The 40-byte layout vertex: the format the system draws quads with.
        ASSERT_NE(quad->GetVertexFormat(), nullptr);
        EXPECT_EQ(quad->GetVertexFormat(), system->GetVertexFormat());
        r.frame.Sync();
        system->ReleaseReference();
        EXPECT_EQ(systemHeap.LiveCount(), 0);
    }
    {
        // A failed first try leaves nothing; the next call makes it.
        testsupport::RecordingAllocator systemHeap;
        CLayoutSystem* system = CreateLayoutSystem(r.frame.device, nullptr, &systemHeap, 1);
        ASSERT_NE(system, nullptr);
        const int32_t baseline = systemHeap.LiveCount();
        systemHeap.FailNext(1);
        EXPECT_EQ(system->GetScreenQuad(), nullptr);
        EXPECT_EQ(systemHeap.LiveCount(), baseline);
        EXPECT_NE(system->GetScreenQuad(), nullptr);
        r.frame.Sync();
        system->ReleaseReference();
        EXPECT_EQ(systemHeap.LiveCount(), 0);
    }
}

}  // namespace
