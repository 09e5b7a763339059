#include "qmgl/model/draw/instance_stream_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gpu/call.h"
#include "host/gpu/failure_injector.h"
#include "host/gpu/result.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"

namespace instancestreamtest {

using qmgl::CInstanceStreamSet;
using qmgl::S_INSTANCE_BATCH;

struct StreamRig {
    devicetest::DeviceRig device;
    int layoutData = 0;
    qmgl::S_INSTANCE_STREAM_LAYOUT layout;
    int writer = 0;

    StreamRig()
    {
        layout.data = &layoutData;
        layout.stride = 64;
        layout.streamCount = 2;
        layout.elementCounts[0] = 8;
        layout.elementCounts[1] = 4;
        layout.streamBytes[0] = 5;
    }
    CInstanceStreamSet* Make(uint8_t extraFrames)
    {
        CInstanceStreamSet* set = CInstanceStreamSet::CreateLike(layout, 1, extraFrames, &device.allocator, 0);
        EXPECT_NE(set, nullptr);
        return set;
    }
};

S_INSTANCE_BATCH Node()
{
    S_INSTANCE_BATCH node;
    std::memset(&node, 0, sizeof(node));
    return node;
}

Math::Matrix44 Numbered()
{
    Math::Matrix44 m;
    float* f = &m.r[0].x;
    for (int i = 0; i < 16; ++i)
        f[i] = static_cast<float>(i + 1);
    return m;
}

TEST(InstanceStreamSet, NodesGetContiguousRangesAndOverflowIsReported)
{
    StreamRig rig;
    CInstanceStreamSet* set = rig.Make(0);
    int keyA = 0, keyB = 0, keyC = 0;
    EXPECT_EQ(set->FindBatch(&keyA), nullptr);
    S_INSTANCE_BATCH a = Node(), b = Node(), c = Node();
    set->RegisterBatch(&keyA, &a);
    set->RegisterBatch(&keyB, &b);
    EXPECT_EQ(a.offsets[0], qmgl::kBatchOffsetsPending);
    EXPECT_EQ(set->FindBatch(&keyA), &a);
    a.counters[0] = 3;
    b.counters[0] = 2;
    b.counters[5] = 1;
    EXPECT_TRUE(qmgl::ComputeBatchOffsets(&a));
    EXPECT_TRUE(qmgl::ComputeBatchOffsets(&b));
    EXPECT_EQ(a.offsets[0], 0u);
    EXPECT_EQ(a.offsets[15], 3u);
    EXPECT_EQ(b.offsets[0], 3u);
    EXPECT_EQ(b.offsets[6], 6u);
    EXPECT_EQ(set->GetInstanceTotal(), 6u);
    // The stream holds 8 instances: a third node of 3 passes it.
    set->RegisterBatch(&keyC, &c);
    c.counters[2] = 3;
    EXPECT_FALSE(qmgl::ComputeBatchOffsets(&c));
    EXPECT_EQ(c.offsets[3], 9u);
    EXPECT_EQ(set->UnregisterBatch(&keyB), &b);
    EXPECT_EQ(b.set, nullptr);
    EXPECT_EQ(set->FindBatch(&keyB), nullptr);
    EXPECT_EQ(set->FindBatch(&keyA), &a);
    set->ReleaseReference();

    // Past 65,535 instances offsets keep counting instead of wrapping.
    rig.layout.elementCounts[0] = 0xFFFF;
    CInstanceStreamSet* big = CInstanceStreamSet::CreateEmptyLike(rig.layout, 0, &rig.device.allocator);
    ASSERT_NE(big, nullptr);
    S_INSTANCE_BATCH first = Node(), second = Node();
    big->RegisterBatch(&keyA, &first);
    big->RegisterBatch(&keyB, &second);
    first.counters[0] = 0xFFFF;
    second.counters[0] = 2;
    qmgl::ComputeBatchOffsets(&first);
    EXPECT_FALSE(qmgl::ComputeBatchOffsets(&second));
    EXPECT_EQ(second.offsets[0], 0xFFFFu);
    EXPECT_EQ(second.offsets[1], 0x10001u);
    big->ReleaseReference();
}

TEST(InstanceStreamSet, FramesShareBuffersWithoutExtraFrames)
{
    StreamRig rig;
    CInstanceStreamSet* shared = rig.Make(0);
    for (uint32_t s = 0; s < 2; ++s) {
        EXPECT_EQ(shared->GetBuffer(0, s), shared->GetBuffer(1, s));
        EXPECT_EQ(shared->GetBuffer(0, s), shared->GetBuffer(2, s));
        EXPECT_EQ(shared->GetBuffer(0, s)->GetReferenceCount(), 3);
    }
    EXPECT_EQ(shared->GetBuffer(0, 0)->GetSize(), 64u * 8);
    EXPECT_EQ(shared->GetBuffer(0, 2), nullptr);
    CInstanceStreamSet* separate = rig.Make(2);
    EXPECT_NE(separate->GetBuffer(0, 0), separate->GetBuffer(1, 0));
    EXPECT_NE(separate->GetBuffer(1, 0), separate->GetBuffer(2, 0));
    EXPECT_EQ(separate->GetBuffer(2, 1)->GetReferenceCount(), 1);
    CInstanceStreamSet* one = rig.Make(1);
    EXPECT_NE(one->GetBuffer(0, 0), one->GetBuffer(1, 0));
    EXPECT_EQ(one->GetBuffer(1, 0), one->GetBuffer(2, 0));
    shared->ReleaseReference();
    separate->ReleaseReference();
    one->ReleaseReference();
    rig.layout.data = nullptr;
    EXPECT_EQ(CInstanceStreamSet::CreateLike(rig.layout, 1, 0, &rig.device.allocator, 0), nullptr);
}

TEST(InstanceStreamSet, WritersStoreTransposedColumnsInsideTheBuffer)
{
    StreamRig rig;
    CInstanceStreamSet* set = rig.Make(0);
    ASSERT_TRUE(set->CreateStagingCopies(nullptr));
    set->SetWriter(&rig.writer, true);
    int key = 0;
    S_INSTANCE_BATCH node = Node();
    set->RegisterBatch(&key, &node);
    node.counters[9] = 1;
    qmgl::ComputeBatchOffsets(&node);
    node.counters[9] = 0;  // the writer's running index within the class
    const Math::Matrix44 m = Numbered();
    EXPECT_TRUE(qmgl::WriteInstance64({1, 1}, &node, m, nullptr));
    const float* record = reinterpret_cast<const float*>(set->GetStaging(0, 0));
    const float expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 1, 1, 1, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(record[i], expected[i]) << i;
    const Math::Vector4 colour{0.5f, 0.25f, 0.125f, 1.0f};
    node.counters[9] = 1;
    EXPECT_FALSE(qmgl::WriteInstance48({1, 1}, &node, m, &colour));
    // The 48-byte record at position 1 (floats 12-23).
    const float expected48[12] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(record[12 + i], expected48[i]) << i;
    // Positions beyond the 8 instances of the buffer write nothing.
    std::vector<uint8_t> before(set->GetStaging(0, 0), set->GetStaging(0, 0) + 64 * 8);
    node.counters[9] = 8;
    qmgl::WriteInstance64({1, 1}, &node, m, nullptr);
    node.offsets[9] = 0xFFFFFFF0u;
    qmgl::WriteInstance64({1, 1}, &node, m, nullptr);
    EXPECT_EQ(std::memcmp(before.data(), set->GetStaging(0, 0), before.size()), 0);
    set->SetWriter(nullptr, false);
    EXPECT_TRUE(set->IsDirty(0, 0));
    EXPECT_TRUE(set->IsDirty(0, 1));

    // The resource writers: 64 at the slot's base + counter, 48 at counter.
    std::vector<float> resource(64, 0.0f);
    set->SetResource(nullptr, reinterpret_cast<uint8_t*>(resource.data()), resource.size() * 4);
    set->SetResourceBase(0, 2);
    node.counters[3] = 1;
    qmgl::WriteInstance64ToResource({0, 3}, &node, m, &colour);
    EXPECT_EQ(resource[48], 1.0f);
    EXPECT_EQ(resource[60], 0.5f);
    qmgl::WriteInstance48ToResource({0, 3}, &node, m, nullptr);
    EXPECT_EQ(resource[12], 1.0f);
    set->SetResourceBase(0, 3);
    resource.assign(64, 0.0f);
    qmgl::WriteInstance64ToResource({0, 3}, &node, m, nullptr);
    EXPECT_EQ(std::count(resource.begin(), resource.end(), 0.0f), 64) << "past the resource";
    set->ReleaseReference();
}

TEST(InstanceStreamSet, EveryMapIsMatchedByAnUnmap)
{
    using host::gpu::Call;
    struct Case {
        const char* name;
        uint8_t extraFrames;
        bool staging;
    };
    const Case cases[] = {{"no extra frames", 0, false}, {"two extra frames", 2, false}, {"staging", 0, true}};
    for (const Case& c : cases) {
        StreamRig rig;
        CInstanceStreamSet* set = rig.Make(c.extraFrames);
        if (c.staging) {
            ASSERT_TRUE(set->CreateStagingCopies(nullptr));
        }
        const uint64_t maps = rig.device.Calls(Call::Map);
        const uint64_t unmaps = rig.device.Calls(Call::Unmap);
        set->SetWriter(&rig.writer, true);
        EXPECT_EQ(set->GetWriter(), &rig.writer) << c.name << ": the writer stays current";
        int other = 0;
        set->SetWriter(&other, true);
        EXPECT_EQ(set->GetWriter(), &other) << c.name;
        set->SetWriter(nullptr, false);
        EXPECT_EQ(set->GetWriter(), nullptr) << c.name;
        EXPECT_EQ(rig.device.Calls(Call::Map) - maps, rig.device.Calls(Call::Unmap) - unmaps) << c.name;
        EXPECT_EQ(rig.device.Calls(Call::Map) - maps, c.staging ? 0u : 2u) << c.name;
        EXPECT_EQ(set->GetBuffer(0, 0)->GetLockState().size, 0u) << c.name;
        set->SetWriter(nullptr, false);
        EXPECT_EQ(rig.device.Calls(Call::Unmap) - unmaps, c.staging ? 0u : 2u) << c.name;
        set->ReleaseReference();
    }
}

TEST(InstanceStreamSet, FailuresReleaseEverythingMade)
{
    StreamRig rig;
    const uint32_t live = rig.device.hostDevice->LiveObjectCount();
    const int32_t blocks = rig.device.allocator.LiveCount();
    rig.device.hostDevice->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory, 1);
    EXPECT_EQ(CInstanceStreamSet::CreateLike(rig.layout, 1, 2, &rig.device.allocator, 0), nullptr);
    EXPECT_EQ(rig.device.hostDevice->LiveObjectCount(), live);
    EXPECT_EQ(rig.device.allocator.LiveCount(), blocks);

    CInstanceStreamSet* set = rig.Make(2);
    rig.device.allocator.FailAfter(3, 1);
    EXPECT_FALSE(set->CreateStagingCopies(nullptr));
    EXPECT_EQ(set->GetStaging(0, 0), nullptr);
    set->ReleaseReference();
    EXPECT_EQ(rig.device.allocator.LiveCount(), blocks);
}

TEST(InstanceStreamSet, StreamBufferSetReleasesItsTwelveReferences)
{
    StreamRig rig;
    CInstanceStreamSet* source = rig.Make(0);
    qmgl::CStreamBufferSet* set = qmgl::CStreamBufferSet::Create(2, &rig.device.allocator);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetStreamCount(), 2);
    qmgl::CVertexBuffer* buffer = source->GetBuffer(0, 0);
    for (uint32_t frame = 0; frame < 3; ++frame)
        set->SetBuffer(frame, 0, buffer);
    EXPECT_EQ(buffer->GetReferenceCount(), 6);
    set->SetBuffer(2, 0, nullptr);
    EXPECT_EQ(buffer->GetReferenceCount(), 5);
    set->ReleaseReference();
    EXPECT_EQ(buffer->GetReferenceCount(), 3);
    source->ReleaseReference();
    rig.device.allocator.FailNext(1);
    EXPECT_EQ(qmgl::CStreamBufferSet::Create(1, &rig.device.allocator), nullptr);
}

TEST(InstanceStreamSet, ElementBuilders)
{
    qmgl::S_INSTANCE_ELEMENT elements[4];
    const uint8_t pairs[4][2] = {{5, 1}, {5, 2}, {5, 3}, {10, 0}};
    EXPECT_EQ(qmgl::BuildInstanceElements4(elements, 2, pairs), 4u);
    EXPECT_EQ(elements[3].offset, 48);
    EXPECT_EQ(elements[3].usage, 10);
    EXPECT_EQ(elements[1].usageIndex, 2);
    EXPECT_EQ(elements[2].format, 3);
    EXPECT_EQ(elements[0].stream, 2);
    EXPECT_EQ(qmgl::BuildInstanceElements3(elements, 1, pairs), 3u);
    EXPECT_EQ(elements[2].offset, 32);
}

}  // namespace instancestreamtest
