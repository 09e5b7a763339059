// What the text box tests share: a renderer that takes every queued text
// and keeps the main target it went to, and the services a text box posts
// render jobs with (a device with display lists, the test font in a font
// system, a job queue and the job-create table).
#pragma once
#include <cstdint>

#include <gtest/gtest.h>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system_jobs.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_style.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "text/text_font_fixture.h"

namespace scltest {

class TextTargetRenderer final : public qmgl::scl::ILayoutRenderer {
public:
    bool HasTextDrawer() const override { return true; }
    void SetGlyphTypeFlag(uint8_t) override { }
    bool ResetFontSystem(qmgl::scl::CN1GFont*, qmgl::scl::ILayoutFontContext*) override { return true; }
    void SetColorScale(float, float, float) override { }
    bool CanQueueText() const override { return true; }
    bool QueueText(const qmgl::scl::S_TEXT_QUEUE_REQUEST& request) override
    {
        lastTarget = request.targets[0];
        lastOrigin[0] = request.style != nullptr ? request.style->originX : 0.0f;
        lastOrigin[1] = request.style != nullptr ? request.style->originY : 0.0f;
        ++texts;
        return true;
    }
    void Destroy() override { }
    qmgl::CResource* lastTarget = nullptr;
    float lastOrigin[2] = {};
    int32_t texts = 0;
};

struct TextJobServicesRig {
    devicetest::DeviceRig rig;
    qmgl::scl::CN1GFont* font = nullptr;
    qmgl::scl::CFontSystem* fonts = nullptr;
    qmgl::scl::CLayoutJobQueue* queue = nullptr;
    qmgl::scl::S_JOB_CREATE_INFO jobs;

    TextJobServicesRig()
    {
        EXPECT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(1 << 16, 1000), 4));
        font = texttest::LoadTestFont(&rig.allocator);
        fonts = qmgl::scl::CFontSystem::Create(&rig.allocator);
        fonts->AddReference();
        fonts->Init(&rig.allocator, font);
        queue = qmgl::scl::CLayoutJobQueue::Create(&rig.allocator, &rig.allocator);
        qmgl::scl::InstallJobCreatorTable();
        jobs.allocator = &rig.allocator;
        jobs.table = qmgl::scl::GetJobCreatorTable();
        jobs.count = qmgl::scl::kJobCreatorCount;
        jobs.enabled = 1;
    }
    ~TextJobServicesRig()
    {
        queue->ReleaseReference();
        fonts->ReleaseReference();
        font->ReleaseReference();
    }
    TextJobServicesRig(const TextJobServicesRig&) = delete;
    TextJobServicesRig& operator=(const TextJobServicesRig&) = delete;
};

// A holder and an arena on the rig's memory, and text boxes made on them.
struct TextBoxRig : scltest::TextJobServicesRig {
    qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&rig.allocator, &rig.allocator);
    qmgl::scl::LayoutArena arena;
    int32_t sharedArea[2] = {0, 0};  // the boxes' shared text area (0 x 0: off)

    TextBoxRig() { arena.Bind(nullptr, &rig.allocator); }
    ~TextBoxRig() { qmgl::scl::CAllocatorHolder::Drop(holder); }

    // A drawable text box on the rig's services.
    qmgl::scl::CTextBoxPane* Make(bool targets, int16_t width = 128, int16_t height = 32, bool layers = false)
    {
        qmgl::scl::S_TEXT_BOX_OPTIONS options;
        options.device = rig.device;
        options.holder = holder;
        options.slotCount = 2;
        options.noRenderTargets = !targets;
        options.wantSecond = layers;
        options.wantThird = layers;
        options.services.fonts = fonts;
        options.services.queue = queue;
        options.services.jobs = &jobs;
        options.services.sharedArea[0] = sharedArea[0];
        options.services.sharedArea[1] = sharedArea[1];
        qmgl::scl::CTextBoxPane* pane =
            qmgl::scl::CTextBoxPane::Create(&arena, "box", nullptr, width, height, true, options);
        if (pane != nullptr) {
            pane->PrepareStorage(2, 4, holder);
            pane->UpdateMatrixTree(nullptr, false);
            pane->UpdateTree(nullptr, 0.0f);
        }
        return pane;
    }
};

}  // namespace scltest
