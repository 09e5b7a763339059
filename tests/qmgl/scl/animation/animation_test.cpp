#include "qmgl/scl/animation/animation.h"

#include <gtest/gtest.h>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation_resource.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CAnimation;
using qmgl::scl::CAnimationResource;

class RecordingAnimation final : public CAnimation {
public:
    using CAnimation::CAnimation;
    void Apply() override { ++applied; }
    int32_t applied = 0;
};

// A resource with frames 0-20 and an instance (on the stack, no owner)
// playing the range the case gives.
struct AnimationRig {
    AnimationRig(float first, float last)
    {
        arena.Bind(nullptr, &heap);
        resource = CAnimationResource::Create(&arena, nullptr, "anim", 0, 0);
        resource->SetFrameRange(0, 20);
        animation = new (&storage) RecordingAnimation(nullptr, 0, nullptr, 7, resource, first, last);
    }
    ~AnimationRig()
    {
        animation->~RecordingAnimation();
        resource->ReleaseReference();
    }
    AnimationRig(const AnimationRig&) = delete;
    AnimationRig& operator=(const AnimationRig&) = delete;

    testsupport::RecordingAllocator heap;
    qmgl::scl::LayoutArena arena;
    CAnimationResource* resource = nullptr;
    alignas(RecordingAnimation) unsigned char storage[sizeof(RecordingAnimation)];
    RecordingAnimation* animation = nullptr;
};

constexpr uint32_t kEnd = CAnimation::kEndReached | CAnimation::kEndReachedHeld;

TEST(Animation, AdvanceTable)
{
    struct Case {
        const char* name;
        float first, last;
        int32_t mode;
        float step;
        float from;
        float expected;
        bool playing;  // after the call
    };
    const Case cases[] = {
        {"loop snaps on a whole-frame step past the end", 0, 10, 1, 0.75f, 10.5f, 0.0f, true},
        {"loop carries the excess into the next lap", 0, 10, 1, 1.75f, 10.5f, 1.25f, true},
        {"loop inside the range", 0, 10, 1, 0.5f, 3.0f, 3.5f, true},
        {"backwards loop jumps to last + 0.5", 5, 10, 1, -1.0f, 5.0f, 10.5f, true},
        {"backwards loop by 1.5 also jumps", 5, 10, 1, -1.5f, 5.0f, 10.5f, true},
        {"backwards loop carries the excess", 5, 10, 1, -2.0f, 5.0f, 9.0f, true},
        {"loop over one frame stands on the end", 4, 5, 1, 0.5f, 4.0f, 5.0f, true},
        {"loop over an empty range stands on the start", 4, 4, 1, 0.5f, 4.0f, 4.0f, true},
        {"once inside the range", 0, 10, 0, 0.5f, 2.0f, 2.5f, true},
        {"once shows the end first", 0, 10, 0, 0.5f, 9.75f, 10.0f, true},
        {"once backwards shows the start first", 0, 10, 0, -0.5f, 0.25f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationRig rig(c.first, c.last);
        rig.animation->Play(c.mode, c.step, false);
        rig.animation->SetFrame(c.from, true);
        rig.animation->Advance(0.0f);
        EXPECT_FLOAT_EQ(rig.animation->GetFrame(), c.expected);
        EXPECT_EQ(rig.animation->IsPlaying(), c.playing);
        EXPECT_NE(rig.animation->GetFlags() & CAnimation::kFrameChanged, 0u);
        EXPECT_EQ(rig.animation->GetFlags() & kEnd, 0u);
    }
}

TEST(Animation, OncePlayHoldsTheBoundaryForOneCallThenStops)
{
    AnimationRig rig(0.0f, 10.0f);
    rig.animation->Play(0, 0.5f, true);
    int calls = 0;
    while (rig.animation->GetFrame() < 10.0f && calls < 100) {
        rig.animation->Advance(0.0f);
        ++calls;
    }
    EXPECT_EQ(calls, 20);
    EXPECT_TRUE(rig.animation->IsPlaying());
    EXPECT_NE(rig.animation->GetFlags() & CAnimation::kFrameChanged, 0u);

    rig.animation->Advance(0.0f);  // the stopping call
    EXPECT_FALSE(rig.animation->IsPlaying());
    EXPECT_FLOAT_EQ(rig.animation->GetFrame(), 10.0f);
    EXPECT_EQ(rig.animation->GetFlags() & kEnd, kEnd);
    EXPECT_EQ(rig.animation->GetFlags() & CAnimation::kFrameChanged, 0u);

    rig.animation->Advance(0.0f);  // stopped: nothing happens, not even the end bits
    EXPECT_FLOAT_EQ(rig.animation->GetFrame(), 10.0f);
    EXPECT_EQ(rig.animation->GetFlags() & kEnd, kEnd);

    // Time-scaled: one 60th of a second at rate -0.5 moves half a frame back.
    rig.animation->Play(0, -0.5f, true);
    rig.animation->SetTimeScaled(true);
    EXPECT_EQ(rig.animation->GetFlags() & kEnd, 0u);
    rig.animation->Advance(0.0166667f);
    EXPECT_NEAR(rig.animation->GetFrame(), 9.5f, 1e-5);
}

TEST(Animation, PlayWhilePlayingChangesNothing)
{
    AnimationRig rig(0.0f, 10.0f);
    rig.animation->Play(1, 0.5f, true);
    rig.animation->Advance(0.0f);
    rig.animation->Play(0, -2.0f, true);
    EXPECT_FLOAT_EQ(rig.animation->GetStep(), 0.5f);
    EXPECT_FLOAT_EQ(rig.animation->GetRate(), 0.5f);
    EXPECT_FLOAT_EQ(rig.animation->GetFrame(), 0.5f);
    EXPECT_NE(rig.animation->GetFlags() & CAnimation::kPlayLoop, 0u);
    EXPECT_EQ(rig.animation->GetFlags() & CAnimation::kPlayOnce, 0u);

    // SetFrame moves a playing loop; it continues from there.
    rig.animation->SetFrame(6.0f, false);
    EXPECT_NE(rig.animation->GetFlags() & CAnimation::kFrameSetFree, 0u);
    rig.animation->Advance(0.0f);
    EXPECT_FLOAT_EQ(rig.animation->GetFrame(), 6.5f);

    rig.animation->Stop();
    EXPECT_FALSE(rig.animation->IsPlaying());
    rig.animation->Play(7, 0.5f, true);  // unknown mode: stays stopped
    EXPECT_FALSE(rig.animation->IsPlaying());
    EXPECT_FLOAT_EQ(rig.animation->GetFrame(), 0.0f);
}

TEST(Animation, RangeSettersClampToTheResource)
{
    struct Case {
        const char* name;
        bool first;
        float value;
        float expected;
    };
    // The resource runs from 0 to 20.
    const Case cases[] = {
        {"first beyond the last frame", true, 25.0f, 19.0f},
        {"first on last - 1", true, 19.0f, 19.0f},
        {"first below the resource", true, -3.0f, 0.0f},
        {"first inside", true, 4.5f, 4.5f},
        {"last below the first frame", false, -3.0f, 1.0f},
        {"last beyond the resource", false, 30.0f, 20.0f},
        {"last inside", false, 12.0f, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationRig rig(2.0f, 8.0f);
        if (c.first) {
            rig.animation->SetFirstFrame(c.value);
            EXPECT_FLOAT_EQ(rig.animation->GetFirstFrame(), c.expected);
        } else {
            rig.animation->SetLastFrame(c.value);
            EXPECT_FLOAT_EQ(rig.animation->GetLastFrame(), c.expected);
        }
        rig.animation->ResetRange();
        EXPECT_FLOAT_EQ(rig.animation->GetFirstFrame(), 0.0f);
        EXPECT_FLOAT_EQ(rig.animation->GetLastFrame(), 20.0f);
    }
}

TEST(Animation, CountsItsHolderAndResourceUntilReset)
{
    AnimationRig rig(0.0f, 10.0f);
    EXPECT_EQ(rig.resource->GetReferenceCount(), 2);
    EXPECT_EQ(rig.animation->GetId(), 7);
    rig.animation->Reset();
    EXPECT_EQ(rig.resource->GetReferenceCount(), 1);
    EXPECT_EQ(rig.animation->GetId(), -1);
    EXPECT_FLOAT_EQ(rig.animation->GetRate(), 1.0f);
    EXPECT_EQ(rig.animation->GetResource(), nullptr);
}

}  // namespace
