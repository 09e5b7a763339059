// The animation operations layouts use on their screen layout: creating a
// pane animation, finding an idle one by pane and exact name, rewinding it,
// and the per-frame tick that applies every animation before it steps.
#include <gtest/gtest.h>

#include "layout/resource/layout_data_resource.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_curve.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane_test_kind.h"

namespace {

using qmgl::scl::CAnimation;

class LayoutInstanceTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        qmgl::scl::CLayout* layout = qmgl::scl::CLayout::Create(&heap, nullptr, nullptr, 0, 16384, true);
        ASSERT_TRUE(holder != nullptr && layout != nullptr);
        ASSERT_TRUE(layout->ReserveStorage(holder, 0, 2, 1, 2));
        pane = layout->CreatePaneSized("p", scltest::kTestKind, 10, 10, 0);
        ASSERT_NE(layout->CreatePaneSized("q", scltest::kTestKind, 10, 10, 0), nullptr);
        ASSERT_NE(pane, nullptr);
        pane->PrepareStorage(0, 1, holder);
        // Translation x follows the frame: 0 at frame 0, 10 at frame 10.
        qmgl::scl::CAnimationCurve* curve = qmgl::scl::CAnimationCurve::Create(layout->GetObjectAllocator(), true);
        ASSERT_NE(curve, nullptr);
        curve->ReserveKeys(holder, 2);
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
        layout->CreateAnimationResource("move", 0, 0)->SetFrameRange(0, 10);
        instance.SetLayout(layout);
    }
    void TearDown() override
    {
        instance.Release();
        for (int pass = 0; pass < 4; ++pass)
            queue->ProcessGraphics(nullptr);
        qmgl::scl::CAllocatorHolder::Drop(holder);
        EXPECT_EQ(heap.LiveCount(), 0);
        LoaderFixture::TearDown();
    }

    scltest::TestKindScope kind;
    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    qmgl::scl::CPane* pane = nullptr;
    Layout::LayoutInstance instance;
};

TEST_F(LayoutInstanceTest, IdleAnimationsAreFoundByPaneAndWholeName)
{
    qmgl::scl::CLayout* layout = instance.GetLayout();
    EXPECT_EQ(instance.FindIdleAnimation("move", "p"), nullptr);
    EXPECT_EQ(instance.CreateAnimation("move", "nobody"), nullptr);
    EXPECT_EQ(instance.CreateAnimation("none", "p"), nullptr);
    EXPECT_EQ(layout->GetAnimationCount(), 0u);

    CAnimation* first = instance.CreateAnimation("move", "p");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetReferenceCount(), 1);  // the screen layout keeps it
    EXPECT_EQ(layout->GetAnimationCount(), 1u);
    EXPECT_EQ(instance.FindIdleAnimation("move", "p"), first);
    EXPECT_EQ(instance.FindIdleAnimation("move", "q"), nullptr);   // another pane
    EXPECT_EQ(instance.FindIdleAnimation("mov", "p"), nullptr);    // a prefix
    EXPECT_EQ(instance.FindIdleAnimation("moves", "p"), nullptr);  // longer
    EXPECT_EQ(instance.FindIdleAnimation("move", "nobody"), nullptr);

    // A running instance is not idle: the layout makes a second one.
    first->Play(0, 1.0f, true);
    EXPECT_EQ(instance.FindIdleAnimation("move", "p"), nullptr);
    CAnimation* second = instance.CreateAnimation("move", "p");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(instance.FindIdleAnimation("move", "p"), second);
}

TEST_F(LayoutInstanceTest, AdvanceFrameAppliesThenStepsAndResetRewinds)
{
    CAnimation* animation = instance.CreateAnimation("move", "p");
    ASSERT_NE(animation, nullptr);
    animation->Play(0, 1.0f, true);
    // Each tick applies the frame the previous tick reached.
    for (float x : {0.0f, 1.0f, 2.0f}) {
        instance.AdvanceFrame();
        EXPECT_FLOAT_EQ(pane->GetTranslation().x, x);
    }
    EXPECT_FLOAT_EQ(animation->GetFrame(), 3.0f);

    const uint32_t kindBits = animation->GetFlags() & ~0x7Fu;
    Layout::LayoutInstance::ResetAnimation(animation);
    EXPECT_FLOAT_EQ(animation->GetFrame(), 0.0f);
    EXPECT_EQ(animation->GetFlags(), kindBits);  // stopped, no marks; kind bits kept
    EXPECT_EQ(instance.FindIdleAnimation("move", "p"), animation);
    instance.AdvanceFrame();
    EXPECT_FLOAT_EQ(animation->GetFrame(), 0.0f);
    Layout::LayoutInstance::ResetAnimation(nullptr);
}

TEST_F(LayoutInstanceTest, AnInstanceWithoutAScreenLayoutDoesNothing)
{
    Layout::LayoutInstance empty;
    EXPECT_EQ(empty.CreateAnimation("move", "p"), nullptr);
    EXPECT_EQ(empty.FindIdleAnimation("move", "p"), nullptr);
    empty.AdvanceFrame();
    EXPECT_EQ(instance.CreateAnimation(nullptr, "p"), nullptr);
    EXPECT_EQ(instance.FindIdleAnimation("move", nullptr), nullptr);
}

}  // namespace
