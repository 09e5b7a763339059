// A device made the whole way (display lists and dispatcher included) for
// the recording and frame tests, with a second deferred context on which
// the tests make the direct calls that a recording must come to.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "host/gpu/call_log.h"
#include "host/gpu/context/context.h"
#include "qmgl/device/graphics_device.h"
#include "support/device/device_creation_rig.h"

namespace devicetest {

// A log entry without the object id: two contexts never share their batch buffers.
struct LoggedCall {
    host::gpu::Call call;
    uint8_t stage;
    uint32_t args[4];
    bool operator==(const LoggedCall&) const = default;
};

inline std::vector<LoggedCall> CallsOf(const host::gpu::CallLog& log)
{
    std::vector<LoggedCall> calls;
    for (const host::gpu::CallRecord& record : log.Entries())
        calls.push_back(LoggedCall{record.call, record.stage, {record.args[0], record.args[1], record.args[2],
                                                                record.args[3]}});
    return calls;
}

struct FrameRig {
    explicit FrameRig(const qmgl::S_CONTEXT_DESC* listDesc = nullptr, int32_t width = 1280, int32_t height = 720)
    {
        if (listDesc != nullptr)
            rig.params.displaySettings.contextDesc = *listDesc;
        device = rig.Make();
        created = device != nullptr && device->Create(testsupport::MakeDisplayDesc(width, height), nullptr);
        if (created)
            direct = device->CreateContext(true);
        EXPECT_TRUE(created);
        EXPECT_NE(direct, nullptr);
    }
    ~FrameRig()
    {
        if (direct != nullptr)
            device->DestroyContext(direct);
    }
    FrameRig(const FrameRig&) = delete;
    FrameRig& operator=(const FrameRig&) = delete;

    qmgl::CGraphicsContext& Recording() { return *device->GetRecordingContext(); }
    host::gpu::CallLog& RecordingLog() { return Recording().GetHostContext()->Log(); }
    host::gpu::CallLog& DirectLog() { return direct->GetHostContext()->Log(); }
    host::gpu::CallLog& ImmediateLog() { return device->GetHostContext()->Log(); }
    // Returns once the dispatcher has replayed everything recorded so far.
    void Sync()
    {
        const uint32_t token = device->PlaceListMarker();
        ASSERT_NE(token, 0u);
        device->SubmitDisplayList(false);
        ASSERT_TRUE(device->WaitListMarker(token));
    }
    void ClearLogs()
    {
        Sync();
        RecordingLog().Clear();
        DirectLog().Clear();
    }

    testsupport::DeviceCreationRig rig;
    qmgl::CGraphicsDevice* device = nullptr;
    qmgl::CGraphicsContext* direct = nullptr;
    bool created = false;
};

}  // namespace devicetest
