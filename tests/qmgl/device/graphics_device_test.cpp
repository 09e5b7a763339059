#include "qmgl/device/graphics_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "device_test_rig.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/texture/render_target.h"

namespace {

using namespace host::gpu;
using qmgl::CGraphicsDevice;
using qmgl::CSafeResource;

// Answers "not thread-safe" and counts what it is asked for.
class UnsafeAllocator final : public qmgl::IMemoryAllocator {
public:
    int64_t GetMaxFreeBlockSize() override { return 0; }
    int64_t GetUsedSizeOfCategory(uint16_t) override { return 0; }
    int64_t GetUsedSize() override { return 0; }
    int64_t GetTotalSize() override { return 0; }
    void* Allocate(uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return Count(); }
    void* AllocateAligned(uint64_t, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return Count(); }
    void* Reallocate(void*, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return Count(); }
    void* ReallocateAligned(void*, uint64_t, uint64_t, const qmgl::S_ALLOCATION_TAG*) override { return Count(); }
    void Free(void*) override {}
    int32_t GetAllocationCount() override { return 0; }
    int64_t GetPeakUsedSize() override { return 0; }
    int64_t ResetPeakUsedSize() override { return 0; }
    int64_t GetAllocationSize(void*) override { return 0; }
    bool IsThreadSafe() override { return false; }
    const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void*) override { return nullptr; }
    int requests = 0;

private:
    void* Count()
    {
        ++requests;
        return nullptr;
    }
};

TEST(GraphicsDevice, GetOrCreateSharesOneDevice)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    EXPECT_EQ(CGraphicsDevice::GetProcessDevice(), rig.device);
    EXPECT_EQ(rig.device->GetReferenceCount(), 1);
    EXPECT_EQ(rig.device->GetDisplayDesc().width, 640);
    EXPECT_EQ(rig.device->GetDisplayDesc().depthFormat, 5);
    EXPECT_EQ(rig.device->GetGamma(), 1.0f);

    CGraphicsDevice* again = CGraphicsDevice::GetOrCreate(nullptr, nullptr);
    EXPECT_EQ(again, rig.device);
    EXPECT_EQ(rig.device->GetReferenceCount(), 2);

    qmgl::S_GRAPHICS_DEVICE_PARAM named;
    named.deviceToAdopt = rig.device;
    EXPECT_EQ(CGraphicsDevice::GetOrCreate(&named, nullptr), rig.device);
    EXPECT_EQ(rig.device->GetReferenceCount(), 3);
    CSafeResource::Release(again);
    CSafeResource::Release(again);
}

TEST(GraphicsDevice, UnsafeAllocatorBuildsNothing)
{
    testsupport::EngineContextScope engine;
    UnsafeAllocator allocator;
    EXPECT_EQ(CGraphicsDevice::GetOrCreate(nullptr, &allocator), nullptr);
    EXPECT_EQ(allocator.requests, 0);
    EXPECT_EQ(CGraphicsDevice::GetProcessDevice(), nullptr);
}

TEST(GraphicsDevice, FailedInitialisationLeavesNoDevice)
{
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    // Allocation 0 is the device block, then the four caches' arrays (the
    // blend cache has two).
    for (int32_t failing = 0; failing < 6; ++failing) {
        allocator.FailAfter(failing, 1);
        EXPECT_EQ(CGraphicsDevice::GetOrCreate(nullptr, &allocator), nullptr) << failing;
        EXPECT_EQ(CGraphicsDevice::GetProcessDevice(), nullptr) << failing;
        EXPECT_EQ(allocator.LiveCount(), 0) << failing;
    }
    // The next attempt builds a whole device.
    CGraphicsDevice* device = CGraphicsDevice::GetOrCreate(nullptr, &allocator);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(CGraphicsDevice::GetProcessDevice(), device);
    CSafeResource::Release(device);
    EXPECT_EQ(CGraphicsDevice::GetProcessDevice(), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(GraphicsDevice, TargetStackDepthIsChecked)
{
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    for (int32_t depth : {-1, qmgl::kMaxTargetStackDepth + 1}) {
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.contextStateDesc.targetStackDepth = depth;
        EXPECT_EQ(CGraphicsDevice::GetOrCreate(&params, &allocator), nullptr) << depth;
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(GraphicsDevice, AdoptedFormatsFollowTheTable)
{
    struct Case {
        Format view;
        bool depth;
        int32_t engineFormat;
        bool srgb;
    } cases[] = {
        {Format::R8G8B8A8UnormSrgb, false, 0, true},  {Format::B8G8R8A8Unorm, false, 1, false},
        {Format::B8G8R8A8UnormSrgb, false, 1, true},  {Format::R8G8B8A8Unorm, false, 0, false},
        {Format::R16G16B16A16Float, false, 0, false}, {Format::D32FloatS8X24Uint, true, 108, false},
        {Format::D32Float, true, 78, false},          {Format::D24UnormS8Uint, true, 5, false},
        {Format::D16Unorm, true, 20, false},          {Format::R32Typeless, true, 78, false},
    };
    for (const Case& c : cases) {
        const qmgl::S_ADOPTED_FORMAT adopted = c.depth ? qmgl::AdoptedDepthFormat(c.view) : qmgl::AdoptedColorFormat(c.view);
        EXPECT_EQ(adopted.engineFormat, c.engineFormat) << static_cast<uint32_t>(c.view);
        EXPECT_EQ(adopted.srgb, c.srgb) << static_cast<uint32_t>(c.view);
    }
}

struct BoundTarget {
    Ref<Texture2D> texture;
    Ref<RenderTargetView> color;
    Ref<DepthStencilView> depth;
};

BoundTarget MakeTarget(Device& device, Format format, bool depth, uint32_t width, uint32_t height)
{
    BoundTarget target;
    Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.bindFlags = depth ? kBindDepthStencil : kBindRenderTarget;
    EXPECT_EQ(device.CreateTexture2D(desc, nullptr, target.texture.Put()), kOk);
    if (depth)
        EXPECT_EQ(device.CreateDepthStencilView(target.texture.Get(), nullptr, target.depth.Put()), kOk);
    else
        EXPECT_EQ(device.CreateRenderTargetView(target.texture.Get(), nullptr, target.color.Put()), kOk);
    return target;
}

TEST(GraphicsDevice, AdoptsTheTargetsAHostBound)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    // Nothing bound: nothing to draw into.
    EXPECT_FALSE(rig.device->AdoptBoundTargets());

    // Only a depth view: only the depth target, and that is enough.
    BoundTarget depth = MakeTarget(*rig.hostDevice, Format::D16Unorm, true, 320, 200);
    rig.hostContext->SetRenderTargets(0, nullptr, depth.depth.Get());
    EXPECT_TRUE(rig.device->AdoptBoundTargets());
    EXPECT_EQ(rig.device->GetAdoptedColorTarget(), nullptr);
    ASSERT_NE(rig.device->GetAdoptedDepthTarget(), nullptr);
    EXPECT_EQ(rig.device->GetAdoptedDepthTarget()->GetEngineFormat(), 20);
    EXPECT_EQ(rig.device->GetAdoptedDepthTarget()->GetWidth(), 320);
    EXPECT_EQ(rig.device->GetAdoptedDepthTarget()->GetHeight(), 200);

    // A colour view joins; the depth target stays the same object.
    qmgl::CRenderTarget* firstDepth = rig.device->GetAdoptedDepthTarget();
    BoundTarget color = MakeTarget(*rig.hostDevice, Format::B8G8R8A8UnormSrgb, false, 320, 200);
    RenderTargetView* views[1] = {color.color.Get()};
    rig.hostContext->SetRenderTargets(1, views, depth.depth.Get());
    EXPECT_TRUE(rig.device->AdoptBoundTargets());
    ASSERT_NE(rig.device->GetAdoptedColorTarget(), nullptr);
    EXPECT_EQ(rig.device->GetAdoptedColorTarget()->GetEngineFormat(), 1);
    EXPECT_TRUE(rig.device->GetAdoptedColorTarget()->IsSrgb());
    EXPECT_EQ(rig.device->GetAdoptedDepthTarget(), firstDepth);

    // Another colour view replaces the stale wrapper.
    BoundTarget other = MakeTarget(*rig.hostDevice, Format::R8G8B8A8Unorm, false, 64, 32);
    BoundTarget otherDepth = MakeTarget(*rig.hostDevice, Format::D24UnormS8Uint, true, 64, 32);
    views[0] = other.color.Get();
    rig.hostContext->SetRenderTargets(1, views, otherDepth.depth.Get());
    EXPECT_TRUE(rig.device->AdoptBoundTargets());
    EXPECT_EQ(rig.device->GetAdoptedColorTarget()->GetTargetView(), other.color.Get());
    EXPECT_EQ(rig.device->GetAdoptedColorTarget()->GetEngineFormat(), 0);
    EXPECT_FALSE(rig.device->GetAdoptedColorTarget()->IsSrgb());
    EXPECT_EQ(rig.device->GetAdoptedColorTarget()->GetDefaultViewport().width, 64);
    EXPECT_EQ(rig.device->GetAdoptedDepthTarget()->GetEngineFormat(), 5);
    rig.hostContext->ClearState();
}

TEST(GraphicsDevice, WithoutAHostDeviceThereIsNothingToAdopt)
{
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    CGraphicsDevice* device = CGraphicsDevice::GetOrCreate(nullptr, &allocator);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->AdoptBoundTargets());
    EXPECT_FALSE(device->UseHostDevice());
    CSafeResource::Release(device);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace

namespace {

TEST(GraphicsDevice, ConcurrentFirstCallsBuildOneDevice)
{
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator allocator;
    constexpr int kThreads = 8;
    std::vector<CGraphicsDevice*> results(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index)
        threads.emplace_back([&, index] { results[index] = CGraphicsDevice::GetOrCreate(nullptr, &allocator); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(results[0], nullptr);
    for (CGraphicsDevice* result : results)
        EXPECT_EQ(result, results[0]);
    EXPECT_EQ(results[0]->GetReferenceCount(), kThreads);
    for (CGraphicsDevice* result : results)
        CSafeResource::Release(result);
    EXPECT_EQ(CGraphicsDevice::GetProcessDevice(), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace

namespace {

TEST(GraphicsDevice, ContextsFollowConstantBufferGrowth)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    qmgl::CGraphicsContext* listed = rig.device->CreateContext(false);
    qmgl::CGraphicsContext* unlisted = rig.device->CreateContext(true);
    ASSERT_TRUE(listed != nullptr && unlisted != nullptr);
    EXPECT_FALSE(listed->IsImmediate());
    EXPECT_TRUE(rig.device->IsImmediate());
    EXPECT_EQ(rig.device->GetNextContext(), listed);
    EXPECT_EQ(listed->GetNextContext(), nullptr);

    // Growing a slot grows every listed context's shadow, keeping its bytes.
    ASSERT_TRUE(rig.device->GrowConstantBufferSlot(qmgl::kStageGeometry, 3, 1024));
    EXPECT_EQ(listed->GetConstantShadowSize(qmgl::kStageGeometry, 3), 1024u);
    EXPECT_EQ(rig.device->GetConstantShadowSize(qmgl::kStageGeometry, 3), 1024u);
    EXPECT_EQ(unlisted->GetConstantShadowSize(qmgl::kStageGeometry, 3), 0u);
    const float value[4] = {1, 2, 3, 4};
    listed->WriteConstants(qmgl::kStageGeometry, qmgl::PackConstantHandle(3, 32, 1), 0, 1, value);
    ASSERT_TRUE(rig.device->GrowConstantBufferSlot(qmgl::kStageGeometry, 3, 2048));
    EXPECT_EQ(std::memcmp(listed->GetConstantShadow(qmgl::kStageGeometry, 3) + 32, value, sizeof(value)), 0);
    EXPECT_TRUE(rig.device->GrowConstantBufferSlot(qmgl::kStageGeometry, 3, 512));  // never shrinks
    EXPECT_EQ(rig.device->GetConstantBufferSize(qmgl::kStageGeometry, 3), 2048u);
    EXPECT_FALSE(rig.device->GrowConstantBufferSlot(qmgl::kShaderStages, 0, 16));
    EXPECT_FALSE(rig.device->GrowConstantBufferSlot(0, qmgl::kConstantBufferSlots, 16));

    // A context made later starts with shadows of the configured sizes.
    qmgl::CGraphicsContext* later = rig.device->CreateContext(false);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetConstantShadowSize(qmgl::kStageGeometry, 3), 2048u);
    EXPECT_EQ(listed->GetNextContext(), later);

    // The last release unlinks a context.
    CSafeResource::Release(listed);
    EXPECT_EQ(rig.device->GetNextContext(), later);
    CSafeResource::Release(later);
    CSafeResource::Release(unlisted);
    EXPECT_EQ(rig.device->GetNextContext(), nullptr);

    rig.hostDevice->Failures().Inject(Call::CreateDeferredContext);
    EXPECT_EQ(rig.device->CreateContext(false), nullptr);
    EXPECT_EQ(rig.errors.codes.size(), 1u);
}

}  // namespace

namespace {

TEST(GraphicsDevice, DefaultTextureHookCreatesThroughTheDevice)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    qmgl::S_DEVICE_HOOKS& hooks = rig.device->Hooks();
    ASSERT_NE(hooks.textureCreation, nullptr);
    qmgl::S_TEXTURE_CREATION_RECORD record{};
    record.device = rig.device->GetHostDevice();
    record.desc.width = 16;
    record.desc.height = 8;
    record.desc.format = Format::R8G8B8A8Unorm;
    record.desc.bindFlags = kBindShaderResource;
    Texture2D* texture = nullptr;
    EXPECT_EQ(hooks.textureCreation(&texture, &record, hooks.textureCreationUser), kOk);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Shape().width, 16u);
    texture->Release();
    rig.hostDevice->Failures().Inject(Call::CreateTexture2D, kErrorOutOfMemory);
    EXPECT_EQ(hooks.textureCreation(&texture, &record, nullptr), kErrorOutOfMemory);
    EXPECT_EQ(hooks.textureCreation(&texture, nullptr, nullptr), kErrorInvalidArg);
}

}  // namespace

namespace {

// Names R8G8B8A8 for even engine formats and a format no target supports for odd ones.
int32_t AlternatingFormats(qmgl::S_TEXTURE_FORMATS* out, int32_t engineFormat, void* user)
{
    ++*static_cast<int*>(user);
    out->linearTarget = engineFormat % 2 == 0 ? Format::R8G8B8A8Unorm : Format::Bc1Unorm;
    return 0;
}

TEST(GraphicsDevice, MultisampleQualityOverAllEngineFormats)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    int calls = 0;
    rig.device->Hooks().format = AlternatingFormats;
    rig.device->Hooks().formatUser = &calls;
    rig.device->ComputeMultisampleQuality();
    EXPECT_EQ(calls, 3 * qmgl::kEngineFormatCount);
    // The renderable format has one level (quality 0) for each count; the
    // compressed one has none and lowers nothing.
    for (uint32_t index = 0; index < 3; ++index)
        EXPECT_EQ(rig.device->GetMultisampleQuality(index), 0u) << index;

    // Only formats without levels: every count keeps the largest value.
    rig.device->Hooks().format = [](qmgl::S_TEXTURE_FORMATS* out, int32_t, void*) {
        out->linearTarget = Format::Bc1Unorm;
        return 0;
    };
    rig.device->ComputeMultisampleQuality();
    EXPECT_EQ(rig.device->GetMultisampleQuality(2), UINT32_MAX);
    // A failing query is skipped.
    rig.device->Hooks().format = AlternatingFormats;
    rig.hostDevice->Failures().Inject(Call::CheckMultisampleQualityLevels, kErrorInvalidArg, 0, FailureInjector::kForever);
    rig.device->ComputeMultisampleQuality();
    EXPECT_EQ(rig.device->GetMultisampleQuality(0), UINT32_MAX);
}

}  // namespace
