#include <gtest/gtest.h>

#include "pane_test_kind.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_bindings.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/animation/animation_resource.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane_group.h"
#include "qmgl/scl/pane/render_target_pane.h"
#include "qmgl/scl/animation/pane_set_animation.h"
#include "support/device/device_creation_rig.h"

namespace {

using qmgl::scl::CLayout;

struct FactoryRig {
    explicit FactoryRig(qmgl::CGraphicsDevice* device = nullptr, uint32_t panes = 2)
    {
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        layout = CLayout::Create(&heap, device, nullptr, 0, 16384, true);
        EXPECT_TRUE(layout->ReserveStorage(holder, 0, panes, 1, 2));
    }
    ~FactoryRig()
    {
        if (layout != nullptr)
            layout->ReleaseReference();
        qmgl::scl::CAllocatorHolder::Drop(holder);
    }
    FactoryRig(const FactoryRig&) = delete;
    FactoryRig& operator=(const FactoryRig&) = delete;

    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    CLayout* layout = nullptr;
};

TEST(LayoutFactories, CreatePaneStopsAtAFullPaneList)
{
    scltest::TestKindScope kind;
    FactoryRig rig;
    qmgl::scl::CPane* a = rig.layout->CreatePaneSized("a", scltest::kTestKind, 40, 30, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetWidth(), 40);
    EXPECT_EQ(a->GetLayout(), rig.layout);
    EXPECT_EQ(a->GetReferenceCount(), 1);  // the layout's
    qmgl::scl::CPane* copy = rig.layout->ClonePane("copy", a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(a->GetNextPane(), copy);
    EXPECT_EQ(copy->GetWidth(), 40);

    const int32_t live = rig.heap.LiveCount();
    EXPECT_EQ(rig.layout->CreatePaneSized("b", scltest::kTestKind, 1, 1, 0), nullptr);
    EXPECT_EQ(rig.layout->ClonePane("c", a), nullptr);
    EXPECT_EQ(rig.layout->GetPaneCount(), 2u);
    EXPECT_EQ(rig.heap.LiveCount(), live);
    EXPECT_EQ(rig.layout->FindPane("b"), nullptr);
}

TEST(LayoutFactories, AnimationsFindTheirResourcePaneAndGroup)
{
    scltest::TestKindScope kind;
    FactoryRig rig;
    qmgl::scl::CPane* pane = rig.layout->CreatePaneSized("p", scltest::kTestKind, 10, 10, 0);
    qmgl::scl::CPaneGroup* group = rig.layout->CreateGroup("g", 1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(rig.layout->CreateGroup("full", 1), nullptr);
    group->AddPane(pane);
    qmgl::scl::CAnimationResource* resource = rig.layout->CreateAnimationResource("slide", 3, 0);
    ASSERT_NE(resource, nullptr);
    resource->SetFrameRange(0, 10);

    EXPECT_EQ(rig.layout->CreatePaneAnimation("slide", "nobody"), nullptr);
    EXPECT_EQ(rig.layout->CreatePaneAnimation("none", "p"), nullptr);
    EXPECT_EQ(rig.layout->CreateGroupAnimation("slide", "nogroup"), nullptr);
    EXPECT_EQ(rig.layout->GetAnimationCount(), 0u);

    qmgl::scl::CAnimation* byPane = rig.layout->CreatePaneAnimation("slide", "p");
    qmgl::scl::CAnimation* byGroup = rig.layout->CreateGroupAnimation("slide", "g");
    qmgl::scl::CAnimation* whole = rig.layout->CreateLayoutAnimation("slide");
    const char* names[] = {"p", "missing"};
    qmgl::scl::CAnimation* named = rig.layout->CreateNamedPanesAnimation("slide", names, 2);
    ASSERT_NE(byPane, nullptr);
    ASSERT_NE(byGroup, nullptr);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(rig.layout->GetAnimationCount(), 4u);
    // Pane and group bindings carry their binding kind as id; the
    // layout-wide and named forms carry the record's index.
    EXPECT_EQ(byPane->GetId(), qmgl::scl::kBindingPane);
    EXPECT_EQ(byGroup->GetId(), qmgl::scl::kBindingGroup);
    EXPECT_EQ(whole->GetId(), 3);
    EXPECT_FLOAT_EQ(byPane->GetLastFrame(), 10.0f);
    EXPECT_EQ(static_cast<qmgl::scl::CPaneSetAnimation*>(named)->GetPaneCount(), 1u);
    EXPECT_EQ(static_cast<qmgl::scl::CPaneAnimation*>(byPane)->GetPane(), pane);
    EXPECT_EQ(static_cast<qmgl::scl::CGroupAnimation*>(byGroup)->GetGroup(), group);
}

TEST(LayoutFactories, AdvanceAnimationsAppliesBeforeItAdvances)
{
    scltest::TestKindScope kind;
    FactoryRig rig;
    qmgl::scl::CPane* pane = rig.layout->CreatePaneSized("p", scltest::kTestKind, 10, 10, 0);
    pane->PrepareStorage(0, 1, rig.holder);
    // Translation X follows the frame: key 0 at 0, key 10 at 10, linear.
    qmgl::scl::CAnimationCurve* curve = qmgl::scl::CAnimationCurve::Create(rig.layout->GetObjectAllocator(), true);
    ASSERT_NE(curve, nullptr);
    curve->ReserveKeys(rig.holder, 2);
    for (float time : {0.0f, 10.0f}) {
        qmgl::scl::S_ANIMATION_KEY key{};
        key.time = time;
        key.outValue = time;
        key.inValue = time;
        key.kind = qmgl::scl::kSegmentLinear;
        ASSERT_TRUE(curve->Add(key));
    }
    curve->SetEndTime(10.0f);
    curve->SetLimits(-1000.0f, 1000.0f);
    ASSERT_TRUE(pane->BindCurve(0, curve, false, 0));
    curve->ReleaseReference();
    qmgl::scl::CAnimationResource* resource = rig.layout->CreateAnimationResource("move", 0, 0);
    resource->SetFrameRange(0, 10);
    qmgl::scl::CAnimation* animation = rig.layout->CreatePaneAnimation("move", "p");
    ASSERT_NE(animation, nullptr);
    animation->Play(0, 1.0f, true);

    const float expected[] = {0.0f, 1.0f, 2.0f};
    for (float x : expected) {
        rig.layout->AdvanceAnimations(0.0f);
        EXPECT_FLOAT_EQ(pane->GetTranslation().x, x);
    }
    EXPECT_FLOAT_EQ(animation->GetFrame(), 3.0f);
    rig.layout->ApplyAnimations();
    EXPECT_FLOAT_EQ(pane->GetTranslation().x, 3.0f);
}

TEST(LayoutFactories, RenderTargetsAreSharedBySizeAndMips)
{
    testsupport::DeviceCreationRig device;
    ASSERT_NE(device.Make(), nullptr);
    ASSERT_TRUE(device.device->Create(testsupport::MakeDisplayDesc(320, 240), nullptr));
    {
        FactoryRig rig(device.device);
        qmgl::CTexture* first = rig.layout->GetRenderTarget(256, 256, 1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetReferenceCount(), 2);  // the layout's and the caller's
        EXPECT_EQ(rig.layout->GetRenderTarget(256, 256, 1), first);
        EXPECT_EQ(first->GetReferenceCount(), 3);
        qmgl::CTexture* second = rig.layout->GetRenderTarget(256, 128, 1);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(rig.layout->GetRenderTargetCount(), 2u);
        rig.layout->RemoveRenderTarget(second);
        EXPECT_EQ(rig.layout->GetRenderTargetCount(), 1u);
        EXPECT_EQ(second->GetReferenceCount(), 1);
        second->ReleaseReference();
        first->ReleaseReference();
        first->ReleaseReference();
        EXPECT_EQ(first->GetReferenceCount(), 1);
    }
}

TEST(LayoutFactories, ScreenTargetsTakeTheScreenSize)
{
    testsupport::DeviceCreationRig device;
    ASSERT_NE(device.Make(), nullptr);
    ASSERT_TRUE(device.device->Create(testsupport::MakeDisplayDesc(320, 240), nullptr));
    {
        FactoryRig rig(device.device);
        rig.layout->SetScreenSize(641, 361);
        qmgl::CTexture* plain = rig.layout->CreateScreenTexture();
        qmgl::CTexture* half = rig.layout->CreateHalfScreenTarget();
        qmgl::CTexture* full = rig.layout->CreateScreenTarget(2);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(half, nullptr);
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(plain->Record().width, 641);
        EXPECT_EQ(half->Record().width, 320);
        EXPECT_EQ(half->Record().height, 180);
        EXPECT_EQ(full->Record().height, 361);
        EXPECT_EQ(full->Record().MipCount(), 2u);
        // Only the full-size target is kept, and found again by size.
        EXPECT_EQ(rig.layout->GetRenderTargetCount(), 1u);
        EXPECT_EQ(plain->GetReferenceCount(), 1);
        EXPECT_EQ(full->GetReferenceCount(), 2);
        EXPECT_EQ(rig.layout->GetRenderTarget(641, 361, 2), full);
        full->ReleaseReference();
        full->ReleaseReference();
        plain->ReleaseReference();
        half->ReleaseReference();
    }
}

// Panes made and copied after loading own their render targets on the
// layout's device, as the panes a package brings do.
TEST(LayoutFactories, RenderTargetPanesAreMadeAndCopiedOnTheLayoutsDevice)
{
    testsupport::DeviceCreationRig device;
    ASSERT_NE(device.Make(), nullptr);
    ASSERT_TRUE(device.device->Create(testsupport::MakeDisplayDesc(320, 240), nullptr));
    {
        FactoryRig rig(device.device);
        auto* made = static_cast<qmgl::scl::CRenderTargetPane*>(
            rig.layout->CreatePaneSized("rt", qmgl::scl::CRenderTargetPane::kKind, 64, 32, 0));
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made->GetRenderTarget(), nullptr);
        EXPECT_EQ(made->GetRenderTarget()->Record().width, 64);
        EXPECT_EQ(made->GetRenderTarget()->Record().height, 32);
        auto* copy = static_cast<qmgl::scl::CRenderTargetPane*>(rig.layout->ClonePane("copy", made));
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->GetRenderTarget(), nullptr);
        EXPECT_NE(copy->GetRenderTarget(), made->GetRenderTarget()) << "each pane draws into its own target";
        EXPECT_EQ(copy->GetRenderTarget()->Record().height, 32);
    }
}

}  // namespace
