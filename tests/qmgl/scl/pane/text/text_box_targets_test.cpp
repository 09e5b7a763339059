// The text box's render targets: a resize re-creates them at the new size
// and the old ones are destroyed only by deletion jobs, after the text job
// that draws into them and while nobody else holds them; pending jobs into
// a released target are dropped; without targets no job is posted.
#include "qmgl/scl/pane/text/text_box_targets.h"

#include <gtest/gtest.h>

#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/text/text_style.h"
#include "../../text_box_test_rig.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

using QueueingRenderer = scltest::TextTargetRenderer;

// The services and a plain draw style.
struct TargetsRig : scltest::TextJobServicesRig {
    S_TEXT_STYLE style{};

    TargetsRig()
    {
        style.scaleX = style.scaleY = 1.0f;
        style.spacingFactor = 1.0f;
    }
};

TEST(TextBoxTargets, AResizeDestroysTheOldTargetsOnlyThroughDeletionJobs)
{
    TargetsRig r;
    {
        CTextBoxTargets targets;
        ASSERT_TRUE(targets.Create(r.rig.device, 128, 32, true, true));
        CTexture* old = targets.Get(0);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->Record().width, 128);
        old->AddReference();  // the test watches it

        ASSERT_TRUE(targets.PostRender(r.queue, r.jobs, r.fonts, r.style, u"abc", nullptr));
        r.queue->TransferAndSort();              // the job is ready: it counts as started
        EXPECT_EQ(old->GetReferenceCount(), 3);  // box, job, test

        ASSERT_TRUE(targets.Resize(r.rig.device, r.queue, r.jobs, 256, 32));
        ASSERT_NE(targets.Get(0), nullptr);
        EXPECT_EQ(targets.Get(0)->Record().width, 256);
        EXPECT_NE(targets.Get(1), nullptr);
        EXPECT_NE(targets.Get(2), nullptr);
        EXPECT_FALSE(targets.Resize(r.rig.device, r.queue, r.jobs, 256, 32));  // same size: kept
        EXPECT_EQ(r.queue->GetPendingCount(), 3u);                             // one deletion per target
        EXPECT_EQ(old->GetReferenceCount(), 3);                                // deletion job, text job, test

        QueueingRenderer renderer;
        r.queue->TransferAndSort();
        r.queue->RunReady(&renderer);  // the text job first (priority 2), then the deletions' first run
        EXPECT_EQ(renderer.texts, 1);
        EXPECT_EQ(renderer.lastTarget, old);
        EXPECT_EQ(old->GetReferenceCount(), 2);
        r.queue->RunReady(&renderer);
        r.queue->RunReady(&renderer);  // third run: still held by the test
        EXPECT_EQ(old->GetReferenceCount(), 2);
        EXPECT_EQ(r.queue->GetReadyCount(), 1u);  // the layers' deletions are done; the main one waits
        old->ReleaseReference();
        r.queue->RunReady(&renderer);  // now its deletion destroys it
        EXPECT_EQ(r.queue->GetReadyCount(), 0u);
    }
}

TEST(TextBoxTargets, PendingJobsIntoAReleasedTargetAreDropped)
{
    TargetsRig r;
    CTextBoxTargets targets;
    ASSERT_TRUE(targets.Create(r.rig.device, 64, 16, false, false));
    EXPECT_EQ(targets.Get(1), nullptr);
    ASSERT_TRUE(targets.PostRender(r.queue, r.jobs, r.fonts, r.style, u"ab", nullptr));
    const float entry[2] = {10.0f, 0.0f};
    ASSERT_TRUE(targets.PostRender(r.queue, r.jobs, r.fonts, r.style, u"ab", entry));
    EXPECT_EQ(r.queue->GetPendingCount(), 3u);
    targets.Release(r.queue, r.jobs);
    EXPECT_TRUE(targets.IsAbsent());
    EXPECT_EQ(r.queue->GetPendingCount(), 1u);  // the deletion only
    QueueingRenderer renderer;
    r.queue->TransferAndSort();
    for (int n = 0; n < 3; ++n)
        r.queue->RunReady(&renderer);
    EXPECT_EQ(renderer.texts, 0);
    EXPECT_EQ(r.queue->GetReadyCount(), 0u);
}

TEST(TextBoxTargets, WithoutTargetsNoJobIsPosted)
{
    TargetsRig r;
    CTextBoxTargets targets;
    EXPECT_TRUE(targets.IsAbsent());
    EXPECT_FALSE(targets.PostRender(r.queue, r.jobs, r.fonts, r.style, u"abc", nullptr));
    EXPECT_EQ(r.queue->GetPendingCount(), 0u);
    EXPECT_FALSE(targets.Resize(r.rig.device, r.queue, r.jobs, 256, 32));
    EXPECT_TRUE(targets.IsAbsent());
}

}  // namespace
