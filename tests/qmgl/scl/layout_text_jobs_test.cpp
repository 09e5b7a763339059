// The text jobs of the job-create table: the draw job's command range, its
// results with and without a retry, the conversion job laying its string
// out through the text service in the main target's box, target references
// held until the job goes, and the empty entry 4.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system_jobs.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_command.h"
#include "qmgl/scl/text/text_style.h"
#include "support/recording_allocator.h"
#include "text/text_font_fixture.h"

namespace {

using namespace qmgl::scl;

class QueueRenderer final : public ILayoutRenderer {
public:
    bool HasTextDrawer() const override { return true; }
    void SetGlyphTypeFlag(uint8_t) override { }
    bool ResetFontSystem(CN1GFont*, ILayoutFontContext*) override { return true; }
    void SetColorScale(float, float, float) override { }
    bool CanQueueText() const override { return canQueue; }
    bool QueueText(const S_TEXT_QUEUE_REQUEST& request) override
    {
        queued.push_back(request);
        std::string text;
        for (int32_t n = 0; n < request.count; ++n) {
            if (request.commands[n].kind == kTextCharacter)
                text += static_cast<char>(request.commands[n].character.code);
        }
        texts.push_back(text);
        return accept;
    }
    void Destroy() override { }

    bool canQueue = true;
    bool accept = true;
    std::vector<S_TEXT_QUEUE_REQUEST> queued;
    std::vector<std::string> texts;
};

struct JobsRig {
    testsupport::RecordingAllocator allocator;
    S_JOB_CREATE_INFO info;
    CAllocatorHolder* holder = CAllocatorHolder::Create(&allocator, &allocator);
    prvt::S_SCL_ARRAY_EX<S_TEXT_COMMAND> commands;
    prvt::S_SCL_ARRAY_EX<uint8_t> bytes;
    S_TEXT_STYLE style{};

    JobsRig()
    {
        InstallJobCreatorTable();
        info.allocator = &allocator;
        info.table = GetJobCreatorTable();
        info.count = kJobCreatorCount;
        info.enabled = 1;
        commands.SetAllocator(holder);
        commands.Reserve(8);
        bytes.SetAllocator(holder);
        bytes.Reserve(8);
        for (char16_t c : std::u16string(u"abcde"))
            commands.Add(MakeCharacterCommand(c, -1));
        for (uint8_t b : {1, 2, 3})
            bytes.Add(b);
        style.scaleX = style.scaleY = 1.0f;
        style.spacingFactor = 1.0f;
    }
    ~JobsRig()
    {
        commands.Release();
        commands.SetAllocator(nullptr);
        bytes.Release();
        bytes.SetAllocator(nullptr);
        CAllocatorHolder::Drop(holder);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    S_TEXT_DRAW_JOB_CREATE_CTX Draw(int32_t first, int32_t count)
    {
        S_TEXT_DRAW_JOB_CREATE_CTX request;
        request.commands = &commands;
        request.bytes = &bytes;
        request.first = first;
        request.count = count;
        request.style = &style;
        return request;
    }
};

TEST(LayoutTextJobs, DrawJobRangesOutsideTheSourceAreNeverCreated)
{
    JobsRig rig;
    struct Case {
        const char* name;
        int32_t first;
        int32_t count;
        bool made;
    };
    const Case cases[] = {
        {"the whole source", 0, 5, true},
        {"an inner range", 1, 3, true},
        {"an empty range at the end", 5, 0, true},
        {"one past the end", 1, 5, false},
        {"a negative first index", -1, 2, false},
        {"a negative count", 2, -1, false},
        {"a sum that overflows 32 bits", 2, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const S_TEXT_DRAW_JOB_CREATE_CTX request = rig.Draw(c.first, c.count);
        CLayoutJob* job = CreateLayoutJob(rig.info, kJobTextDraw, &request);
        EXPECT_EQ(job != nullptr, c.made);
        if (job != nullptr) {
            EXPECT_EQ(job->GetJobKind(), kJobTextDraw);
            EXPECT_EQ(job->GetPriority(), 2);
            job->Destroy();
        }
    }
}

TEST(LayoutTextJobs, DrawJobResultsFollowTheQueueAndTheRetryByte)
{
    struct Case {
        const char* name;
        bool canQueue;
        bool accept;
        uint8_t retry;
        int32_t target;
        int32_t result;
        size_t queued;
    };
    const Case cases[] = {
        {"queued", true, true, 0, -1, kJobDone, 1},
        {"refused without retry", true, false, 0, -1, kJobNothing, 1},
        {"refused with retry", true, false, 1, -1, kJobAgain, 1},
        {"queueing switched off", false, true, 0, -1, kJobNothing, 0},
        {"another draw list's job", true, true, 0, 3, kJobAgain, 0},
        {"this draw list's job", true, true, 0, 0, kJobDone, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobsRig rig;
        QueueRenderer renderer;
        renderer.canQueue = c.canQueue;
        renderer.accept = c.accept;
        S_TEXT_DRAW_JOB_CREATE_CTX request = rig.Draw(1, 3);
        request.retry = c.retry;
        request.target = c.target;
        CLayoutJob* job = CreateLayoutJob(rig.info, kJobTextDraw, &request);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->Run(&renderer), c.result);
        ASSERT_EQ(renderer.queued.size(), c.queued);
        if (c.queued != 0) {
            EXPECT_EQ(renderer.texts[0], "bcd");
            EXPECT_EQ(renderer.queued[0].byteCount, 3);
            EXPECT_EQ(renderer.queued[0].retry, 0);  // the draw job hands over no retry
        }
        job->Destroy();
    }
}

TEST(LayoutTextJobs, ConversionJobLaysItsStringOutInTheMainTargetsBox)
{
    devicetest::DeviceRig device;
    JobsRig rig;
    CN1GFont* font = texttest::LoadTestFont(&rig.allocator);
    CFontSystem* system = CFontSystem::Create(&rig.allocator);
    system->AddReference();
    system->Init(&rig.allocator, font);
    qmgl::CTexture* main = device.device->CreateRenderTarget(40, 64, 1, 1, 0, false);
    qmgl::CTexture* shadow = device.device->CreateRenderTarget(40, 64, 1, 1, 0, false);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetReferenceCount(), 1);

    S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX request;
    request.source = system;
    request.mainTarget = main;
    request.shadowTarget = shadow;
    request.style = &rig.style;
    request.retry = 1;
    request.extra = 9;
    std::u16string text = u"abcdef";
    request.text = text.c_str();
    CLayoutJob* job = CreateLayoutJob(rig.info, kJobTextConvertWithDraw, &request);
    ASSERT_NE(job, nullptr);
    text[0] = u'z';                           // the job keeps its own copy
    EXPECT_EQ(main->GetReferenceCount(), 2);  // the job holds its targets
    QueueRenderer renderer;
    renderer.accept = false;
    EXPECT_EQ(job->Run(&renderer), kJobAgain);
    renderer.accept = true;
    EXPECT_EQ(job->Run(&renderer), kJobDone);
    ASSERT_EQ(renderer.texts.size(), 2u);
    EXPECT_EQ(renderer.texts[1], "abcdef");  // wrapped in the 40-wide box: two lines
    EXPECT_EQ(renderer.queued[1].retry, 1);
    EXPECT_EQ(renderer.queued[1].extra, 9);
    EXPECT_EQ(renderer.queued[1].targets[0], main);
    EXPECT_EQ(renderer.queued[1].targets[2], nullptr);
    int32_t moves = 0;
    for (int32_t n = 0; n < renderer.queued[1].count; ++n)
        moves += renderer.queued[1].commands[n].kind == kTextSetPosition ? 1 : 0;
    EXPECT_EQ(moves, 2);
    ASSERT_NE(renderer.queued[1].style->text, nullptr);
    EXPECT_EQ(renderer.queued[1].style->text[0], u'a');
    job->Destroy();
    EXPECT_EQ(main->GetReferenceCount(), 1);

    // A conversion the text service refuses makes no job.
    system->Reset();
    EXPECT_EQ(CreateLayoutJob(rig.info, kJobTextConvertWithDraw, &request), nullptr);
    EXPECT_EQ(main->GetReferenceCount(), 1);

    main->ReleaseReference();
    shadow->ReleaseReference();
    system->ReleaseReference();
    font->ReleaseReference();
}

TEST(LayoutTextJobs, EntryFourCreatesNothingAndContextsMustMatch)
{
    JobsRig rig;
    S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX scale;
    EXPECT_EQ(CreateLayoutJob(rig.info, 4, &scale), nullptr);
    EXPECT_EQ(rig.info.table[4].contextName, nullptr);
    const S_TEXT_DRAW_JOB_CREATE_CTX draw = rig.Draw(0, 1);
    EXPECT_EQ(CreateLayoutJob(rig.info, kJobTextConvertWithDraw, &draw), nullptr);
    EXPECT_EQ(CreateLayoutJob(rig.info, kJobTextDraw, &scale), nullptr);
}

}  // namespace
