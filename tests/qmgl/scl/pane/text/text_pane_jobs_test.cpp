// A text pane drawn into a real draw list: its text job becomes one text
// draw job per chunk on the ring's job queue (the first clears the pane's
// texture, the rest draw over it), the jobs copy what they draw, and a
// request the list cannot take posts nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/container/scl_stack_queue.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/pane/text/text_pane.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

// Takes every queued text and keeps its characters, target and option.
class TextPaneJobsTextQueueRenderer final : public ILayoutRenderer {
public:
    bool HasTextDrawer() const override { return true; }
    void SetGlyphTypeFlag(uint8_t) override {}
    bool ResetFontSystem(CN1GFont*, ILayoutFontContext*) override { return true; }
    void SetColorScale(float, float, float) override {}
    bool CanQueueText() const override { return true; }
    bool QueueText(const S_TEXT_QUEUE_REQUEST& request) override
    {
        std::string text;
        for (int32_t n = 0; n < request.count; ++n)
            if (request.commands[n].kind == kTextCharacter)
                text += static_cast<char>(request.commands[n].character.code);
        texts.push_back(text);
        counts.push_back(request.count);
        options.push_back(request.option);
        targets.push_back(request.targets[0]);
        fonts.push_back(request.style != nullptr ? request.style->fontIndex : 0xFF);
        return true;
    }
    void Destroy() override {}

    std::vector<std::string> texts;
    std::vector<int32_t> counts;
    std::vector<uint8_t> options;
    std::vector<const void*> targets;
    std::vector<uint8_t> fonts;
};

// A layout system (no device: its ring has no buffers) with one ring on
// its job queue, and text panes whose textures come from a recording device.
struct TextJobRig {
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = nullptr;
    CLayoutDisplay* ring = nullptr;
    CLayoutDrawList* list = nullptr;
    CAllocatorHolder* holder = nullptr;
    LayoutArena arena;

    TextJobRig()
    {
        system = CreateLayoutSystem(nullptr, nullptr, &heap, 0);
        EXPECT_NE(system, nullptr);
        S_DRAW_RING_SIZES sizes;
        sizes.ringCount = 1;
        sizes.nodesPerList = 16;
        sizes.extraBytes = 1024;
        ring = system->CreateDrawListRing(sizes, nullptr, nullptr, false);
        EXPECT_NE(ring, nullptr);
        list = ring->AcquireForBuild();
        EXPECT_TRUE(list != nullptr && list->Open(-1));
        holder = CAllocatorHolder::Create(&device.allocator, &device.allocator);
        arena.Bind(nullptr, &device.allocator);
    }
    ~TextJobRig()
    {
        list->Close();
        ring->ReleaseBuild(false);
        CSafeResource::Release(ring);
        system->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
        CAllocatorHolder::Drop(holder);
    }
    TextJobRig(const TextJobRig&) = delete;
    TextJobRig& operator=(const TextJobRig&) = delete;

    CTextPane* MakePane(uint32_t chunkMaximum)
    {
        CTextPane* pane = CTextPane::Create(&arena, "text", nullptr, 200, 100, true, device.device, chunkMaximum);
        if (pane != nullptr) {
            EXPECT_TRUE(pane->PrepareStorage(2, 4, holder));
            pane->UpdateMatrixTree(nullptr, false);
            pane->UpdateTree(nullptr, 0.0f);
        }
        return pane;
    }
    CLayoutJobQueue& Queue() { return *system->GetJobQueue(); }
    void RunJobs(TextPaneJobsTextQueueRenderer* renderer)
    {
        Queue().TransferAndSort();
        Queue().RunReady(renderer);
    }
};

TEST(TextPaneJobs, EachChunkBecomesOneJobOnTheRingsQueueFirstClearingTheTexture)
{
    TextJobRig r;
    CTextPane* pane = r.MakePane(4);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetTexture(), nullptr);
    pane->GetTextInterface()->SetDefaultFont(0x0107);
    const int32_t textureCount = pane->GetTexture()->GetReferenceCount();

    pane->GetTextInterface()->AppendText(u"abcdefghij");
    ASSERT_TRUE(pane->Draw(r.list, false));
    // Chunks end after "abcd" and "efgh"; the draw ends the third.
    EXPECT_EQ(r.Queue().GetPendingCount(), 3u);
    EXPECT_EQ(r.list->GetNodeCount(), 1u) << "the pane's quad follows its jobs";
    EXPECT_EQ(pane->GetTexture()->GetReferenceCount(), textureCount + 3) << "every job holds the target";

    // The pane writes its next text at once: the jobs drew their copies.
    pane->GetTextInterface()->AppendText(u"zzzz");
    TextPaneJobsTextQueueRenderer renderer;
    r.RunJobs(&renderer);
    EXPECT_EQ(renderer.texts, (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(renderer.options, (std::vector<uint8_t>{1, 0, 0}));
    for (size_t i = 0; i < renderer.targets.size(); ++i) {
        EXPECT_EQ(renderer.targets[i], pane->GetTexture()) << i;
        EXPECT_EQ(renderer.fonts[i], 0x07) << i;
    }
    // Later chunks open with [23] and the mode in force (no colours: none
    // were pushed) before their characters.
    EXPECT_EQ(renderer.counts, (std::vector<int32_t>{4, 6, 4}));
    EXPECT_EQ(r.Queue().GetPendingCount() + r.Queue().GetReadyCount(), 0u);
    EXPECT_EQ(pane->GetTexture()->GetReferenceCount(), textureCount) << "finished jobs let the target go";
    pane->ReleaseReference();
}

TEST(TextPaneJobs, RequestsTheListCannotTakePostNothing)
{
    TextJobRig r;
    CTextPane* pane = r.MakePane(0);
    ASSERT_NE(pane, nullptr);
    const S_TEXT_COMMAND commands[3] = {MakeCharacterCommand(u'a', -1), MakeCharacterCommand(u'b', -1),
                                        MakeCharacterCommand(u'c', -1)};
    S_TEXT_STYLE style{};
    prvt::S_SCL_QUEUE_EX<uint32_t> ends;
    ends.SetAllocator(r.holder);
    ends.Grow(4);

    struct Case {
        const char* name;
        std::vector<uint32_t> ends;
        bool withTarget;
        bool taken;
        uint32_t jobs;
    };
    const Case cases[] = {
        {"two chunks", {1, 3}, true, true, 2},
        {"an empty chunk makes no job", {1, 1, 3}, true, true, 2},
        {"an end past the commands", {1, 4}, true, false, 0},
        {"an end before the last one", {2, 1}, true, false, 0},
        {"no target", {3}, false, false, 0},
    };
    for (const Case& c : cases) {
        ends.Clear();
        for (uint32_t end : c.ends)
            ASSERT_TRUE(ends.Push(end));
        S_TEXT_JOB_REQUEST request;
        request.target = c.withTarget ? pane->GetTexture() : nullptr;
        request.style = &style;
        request.commands = commands;
        request.commandCount = 3;
        request.chunkEnds = &ends;
        EXPECT_EQ(r.list->AddTextJob(request), c.taken) << c.name;
        EXPECT_EQ(r.Queue().GetPendingCount(), c.jobs) << c.name;
        r.Queue().CancelAllPending();
    }

    // Without a chunk queue the whole buffer is one chunk.
    S_TEXT_JOB_REQUEST whole;
    whole.target = pane->GetTexture();
    whole.style = &style;
    whole.commands = commands;
    whole.commandCount = 3;
    EXPECT_TRUE(r.list->AddTextJob(whole));
    TextPaneJobsTextQueueRenderer renderer;
    r.RunJobs(&renderer);
    EXPECT_EQ(renderer.texts, (std::vector<std::string>{"abc"}));
    // A list that is not recording takes none.
    r.list->Close();
    EXPECT_FALSE(r.list->AddTextJob(whole));
    EXPECT_EQ(r.Queue().GetPendingCount(), 0u);
    ASSERT_TRUE(r.list->Open(-1));

    // A list whose ring has no job queue takes no text job, and the pane's
    // draw fails (its quad is not submitted).
    CLayoutDisplay* bare = CLayoutDisplay::Create(&r.heap);
    ASSERT_NE(bare, nullptr);
    S_DRAW_RING_SETUP setup;
    setup.count = 1;
    setup.nodesPerList = 4;
    ASSERT_TRUE(bare->SetupRing(nullptr, setup));
    CLayoutDrawList* list = bare->AcquireForBuild();
    ASSERT_TRUE(list != nullptr && list->Open(-1));
    pane->GetTextInterface()->AppendText(u"x");
    EXPECT_FALSE(pane->Draw(list, false));
    EXPECT_EQ(list->GetNodeCount(), 0u);
    list->Close();
    bare->ReleaseBuild(false);
    CSafeResource::Release(bare);

    ends.Release();
    ends.SetAllocator(nullptr);
    pane->ReleaseReference();
}

}  // namespace
