#include <gtest/gtest.h>

#include <vector>

#include "../device_test_rig.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/target_stack_entry.h"
#include "qmgl/device/texture/texture.h"

namespace {

using host::gpu::Call;
using namespace qmgl;

// Colour or depth targets of one size over textures of the stand-in.
struct Targets {
    devicetest::DeviceRig& rig;
    std::vector<CRenderTarget*> made;
    std::vector<host::gpu::Ref<host::gpu::Texture2D>> textures;
    std::vector<host::gpu::Ref<host::gpu::View>> views;

    explicit Targets(devicetest::DeviceRig& owner) : rig(owner) {}
    ~Targets()
    {
        for (CRenderTarget* target : made)
            target->ReleaseReference();
    }
    CRenderTarget* Color(uint32_t width, uint32_t height)
    {
        host::gpu::Texture2DDesc desc;
        desc.width = width;
        desc.height = height;
        desc.format = host::gpu::Format::R8G8B8A8Unorm;
        desc.bindFlags = host::gpu::kBindRenderTarget | host::gpu::kBindShaderResource;
        host::gpu::Ref<host::gpu::Texture2D> texture;
        EXPECT_EQ(rig.hostDevice->CreateTexture2D(desc, nullptr, texture.Put()), host::gpu::kOk);
        host::gpu::Ref<host::gpu::RenderTargetView> view;
        EXPECT_EQ(rig.hostDevice->CreateRenderTargetView(texture.Get(), nullptr, view.Put()), host::gpu::kOk);
        return Keep(texture, view.Get(), width, height, 0);
    }
    CRenderTarget* Depth(uint32_t width, uint32_t height)
    {
        host::gpu::Texture2DDesc desc;
        desc.width = width;
        desc.height = height;
        desc.format = host::gpu::Format::D24UnormS8Uint;
        desc.bindFlags = host::gpu::kBindDepthStencil;
        host::gpu::Ref<host::gpu::Texture2D> texture;
        EXPECT_EQ(rig.hostDevice->CreateTexture2D(desc, nullptr, texture.Put()), host::gpu::kOk);
        host::gpu::Ref<host::gpu::DepthStencilView> view;
        EXPECT_EQ(rig.hostDevice->CreateDepthStencilView(texture.Get(), nullptr, view.Put()), host::gpu::kOk);
        return Keep(texture, view.Get(), width, height, kEngineFormatD24S8);
    }
    CRenderTarget* Keep(host::gpu::Ref<host::gpu::Texture2D> texture, host::gpu::View* view, uint32_t width,
                        uint32_t height, int32_t format)
    {
        CRenderTarget* target = rig.device->WrapRenderTarget(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                                             format, 0, false, texture.Get(), view);
        EXPECT_NE(target, nullptr);
        made.push_back(target);
        textures.push_back(texture);
        return target;
    }
};

TEST(TargetStack, ThirtyTwoSetsFitAndTheNextPushFails)
{
    devicetest::DeviceRig rig;
    Targets targets(rig);
    CRenderTarget* color = targets.Color(64, 32);
    CGraphicsContext& context = *rig.device;
    for (int n = 0; n < 32; ++n)
        ASSERT_TRUE(context.PushTargetSet(&color, nullptr, 1, true)) << n;
    const uint64_t binds = rig.Calls(Call::SetRenderTargets);
    EXPECT_FALSE(context.PushTargetSet(&color, nullptr, 1, true));
    EXPECT_EQ(context.PushTargetStack(&color, nullptr, 1), nullptr);
    EXPECT_EQ(context.GetTargetStackTop(), 31);
    EXPECT_EQ(rig.Calls(Call::SetRenderTargets), binds);
    for (int n = 0; n < 32; ++n)
        context.PopTargets(0);
    EXPECT_EQ(context.GetTargetStackTop(), -1);
}

TEST(TargetStack, MismatchedTargetsAreRefusedWithoutChange)
{
    devicetest::DeviceRig rig;
    Targets targets(rig);
    CRenderTarget* color = targets.Color(1280, 720);
    CRenderTarget* depth = targets.Depth(1920, 1080);
    CRenderTarget* other = targets.Color(640, 720);
    CRenderTarget* pair[2] = {color, other};
    CGraphicsContext& context = *rig.device;
    EXPECT_FALSE(context.PushTargetSet(&color, depth, 1, true));
    EXPECT_FALSE(context.PushTargetSet(pair, nullptr, 2, true));
    EXPECT_FALSE(context.PushTargetSet(nullptr, nullptr, 0, true));  // nothing to draw into
    EXPECT_EQ(context.GetTargetStackTop(), -1);
    EXPECT_EQ(rig.Calls(Call::SetRenderTargets), 0u);
}

TEST(TargetStack, PushBindsSetsViewportAndScissorAndPopRestores)
{
    devicetest::DeviceRig rig;
    Targets targets(rig);
    CRenderTarget* big = targets.Color(64, 32);
    CRenderTarget* depth = targets.Depth(64, 32);
    CRenderTarget* small = targets.Color(16, 8);
    CGraphicsContext& context = *rig.device;
    ASSERT_TRUE(context.PushTargetSet(&big, depth, 1, true));
    const host::gpu::BoundState& state = rig.hostContext->State();
    EXPECT_EQ(state.viewportCount, 1u);
    EXPECT_EQ(state.viewports[0].width, 64.0f);
    EXPECT_EQ(state.scissors[0].right, 64);
    EXPECT_EQ(context.GetDepthTarget(), depth);

    // Two viewports with their depth ranges; scissors go out as right/bottom edges.
    const S_VIEWPORT viewports[2] = {{32, 16, 0, 0, 0.0f, 0.5f}, {32, 16, 32, 16, 0.5f, 1.0f}};
    context.SetViewports(2, viewports);
    const S_RECT rects[2] = {{1, 2, 10, 20}, {32, 16, 8, 8}};
    context.SetScissorRects(2, rects);
    EXPECT_EQ(state.viewportCount, 2u);
    EXPECT_EQ(state.viewports[1].topLeftX, 32.0f);
    EXPECT_EQ(state.viewports[1].minDepth, 0.5f);
    EXPECT_EQ(state.scissorCount, 2u);
    EXPECT_EQ(state.scissors[0].right, 11);
    EXPECT_EQ(state.scissors[0].bottom, 22);
    EXPECT_EQ(context.GetViewport(1).x, 32);
    EXPECT_EQ(context.GetViewportCount(), 2u);

    ASSERT_TRUE(context.PushTargetSet(&small, nullptr, 1, true));
    EXPECT_EQ(state.viewports[0].width, 16.0f);
    EXPECT_EQ(context.GetRenderTargetCount(), 1u);
    EXPECT_EQ(context.GetRenderTarget(1), nullptr);
    context.PopTargets(0);
    // Back on the first set, with one viewport; on the immediate context the
    // target kept its own rectangle.
    EXPECT_EQ(context.GetRenderTarget(0), big);
    EXPECT_EQ(state.viewportCount, 1u);
    EXPECT_EQ(state.viewports[0].width, 32.0f);
    EXPECT_EQ(state.viewports[0].maxDepth, 0.5f);

    // Popping the last set issues nothing.
    const uint64_t before = rig.Calls(Call::SetRenderTargets) + rig.Calls(Call::SetViewports);
    context.PopTargets(0);
    EXPECT_EQ(rig.Calls(Call::SetRenderTargets) + rig.Calls(Call::SetViewports), before);
    EXPECT_EQ(context.GetRenderTargetCount(), 0u);
    EXPECT_EQ(context.GetViewportCount(), 0u);

    // Pushed again without resetting: the target's viewport is still there.
    ASSERT_TRUE(context.PushTargetSet(&big, nullptr, 1, false));
    EXPECT_EQ(state.viewports[0].width, 32.0f);
    context.PopTargets(0);
}

TEST(TargetStack, NullEntriesTakeTheCurrentSetsTargets)
{
    devicetest::DeviceRig rig;
    Targets targets(rig);
    CRenderTarget* first = targets.Color(64, 32);
    CRenderTarget* second = targets.Color(64, 32);
    CRenderTarget* depth = targets.Depth(64, 32);
    CRenderTarget* pair[2] = {first, second};
    CGraphicsContext& context = *rig.device;
    ASSERT_TRUE(context.PushTargetSet(pair, depth, 2, true));
    CRenderTarget* partial[2] = {nullptr, first};
    ASSERT_TRUE(context.PushTargets(partial, 2, true));
    EXPECT_EQ(context.GetRenderTarget(0), first);
    EXPECT_EQ(context.GetRenderTarget(1), first);
    EXPECT_EQ(context.GetDepthTarget(), nullptr);
    context.PopTargets(0);
    ASSERT_TRUE(context.PushTargetsWithDepth(nullptr, nullptr, 1, true));
    EXPECT_EQ(context.GetDepthTarget(), depth);
    ASSERT_TRUE(context.PushDepthTarget(nullptr, true));
    EXPECT_EQ(context.GetRenderTargetCount(), 0u);
    EXPECT_EQ(context.GetDepthTarget(), depth);
    EXPECT_EQ(context.GetViewport(0).width, 64);
    context.PopTargets(0);
    context.PopTargets(0);
    context.PopTargets(0);
    // An empty stack has nothing to take a target from.
    EXPECT_FALSE(context.PushTargets(nullptr, 1, true));
}

TEST(TargetStack, TargetReadByAShaderIsUnboundFirst)
{
    devicetest::DeviceRig rig;
    Targets targets(rig);
    CRenderTarget* color = targets.Color(64, 32);
    host::gpu::Ref<host::gpu::ShaderResourceView> view;
    ASSERT_EQ(rig.hostDevice->CreateShaderResourceView(color->GetTexture(), nullptr, view.Put()), host::gpu::kOk);
    CGraphicsContext& context = *rig.device;
    context.SetShaderResourceView(kStagePixel, 2, view.Get());
    context.SetShaderResourceView(kStageVertex, 5, view.Get());
    context.SetSamplerKey(kStagePixel, 2, 0x15);
    ASSERT_TRUE(context.PushTargetSet(&color, nullptr, 1, true));
    const host::gpu::BoundState& state = rig.hostContext->State();
    EXPECT_EQ(state.Stage(host::gpu::ShaderStage::Pixel).resources[2].Get(), nullptr);
    EXPECT_EQ(state.Stage(host::gpu::ShaderStage::Vertex).resources[5].Get(), nullptr);
    EXPECT_EQ(context.GetSamplerKey(kStagePixel, 2), kUnusedSamplerKey);
    context.PopTargets(0);
}

}  // namespace

namespace {

// A depth array target brings every slice of its readable copy up to date,
// at subresource slice x mips + mip; a per-slice target only its own slice.
TEST(TargetStack, PopWithDepthCopyRefreshesEverySliceOfTheTarget)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* depth = rig.device->CreateRenderTargetArray(16, 16, 3, 2, kEngineFormatD24S8, 0, false, true);
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(depth->GetCopyTexture(), nullptr);
    struct Case {
        const char* name;
        uint32_t targetIndex;
        std::vector<uint32_t> subresources;
    };
    // Targets: mips 0-1 over all slices, then per slice (slice-major, mip-minor).
    const Case cases[] = {
        {"mip 0, all slices", 0, {0, 2, 4}},
        {"mip 1, all slices", 1, {1, 3, 5}},
        {"slice 1, mip 0", 2 + 2, {2}},
        {"slice 2, mip 1", 2 + 5, {5}},
    };
    for (const Case& c : cases) {
        CRenderTarget* target = depth->GetRenderTarget(c.targetIndex);
        ASSERT_NE(target, nullptr) << c.name;
        ASSERT_TRUE(rig.device->PushDepthTarget(target, true)) << c.name;
        rig.Log().Clear();
        rig.device->PopTargets(kPopCopyDepth);
        const auto copies = rig.Log().Entries(Call::CopySubresourceRegion);
        ASSERT_EQ(copies.size(), c.subresources.size()) << c.name;
        for (size_t n = 0; n < copies.size(); ++n) {
            EXPECT_EQ(copies[n].object, depth->GetCopyTexture()->GetObjectId()) << c.name;
            EXPECT_EQ(copies[n].args[0], c.subresources[n]) << c.name << " copy " << n;
        }
    }
    rig.hostContext->ClearState();
    depth->ReleaseReference();
}

}  // namespace
