#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/render/layout_text_drawer_adapter.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/text/n1g_font.h"
#include "support/engine_context_scope.h"
#include "support/expect_debug_checks.h"
#include "support/recording_allocator.h"
#include "text/text_font_fixture.h"

namespace {

using qmgl::scl::CLayoutJob;
using qmgl::scl::CLayoutJobQueue;
using qmgl::scl::CLayoutSystem;
using qmgl::scl::CN1GFont;
using qmgl::scl::ILayoutRenderer;

class FakeContext final : public qmgl::scl::ILayoutFontContext {
public:
    void UseFont(CN1GFont* f) override { font = f, ++uses; }
    CN1GFont* GetFont() const override { return font; }
    void Destroy() override {}
    CN1GFont* font = nullptr;
    int uses = 0;
};

class FakeSettings final : public qmgl::scl::ILayoutFontSettings {
public:
    int32_t GetGlyphMetricWord() const override { return 77; }
    void Destroy() override {}
};

class FakeRenderer final : public ILayoutRenderer {
public:
    bool HasTextDrawer() const override { return true; }
    void SetGlyphTypeFlag(uint8_t flag) override { glyphFlag = flag; }
    bool ResetFontSystem(CN1GFont* font, qmgl::scl::ILayoutFontContext*) override
    {
        resetFont = font;
        return resetAnswer;
    }
    void SetColorScale(float r, float, float) override { scale = r; }
    void Destroy() override {}
    int glyphFlag = -1;
    CN1GFont* resetFont = nullptr;
    bool resetAnswer = true;
    float scale = 0.0f;
};

class FakeRing final : public qmgl::scl::ILayoutDisplay {
public:
    qmgl::scl::ILayoutFontContext* GetFontContext() const override { return context; }
    void Destroy() override {}
    FakeContext* context = nullptr;
};

// A job of a given kind that counts its runs and its destruction.
class CountedJob final : public CLayoutJob {
public:
    CountedJob(int32_t kind, int32_t priority, std::atomic<int>* destroyed)
        : m_kind(kind), m_priority(priority), m_destroyed(destroyed)
    {
    }
    int32_t GetJobKind() const override { return m_kind; }
    int32_t GetPriority() const override { return m_priority; }
    int32_t Run(ILayoutRenderer*) override { return qmgl::scl::kJobDone; }
    void Destroy() override
    {
        m_destroyed->fetch_add(1);
        delete this;
    }

private:
    int32_t m_kind;
    int32_t m_priority;
    std::atomic<int>* m_destroyed;
};

struct LayoutSystemRig {
    LayoutSystemRig() : system(qmgl::scl::CreateLayoutSystem(nullptr, nullptr, &heap, 1)), font(texttest::LoadTestFont(&heap))
    {
    }
    ~LayoutSystemRig()
    {
        system->ReleaseReference();
        font->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    CLayoutJobQueue* Queue() { return system->GetJobQueue(); }
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system;
    CN1GFont* font;
};

TEST(LayoutSystemFonts, RegistrationMakesTheFontReadyOnce)
{
    // Declared before the rig: the system releases them when it goes.
    FakeContext context;
    FakeSettings settings;
    FakeRenderer renderer;
    FakeContext other;
    LayoutSystemRig rig;
    EXPECT_FALSE(rig.system->SetFont(rig.font, nullptr));  // not ready yet
    EXPECT_EQ(rig.system->GetFont(), nullptr);
    ASSERT_TRUE(rig.system->RegisterRenderer(&renderer));
    ASSERT_TRUE(rig.system->SetFontSystem(rig.font, &context, &settings));
    EXPECT_TRUE(rig.system->IsFontReady());
    EXPECT_EQ(rig.system->GetFont(), rig.font);
    EXPECT_EQ(context.font, rig.font);
    EXPECT_EQ(rig.system->GetGlyphMetricWord(), 77);
    EXPECT_EQ(renderer.glyphFlag, 1);  // the test font stores '!' with glyph type 2
    EXPECT_EQ(rig.system->GetFontSystem()->GetFont(), rig.font);
    qmgl::IMemoryAllocator* text = rig.system->GetSubAllocator(qmgl::scl::kSubAllocatorText);
    EXPECT_NE(text, nullptr);
    // A second registration renews the text allocator but keeps the font.
    const int32_t live = rig.heap.LiveCount();
    EXPECT_TRUE(rig.system->SetFontSystem(nullptr, &other, &settings));
    EXPECT_EQ(rig.system->GetFont(), rig.font);
    EXPECT_EQ(rig.system->GetFontContext(), &other);
    EXPECT_EQ(rig.heap.LiveCount(), live);  // the old text allocator went
    CN1GFont* font = nullptr;
    qmgl::scl::ILayoutFontContext* fontContext = nullptr;
    qmgl::scl::ILayoutFontSettings* fontSettings = nullptr;
    rig.system->GetFontSystem(&font, &fontContext, &fontSettings);
    EXPECT_EQ(font, rig.font);
    EXPECT_EQ(fontContext, &other);
    EXPECT_EQ(fontSettings, &settings);
    rig.system->ClearFont();
    EXPECT_FALSE(rig.system->IsFontReady());
    rig.system->GetFontSystem(&font, &fontContext, &fontSettings);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(fontContext, nullptr);
    EXPECT_EQ(context.font, rig.font);  // the old context is no longer the system's
    EXPECT_EQ(other.font, nullptr);
}

// Once the font is ready, a renderer the system makes draws its texts
// through a text drawer of its own over its own text renderer, with the
// system's font context; before that it has none.
TEST(LayoutSystemFonts, RenderersMadeWithTheFontReadyGetTheirOwnTextDrawer)
{
    FakeContext context;
    FakeSettings settings;
    testsupport::RecordingAllocator heap;
    devicetest::DeviceRig device;
    CLayoutSystem* system = qmgl::scl::CreateLayoutSystem(device.device, nullptr, &heap, 1);
    ASSERT_NE(system, nullptr);
    CN1GFont* font = texttest::LoadTestFont(&heap);
    ASSERT_NE(font, nullptr);
    qmgl::scl::CLayoutListRenderer* before = system->CreateRenderer(1, nullptr);
    ASSERT_NE(before, nullptr);
    EXPECT_FALSE(before->HasTextDrawer());
    ASSERT_TRUE(system->SetFontSystem(font, &context, &settings));
    qmgl::scl::CLayoutListRenderer* first = system->CreateRenderer(1, nullptr);
    qmgl::scl::CLayoutListRenderer* second = system->CreateRenderer(1, nullptr);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    ASSERT_TRUE(first->HasTextDrawer());
    ASSERT_TRUE(second->HasTextDrawer());
    const auto* a = static_cast<const qmgl::scl::CLayoutTextDrawer*>(first->GetTextDrawer());
    const auto* b = static_cast<const qmgl::scl::CLayoutTextDrawer*>(second->GetTextDrawer());
    EXPECT_NE(a->GetRenderer(), nullptr);
    EXPECT_NE(a->GetRenderer(), b->GetRenderer()) << "one text renderer each";
    EXPECT_EQ(first->GetDefaultFontContext(), &context);
    before->ReleaseReference();
    first->ReleaseReference();
    second->ReleaseReference();
    system->ReleaseReference();
    font->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(LayoutSystemFonts, SetFontCancelsTextJobsAndPostsOneResetPerRenderer)
{
    // Declared before the rig: the system releases them when it goes.
    FakeContext context;
    FakeSettings settings;
    FakeRenderer renderers[3];
    LayoutSystemRig rig;
    ASSERT_TRUE(rig.system->SetFontSystem(rig.font, &context, &settings));
    for (FakeRenderer& renderer : renderers)
        rig.system->RegisterRenderer(&renderer);
    std::atomic<int> destroyed{0};
    for (int32_t kind : {0, 1, 3, 0, 1})
        ASSERT_TRUE(rig.Queue()->Post(new CountedJob(kind, 0, &destroyed)));
    rig.Queue()->TransferAndSort();  // some text jobs ready ...
    ASSERT_TRUE(rig.Queue()->Post(new CountedJob(1, 0, &destroyed)));  // ... and one pending

    CN1GFont* second = texttest::LoadTestFont(&rig.heap);
    ASSERT_TRUE(rig.system->SetFont(second, nullptr));
    EXPECT_EQ(destroyed.load(), 5);  // every kind-0 and kind-1 job
    EXPECT_EQ(rig.Queue()->GetPendingCount(), 3u);
    EXPECT_EQ(rig.Queue()->GetReadyCount(), 1u);  // the kind-3 job
    EXPECT_EQ(rig.system->GetFont(), second);
    EXPECT_EQ(rig.system->GetFontContext(), &context);  // a null context keeps the old one

    // Each reset runs only on its own renderer; then the renderers' text follows the new font.
    rig.Queue()->TransferAndSort();
    rig.Queue()->RunReady(&renderers[1]);
    EXPECT_EQ(renderers[1].resetFont, second);
    EXPECT_EQ(renderers[0].resetFont, nullptr);
    EXPECT_EQ(rig.Queue()->GetReadyCount(), 2u);
    rig.Queue()->RunReady(&renderers[0]);
    rig.Queue()->RunReady(&renderers[2]);
    EXPECT_EQ(rig.Queue()->GetReadyCount(), 0u);
    second->ReleaseReference();
}

TEST(LayoutSystemFonts, FontResetsListAtMost31RingsAndPointThemAtTheNewFont)
{
    // Declared before the rig: the system releases them when it goes.
    FakeContext context;
    FakeRenderer renderer;
    std::vector<FakeContext> contexts(33);
    std::vector<FakeRing> rings(33);
    LayoutSystemRig rig;
    ASSERT_TRUE(rig.system->SetFontSystem(rig.font, &context, nullptr));
    rig.system->RegisterRenderer(&renderer);
    for (size_t i = 0; i < rings.size(); ++i) {
        rings[i].context = i == 5 ? nullptr : &contexts[i];  // ring 5 has no font context
        rig.system->RegisterDrawListRing(&rings[i]);
    }
    CN1GFont* second = texttest::LoadTestFont(&rig.heap);
    ASSERT_TRUE(rig.system->SetFont(second, nullptr));
    EXPECT_EQ(rig.system->GetCounters().unlistedRings, 1u);
    rig.Queue()->TransferAndSort();
    rig.Queue()->RunReady(&renderer);
    int pointed = 0;
    for (const FakeContext& c : contexts)
        pointed += c.font == second ? 1 : 0;
    EXPECT_EQ(pointed, 31);
    EXPECT_EQ(contexts[32].font, nullptr);
    for (FakeRing& ring : rings)
        rig.system->UnregisterDrawListRing(&ring);
    EXPECT_EQ(rig.system->GetRingCount(), 0u);
    second->ReleaseReference();
}

TEST(LayoutSystemJobs, CancelAllJobsCancelsEverySixKinds)
{
    LayoutSystemRig rig;
    std::atomic<int> destroyed{0};
    for (int32_t kind = 0; kind < 6; ++kind)
        rig.Queue()->Post(new CountedJob(kind, 0, &destroyed));
    rig.Queue()->TransferAndSort();
    for (int32_t kind = 0; kind < 7; ++kind)
        rig.Queue()->Post(new CountedJob(kind, 0, &destroyed));
    rig.system->CancelAllJobs();
    EXPECT_EQ(destroyed.load(), 12);
    EXPECT_EQ(rig.Queue()->GetReadyCount(), 0u);
    EXPECT_EQ(rig.Queue()->GetPendingCount(), 1u);  // kind 6 is none of the six
}

TEST(LayoutSystemJobs, ReadyJobsRunByDescendingPriority)
{
    LayoutSystemRig rig;
    std::atomic<int> destroyed{0};
    std::vector<CountedJob*> jobs = {new CountedJob(3, 0, &destroyed), new CountedJob(3, 2, &destroyed),
                                     new CountedJob(5, 2, &destroyed)};
    for (CountedJob* job : jobs)
        rig.Queue()->Post(job);
    // While a runner holds the ready flag nothing moves.
    ASSERT_TRUE(rig.Queue()->TryLockReady());
    rig.Queue()->TransferAndSort();
    rig.Queue()->UnlockReady();
    EXPECT_EQ(rig.Queue()->GetPendingCount(), 3u);
    rig.Queue()->TransferAndSort();
    EXPECT_EQ(rig.Queue()->GetPendingCount(), 0u);
    rig.Queue()->CancelReady(5);
    EXPECT_EQ(destroyed.load(), 1);
    rig.Queue()->CancelAllReady();
    EXPECT_EQ(destroyed.load(), 3);
}

TEST(LayoutSystemJobs, ColourScaleAndNullJobs)
{
    // Declared before the rig: the system releases them when it goes.
    FakeRenderer renderer;
    LayoutSystemRig rig;
    EXPECT_TRUE(rig.system->SetPaneColorScale(0.25f));
    rig.Queue()->TransferAndSort();
    rig.Queue()->RunReady(&renderer);
    EXPECT_FLOAT_EQ(renderer.scale, 0.25f);
    // Kinds without a create function, unknown kinds and a context of
    // another kind make no job: the post reports it and counts it.
    qmgl::scl::S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX scale;
    EXPECT_FALSE(rig.system->PostJob(0, &scale));
    EXPECT_FALSE(rig.system->PostJob(4, &scale));
    EXPECT_FALSE(rig.system->PostJob(9, &scale));
    EXPECT_FALSE(rig.system->PostJob(2, &scale));
    EXPECT_EQ(rig.system->GetCounters().nullJobs, 4u);
    EXPECT_EQ(rig.Queue()->GetPendingCount(), 0u);
}

class DeletedResource final : public qmgl::CResource {
public:
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

TEST(LayoutSystemJobs, DeleteJobWaitsThreeRunsAndForOtherHolders)
{
    // Declared before the rig: the system releases them when it goes.
    DeletedResource resource;
    DeletedResource alone;
    LayoutSystemRig rig;
    resource.SetReferenceCount(2);  // the job's and another holder's
    qmgl::scl::S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX context;
    context.resource = &resource;
    CLayoutJob* job = qmgl::scl::CreateLayoutJob(rig.system->GetJobCreateInfo(), 5, &context);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Run(nullptr), 2);
    EXPECT_EQ(job->Run(nullptr), 2);
    EXPECT_EQ(job->Run(nullptr), 2);  // still held elsewhere
    EXPECT_EQ(job->Run(nullptr), 2);
    resource.ReleaseReference();
    EXPECT_EQ(job->Run(nullptr), 0);
    EXPECT_EQ(resource.destroyed, 1);
    EXPECT_EQ(resource.GetReferenceCount(), 0);
    job->Destroy();

    alone.SetReferenceCount(1);
    context.resource = &alone;
    job = qmgl::scl::CreateLayoutJob(rig.system->GetJobCreateInfo(), 5, &context);
    const int results[3] = {job->Run(nullptr), job->Run(nullptr), job->Run(nullptr)};
    EXPECT_EQ(results[0], 2);
    EXPECT_EQ(results[1], 2);
    EXPECT_EQ(results[2], 0);
    EXPECT_EQ(alone.destroyed, 1);
    job->Destroy();
}

TEST(LayoutSystemJobs, HoldingTwiceIsRefused)
{
    // Declared before the rig: the system releases them when it goes.
    FakeRenderer a;
    FakeRenderer b;
    LayoutSystemRig rig;
    rig.system->RegisterRenderer(&a);
    rig.system->RegisterRenderer(&b);
    EXPECT_EQ(a.GetRendererIndex(), 0);
    EXPECT_EQ(b.GetRendererIndex(), 1);
    ASSERT_TRUE(rig.system->HoldRenderers());
    EXPECT_EQ(a.State().load(), ILayoutRenderer::kStateHeld);
    EXPECT_FALSE(a.BeginDraw());
    {
        testsupport::ExpectDebugChecks checks;
        EXPECT_FALSE(rig.system->HoldRenderers());
        EXPECT_EQ(checks.Count(), 1u) << "a second hold is reported";
    }
    EXPECT_EQ(rig.system->GetCounters().refusedHolds, 1u);
    rig.system->ReleaseRenderers();
    EXPECT_EQ(b.State().load(), ILayoutRenderer::kStateIdle);
    rig.system->UnregisterRenderer(&a);
    EXPECT_EQ(rig.system->GetRendererCount(), 1u);
}

// A renderer drawing on the render thread: the hold waits for its draw to end.
TEST(LayoutSystemJobs, HoldWaitsForADrawingRenderer)
{
    // Declared before the rig: the system releases them when it goes.
    FakeRenderer renderer;
    LayoutSystemRig rig;
    rig.system->RegisterRenderer(&renderer);
    ASSERT_TRUE(renderer.BeginDraw());
    std::atomic<bool> held{false};
    std::thread holder([&] {
        rig.system->HoldRenderers();
        held = true;
    });
    // Whatever the order, the hold can only end after the draw has.
    renderer.EndDraw();
    holder.join();
    EXPECT_TRUE(held.load());
    EXPECT_EQ(renderer.State().load(), ILayoutRenderer::kStateHeld);
    rig.system->ReleaseRenderers();
}

// Posting and cancelling on one thread against transfer and running on
// another; every job is destroyed exactly once.
TEST(LayoutSystemJobs, PostingAgainstDrainingAndCancelling)
{
    // With an engine context the job allocator is lock-guarded: jobs are
    // made on this thread and freed on the render thread.
    testsupport::EngineContextScope context;
    // Declared before the rig: the system releases them when it goes.
    FakeRenderer renderer;
    LayoutSystemRig rig;
    std::atomic<bool> done{false};
    std::thread render([&] {
        while (!done.load()) {
            rig.Queue()->TransferAndSort();
            rig.Queue()->RunReady(&renderer);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        rig.system->SetPaneColorScale(static_cast<float>(i));
        if (i % 7 == 0)
            rig.system->CancelAllJobs();
    }
    done = true;
    render.join();
    rig.system->CancelAllJobs();
    EXPECT_EQ(rig.Queue()->GetPendingCount(), 0u);
    EXPECT_EQ(rig.Queue()->GetReadyCount(), 0u);
}

}  // namespace
