#include "qmgl/device/context/state_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../device_test_rig.h"
#include "host/gpu/resource/state_object.h"
#include "qmgl/device/context/graphics_context.h"

namespace {

using namespace host::gpu;
using qmgl::CStateCache;

// A counted object that tells when its last reference went.
class Probe final : public Object {
public:
    explicit Probe(int* released) : m_released(released) {}
    ~Probe() override { ++*m_released; }

private:
    int* m_released;
};

TEST(StateCache, KeysAreFoundWhateverTheInsertionOrder)
{
    testsupport::RecordingAllocator allocator;
    CStateCache cache;
    ASSERT_TRUE(cache.Initialize(&allocator, 64, false));
    int released = 0;
    std::vector<Probe*> probes;
    // Keys in a scrambled order, including the top bit (compared unsigned).
    for (uint64_t n = 0; n < 64; ++n) {
        const uint64_t key = (n * 0x9E3779B97F4A7C15ull) | (n & 1 ? 1ull << 63 : 0);
        probes.push_back(new Probe(&released));
        ASSERT_TRUE(cache.Insert(key, nullptr, probes.back())) << n;
    }
    EXPECT_TRUE(cache.IsFull());
    for (uint64_t n = 0; n < 64; ++n) {
        const uint64_t key = (n * 0x9E3779B97F4A7C15ull) | (n & 1 ? 1ull << 63 : 0);
        EXPECT_EQ(cache.Find(key, nullptr), probes[n]) << n;
    }
    EXPECT_EQ(cache.Find(12345, nullptr), nullptr);
    // A key already present is refused and stays the caller's.
    Probe duplicate(&released);
    EXPECT_FALSE(cache.Insert(0, nullptr, &duplicate));
    cache.Finalize();
    EXPECT_EQ(released, 64);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(StateCache, BlendExtensionWordsCountOnlyWithThePerTargetBit)
{
    testsupport::RecordingAllocator allocator;
    CStateCache cache;
    ASSERT_TRUE(cache.Initialize(&allocator, 8, true));
    int released = 0;
    uint32_t first[7] = {1, 2, 3, 4, 5, 6, 7};
    uint32_t second[7] = {1, 2, 3, 4, 5, 6, 0x80000000u};  // negative as a signed word
    const uint64_t shared = 0x1234;
    const uint64_t perTarget = shared | qmgl::blend_key::kPerTarget;

    ASSERT_TRUE(cache.Insert(shared, first, new Probe(&released)));
    EXPECT_NE(cache.Find(shared, second), nullptr);  // bit 62 clear: words do not matter
    Probe* refused = new Probe(&released);
    EXPECT_FALSE(cache.Insert(shared, second, refused));
    refused->Release();  // a refused object stays the caller's
    EXPECT_EQ(released, 1);
    released = 0;
    ASSERT_TRUE(cache.Insert(perTarget, first, new Probe(&released)));
    EXPECT_EQ(cache.Find(perTarget, second), nullptr);
    ASSERT_TRUE(cache.Insert(perTarget, second, new Probe(&released)));
    EXPECT_EQ(cache.GetCount(), 3);
    // The entries keep copies: changing the caller's words changes nothing.
    Object* found = cache.Find(perTarget, first);
    first[0] = 99;
    const uint32_t original[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(cache.Find(perTarget, original), found);
    cache.Flush();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.GetExtensionCount(), 0);
    EXPECT_EQ(released, 3);
}

TEST(StateCache, OneObjectPerDistinctKeyAndFlushAtTheLimit)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    qmgl::CGraphicsDevice& context = *rig.device;
    const uint64_t before = rig.DeviceCalls(Call::CreateSamplerState);

    SamplerState* a = context.GetSamplerState(0x1415);
    SamplerState* b = context.GetSamplerState(0x1415);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateSamplerState), before + 1);
    EXPECT_EQ(a->GetDesc().filter, kFilterMinMagLinearMipPoint);

    // Fill to the limit of 100 entries; the 101st distinct key empties the cache first.
    for (uint64_t key = 1; key < 100; ++key)
        ASSERT_NE(context.GetSamplerState(0x1415 | key << 32), nullptr);
    EXPECT_EQ(context.GetSamplerCache().GetCount(), 100);
    EXPECT_EQ(context.GetSamplerState(0x1415 | 1ull << 32), context.GetSamplerState(0x1415 | 1ull << 32));
    EXPECT_EQ(context.GetSamplerCache().GetCount(), 100);
    ASSERT_NE(context.GetSamplerState(0x0005), nullptr);
    EXPECT_EQ(context.GetSamplerCache().GetCount(), 1);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateSamplerState), before + 101);

    // The other three kinds.
    RasterizerState* raster = context.GetRasterizerState(qmgl::kDefaultRasterizerKey);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->GetDesc().cullMode, CullMode::Back);
    EXPECT_EQ(context.GetRasterizerState(qmgl::kDefaultRasterizerKey), raster);
    const uint32_t words[7] = {};
    BlendState* blend = context.GetBlendState(0xFFFFFFFF, words);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(context.GetBlendState(0xFFFFFFFF, words), blend);
    DepthStencilState* depth = context.GetDepthStencilState(qmgl::kDefaultDepthStencilKey);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(context.GetDepthStencilState(qmgl::kDefaultDepthStencilKey), depth);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateRasterizerState), 1u);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateBlendState), 1u);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateDepthStencilState), 1u);
}

TEST(StateCache, FailedCreationLeavesTheCacheAlone)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    rig.hostDevice->Failures().Inject(Call::CreateRasterizerState, kErrorTooManyUniqueStateObjects);
    EXPECT_EQ(rig.device->GetRasterizerState(qmgl::kDefaultRasterizerKey), nullptr);
    EXPECT_EQ(rig.device->GetRasterizerCache().GetCount(), 0);
    ASSERT_EQ(rig.errors.codes.size(), 1u);
    EXPECT_EQ(rig.errors.codes[0], kErrorTooManyUniqueStateObjects);
    EXPECT_NE(rig.device->GetRasterizerState(qmgl::kDefaultRasterizerKey), nullptr);
}

TEST(StateCache, LimitOfOneStillCaches)
{
    qmgl::S_CONTEXT_STATE_DESC desc;
    desc.samplerLimit = 0;  // taken as 1
    devicetest::DeviceRig rig(desc);
    ASSERT_NE(rig.device, nullptr);
    EXPECT_EQ(rig.device->GetSamplerCache().GetLimit(), 1);
    SamplerState* first = rig.device->GetSamplerState(1);
    EXPECT_EQ(rig.device->GetSamplerState(1), first);
    EXPECT_NE(rig.device->GetSamplerState(2), nullptr);
    EXPECT_EQ(rig.device->GetSamplerCache().GetCount(), 1);
}

TEST(SamplerBatch, NestedBatchesBindOnceAtTheOutermostEnd)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    qmgl::CGraphicsDevice& context = *rig.device;
    const uint32_t pixel = qmgl::kStagePixel;
    const uint64_t start = rig.Calls(Call::SetSamplers);

    context.BeginSamplerBatch(pixel);
    context.BeginSamplerBatch(pixel);
    context.SetSamplerKey(pixel, 3, 0x1415);
    context.SetSamplerKey(pixel, 3, 0x0415);  // the same slot twice
    context.SetSamplerKey(pixel, 5, 0x1415);
    context.EndSamplerBatch(pixel);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), start);
    context.EndSamplerBatch(pixel);
    ASSERT_EQ(rig.Calls(Call::SetSamplers), start + 2);
    const auto bound = rig.Log().Entries(Call::SetSamplers);
    EXPECT_EQ(bound[bound.size() - 2].args[0], 3u);
    EXPECT_EQ(bound[bound.size() - 1].args[0], 5u);
    EXPECT_EQ(context.GetSamplerKey(pixel, 3), 0x0415u);

    // Outside a batch a change binds at once; the same key binds nothing.
    context.SetSamplerKey(pixel, 3, 0x0415);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), start + 2);
    context.SetSamplerKey(pixel, 3, 0x1415);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), start + 3);
    // An unmatched end changes nothing.
    context.EndSamplerBatch(pixel);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), start + 3);
}

TEST(SamplerBatch, OverridesTouchOnlyUsedSlotsThatChange)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    qmgl::CGraphicsDevice& context = *rig.device;
    const uint32_t vertex = qmgl::kStageVertex;
    const uint64_t start = rig.Calls(Call::SetSamplers);
    // Every slot unused: nothing changes, nothing is bound.
    context.SetStageSamplerAnisotropy(vertex, 4);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), start);

    context.SetSamplerKey(vertex, 0, 0x1415);
    context.SetSamplerKey(vertex, 1, 0x1415 | 4ull << 16);
    const uint64_t afterSetup = rig.Calls(Call::SetSamplers);
    context.SetStageSamplerAnisotropy(vertex, 4);  // slot 1 already holds it
    EXPECT_EQ(rig.Calls(Call::SetSamplers), afterSetup + 1);
    EXPECT_EQ(context.GetSamplerKey(vertex, 0) >> 16 & 7, 4u);
    EXPECT_EQ(context.GetSamplerKey(vertex, 2), qmgl::kUnusedSamplerKey);

    context.SetStageSamplerLodBias(vertex, 0.0f);  // equal on both slots
    EXPECT_EQ(rig.Calls(Call::SetSamplers), afterSetup + 1);
    const float nan = __builtin_nanf("");
    context.SetStageSamplerLodBias(vertex, nan);
    EXPECT_EQ(rig.Calls(Call::SetSamplers), afterSetup + 3);
    context.SetStageSamplerLodBias(vertex, nan);  // NaN never equals: bound again
    EXPECT_EQ(rig.Calls(Call::SetSamplers), afterSetup + 5);

    context.SetStageSamplerAddress(vertex, 1, 1, 1);
    EXPECT_EQ(context.GetSamplerKey(vertex, 0) & 0x3F, 0x15u);
    context.SetStageSamplerFilter(vertex, 0, 0, 0);
    EXPECT_EQ(context.GetSamplerKey(vertex, 1) >> 10 & 0x3F, 0u);
    context.SetStageSamplerMinLod(vertex, 7);
    EXPECT_EQ(context.GetSamplerKey(vertex, 1) >> 6 & 0xF, 7u);
}

}  // namespace
