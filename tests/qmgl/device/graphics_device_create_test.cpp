#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "host/gpu/call_log.h"
#include "host/gpu/context/context.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/display/swap_chain.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "device_test_rig.h"
#include "support/device/device_creation_rig.h"

namespace {

using host::gpu::Call;
using qmgl::CGraphicsDevice;
using qmgl::S_DISPLAY_DESC;
using qmgl::S_DISPLAY_SETTINGS;
using testsupport::DeviceCreationRig;

S_DISPLAY_DESC Desc(int32_t width, int32_t height)
{
    return testsupport::MakeDisplayDesc(width, height);
}

TEST(DeviceCreation, BuildsTheFrameTargetsForEachShapeOfDescription)
{
    struct Case {
        const char* name;
        int32_t width, height;        // description
        int32_t overrideWidth, overrideHeight;
        bool forceOffscreen;
        int32_t depthFormat;
        int32_t depthAsTarget;
        bool offscreen;               // the game image is not the back buffer
        int32_t backWidth, backHeight;
    };
    const Case cases[] = {
        {"same size draws into the back buffer", 1280, 720, 0, 0, false, 5, 0, false, 1280, 720},
        {"forced off-screen", 1280, 720, 0, 0, true, 5, 0, true, 1280, 720},
        {"override of the back-buffer size", 1280, 720, 1920, 1080, false, 108, 1, true, 1920, 1080},
        {"override of 0 or less falls back", 800, 600, -4, 0, false, 108, 0, false, 800, 600},
        {"no depth buffer", 640, 480, 0, 0, false, 125, 0, false, 640, 480},
        {"depth format outside the depth set", 640, 480, 0, 0, false, 1, 0, false, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceCreationRig rig;
        CGraphicsDevice* device = rig.Make();
        S_DISPLAY_SETTINGS settings = rig.params.displaySettings;
        settings.width = c.overrideWidth;
        settings.height = c.overrideHeight;
        settings.forceOffscreenImage = c.forceOffscreen;
        S_DISPLAY_DESC desc = Desc(c.width, c.height);
        desc.depthFormat = c.depthFormat;
        desc.depthAsRenderTarget = c.depthAsTarget;
        ASSERT_TRUE(device->Create(desc, &settings));

        qmgl::CRenderTarget* image = device->GetGameImage();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(device->GetBackBufferTarget(), nullptr);
        EXPECT_EQ(image != device->GetBackBufferTarget(), c.offscreen);
        EXPECT_EQ(image->GetWidth(), c.width);
        EXPECT_EQ(image->GetHeight(), c.height);
        EXPECT_EQ(image->GetEngineFormat(), 1);
        EXPECT_EQ(device->GetBackBufferTarget()->GetWidth(), c.backWidth);
        const host::gpu::SwapChainDesc chain = device->GetSwapChain()->GetDesc();
        EXPECT_EQ(chain.bufferDesc.width, static_cast<uint32_t>(c.backWidth));
        EXPECT_EQ(chain.bufferDesc.height, static_cast<uint32_t>(c.backHeight));
        EXPECT_EQ(chain.bufferDesc.format, host::gpu::Format::B8G8R8A8UnormSrgb);
        if (c.depthFormat == 125) {
            EXPECT_EQ(device->GetDepthTarget(), nullptr);
        } else {
            ASSERT_NE(device->GetDepthTarget(), nullptr);
            EXPECT_EQ(device->GetDepthTarget()->GetWidth(), c.width);
            const uint32_t bind = device->GetDepthTarget()->GetTexture()->Shape().bindFlags;
            const bool inDepthSet = c.depthFormat != 1;
            EXPECT_EQ((bind & host::gpu::kBindDepthStencil) != 0, inDepthSet);
            EXPECT_EQ((bind & host::gpu::kBindRenderTarget) != 0, !inDepthSet);
            EXPECT_EQ((bind & host::gpu::kBindShaderResource) != 0, c.depthAsTarget != 0);
        }
    }
}

TEST(DeviceCreation, MakesTheBuilt2DObjectsAndLeavesSlotFiveEmpty)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    ASSERT_NE(device->Get2DVertexShader(), nullptr);
    EXPECT_NE(device->Get2DViewportHandle(), 0u);
    EXPECT_NE(device->Get2DColorScaleHandle(), 0u);
    EXPECT_NE(device->Get2DViewportHandle(), device->Get2DColorScaleHandle());
    for (uint32_t slot = 0; slot < qmgl::k2DPixelShaderSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(device->Get2DPixelShader(slot) == nullptr, slot == qmgl::k2DCallerPixelShaderSlot);
    }
    // The alpha-test threshold lives in the modulating programs only.
    EXPECT_NE(device->Get2DPixelShader(0)->GetAlphaTestHandle(), 0u);
    EXPECT_NE(device->Get2DPixelShader(4)->GetAlphaTestHandle(), 0u);
    EXPECT_EQ(device->Get2DPixelShader(9)->GetAlphaTestHandle(), 0u);
    EXPECT_NE(device->Get2DPixelShader(9)->FindConstant("gamma"), 0u);
    EXPECT_NE(device->Get2DVertexFormat(), nullptr);
    EXPECT_NE(device->Get2DSampler(), nullptr);
    // One begin, end and disjoint query per frame in flight, beside the
    // immediate context's own query pools and the display lists' fences.
    const qmgl::S_CONTEXT_DESC& pools = device->GetContextDesc();
    const uint32_t contextQueries =
        4u * static_cast<uint32_t>(pools.timestampsPerFrame + pools.pipelineStatisticsPerFrame);
    const uint32_t fenceQueries = 4u * static_cast<uint32_t>(pools.fencesPerFrame);
    EXPECT_EQ(rig.hostDevice->Log().Count(Call::CreateQuery), 3u * 4u + contextQueries + fenceQueries);
}

// A rebuild of the frame resources releases the 2D programs: a program the
// last lists recorded as the caller's own (the blit's gamma program) must not
// be carried into the new lists, which start from the default program.
TEST(DeviceCreation, ARebuildForgetsTheRecorded2DProgramItReleased)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    constexpr uint32_t kGammaSlot = 9;
    qmgl::CPixelProgram* gamma = device->Get2DPixelShader(kGammaSlot);
    ASSERT_NE(gamma, nullptr);
    device->Set2DPixelShader(qmgl::k2DCallerPixelShaderSlot, gamma);
    ASSERT_EQ(device->GetRecorded2DPixelOverride(), gamma);

    device->ReleaseFrameResources();
    EXPECT_EQ(device->GetRecorded2DPixelOverride(), nullptr);
    EXPECT_EQ(device->GetRecorded2DPixelShaderIndex(), 0u);
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    EXPECT_EQ(device->GetRecorded2DPixelOverride(), nullptr) << "the new lists carried a released program";
    EXPECT_NE(device->Get2DPixelShader(kGammaSlot), nullptr);
}

TEST(DeviceCreation, NormalisesTheDescriptionItKeeps)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    S_DISPLAY_DESC desc = Desc(1024, 768);
    desc.colorFormat = 7;
    desc.bufferCount = 0;
    desc.depthWidth = 3;
    desc.depthHeight = 5;
    ASSERT_TRUE(device->Create(desc, nullptr));
    const S_DISPLAY_DESC& applied = device->GetDisplayDesc();
    EXPECT_EQ(applied.colorFormat, 1);
    EXPECT_EQ(applied.bufferCount, 1);
    EXPECT_EQ(applied.depthWidth, 1024);
    EXPECT_EQ(applied.depthHeight, 768);
    EXPECT_EQ(device->GetSwapChain()->GetDesc().bufferCount, 1u);
}

TEST(DeviceCreation, OffersTheFeatureLevelsAndDriverOfTheParameters)
{
    static const uint32_t kLevel10[] = {host::gpu::kFeatureLevel10_0};
    struct Case {
        const char* name;
        const uint32_t* levels;
        uint32_t count;
        bool adapter;
        uint32_t level;   // obtained
        uint32_t driver;  // driver type passed
    };
    const Case cases[] = {
        {"no levels: 11_0 alone", nullptr, 0, false, host::gpu::kFeatureLevel11_0, 1},
        {"a count of 0 ignores the array", kLevel10, 0, false, host::gpu::kFeatureLevel11_0, 1},
        {"the given level", kLevel10, 1, false, host::gpu::kFeatureLevel10_0, 1},
        {"an explicit adapter uses its own driver", nullptr, 0, true, host::gpu::kFeatureLevel11_0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceCreationRig rig;
        host::gpu::Adapter* adapter = nullptr;
        if (c.adapter) {
            ASSERT_EQ(host::gpu::Adapter::CreateDefault(&adapter), host::gpu::kOk);
        }
        rig.params.adapter = adapter;
        rig.params.featureLevels = c.levels;
        rig.params.featureLevelCount = c.count;
        CGraphicsDevice* device = rig.Make();
        host::gpu::SystemLog().Clear();
        ASSERT_TRUE(device->Create(Desc(640, 480), nullptr));
        EXPECT_EQ(device->GetHostDevice()->GetFeatureLevel(), c.level);
        const std::vector<host::gpu::CallRecord> made = host::gpu::SystemLog().Entries(Call::CreateDevice);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].args[0], c.driver);
        if (adapter != nullptr)
            adapter->Release();
    }
}

TEST(DeviceCreation, NullSettingsApplyTheLastAppliedAgain)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    S_DISPLAY_SETTINGS settings = rig.params.displaySettings;
    settings.width = 1600;
    settings.height = 900;
    ASSERT_TRUE(device->Create(Desc(1280, 720), &settings));
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    EXPECT_EQ(device->GetBackBufferTarget()->GetWidth(), 1600);
    EXPECT_EQ(device->GetSwapChain()->GetDesc().bufferDesc.height, 900u);
}

TEST(DeviceCreation, MultithreadProtectionClearsCpuLockingAndIsNeededForImmediateLists)
{
    {
        DeviceCreationRig rig;
        rig.params.multithreadProtection = true;
        rig.params.displaySettings.lockForCpuAccess = true;
        rig.params.displaySettings.contextDesc.immediateMode = true;
        rig.params.displaySettings.contextDesc.markersThroughFenceList = true;
        CGraphicsDevice* device = rig.Make();
        ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
        EXPECT_FALSE(device->GetCreationParams().displaySettings.lockForCpuAccess);
        EXPECT_FALSE(device->GetCreationParams().displaySettings.contextDesc.markersThroughFenceList);
        host::gpu::Context* immediate = device->GetHostContext();
        EXPECT_TRUE(immediate->GetMultithreadProtected());
    }
    {
        DeviceCreationRig rig;
        rig.params.displaySettings.contextDesc.immediateMode = true;
        CGraphicsDevice* device = rig.Make();
        EXPECT_FALSE(device->Create(Desc(1280, 720), nullptr));
        EXPECT_EQ(device->GetGameImage(), nullptr);
        EXPECT_TRUE(rig.errors.codes.empty());  // no call failed: nothing to report
        EXPECT_EQ(rig.hostDevice, nullptr);  // refused before any device was made
    }
}

// Every call creation makes, failed in turn (but those whose failure has a
// fallback): Create answers false, leaves no game image, recovers on the next
// Create, and shutdown releases everything.
TEST(DeviceCreation, FailureAtEveryStepFailsCleanlyAndRecovers)
{
    // Calls whose failure creation survives by design.
    const std::set<Call> tolerated = {Call::GetCompositionTiming, Call::MakeWindowAssociation, Call::SetDebugName,
                                      Call::FindClosestMatchingMode, Call::SetMultithreadProtected,
                                      Call::QueryAnnotations, Call::CheckMultisampleQualityLevels};
    // Record what one successful creation calls.
    std::vector<host::gpu::CallRecord> deviceCalls;
    std::vector<host::gpu::CallRecord> systemCalls;
    {
        DeviceCreationRig rig;
        CGraphicsDevice* device = rig.Make();
        host::gpu::SystemLog().Clear();
        ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
        deviceCalls = rig.hostDevice->Log().Entries();
        systemCalls = host::gpu::SystemLog().Entries();
    }
    ASSERT_FALSE(deviceCalls.empty());
    ASSERT_FALSE(systemCalls.empty());

    struct Step {
        Call call;
        uint32_t skip;
        bool system;
    };
    std::vector<Step> steps;
    for (bool system : {true, false}) {
        std::map<Call, uint32_t> seen;
        for (const host::gpu::CallRecord& record : system ? systemCalls : deviceCalls) {
            if (tolerated.count(record.call) == 0)
                steps.push_back({record.call, seen[record.call]++, system});
        }
    }
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(host::gpu::CallName(step.call)) + " #" + std::to_string(step.skip) +
                     (step.system ? " (system)" : ""));
        DeviceCreationRig rig;
        if (step.system)
            host::gpu::SystemFailures().Inject(step.call, host::gpu::kErrorOutOfMemory, step.skip);
        else
            rig.planned.push_back({step.call, step.skip});
        CGraphicsDevice* device = rig.Make();
        EXPECT_FALSE(device->Create(Desc(1280, 720), nullptr));
        EXPECT_EQ(device->GetGameImage(), nullptr);
        ASSERT_FALSE(rig.errors.codes.empty());
        EXPECT_EQ(rig.errors.codes.back(), host::gpu::kErrorOutOfMemory);
        host::gpu::SystemFailures().Clear();
        rig.planned.clear();
        if (rig.hostDevice != nullptr)
            rig.hostDevice->Failures().Clear();
        EXPECT_TRUE(device->Create(Desc(1280, 720), nullptr));
        EXPECT_NE(device->GetGameImage(), nullptr);
    }
}

TEST(DeviceCreation, ChangingTheWindowedFlagSwitchesFullScreenOnce)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    host::gpu::CallLog& log = rig.hostDevice->Log();
    const uint64_t before = log.Count(Call::SetFullscreenState);
    EXPECT_FALSE(device->IsFullscreen());

    S_DISPLAY_SETTINGS settings = rig.params.displaySettings;
    settings.windowed = false;
    ASSERT_TRUE(device->Create(Desc(1280, 720), &settings));
    ASSERT_TRUE(device->Create(Desc(1280, 720), &settings));
    EXPECT_EQ(log.Count(Call::SetFullscreenState), before + 1);
    bool fullscreen = false;
    device->GetSwapChain()->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(device->IsFullscreen());

    settings.windowed = true;
    ASSERT_TRUE(device->Create(Desc(1280, 720), &settings));
    EXPECT_EQ(log.Count(Call::SetFullscreenState), before + 2);
    device->GetSwapChain()->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_FALSE(fullscreen);
    EXPECT_FALSE(device->IsFullscreen());
}

TEST(DeviceCreation, ExplicitModeResizesTheTargetOnlyWhenTheRateChanges)
{
    DeviceCreationRig rig;
    rig.params.displaySettings.modeFlags = 1;
    rig.params.displaySettings.displayMode = {1280, 720, 60, 1, 0, 1, 0};
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    host::gpu::CallLog& log = rig.hostDevice->Log();

    S_DISPLAY_SETTINGS settings = rig.params.displaySettings;
    ASSERT_TRUE(device->Create(Desc(1280, 720), &settings));
    EXPECT_EQ(log.Count(Call::ResizeTarget), 0u);

    settings.displayMode.refreshNumerator = 50;
    ASSERT_TRUE(device->Create(Desc(1280, 720), &settings));
    EXPECT_EQ(log.Count(Call::ResizeTarget), 1u);
    host::gpu::DisplayMode mode;
    ASSERT_TRUE(device->GetSwapChain()->GetTargetMode(&mode));
    EXPECT_EQ(mode.refreshRate.numerator, 50u);
    EXPECT_EQ(mode.width, 1280u);
}

// A back-buffer resize that fails leaves no game image behind: nothing can
// begin a scene on a stale or null target.
TEST(DeviceCreation, FailedResizeLeavesNoGameImage)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    ASSERT_NE(device->GetGameImage(), nullptr);
    rig.hostDevice->Failures().Inject(Call::ResizeBuffers);
    S_DISPLAY_SETTINGS settings = rig.params.displaySettings;
    settings.width = 1920;
    settings.height = 1080;
    EXPECT_FALSE(device->Create(Desc(1280, 720), &settings));
    EXPECT_EQ(device->GetGameImage(), nullptr);
    EXPECT_EQ(device->GetBackBufferTarget(), nullptr);
    ASSERT_EQ(rig.errors.codes.size(), 1u);
    EXPECT_EQ(rig.errors.codes[0], host::gpu::kErrorOutOfMemory);
    // The applied settings keep those of the last successful Create.
    EXPECT_EQ(device->GetCreationParams().displaySettings.width, 0);
}

TEST(DeviceCreation, ReCreationGrowsTheConstantShadowsBack)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    ASSERT_TRUE(device->GrowConstantBufferSlot(4, 3, 2048));
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    EXPECT_EQ(device->GetConstantBufferSize(4, 3), 2048u);
    EXPECT_EQ(device->GetConstantShadowSize(4, 3), 2048u);
}

// Descriptions and settings no frame can be made of are refused, leaving no
// game image (and no ring of zero query slots to divide by).
TEST(DeviceCreation, RefusesShapesNoFrameCanHave)
{
    struct Case {
        const char* name;
        int32_t width, height, multisampleIndex;
        uint32_t framesInFlight;
    };
    const Case cases[] = {
        {"no width", 0, 720, 0, 4},
        {"negative height", 1280, -1, 0, 4},
        {"multisample index past 4 samples", 1280, 720, 3, 4},
        {"no frames in flight", 1280, 720, 0, 0},
        {"more frames in flight than query sets", 1280, 720, 0, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceCreationRig rig;
        CGraphicsDevice* device = rig.Make();
        S_DISPLAY_SETTINGS settings = rig.params.displaySettings;
        settings.framesInFlight = c.framesInFlight;
        S_DISPLAY_DESC desc = Desc(c.width, c.height);
        desc.multisampleIndex = c.multisampleIndex;
        EXPECT_FALSE(device->Create(desc, &settings));
        EXPECT_EQ(device->GetGameImage(), nullptr);
        device->BeginGpuFrameTiming();
        device->ReadGpuTimings();
        EXPECT_TRUE(device->Create(Desc(1280, 720), nullptr));
    }
}

// A host that brings its own device and no swap chain: Create makes no
// device, no swap chain and no targets of its own, but the queries and the 2D
// objects; present then has nothing to show.
TEST(DeviceCreation, HostDeviceWithoutSwapChainGetsNoTargets)
{
    devicetest::DeviceRig rig;
    CGraphicsDevice* device = rig.device;
    const uint64_t devices = host::gpu::SystemLog().Count(Call::CreateDevice);
    ASSERT_TRUE(device->Create(Desc(1280, 720), nullptr));
    EXPECT_EQ(host::gpu::SystemLog().Count(Call::CreateDevice), devices);
    EXPECT_EQ(device->GetSwapChain(), nullptr);
    EXPECT_EQ(device->GetGameImage(), nullptr);
    EXPECT_EQ(device->GetHostDevice(), rig.hostDevice.Get());
    EXPECT_NE(device->Get2DVertexShader(), nullptr);
    device->Present(nullptr);
    EXPECT_EQ(device->GetFrameCount(), 1u);
    EXPECT_TRUE(rig.errors.codes.empty());
}

}  // namespace
