#include "qmgl/scl/pane/render_target_pane.h"

#include <gtest/gtest.h>

#include "host/gpu/failure_injector.h"
#include "../pane_test_kind.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/pane/blur_pane.h"
#include "qmgl/scl/pane/pane_kind_sizes.h"
#include "qmgl/scl/resource/resource_value.h"
#include "qmgl/scl/pane/texture_map.h"
#include "../recording_renderer.h"
#include "support/device/device_creation_rig.h"

namespace {

using qmgl::scl::CRenderTargetPane;
using scltest::PaneRig;
using scltest::RecordingRenderer;

struct TargetPaneRig {
    TargetPaneRig()
    {
        EXPECT_NE(device.Make(), nullptr);
        EXPECT_TRUE(device.device->Create(testsupport::MakeDisplayDesc(320, 240), nullptr));
    }
    // A drawable pane of 64 x 32 with room for two children.
    CRenderTargetPane* Pane()
    {
        CRenderTargetPane* pane = CRenderTargetPane::Create(device.device, &panes.arena, "rt", nullptr, 64, 32, true);
        if (pane != nullptr)
            pane->PrepareStorage(2, 0, panes.holder);
        return pane;
    }
    // A child that submits one item (a blur pane over a target).
    qmgl::scl::CBlurPane* Child(CRenderTargetPane* parent)
    {
        qmgl::scl::CBlurPane* child = qmgl::scl::CBlurPane::Create(&panes.arena, "child", nullptr, 8, 8, true);
        child->PrepareStorage(0, 0, panes.holder);
        parent->AddChild(child, false);
        child->ReleaseReference();
        return child;
    }

    testsupport::DeviceCreationRig device;
    PaneRig panes;
};

TEST(RenderTargetPane, CreatesItsTargetAndCountsItsThreeCopies)
{
    TargetPaneRig rig;
    CRenderTargetPane* pane = rig.Pane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetKindCode(), 14);
    ASSERT_NE(pane->GetRenderTarget(), nullptr);
    EXPECT_EQ(pane->GetRenderTarget()->Record().width, 64);
    EXPECT_EQ(pane->GetRenderTarget()->Record().height, 32);
    EXPECT_EQ(pane->GetRenderTarget()->Record().MipCount(), 1u);
    EXPECT_EQ(pane->GetRenderTarget()->GetReferenceCount(), 2) << "the pane's and its texture source's";
    EXPECT_EQ(pane->GetAnchorItem()->GetDrawKind(), 7);
    EXPECT_EQ(pane->GetRenderViewItem()->GetDrawKind(), 8);
    qmgl::scl::S_DRAW_TEXTURE_REF texture{};
    pane->GetRenderViewItem()->GetTexture(0, &texture);
    EXPECT_EQ(texture.texture, pane->GetRenderTarget());
    EXPECT_EQ(pane->GetQuadCount(), 1);
    EXPECT_EQ(pane->GetDrawRecordBytes(), 24u);
    EXPECT_EQ(pane->GetCacheBytes(), uint64_t{pane->GetAnchorItem()->GetSnapshotSize()} +
                                         pane->GetRenderViewItem()->GetSnapshotSize() +
                                         pane->GetQuadGeometry()->GetSnapshotSize());
    EXPECT_EQ(pane->GetTextureMapCount(0), 1);
    for (int32_t group = 0; group <= 10; ++group)
        EXPECT_FALSE(pane->HasAnimationTarget(0, group)) << group;
    EXPECT_EQ(qmgl::scl::GetPaneKindAllocationSize(14, "rt", nullptr),
              CRenderTargetPane::GetAllocationSize("rt", nullptr));
    pane->ReleaseReference();
    EXPECT_EQ(rig.panes.heap.LiveCount(), 1);
}

// The texture source: a slot with the default sampler bytes and fit size
// for layer 0 of material 0 only, whose handle holds the target; the render
// view hands that handle on with the target.
TEST(RenderTargetPane, TheTextureSourceOfLayerZeroHoldsTheTarget)
{
    TargetPaneRig rig;
    CRenderTargetPane* pane = rig.Pane();
    ASSERT_NE(pane, nullptr);
    qmgl::scl::CTextureSlot* slot = pane->GetTextureSlot(0, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(pane->GetTextureSlot(1, 0), nullptr);
    EXPECT_EQ(pane->GetTextureSlot(0, 1), nullptr);
    uint8_t sampler[11] = {};
    slot->GetSamplerSettings(sampler);
    EXPECT_EQ(sampler[8], 4);
    EXPECT_EQ(sampler[9], 0);
    EXPECT_EQ(sampler[10], 0);
    EXPECT_FLOAT_EQ(slot->GetFitWidth(), 1.0f);
    EXPECT_FLOAT_EQ(slot->GetFitHeight(), 1.0f);
    const qmgl::scl::S_RESOURCE_VALUE* handle = slot->GetTextureHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->kind, qmgl::scl::kValueTexture);
    EXPECT_EQ(handle->GetTextureRecord(), &pane->GetRenderTarget()->Record());
    qmgl::scl::S_DRAW_TEXTURE_REF texture{};
    pane->GetRenderViewItem()->GetTexture(0, &texture);
    EXPECT_EQ(texture.texture, pane->GetRenderTarget());
    EXPECT_EQ(texture.handle, handle);
    pane->GetRenderViewItem()->GetTexture(1, &texture);
    EXPECT_EQ(texture.texture, nullptr);
    EXPECT_EQ(texture.handle, nullptr);
    pane->ReleaseReference();
    EXPECT_EQ(rig.panes.heap.LiveCount(), 1);
}

TEST(RenderTargetPane, AFailedTargetGivesNoPaneAndReturnsTheBlock)
{
    TargetPaneRig rig;
    const int32_t live = rig.panes.heap.LiveCount();
    EXPECT_EQ(CRenderTargetPane::Create(nullptr, &rig.panes.arena, "rt", nullptr, 64, 32, true), nullptr);
    rig.device.hostDevice->Failures().Inject(host::gpu::Call::CreateTexture2D, host::gpu::kErrorOutOfMemory, 0, 1);
    EXPECT_EQ(CRenderTargetPane::Create(rig.device.device, &rig.panes.arena, "rt", nullptr, 64, 32, true), nullptr);
    EXPECT_EQ(rig.panes.heap.LiveCount(), live);
    // A factory without a layout system has no device either.
    qmgl::scl::CPaneFactory factory;
    factory.Init(nullptr, &rig.panes.arena, nullptr, 0);
    EXPECT_EQ(factory.CreatePaneWithSize(14, "rt", nullptr, 8, 8, true), nullptr);
    EXPECT_EQ(rig.panes.heap.LiveCount(), live);
}

TEST(RenderTargetPane, DrawsAnchorThenChildrenThenTheView)
{
    TargetPaneRig rig;
    CRenderTargetPane* pane = rig.Pane();
    ASSERT_NE(pane, nullptr);
    qmgl::scl::CBlurPane* child = rig.Child(pane);
    RecordingRenderer renderer;
    renderer.hasTarget = true;
    renderer.target.width = 64;
    renderer.target.height = 32;
    renderer.deferred = true;
    EXPECT_TRUE(pane->DrawTree(&renderer, false));
    ASSERT_EQ(renderer.submissions.size(), 3u);
    EXPECT_EQ(renderer.submissions[0].item, pane->GetAnchorItem());
    EXPECT_EQ(renderer.submissions[0].geometry, pane->GetAnchorGeometry());
    EXPECT_EQ(renderer.submissions[1].item, child->GetBlurItem());
    EXPECT_EQ(renderer.submissions[2].item, pane->GetRenderViewItem());
    EXPECT_EQ(renderer.submissions[2].geometry, pane->GetQuadGeometry());
    EXPECT_EQ(renderer.snapshots[0].item->GetDrawKind(), 7);
    EXPECT_EQ(renderer.snapshots[2].item->GetDrawKind(), 8);

    // Hidden: neither item, and no child.
    renderer.submissions.clear();
    pane->SetVisible(false);
    EXPECT_TRUE(pane->DrawTree(&renderer, false));
    EXPECT_TRUE(renderer.submissions.empty());
    pane->ReleaseReference();
}

TEST(RenderTargetPane, TheAnchorWaitsForRoomForBothItems)
{
    TargetPaneRig rig;
    CRenderTargetPane* pane = rig.Pane();
    ASSERT_NE(pane, nullptr);
    RecordingRenderer renderer;
    renderer.refuseAfter = 1;  // room for one item only
    EXPECT_TRUE(pane->DrawTree(&renderer, false));
    EXPECT_TRUE(renderer.submissions.empty()) << "no anchor without its render view";
    renderer.refuseAfter = 2;
    EXPECT_TRUE(pane->DrawTree(&renderer, false));
    EXPECT_EQ(renderer.submissions.size(), 2u);
    pane->ReleaseReference();
}

}  // namespace
