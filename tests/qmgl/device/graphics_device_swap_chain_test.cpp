#include <gtest/gtest.h>

#include "host/gpu/call_log.h"
#include "host/gpu/display/swap_chain.h"
#include "qmgl/device/graphics_device.h"
#include "support/device/device_creation_rig.h"

namespace {

using host::gpu::Call;
using host::gpu::SystemSetup;
using qmgl::CGraphicsDevice;
using qmgl::S_DISPLAY_DESC;
using testsupport::DeviceCreationRig;
using testsupport::MakeDisplaySetup;

S_DISPLAY_DESC Desc720()
{
    return testsupport::MakeDisplayDesc(1280, 720);
}

// Composition timing first, then the monitor's closest mode, then 60 Hz; an
// explicit mode gives the swap chain its own rate.
TEST(SwapChainCreation, RefreshRateFallsBackInOrder)
{
    struct Case {
        const char* name;
        uint32_t compositor;        // 0: not running
        uint32_t monitorHertz;      // the monitor's current frequency
        uint32_t modeHertz;         // what the output lists
        bool closestFails;
        bool explicitMode;
        uint32_t chainNumerator;    // the swap chain's refresh rate
        uint32_t chainDenominator;
        float deviceRate;
    };
    const Case cases[] = {
        {"compositor", 75, 60, 60, false, false, 75, 1, 75.0f},
        {"monitor's closest mode", 0, 144, 144, false, false, 144, 1, 144.0f},
        {"hardware default frequency matches any rate", 0, 1, 50, false, false, 50, 1, 50.0f},
        {"nothing answers: 60 Hz", 0, 144, 144, true, false, 60, 1, 60.0f},
        {"explicit mode's own rate, compositor still sets the device's", 75, 60, 60, false, true, 50, 1, 75.0f},
        {"explicit mode without compositor", 0, 60, 60, false, true, 50, 1, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSetup setup = MakeDisplaySetup(1920, 1200, c.modeHertz, c.compositor);
        setup.outputs[0].monitor.displayFrequency = c.monitorHertz;
        DeviceCreationRig rig(setup);
        if (c.closestFails)
            host::gpu::SystemFailures().Inject(Call::FindClosestMatchingMode);
        if (c.explicitMode) {
            rig.params.displaySettings.modeFlags = 1;
            rig.params.displaySettings.displayMode = {1280, 720, 50, 1, 0, 1, 2};
        }
        CGraphicsDevice* device = rig.Make();
        ASSERT_TRUE(device->Create(Desc720(), nullptr));
        const host::gpu::SwapChainDesc chain = device->GetSwapChain()->GetDesc();
        EXPECT_EQ(chain.bufferDesc.refreshRate.numerator, c.chainNumerator);
        EXPECT_EQ(chain.bufferDesc.refreshRate.denominator, c.chainDenominator);
        EXPECT_FLOAT_EQ(device->GetRefreshRate(), c.deviceRate);
        if (c.explicitMode) {
            EXPECT_EQ(chain.bufferDesc.scaling, 2u);
        }
    }
}

TEST(SwapChainCreation, OutputThatCannotListModesStillGetsASwapChain)
{
    SystemSetup setup = MakeDisplaySetup(1920, 1200, 60, 60);
    setup.outputs[0].modeListAvailable = false;
    DeviceCreationRig rig(setup);
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc720(), nullptr));
    const host::gpu::SwapChainDesc chain = device->GetSwapChain()->GetDesc();
    EXPECT_EQ(chain.bufferDesc.scanlineOrdering, 0u);
    EXPECT_EQ(chain.bufferDesc.scaling, 0u);
    EXPECT_TRUE(rig.errors.codes.empty());
}

TEST(SwapChainCreation, DescribesTheGameWindowsBuffers)
{
    DeviceCreationRig rig;
    rig.params.displaySettings.swapChainFlags = host::gpu::kSwapChainAllowModeSwitch;
    CGraphicsDevice* device = rig.Make();
    S_DISPLAY_DESC desc = Desc720();
    desc.srgb = 0;
    desc.bufferCount = 3;
    ASSERT_TRUE(device->Create(desc, nullptr));
    const host::gpu::SwapChainDesc chain = device->GetSwapChain()->GetDesc();
    EXPECT_EQ(chain.bufferDesc.format, host::gpu::Format::B8G8R8A8Unorm);
    EXPECT_EQ(chain.bufferDesc.scanlineOrdering, static_cast<uint32_t>(host::gpu::kScanlineProgressive));
    EXPECT_EQ(chain.bufferUsage, 0x30u);
    EXPECT_EQ(chain.bufferCount, 3u);
    EXPECT_EQ(chain.outputWindow, static_cast<void*>(rig.window));
    EXPECT_TRUE(chain.windowed);
    EXPECT_EQ(chain.swapEffect, host::gpu::SwapEffect::Discard);
    EXPECT_EQ(chain.flags, static_cast<uint32_t>(host::gpu::kSwapChainAllowModeSwitch));
    EXPECT_EQ(chain.sampleDesc.count, 1u);
    // Alt+Enter stays away from the window.
    EXPECT_EQ(host::gpu::GetWindowAssociation(rig.window), static_cast<uint32_t>(host::gpu::kWindowNoAltEnter));
}

TEST(SwapChainCreation, AdapterWithoutOutputsFailsTheFirstCreate)
{
    SystemSetup setup = MakeDisplaySetup(1920, 1200, 60, 60);
    setup.outputs.clear();
    DeviceCreationRig rig(setup);
    CGraphicsDevice* device = rig.Make();
    EXPECT_FALSE(device->Create(Desc720(), nullptr));
    EXPECT_EQ(device->GetSwapChain(), nullptr);
    EXPECT_EQ(device->GetHostDevice(), nullptr);
    ASSERT_EQ(rig.errors.codes.size(), 1u);
    EXPECT_EQ(rig.errors.codes[0], host::gpu::kErrorNotFound);
}

}  // namespace
