// The text scroller: its rules as one table (sizes, speed, delay, the end
// of a single pass, the length check, settings refused while running), the
// entry position per direction, and the re-entry of a looping text behind
// itself.
#include "qmgl/scl/pane/text/text_scroller.h"

#include <gtest/gtest.h>

#include <functional>

#include "qmgl/scl/text/text_style.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;

struct ScrollerRig {
    testsupport::RecordingAllocator allocator;
    STextStyle style{};
    CTextScroller* scroller = CTextScroller::Create(&allocator);

    ScrollerRig()
    {
        scroller->SetTarget(&style);
        scroller->SetBoxSize(100, 20);
        scroller->SetTextSize(150, 20);
    }
    ~ScrollerRig()
    {
        scroller->Destroy();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
};

constexpr float kTextScrollerFrame = 1.0f / 60.0f;

TEST(TextScroller, Rules)
{
    struct Case {
        const char* name;
        std::function<void(ScrollerRig&)> check;
    };
    const Case cases[] = {
        {"a zero size refuses to begin and nothing moves",
         [](ScrollerRig& r) {
             for (int which = 0; which < 4; ++which) {
                 r.scroller->SetBoxSize(which == 0 ? 0 : 100, which == 1 ? 0 : 20);
                 r.scroller->SetTextSize(which == 2 ? 0 : 150, which == 3 ? 0 : 20);
                 r.style.originX = 7.0f;
                 EXPECT_FALSE(r.scroller->Start(true));
                 EXPECT_EQ(r.scroller->Update(kTextScrollerFrame), 1);
                 EXPECT_EQ(r.style.originX, 7.0f);
             }
         }},
        {"thirty updates a second move two pixels each",
         [](ScrollerRig& r) {
             ASSERT_TRUE(r.scroller->Start(true));
             const float before = r.style.originX;
             EXPECT_EQ(r.scroller->Update(1.0f / 30.0f), 1);
             EXPECT_NEAR(r.style.originX, before - 2.0f, 1e-4f);
             EXPECT_NEAR(r.scroller->GetTravelled(), 102.0f, 1e-4f);
         }},
        {"a delay of ten holds the first ten updates",
         [](ScrollerRig& r) {
             r.scroller->SetDelay(10);
             ASSERT_TRUE(r.scroller->Start(true));
             EXPECT_FALSE(r.scroller->IsMoving(false));
             EXPECT_TRUE(r.scroller->IsMoving(true));
             for (int n = 0; n < 10; ++n)
                 EXPECT_EQ(r.scroller->Update(kTextScrollerFrame), 0);
             EXPECT_EQ(r.style.originX, 0.0f);
             EXPECT_TRUE(r.scroller->IsMoving(false));
             EXPECT_EQ(r.scroller->Update(kTextScrollerFrame), 1);
             EXPECT_NEAR(r.style.originX, -1.0f, 1e-4f);
         }},
        {"without a loop the scroller stops after its last phase",
         [](ScrollerRig& r) {
             ASSERT_TRUE(r.scroller->SetLoop(0));
             ASSERT_TRUE(r.scroller->Start(true));
             int32_t updates = 0;
             while (r.scroller->Update(kTextScrollerFrame) == 1 && updates < 1000)
                 ++updates;
             EXPECT_EQ(updates, 150);  // from box length 100 to box + text 250
             EXPECT_FALSE(r.scroller->IsActive());
             const float stopped = r.style.originX;
             EXPECT_EQ(r.scroller->Update(kTextScrollerFrame), 1);
             EXPECT_EQ(r.style.originX, stopped);
         }},
        {"the length check keeps a text that fits from starting",
         [](ScrollerRig& r) {
             r.scroller->SetLengthCheck(1);
             ASSERT_TRUE(r.scroller->SetTextSize(100, 20));
             EXPECT_FALSE(r.scroller->Start(true));
             EXPECT_FALSE(r.scroller->IsRunning());
             ASSERT_TRUE(r.scroller->SetTextSize(101, 20));
             EXPECT_TRUE(r.scroller->Start(true));
         }},
        {"settings that recompute are refused while running",
         [](ScrollerRig& r) {
             ASSERT_TRUE(r.scroller->Start(true));
             EXPECT_FALSE(r.scroller->SetDirection(2));
             EXPECT_EQ(r.scroller->GetDirection(), 0);
             EXPECT_FALSE(r.scroller->SetLoop(0));
             EXPECT_FALSE(r.scroller->SetBoxSize(1, 1));
             r.scroller->Stop();
             EXPECT_TRUE(r.scroller->SetDirection(2));
         }},
        {"a negative speed is stored as its size",
         [](ScrollerRig& r) {
             r.scroller->SetSpeed(-2.0f);
             EXPECT_EQ(r.scroller->GetSpeed(), 2.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollerRig rig;
        c.check(rig);
    }
}

TEST(TextScroller, EntryPositionPerDirection)
{
    struct Case {
        int32_t direction;
        float x;
        float y;
        float offset;
    };
    // Box 100 x 40, text 150 x 60, gap 10, centred both ways.
    const Case cases[] = {
        {0, 185.0f, 0.0f, 25.0f},  {1, -185.0f, 0.0f, -25.0f}, {2, 0.0f, 80.0f, 10.0f},
        {3, 0.0f, -80.0f, -10.0f}, {7, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        ScrollerRig r;
        r.style.alignment = 0x11;
        r.scroller->SetTarget(&r.style);
        ASSERT_TRUE(r.scroller->SetDirection(c.direction));
        ASSERT_TRUE(r.scroller->SetBoxSize(100, 40));
        ASSERT_TRUE(r.scroller->SetTextSize(150, 60));
        r.scroller->SetGap(10);
        float entry[2];
        r.scroller->GetScrollOffset(entry);
        EXPECT_EQ(entry[0], c.x);
        EXPECT_EQ(entry[1], c.y);
        EXPECT_EQ(r.scroller->GetAlignmentOffset(), c.offset);
    }
    // Moving right, a left-aligned text wider than its box starts a whole
    // difference to the left.
    ScrollerRig r;
    r.style.alignment = 0x01;
    r.scroller->SetTarget(&r.style);
    ASSERT_TRUE(r.scroller->SetDirection(1));
    EXPECT_EQ(r.scroller->GetAlignmentOffset(), -50.0f);
}

TEST(TextScroller, LoopOneReentersBehindItself)
{
    ScrollerRig r;
    ASSERT_TRUE(r.scroller->SetTextSize(50, 20));
    r.scroller->SetGap(60);  // gap + text = 110 reaches past the box of 100
    ASSERT_TRUE(r.scroller->Start(true));
    EXPECT_EQ(r.style.originX, 0.0f);
    bool sawOutside = false;
    int32_t updates = 0;
    while (r.scroller->GetPassCount() == 0 && updates < 1000) {
        sawOutside = sawOutside || r.scroller->IsScrolledOutside();
        ASSERT_EQ(r.scroller->Update(kTextScrollerFrame), 1);
        ++updates;
    }
    EXPECT_TRUE(sawOutside);
    EXPECT_EQ(updates, 51);
    // Entry s = 50 - 150 + 100 + 60 = 60; travelled 100 - 60; then one step.
    EXPECT_NEAR(r.style.originX, 59.0f, 1e-3f);
    EXPECT_NEAR(r.scroller->GetTravelled(), 41.0f, 1e-3f);

    // Without the gap reaching past the box the text re-enters at the box's edge.
    ScrollerRig q;
    ASSERT_TRUE(q.scroller->SetTextSize(50, 20));
    ASSERT_TRUE(q.scroller->Start(true));
    while (q.scroller->GetPassCount() == 0 && q.scroller->GetTravelled() < 1000.0f)
        q.scroller->Update(kTextScrollerFrame);
    EXPECT_NEAR(q.style.originX, 99.0f, 1e-3f);
    EXPECT_NEAR(q.scroller->GetTravelled(), 1.0f, 1e-3f);
}

}  // namespace
