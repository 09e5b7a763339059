// A graphics device made the whole way, as the game makes it: an engine
// context, a recording allocator, a scripted display system, a headless game
// window, and the engine device from GetOrCreate, whose Create makes the
// stand-in device and swap chain itself. The rig keeps a reference on that
// stand-in device (caught as it is made), so that tests can script its
// failures and, after shutdown, see that every object of it is gone.
//
// Header-only, for the test programs that link the graphics device.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/failure_injector.h"
#include "host/os/window.h"
#include "qmgl/device/graphics_device.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace testsupport {

// Counts the result codes the device reports.
class DeviceErrorRecorder final : public qmgl::IGraphicsErrorSink {
public:
    void OnError(const int32_t* resultCode) override { codes.push_back(*resultCode); }
    std::vector<int32_t> codes;
};

// One output of `width` x `height` at `hertz`, listing the common sizes up to
// it in the swap-chain formats; the compositor runs at `compositor` Hz (0: not running).
inline host::gpu::SystemSetup MakeDisplaySetup(uint32_t width, uint32_t height, uint32_t hertz, uint32_t compositor)
{
    host::gpu::SystemSetup setup = host::gpu::DefaultSystemSetup();
    host::gpu::OutputSetup& output = setup.outputs[0];
    output.desktop = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
    output.monitor = {width, height, hertz};
    for (host::gpu::DisplayMode& mode : output.modes)
        mode.refreshRate = {hertz, 1};
    setup.compositionAvailable = compositor != 0;
    setup.compositionRefresh = {compositor, 1};
    return setup;
}

// A back-buffer description of the device defaults at another size.
inline qmgl::S_DISPLAY_DESC MakeDisplayDesc(int32_t width, int32_t height)
{
    qmgl::S_DISPLAY_DESC desc;
    desc.width = width;
    desc.height = height;
    return desc;
}

class DeviceCreationRig {
public:
    explicit DeviceCreationRig(const host::gpu::SystemSetup& setup = MakeDisplaySetup(1920, 1200, 60, 60))
    {
        host::gpu::SetSystemSetup(setup);
        host::gpu::SystemFailures().Clear();
        host::os::WindowDesc desc;
        desc.procedure = &GameWindowProcedure;
        desc.title = "device test";
        desc.defaultPosition = false;
        desc.rect = {0, 0, 1280, 720};
        window = host::os::CreateNativeWindow(desc);
        EXPECT_NE(window, nullptr);
        s_messages.clear();
        host::gpu::SetDeviceCreatedHook(&CatchDevice, this);
        params.displaySettings.window = window;
        params.errorSink = &errors;
    }

    ~DeviceCreationRig()
    {
        if (device != nullptr)
            qmgl::CSafeResource::Release(device);
        EXPECT_EQ(qmgl::CGraphicsDevice::GetProcessDevice(), nullptr);
        EXPECT_EQ(allocator.LiveCount(), 0);
        // Only the immediate context, which the rig's own reference keeps, may remain.
        if (hostDevice != nullptr) {
            EXPECT_EQ(hostDevice->LiveObjectCount(), 1u);
            hostDevice->Release();
        }
        host::gpu::SetDeviceCreatedHook(nullptr, nullptr);
        host::gpu::SystemFailures().Clear();
        host::os::DestroyNativeWindow(window);
        host::gpu::ResetSystemSetup();
    }
    DeviceCreationRig(const DeviceCreationRig&) = delete;
    DeviceCreationRig& operator=(const DeviceCreationRig&) = delete;

    // GetOrCreate with the rig's parameters (call after changing them).
    qmgl::CGraphicsDevice* Make()
    {
        device = qmgl::CGraphicsDevice::GetOrCreate(&params, &allocator);
        EXPECT_NE(device, nullptr);
        return device;
    }

    // Failures that the next stand-in device made will answer.
    struct PlannedFailure {
        host::gpu::Call call;
        uint32_t skip;
    };
    std::vector<PlannedFailure> planned;

    // Messages the window's own procedure received.
    static inline std::vector<uint32_t> s_messages;

    RecordingAllocator allocator;
    EngineContextScope engine;
    DeviceErrorRecorder errors;
    host::os::WindowHandle window = nullptr;
    qmgl::S_GRAPHICS_DEVICE_PARAM params;
    qmgl::CGraphicsDevice* device = nullptr;
    host::gpu::Device* hostDevice = nullptr;  // one reference

private:
    static intptr_t GameWindowProcedure(host::os::WindowHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam)
    {
        s_messages.push_back(message);
        return host::os::DefaultWindowProcedure(window, message, wParam, lParam);
    }

    static void CatchDevice(host::gpu::Device& made, void* user)
    {
        auto* rig = static_cast<DeviceCreationRig*>(user);
        made.AddRef();
        if (rig->hostDevice != nullptr)
            rig->hostDevice->Release();
        rig->hostDevice = &made;
        for (const PlannedFailure& failure : rig->planned)
            made.Failures().Inject(failure.call, host::gpu::kErrorOutOfMemory, failure.skip);
    }
};

}  // namespace testsupport
