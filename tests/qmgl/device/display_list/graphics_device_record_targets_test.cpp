// Scene and render-target recording: the recorded stack and the recording
// context's replayed stack agree; targets leave the shader inputs when they
// become render targets again; partial clears forget the recorded shaders;
// a scene without a game image is refused.
#include <gtest/gtest.h>

#include <vector>

#include "../frame_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace qmgl;
using devicetest::FrameRig;
using host::gpu::Call;

bool SameRect(const S_RECT& a, const S_RECT& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The top set of the recorded stack and of the replayed one.
void ExpectSameTop(CGraphicsDevice& device, CGraphicsContext& replayed, const char* when)
{
    ASSERT_EQ(device.GetTargetStackTop(), replayed.GetTargetStackTop()) << when;
    if (device.GetTargetStackTop() < 0)
        return;
    EXPECT_EQ(device.GetRenderTargetCount(), replayed.GetRenderTargetCount()) << when;
    EXPECT_EQ(device.GetRenderTarget(0), replayed.GetRenderTarget(0)) << when;
    EXPECT_EQ(device.CGraphicsContext::GetDepthTarget(), replayed.GetDepthTarget()) << when;
    EXPECT_EQ(device.GetViewportCount(), replayed.GetViewportCount()) << when;
    for (uint32_t n = 0; n < device.GetViewportCount(); ++n) {
        const S_VIEWPORT a = device.GetViewport(n);
        const S_VIEWPORT b = replayed.GetViewport(n);
        EXPECT_TRUE(SameRect(S_RECT{a.x, a.y, a.width, a.height}, S_RECT{b.x, b.y, b.width, b.height})) << when;
        EXPECT_TRUE(SameRect(device.GetScissorRect(n), replayed.GetScissorRect(n))) << when;
    }
}

struct TargetRig {
    FrameRig frame;
    CTexture* a = nullptr;
    CTexture* b = nullptr;
    TargetRig()
    {
        a = frame.device->CreateRenderTarget(256, 128, 1, 1, 0, false);
        b = frame.device->CreateRenderTarget(256, 128, 1, 1, 0, false);
        EXPECT_NE(a, nullptr);
        EXPECT_NE(b, nullptr);
    }
    ~TargetRig()
    {
        frame.Sync();
        a->ReleaseReference();
        b->ReleaseReference();
    }
    CRenderTarget* A() { return a->GetRenderTarget(0); }
    CRenderTarget* B() { return b->GetRenderTarget(0); }
};

TEST(RecordTargets, SceneAndPushesReplayToTheSameStack)
{
    TargetRig r;
    CGraphicsDevice& device = *r.frame.device;
    CGraphicsContext& replayed = r.frame.Recording();
    ASSERT_TRUE(device.BeginScene(0x1F, 0xFF000000, 1.0f, 0));
    r.frame.Sync();
    ExpectSameTop(device, replayed, "scene");
    EXPECT_EQ(device.GetRenderTarget(0), device.GetGameImage());

    CRenderTarget* pair[2] = {r.A(), r.B()};
    ASSERT_TRUE(device.PushRenderTargetSet(pair, nullptr, 2, true, 1, 0, 1.0f, 0));
    device.SetViewportAndScissor(S_VIEWPORT{100, 50, 10, 20, 0.0f, 1.0f});
    device.SetScissorRect(S_RECT{12, 22, 30, 30});
    r.frame.Sync();
    ExpectSameTop(device, replayed, "pair with viewport");

    // Without a reset the set keeps the targets' stored viewport and scissor.
    ASSERT_TRUE(device.PushRenderTargets(nullptr, 1, false, 0, 0));
    r.frame.Sync();
    ExpectSameTop(device, replayed, "re-push without reset");
    EXPECT_EQ(device.GetRenderTarget(0), r.A());
    EXPECT_EQ(device.CGraphicsContext::GetDepthTarget(), nullptr);
    EXPECT_EQ(device.GetViewport(0).x, 10);

    const S_VIEWPORT two[2] = {{64, 64, 0, 0, 0.0f, 1.0f}, {64, 64, 64, 64, 0.5f, 1.0f}};
    device.SetViewports(2, two);
    r.frame.Sync();
    ExpectSameTop(device, replayed, "two viewports");

    device.PopRenderTargets(0);
    device.PopRenderTargets(0);
    r.frame.Sync();
    ExpectSameTop(device, replayed, "after pops");
    EXPECT_EQ(device.GetRenderTarget(0), device.GetGameImage());
    device.EndScene(0);
    device.Present(nullptr);
    EXPECT_EQ(device.GetTargetStackTop(), -1);
    EXPECT_EQ(replayed.GetTargetStackTop(), -1);
}

TEST(RecordTargets, RefusedPushesRecordNothing)
{
    TargetRig r;
    CGraphicsDevice& device = *r.frame.device;
    CTexture* small = device.CreateRenderTarget(64, 64, 1, 1, 0, false);
    ASSERT_NE(small, nullptr);
    CRenderTarget* mixed[2] = {r.A(), small->GetRenderTarget(0)};
    const uint32_t* before = device.GetWritePosition();
    EXPECT_FALSE(device.PushRenderTargetSet(mixed, nullptr, 2, true, 0, 0, 1.0f, 0));
    EXPECT_FALSE(device.PushRenderTargets(nullptr, 1, true, 0, 0));  // nothing to take the target from
    EXPECT_EQ(device.GetWritePosition(), before);
    EXPECT_EQ(device.GetTargetStackTop(), -1);
    small->ReleaseReference();
}

TEST(RecordTargets, PushWordsCarryTheClearAndTheStoredRectangles)
{
    TargetRig r;
    CGraphicsDevice& device = *r.frame.device;
    CRenderTarget* target = r.A();
    ASSERT_TRUE(device.PushRenderTargetSet(&target, nullptr, 1, true, 0, 0, 1.0f, 0));
    device.SetViewportAndScissor(S_VIEWPORT{40, 30, 4, 5, 0.0f, 1.0f});
    device.PopRenderTargets(0);
    const uint32_t* at = device.GetWritePosition();
    ASSERT_TRUE(device.PushRenderTargetsWithDepth(&target, nullptr, 1, false, 0x11, 0xAABBCCDD, 0.5f, 7));
    const std::vector<uint32_t> words(at, at + 16);
    EXPECT_EQ(words[0], DL_PUSH_TARGETS);
    EXPECT_EQ(words[1], 1u | 0u << 8 | 0x11u << 16 | 7u << 24);
    EXPECT_EQ(words[2], 0xAABBCCDDu);
    EXPECT_EQ(words[3], 0x3F000000u);
    EXPECT_EQ(LoadPointer<CRenderTarget>(&words[4]), nullptr);
    EXPECT_EQ(LoadPointer<CRenderTarget>(&words[6]), target);
    EXPECT_EQ(std::vector<uint32_t>(words.begin() + 8, words.end()),
              (std::vector<uint32_t>{4, 5, 40, 30, 4, 5, 40, 30}));
    device.PopRenderTargets(0);
}

TEST(RecordTargets, TargetsLeaveTheShaderInputsWhenTheyAreWrittenAgain)
{
    TargetRig r;
    CGraphicsDevice& device = *r.frame.device;
    ASSERT_TRUE(device.BeginScene(0, 0, 1.0f, 0));
    CRenderTarget* target = r.A();
    ASSERT_TRUE(device.PushRenderTargetSet(&target, nullptr, 1, true, 0, 0, 1.0f, 0));
    device.PopRenderTargets(0);
    // The target is read by two stages while the game image is written...
    device.SetStageTexture(kStagePixel, 3, &r.a->Record());
    device.SetStageTexture(kStageVertex, 0, &r.a->Record());
    r.frame.Sync();
    EXPECT_NE(r.frame.Recording().GetSamplerKey(kStagePixel, 3), kUnusedSamplerKey);
    // ...and leaves both when it is pushed again.
    const uint32_t* at = device.GetWritePosition();
    ASSERT_TRUE(device.PushRenderTargetSet(&target, nullptr, 1, true, 0, 0, 1.0f, 0));
    uint32_t unbinds = 0;
    for (const uint32_t* word = at; word < device.GetWritePosition();) {
        if (CommandOpcode(*word) == DL_SET_TEXTURE) {
            ++unbinds;
            EXPECT_EQ(LoadPointer<void>(word + 3), nullptr);
        }
        word += DisplayListCommandLength(word, static_cast<size_t>(device.GetWritePosition() - word));
    }
    EXPECT_EQ(unbinds, 2u);
    // Unbinding again finds nothing recorded.
    at = device.GetWritePosition();
    device.UnbindFromShaderInputs(target->GetTexture());
    EXPECT_EQ(device.GetWritePosition(), at);
    device.PopRenderTargets(0);
    device.EndScene(0);
    device.Present(nullptr);
}

TEST(RecordTargets, OnlyAPartialClearForgetsTheRecordedShaders)
{
    TargetRig r;
    CGraphicsDevice& device = *r.frame.device;
    CRenderTarget* target = r.A();
    ASSERT_TRUE(device.PushRenderTargetSet(&target, nullptr, 1, true, 0, 0, 1.0f, 0));
    struct Case {
        const char* name;
        S_VIEWPORT viewport;
        bool scissorTest;
        S_RECT scissor;
        uint32_t flags;
        bool forgets;
    };
    const Case cases[] = {
        {"whole target", {256, 128, 0, 0, 0, 1}, false, {0, 0, 256, 128}, 1, false},
        {"no clear bits", {16, 16, 0, 0, 0, 1}, false, {0, 0, 16, 16}, 0x40, false},
        {"small viewport", {16, 16, 0, 0, 0, 1}, false, {0, 0, 16, 16}, 1, true},
        {"scissor off ignores it", {256, 128, 0, 0, 0, 1}, false, {0, 0, 8, 8}, 0x10, false},
        {"scissor on limits it", {256, 128, 0, 0, 0, 1}, true, {0, 0, 8, 8}, 0x10, true},
    };
    CVertexProgram* vertex = device.Get2DVertexShader();
    CPixelProgram* pixel = device.Get2DPixelShader(0);
    for (const Case& c : cases) {
        device.SetViewportAndScissor(c.viewport);
        device.SetScissorRect(c.scissor);
        // The recorded switch and shaders, as a render pass leaves them.
        device.CGraphicsContext::SetScissorEnable(c.scissorTest);
        device.CGraphicsContext::SetVertexShader(vertex);
        device.CGraphicsContext::SetPixelShader(pixel);
        device.InvalidateShadersAfterClear(c.flags);
        EXPECT_EQ(device.GetVertexShader() == nullptr, c.forgets) << c.name;
        EXPECT_EQ(device.GetPixelShader() == nullptr, c.forgets) << c.name;
    }
    // In 2D mode the 2D programs stay what they are.
    device.Begin2D();
    device.InvalidateShadersAfterClear(1);
    EXPECT_EQ(device.GetVertexShader(), vertex);
    device.End2D();
    device.CGraphicsContext::SetScissorEnable(false);
    // The shaders were bound on the device context itself.
    device.GetHostContext()->ClearState();
    device.PopRenderTargets(0);
}

TEST(RecordTargets, SceneWithoutAGameImageIsRefused)
{
    FrameRig r;
    CGraphicsDevice& device = *r.device;
    // A failed re-creation leaves no frame resources, above all no game image.
    EXPECT_FALSE(device.Create(testsupport::MakeDisplayDesc(0, 720), nullptr));
    ASSERT_EQ(device.GetGameImage(), nullptr);
    EXPECT_FALSE(device.BeginScene(0x1F, 0, 1.0f, 0));
    EXPECT_EQ(device.GetTargetStackTop(), -1);
    EXPECT_FALSE(device.CGraphicsContext::BeginScene(0x1F, 0, 1.0f, 0));
    EXPECT_EQ(device.GetTargetStackTop(), -1);
    // The frame can still be ended, and the next Create brings the scene back.
    device.Present(nullptr);
    ASSERT_TRUE(device.Create(testsupport::MakeDisplayDesc(1280, 720), nullptr));
    EXPECT_TRUE(device.BeginScene(0x1F, 0, 1.0f, 0));
    device.EndScene(0);
    device.Present(nullptr);
}

}  // namespace
