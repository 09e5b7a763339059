// What the text box tests share: a renderer that takes every queued text
// and keeps the main target it went to, and the services a text box posts
// render jobs with (a device with display lists, the test font in a font
// system, a job queue and the job-create table).
#pragma once
#include <cstdint>

#include <gtest/gtest.h>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/scl/font_system.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/layout_system_jobs.h"
#include "qmgl/scl/layout_system_parts.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_style.h"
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

}  // namespace scltest
