#include "qmgl/effect/draw/effect_render_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/shader/effect_shader.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/model/light_set.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/effect_system_stand_ins.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CEffectRenderQueue;
using qmgl::S_EFFECT_DEPTH_BUCKETS;
using qmgl::S_EFFECT_QUEUE_STATISTICS;
using qmgl::S_EFFECT_RENDER_QUEUE_PARAMS;
using qmgl::S_EFFECT_SORTED_ITEM;

qmgl::CCamera MakeCamera(float nearDistance, float farDistance)
{
    qmgl::CCamera camera;
    camera.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 1, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f,
                 nearDistance, farDistance, 1.0f, 1.0f);
    return camera;
}

TEST(EffectRenderQueueKeys, DepthLog2AndRange)
{
    struct Case {
        const char* name;
        float depth;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"one", 1.0f, 0.0f},          {"three quarters", 0.75f, -0.5f}, {"zero", 0.0f, -128.0f},
        {"negative", -2.0f, -128.0f}, {"NaN", nan, -128.0f},            {"infinity", inf, -128.0f},
        {"eight", 8.0f, 3.0f},        {"1000", 1000.0f, 9.953125f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::EffectDepthLog2(c.depth), c.expected) << c.name;
    EXPECT_EQ(qmgl::EffectDepthRange(1.0f, 1000.0f), 9.953125f);
    // Equal planes give L = 0 and near 0 an infinite ratio: both sort as the non-positive case.
    EXPECT_EQ(qmgl::EffectDepthRange(5.0f, 5.0f), -128.0f);
    EXPECT_EQ(qmgl::EffectDepthRange(0.0f, 100.0f), -128.0f);
    EXPECT_EQ(qmgl::EffectDepthRange(-1.0f, 100.0f), -128.0f);
}

// A bucket list over its own arrays.
struct Buckets {
    std::vector<S_EFFECT_SORTED_ITEM> items;
    std::vector<S_EFFECT_SORTED_ITEM*> heads;
    S_EFFECT_DEPTH_BUCKETS list{};
    Buckets(uint32_t capacity, uint32_t bucketCount) : items(capacity), heads(bucketCount)
    {
        list.items = items.data();
        list.capacity = capacity;
        list.heads = heads.data();
        list.bucketCount = bucketCount;
        list.scale = 1.0f;
        list.Reset();
    }
    std::vector<uintptr_t> Order()
    {
        std::vector<uintptr_t> out;
        for (S_EFFECT_SORTED_ITEM* item = list.Chain(); item != nullptr;
             item = const_cast<S_EFFECT_SORTED_ITEM*>(reinterpret_cast<const S_EFFECT_SORTED_ITEM*>(item->node.next)))
            out.push_back(reinterpret_cast<uintptr_t>(item->node.command));
        return out;
    }
};

// The brute-force model: every kept item with its bucket and arrival; the
// chain is bucket descending, the latest arrival first within a bucket.
struct ModelItem {
    uint32_t bucket;
    uint32_t arrival;
    uintptr_t object;
};

TEST(EffectRenderQueueKeys, BucketsMatchABruteForceEvictionModel)
{
    std::mt19937 random(1234);
    for (uint32_t round = 0; round < 50; ++round) {
        const uint32_t capacity = 1 + round % 9;
        const uint32_t bucketCount = 1 + (round * 7) % 23;
        Buckets buckets(capacity, bucketCount);
        std::vector<ModelItem> model;
        uint32_t overflow = 0;
        std::uniform_real_distribution<float> keys(0.0f, 0.999f);
        for (uint32_t n = 0; n < 40; ++n) {
            const float key = keys(random);
            const uint32_t d = std::min(static_cast<uint32_t>(static_cast<float>(bucketCount) * key), bucketCount - 1);
            const uintptr_t object = 0x1000 + n;
            bool evicted = false;
            buckets.list.Add(reinterpret_cast<void*>(object), n, key, &evicted);
            if (model.size() < capacity) {
                model.push_back({d, n, object});
                continue;
            }
            ++overflow;
            uint32_t top = 0;
            for (const ModelItem& m : model)
                top = std::max(top, m.bucket);
            if (d >= top) {
                EXPECT_FALSE(evicted);
                continue;
            }
            auto victim = std::max_element(model.begin(), model.end(), [&](const ModelItem& a, const ModelItem& b) {
                return a.bucket != b.bucket ? a.bucket < b.bucket : a.arrival < b.arrival;
            });
            EXPECT_TRUE(evicted);
            *victim = {d, n, object};
        }
        std::sort(model.begin(), model.end(), [](const ModelItem& a, const ModelItem& b) {
            return a.bucket != b.bucket ? a.bucket > b.bucket : a.arrival > b.arrival;
        });
        std::vector<uintptr_t> expected;
        for (const ModelItem& m : model)
            expected.push_back(m.object);
        EXPECT_EQ(buckets.Order(), expected) << "round " << round;
        EXPECT_EQ(buckets.list.overflow, overflow) << "round " << round;
    }
}

TEST(EffectRenderQueueKeys, CapacityOneKeepsEvictsAndDrops)
{
    Buckets buckets(1, 8);
    bool evicted = false;
    EXPECT_TRUE(buckets.list.Add(reinterpret_cast<void*>(1), 0, 0.5f, &evicted));
    EXPECT_EQ(buckets.Order(), std::vector<uintptr_t>{1});
    // Same and higher buckets: dropped and counted.
    EXPECT_FALSE(buckets.list.Add(reinterpret_cast<void*>(2), 0, 0.51f, &evicted));
    EXPECT_FALSE(buckets.list.Add(reinterpret_cast<void*>(3), 0, 0.9f, &evicted));
    EXPECT_EQ(buckets.list.overflow, 2u);
    EXPECT_EQ(buckets.Order(), std::vector<uintptr_t>{1});
    // A lower bucket evicts the first.
    EXPECT_TRUE(buckets.list.Add(reinterpret_cast<void*>(4), 0, 0.1f, &evicted));
    EXPECT_TRUE(evicted);
    EXPECT_EQ(buckets.Order(), std::vector<uintptr_t>{4});
    EXPECT_EQ(buckets.list.highest, 0u);
    // NaN and keys outside [0, 1) never enter.
    EXPECT_FALSE(buckets.list.Add(nullptr, 0, std::numeric_limits<float>::quiet_NaN(), nullptr));
    EXPECT_FALSE(buckets.list.Add(nullptr, 0, 1.0f, nullptr));
    EXPECT_FALSE(buckets.list.Add(nullptr, 0, -0.01f, nullptr));
    EXPECT_EQ(buckets.list.overflow, 3u);
}

// Records the objects of kind-5 commands in recording order.
std::vector<std::pair<const uint8_t*, uint64_t>>& EffectRenderQueueRecorded()
{
    static std::vector<std::pair<const uint8_t*, uint64_t>> recorded;
    return recorded;
}

bool RecordCallback(uint8_t* command, qmgl::CEffectPrimitiveRecorder*, const Math::Matrix44*, uint64_t value)
{
    EffectRenderQueueRecorded().emplace_back(command, value);
    return true;
}

struct CallbackCommand {
    uint16_t kind = 5;
    uint8_t pad[14] = {};
    qmgl::EffectDrawCallback callback = &RecordCallback;
    uint8_t tail[16] = {};
};

class EffectRenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmgl::CEffectSystemDesc desc;
        system = qmgl::CEffectSystem::Create(rig.device, &desc, &allocator);
        ASSERT_NE(system, nullptr);
        context = system->GetDrawContext();
        ASSERT_TRUE(qmgl::RegisterEffectDrawCallback(&RecordCallback));
        EffectRenderQueueRecorded().clear();
    }
    void TearDown() override
    {
        qmgl::UnregisterEffectDrawCallback(&RecordCallback);
        if (queue != nullptr)
            qmgl::CSafeResource::Release(queue);
        qmgl::CSafeResource::Release(system);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CEffectRenderQueue* Make(uint32_t buckets, uint32_t items, uint32_t slots, const S_EFFECT_RENDER_QUEUE_PARAMS* p)
    {
        queue = CEffectRenderQueue::Create(rig.device, buckets, items, items * 4, slots, &allocator, p);
        return queue;
    }
    bool Begin(int32_t open = 1) { return queue->BeginFrame(open, &camera.Parameters(), nullptr, nullptr); }
    void DrawAll() { queue->Draw(context, nullptr, nullptr, nullptr, nullptr, true, true, true, 0); }

    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    qmgl::CEffectSystem* system = nullptr;
    qmgl::CEffectDrawContext* context = nullptr;
    CEffectRenderQueue* queue = nullptr;
    qmgl::CCamera camera = MakeCamera(1.0f, 1000.0f);
};

TEST_F(EffectRenderQueueTest, CreationRefusesMissingPartsAndLeavesNothing)
{
    EXPECT_EQ(CEffectRenderQueue::Create(nullptr, 16, 16, 64, 2, &allocator, nullptr), nullptr);
    EXPECT_EQ(CEffectRenderQueue::Create(rig.device, 0, 16, 64, 2, &allocator, nullptr), nullptr);
    EXPECT_EQ(CEffectRenderQueue::Create(rig.device, 16, 0, 64, 2, &allocator, nullptr), nullptr);
    EXPECT_EQ(CEffectRenderQueue::Create(rig.device, 16, 16, 64, 0, &allocator, nullptr), nullptr);
    EXPECT_EQ(CEffectRenderQueue::Create(rig.device, 16, 16, 64, 2, nullptr, nullptr), nullptr);
    const int32_t before = allocator.LiveCount();
    allocator.FailAfter(0, 1);
    EXPECT_EQ(CEffectRenderQueue::Create(rig.device, 16, 16, 64, 2, &allocator, nullptr), nullptr);
    allocator.FailAfter(0, 0);
    EXPECT_EQ(allocator.LiveCount(), before);
    ASSERT_NE(Make(16, 16, 3, nullptr), nullptr);
    EXPECT_EQ(allocator.LiveCount(), before + 1) << "one allocation holds the whole queue";
    EXPECT_EQ(queue->GetDrawSlot(), -1);
    EXPECT_EQ(queue->GetLastCompletedSlot(), -1);
    // Every slot shares the one device buffer of c x 32 bytes.
    ASSERT_NE(queue->GetVertexBuffer(), nullptr);
    EXPECT_EQ(queue->GetVertexBuffer()->GetSize(), 64u * 32u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(queue->GetSlot(i).vertexBuffer, queue->GetVertexBuffer());
    // The queue's state words are the default blend table.
    qmgl::S_BLEND_TABLE table;
    qmgl::GetDefaultBlendTable(&table);
    EXPECT_EQ(std::memcmp(&table, &queue->GetStateWords(), sizeof(table)), 0);
}

TEST_F(EffectRenderQueueTest, FramesMoveThroughTheSlotStates)
{
    ASSERT_NE(Make(64, 16, 2, nullptr), nullptr);
    // Before any completed frame nothing is drawn.
    DrawAll();
    EXPECT_EQ(queue->GetStatistics().draws, 0u);

    ASSERT_TRUE(Begin());
    const uint32_t first = queue->GetUpdateSlot();
    EXPECT_EQ(queue->GetSlotState(first), qmgl::kEffectSlotFilling);
    EXPECT_EQ(queue->GetDepthScale(), 1.0f / 9.953125f);
    EXPECT_FALSE(Begin()) << "a frame is open";
    queue->EndFrame(context);
    EXPECT_EQ(queue->GetSlotState(first), qmgl::kEffectSlotReady);
    EXPECT_EQ(queue->GetLastCompletedSlot(), static_cast<int32_t>(first));
    // Two draws of one frame upload once; the slot goes back to idle.
    DrawAll();
    DrawAll();
    S_EFFECT_QUEUE_STATISTICS stats = queue->GetStatistics();
    EXPECT_EQ(stats.draws, 2u);
    EXPECT_EQ(stats.uploads, 1u);
    EXPECT_EQ(queue->GetSlotState(first), qmgl::kEffectSlotIdle);

    // Open count 2: ready only at the second EndFrame.
    ASSERT_TRUE(Begin(2));
    const uint32_t second = queue->GetUpdateSlot();
    EXPECT_NE(second, first);
    queue->EndFrame(context);
    EXPECT_EQ(queue->GetSlotState(second), qmgl::kEffectSlotFilling);
    queue->EndFrame(context);
    EXPECT_EQ(queue->GetSlotState(second), qmgl::kEffectSlotReady);
    // An EndFrame with no frame open changes nothing.
    queue->EndFrame(context);
    EXPECT_EQ(queue->GetSlotState(second), qmgl::kEffectSlotReady);
    DrawAll();
    EXPECT_EQ(queue->GetStatistics().uploads, 2u);
}

TEST_F(EffectRenderQueueTest, AnOpenedSlotCopiesTheFramesViewAndMainLight)
{
    ASSERT_NE(Make(16, 4, 2, nullptr), nullptr);
    // The frame hands over the game's light set: one directional light
    // stored and active, its first row the main light. It goes through the
    // effect system's begin, as the frame pipeline's recorder calls it.
    const uint32_t descriptor = 0x1;
    qmgl::CLightSet* lights = qmgl::CLightSet::Create(&descriptor, &allocator);
    ASSERT_NE(lights, nullptr);
    const float records[8] = {0.5f, -1.0f, 0.25f, 2.0f, 9, 9, 9, 9};
    lights->SetDirectionalLights(1, records);
    float environment[6][4] = {};
    environment[1][0] = 3.0f;
    ASSERT_TRUE(system->BeginDrawQueue(queue, &camera.Parameters(), environment[0], lights));
    const qmgl::S_EFFECT_QUEUE_SLOT& slot = queue->GetSlot(queue->GetUpdateSlot());
    const Math::Vector4& light = slot.recorder.vertexContext.mainLight;
    EXPECT_EQ(light.x, 0.5f);
    EXPECT_EQ(light.y, -1.0f);
    EXPECT_EQ(light.w, 2.0f);
    EXPECT_EQ(slot.environment[1][0], 3.0f);
    EXPECT_EQ(std::memcmp(slot.camera, &camera.Parameters(), sizeof(slot.camera)), 0);
    EXPECT_EQ(std::memcmp(slot.viewMatrix, &slot.recorder.vertexContext.camera, sizeof(slot.viewMatrix)), 0);
    queue->EndFrame(context);
    // The frame code's end: the system's current queue and its reference go.
    ASSERT_EQ(system->GetCurrentDrawQueue(), queue);
    system->ClearCurrentDrawQueue();
    qmgl::CSafeResource::Release(queue);
    // Room for the light but none in use, and no environment: zero light,
    // mode word 0.
    lights->SetDirectionalLights(0, nullptr);
    const qmgl::S_EFFECT_QUEUE_SLOT& other = queue->GetSlot(1 - queue->GetUpdateSlot());
    std::memset(const_cast<float*>(&other.environment[1][0]), 0x7F, 4);
    ASSERT_TRUE(queue->BeginFrame(1, &camera.Parameters(), nullptr, lights));
    const qmgl::S_EFFECT_QUEUE_SLOT& next = queue->GetSlot(queue->GetUpdateSlot());
    ASSERT_EQ(&next, &other);
    EXPECT_EQ(next.recorder.vertexContext.mainLight.x, 0.0f);
    EXPECT_EQ(next.environment[1][0], 0.0f);
    queue->EndFrame(context);
    lights->ReleaseReference();
}

TEST_F(EffectRenderQueueTest, ModeOneNeverDrawsAFillingSlot)
{
    S_EFFECT_RENDER_QUEUE_PARAMS params;
    params.drawSlotMode = 1;
    ASSERT_NE(Make(64, 16, 2, &params), nullptr);
    ASSERT_TRUE(Begin());
    EXPECT_EQ(queue->GetDrawSlot(), -1) << "mode 1 draws only completed frames";
    const uint32_t first = queue->GetUpdateSlot();
    queue->EndFrame(context);
    ASSERT_TRUE(Begin());
    const uint32_t second = queue->GetUpdateSlot();
    // The filling slot is not the draw slot: Draw takes the completed one at once.
    EXPECT_EQ(queue->GetDrawSlot(), static_cast<int32_t>(first));
    DrawAll();
    EXPECT_EQ(queue->GetStatistics().draws, 1u);
    EXPECT_EQ(queue->GetSlotState(second), qmgl::kEffectSlotFilling);
    queue->EndFrame(context);
    EXPECT_EQ(queue->GetDrawSlot(), static_cast<int32_t>(second));
}

TEST_F(EffectRenderQueueTest, SortedItemsReachTheRecorderFarthestFirstWithTheirTags)
{
    ASSERT_NE(Make(1024, 8, 2, nullptr), nullptr);
    ASSERT_TRUE(Begin());
    std::vector<CallbackCommand> commands(6);
    // Depths as fractions of the far distance: 1.0 gives the key 1 and 0
    // has no log2: both dropped and counted.
    const float depths[] = {0.002f, 0.5f, 0.03f, 0.0f, 1.0f, 0.0305f};
    for (size_t i = 0; i < commands.size(); ++i)
        queue->AddSortedItemTagged(&commands[i], depths[i], 100 + i);
    EXPECT_EQ(queue->GetStatistics().droppedKeys, 2u);
    queue->EndFrame(context);
    ASSERT_EQ(EffectRenderQueueRecorded().size(), 4u);
    const size_t order[] = {1, 5, 2, 0};
    for (size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(EffectRenderQueueRecorded()[n].first, reinterpret_cast<const uint8_t*>(&commands[order[n]])) << n;
        EXPECT_EQ(EffectRenderQueueRecorded()[n].second, 100 + order[n]) << n;
    }
    EXPECT_EQ(queue->GetStatistics().highestItems, 4u);
}

TEST_F(EffectRenderQueueTest, FullItemArraysEvictOrDropAndCountBoth)
{
    ASSERT_NE(Make(1024, 1, 2, nullptr), nullptr);
    ASSERT_TRUE(Begin());
    CallbackCommand near, middle, far;
    queue->AddSortedItem(&middle, 0.1f);
    queue->AddSortedItem(&far, 0.5f);    // higher bucket: dropped
    queue->AddSortedItem(&near, 0.005f); // lower bucket: evicts the middle one
    // The thread's offers are filed (and counted) by EndFrame at the latest.
    queue->EndFrame(context);
    const S_EFFECT_QUEUE_STATISTICS stats = queue->GetStatistics();
    EXPECT_EQ(stats.droppedItems, 1u);
    EXPECT_EQ(stats.evictedItems, 1u);
    ASSERT_EQ(EffectRenderQueueRecorded().size(), 1u);
    EXPECT_EQ(EffectRenderQueueRecorded()[0].first, reinterpret_cast<const uint8_t*>(&near));
}

TEST_F(EffectRenderQueueTest, RecordsAreCopiedBySizeUntilTheArrayIsFull)
{
    S_EFFECT_RENDER_QUEUE_PARAMS params;
    params.recordCapacity = 2;
    ASSERT_NE(Make(16, 4, 2, &params), nullptr);
    ASSERT_TRUE(Begin());
    uint8_t shortRecord[160];
    uint8_t longRecord[160];
    std::memset(shortRecord, 0xAA, sizeof(shortRecord));
    std::memset(longRecord, 0xBB, sizeof(longRecord));
    const int16_t kindShort = 8, kindLong = 3;
    std::memcpy(shortRecord, &kindShort, 2);
    std::memcpy(longRecord, &kindLong, 2);
    queue->AddEffectRecord(shortRecord);
    queue->AddEffectRecord(longRecord);
    queue->AddEffectRecord(longRecord);
    const uint32_t slot = queue->GetUpdateSlot();
    ASSERT_EQ(queue->GetRecordCount(slot), 2u);
    EXPECT_EQ(queue->GetRecord(slot, 0)[143], 0xAA);
    EXPECT_EQ(queue->GetRecord(slot, 0)[144], 0x00) << "a kind-8 record is 144 bytes";
    EXPECT_EQ(queue->GetRecord(slot, 1)[159], 0xBB);
    EXPECT_EQ(queue->GetStatistics().droppedRecords, 1u);
    queue->EndFrame(context);
    // Reopening the slot empties its records.
    ASSERT_TRUE(Begin());
    queue->EndFrame(context);
    ASSERT_TRUE(Begin());
    ASSERT_EQ(queue->GetUpdateSlot(), slot);
    EXPECT_EQ(queue->GetRecordCount(slot), 0u);
}

TEST_F(EffectRenderQueueTest, ALastReleaseWithAFrameOpenDoesNotWaitForIt)
{
    const int32_t before = allocator.LiveCount();
    ASSERT_NE(Make(16, 4, 2, nullptr), nullptr);
    ASSERT_TRUE(Begin());
    qmgl::CSafeResource::Release(queue);
    queue = nullptr;
    EXPECT_EQ(allocator.LiveCount(), before);
}

class EffectRenderQueueHandleTest : public EffectRenderQueueTest {
protected:
    qmgl::CEffectHandle* MakeHandle()
    {
        testsupport::EffectFileSpec spec;
        testsupport::EffectInstanceSpec instance;
        testsupport::EffectObjectSpec object;
        object.tag = 7;
        instance.objects.push_back(object);
        spec.instances.push_back(instance);
        const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(spec);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        qmgl::CEffectHandle* handle = system->CreateEffectHandleFromStream(&stream, nullptr, &allocator);
        if (handle != nullptr) {
            qmgl::CEffectInstance* first = handle->GetInstance(0);
            first->SetEnabled(true);
            first->Timing().duration = 10.0f;
            first->Timing().flags |= qmgl::kEffectFlagStarted;
        }
        return handle;
    }
    size_t CountLog(const std::string& entry)
    {
        const auto& log = testsupport::FakeEffectObject::Log();
        return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
    }
    testsupport::FakeEmitterSetScope fakes;
};

TEST_F(EffectRenderQueueHandleTest, QueuedHandlesAreHeldUntilTheirSlotIsReused)
{
    S_EFFECT_RENDER_QUEUE_PARAMS params;
    params.handleCapacity = 2;
    ASSERT_NE(Make(16, 4, 2, &params), nullptr);
    qmgl::CEffectHandle* a = MakeHandle();
    qmgl::CEffectHandle* b = MakeHandle();
    qmgl::CEffectHandle* finished = MakeHandle();
    ASSERT_TRUE(a != nullptr && b != nullptr && finished != nullptr);
    finished->GetInstance(0)->Timing().time = 20.0f;
    ASSERT_TRUE(finished->GetInstance(0)->IsDrawFinished());

    ASSERT_TRUE(Begin());
    const uint32_t slot = queue->GetUpdateSlot();
    testsupport::FakeEffectObject::Log().clear();
    queue->QueueHandle(finished);
    EXPECT_EQ(CountLog("7:QueueDraw"), 1u) << "a finished handle is still prepared";
    EXPECT_EQ(queue->GetHandleCount(slot), 0u) << "but not listed";
    EXPECT_EQ(finished->GetReferenceCount(), 1);
    queue->QueueHandle(a);
    queue->QueueHandle(b);
    queue->QueueHandle(a);  // the list is full: dropped and counted
    EXPECT_EQ(queue->GetHandleCount(slot), 2u);
    EXPECT_EQ(queue->GetHandle(slot, 0), a);
    EXPECT_EQ(queue->GetHandle(slot, 1), b);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    EXPECT_EQ(queue->GetStatistics().droppedHandles, 1u);
    queue->EndFrame(context);
    // The other slot opens: the first keeps its handles.
    ASSERT_TRUE(Begin());
    queue->EndFrame(context);
    EXPECT_EQ(a->GetReferenceCount(), 2);
    // The first slot opens again: its references are dropped.
    ASSERT_TRUE(Begin());
    EXPECT_EQ(queue->GetUpdateSlot(), slot);
    EXPECT_EQ(queue->GetHandleCount(slot), 0u);
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(b->GetReferenceCount(), 1);
    queue->QueueHandle(b);
    queue->EndFrame(context);
    // Clearing a slot whose entries are null only zeroes it.
    queue->ClearHandleList(1 - slot);
    queue->ClearHandleList(7);
    a->ReleaseReference();
    finished->ReleaseReference();
    // The queue's last reference goes first: it gives b back.
    qmgl::CSafeResource::Release(queue);
    queue = nullptr;
    EXPECT_EQ(b->GetReferenceCount(), 1);
    b->ReleaseReference();
}

TEST_F(EffectRenderQueueHandleTest, AQueueThatHoldsNoReferencesListsOnly)
{
    S_EFFECT_RENDER_QUEUE_PARAMS params;
    params.holdReferences = 0;
    ASSERT_NE(Make(16, 4, 2, &params), nullptr);
    qmgl::CEffectHandle* a = MakeHandle();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(Begin());
    queue->QueueHandleIfDrawing(a);
    EXPECT_EQ(queue->GetHandleCount(queue->GetUpdateSlot()), 1u);
    EXPECT_EQ(a->GetReferenceCount(), 1);
    queue->EndFrame(context);
    queue->ClearAllHandleLists();
    EXPECT_EQ(a->GetReferenceCount(), 1);
    a->ReleaseReference();
}

// The update side fills frames while the render side draws them: the waits
// hand the slots over, and no frame is drawn while it fills.
// A GPU emitter whose parameter block carries the draw command the queries
// read: kind at 4, class at 40, mode at 42.
struct QueriedEmitter {
    qmgl::ParticleEmitter emitter{};
    alignas(8) uint8_t params[64] = {};
    int gpuState = 0;  // stands in for the state buffer: only its presence counts

    void Set(uint16_t kind, uint16_t drawClass, uint16_t mode, bool gpu = true, bool state = true)
    {
        emitter.flags = gpu ? qmgl::kEmitterFlagGpu : 0;
        emitter.gpuBuffers[0] = state ? &gpuState : nullptr;
        std::memcpy(params + 4, &kind, 2);
        std::memcpy(params + 40, &drawClass, 2);
        std::memcpy(params + 42, &mode, 2);
        emitter.paramsOffset = static_cast<int32_t>(params - reinterpret_cast<uint8_t*>(&emitter.paramsOffset));
    }
};

// The first technique-table index in [from, to) whose technique lies in [first, last].
int32_t IndexWithTechnique(int32_t from, int32_t to, int32_t first, int32_t last)
{
    const int32_t* table = qmgl::GetEffectModeTechniqueTable();
    for (int32_t i = from; i < to; ++i)
        if (table[i] >= first && table[i] <= last)
            return i;
    return -1;
}

TEST_F(EffectRenderQueueHandleTest, GpuEmitterQueriesMatchByClassModeAndTechnique)
{
    S_EFFECT_RENDER_QUEUE_PARAMS params;
    params.handleCapacity = 2;
    ASSERT_NE(Make(16, 4, 2, &params), nullptr);
    qmgl::CEffectHandle* handle = MakeHandle();
    ASSERT_NE(handle, nullptr);
    auto* object = dynamic_cast<testsupport::FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
    ASSERT_NE(object, nullptr);
    QueriedEmitter other;
    QueriedEmitter queried;
    other.Set(0, 6, 0, false);  // not on the GPU: never matches
    object->emitters = {&other.emitter, &queried.emitter};

    const int32_t mode53 = IndexWithTechnique(0, qmgl::kEffectDrawModeCount, 53, 53);
    const int32_t mode176 = IndexWithTechnique(0, qmgl::kEffectTechniqueEntryCount, 175, 178);
    // Kind 6 reads entry 156 + low byte - 128: entries 28 and up.
    const int32_t entry64 = IndexWithTechnique(28, qmgl::kEffectTechniqueEntryCount, 64, 65);
    const int32_t entry66 = IndexWithTechnique(28, qmgl::kEffectTechniqueEntryCount, 66, 71);
    EXPECT_GE(mode53, 0);
    EXPECT_GE(mode176, 0);
    EXPECT_GE(entry64, 0);
    EXPECT_GE(entry66, 0);
    if (mode53 < 0 || mode176 < 0 || entry64 < 0 || entry66 < 0) {
        handle->ReleaseReference();
        return;
    }
    const auto low = [](int32_t entry) { return static_cast<uint16_t>(entry - 156 + 128); };
    struct Case {
        const char* what;
        uint16_t kind, drawClass, mode;
        bool gpu, state;
        std::vector<bool> answers;  // queries 0-5
    };
    const std::vector<Case> cases = {
        {"class 6, technique 53", 0, 6, uint16_t(mode53), true, true, {true, false, true, false, false, false}},
        {"kind 2, technique 175-178", 2, 3, uint16_t(mode176), true, true, {false, false, false, false, true, false}},
        {"kind 6 through entry 156 + low - 128, mode bit 12", 6, 6, uint16_t(0x1000 | low(entry64)), true, true,
         {true, true, false, true, false, false}},
        {"kind 6, technique 66-71 of another class", 6, 2, low(entry66), true, true,
         {false, false, false, false, false, true}},
        {"kind 1 is not examined", 1, 6, 0x1000, true, true, {false, false, false, false, false, false}},
        {"not GPU-simulated", 0, 6, 0x1000, false, true, {false, false, false, false, false, false}},
        {"no GPU state", 0, 6, 0x1000, true, false, {false, false, false, false, false, false}},
    };
    ASSERT_TRUE(Begin());
    queue->QueueHandle(handle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        queried.Set(c.kind, c.drawClass, c.mode, c.gpu, c.state);
        std::vector<bool> answers;
        for (uint32_t q = 0; q < 6; ++q)
            answers.push_back(queue->QueryGpuEmitters(q));
        EXPECT_EQ(answers, c.answers);
        EXPECT_FALSE(queue->QueryGpuEmitters(6));
    }
    EXPECT_TRUE(queue->QueryGpuEmitters4() == false);
    queried.Set(0, 6, uint16_t(mode53));
    EXPECT_TRUE(queue->QueryGpuEmitters0());
    EXPECT_TRUE(queue->QueryGpuEmitters2());
    queue->EndFrame(context);
    object->emitters.clear();
    handle->ReleaseReference();
}

TEST_F(EffectRenderQueueTest, UpdateAndRenderThreadsHandOverAThousandFrames)
{
    qmgl::SetEffectQueueWatchdog(5000, nullptr);
    ASSERT_NE(Make(256, 64, 2, nullptr), nullptr);
    constexpr int32_t kFrames = 1000;
    std::atomic<bool> done{false};
    std::thread render([&] {
        while (!done.load(std::memory_order_acquire)) {
            if (queue->GetLastCompletedSlot() >= 0)
                queue->Draw(context, nullptr, nullptr, nullptr, nullptr, true, false, false, 0);
            else
                std::this_thread::yield();
        }
        // The last frame is drawn however fast the update side was.
        queue->Draw(context, nullptr, nullptr, nullptr, nullptr, true, false, false, 0);
    });
    std::vector<int> objects(8);
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(Begin());
        for (size_t i = 0; i < objects.size(); ++i)
            queue->AddSortedItem(&objects[i], 0.01f * static_cast<float>(1 + i + frame % 7));
        queue->EndFrame(nullptr);
    }
    done.store(true, std::memory_order_release);
    render.join();
    qmgl::SetEffectQueueWatchdog(0, nullptr);
    // The watchdog reports a stuck hand-off; how long a wait took on a
    // loaded machine is not the test's business.
    const S_EFFECT_QUEUE_STATISTICS stats = queue->GetStatistics();
    EXPECT_EQ(stats.highestItems, 8u);
    EXPECT_GT(stats.draws, 0u);
}

TEST_F(EffectRenderQueueTest, FourThreadsAddingItemsLoseNone)
{
    constexpr uint32_t kBuckets = 512;
    constexpr uint32_t kCapacity = 100;
    // More than a batch per thread: each files once during the frame and
    // leaves the rest to EndFrame.
    constexpr int kPerThread = static_cast<int>(qmgl::kEffectSubmitBatchItems) + 44;
    ASSERT_NE(Make(kBuckets, kCapacity, 2, nullptr), nullptr);
    ASSERT_TRUE(Begin());
    std::vector<CallbackCommand> commands(4 * kPerThread);
    std::vector<float> depths(commands.size());
    std::mt19937 random(11);
    std::uniform_real_distribution<float> depth(0.0015f, 0.9f);
    for (float& d : depths)
        d = depth(random);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const size_t n = static_cast<size_t>(t * kPerThread + i);
                queue->AddSortedItemTagged(&commands[n], depths[n], n);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    queue->EndFrame(context);
    const S_EFFECT_QUEUE_STATISTICS stats = queue->GetStatistics();
    // 100 kept; every other offer was either an eviction or a drop.
    EXPECT_EQ(stats.evictedItems + stats.droppedItems + stats.droppedKeys, 4u * kPerThread - kCapacity);
    EXPECT_EQ(stats.highestItems, kCapacity);
    // Whatever the interleaving, the nearest buckets are kept: every bucket
    // below the 100th smallest is kept whole, nothing above it stays, and
    // the list runs from the farthest bucket down.
    S_EFFECT_DEPTH_BUCKETS keys{};
    keys.bucketCount = kBuckets;
    auto bucketOf = [&](float d) { return keys.Bucket(qmgl::EffectDepthLog2(d) * queue->GetDepthScale() + 1.0f); };
    std::vector<uint32_t> all;
    for (float d : depths)
        all.push_back(bucketOf(d));
    std::sort(all.begin(), all.end());
    const uint32_t boundary = all[kCapacity - 1];
    ASSERT_EQ(EffectRenderQueueRecorded().size(), kCapacity);
    uint32_t below = 0;
    uint32_t previous = kBuckets;
    for (const auto& [command, tag] : EffectRenderQueueRecorded()) {
        EXPECT_EQ(command, reinterpret_cast<const uint8_t*>(&commands[tag]));
        const uint32_t bucket = bucketOf(depths[tag]);
        EXPECT_LE(bucket, boundary);
        EXPECT_LE(bucket, previous);
        previous = bucket;
        below += bucket < boundary ? 1 : 0;
    }
    EXPECT_EQ(below, static_cast<uint32_t>(std::lower_bound(all.begin(), all.end(), boundary) - all.begin()));
}

TEST_F(EffectRenderQueueTest, ThreadsBeyondTheBatchesFileDirectlyAndLoseNothing)
{
    ASSERT_NE(Make(256, 1000, 2, nullptr), nullptr);
    ASSERT_TRUE(Begin());
    // More threads than batches, all alive at once: the late ones find every
    // batch taken.
    constexpr uint32_t kThreads = qmgl::kEffectSubmitBatches + 4;
    std::vector<int> objects(kThreads * 70);
    std::barrier<> together(kThreads);
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            together.arrive_and_wait();
            for (uint32_t i = 0; i < 70; ++i)
                queue->AddSortedItem(&objects[t * 70 + i], 0.002f * static_cast<float>(1 + i));
            together.arrive_and_wait();  // every batch stays claimed until all are done
        });
    for (std::thread& thread : threads)
        thread.join();
    queue->EndFrame(nullptr);
    const S_EFFECT_QUEUE_STATISTICS stats = queue->GetStatistics();
    EXPECT_EQ(stats.highestItems, kThreads * 70);
    EXPECT_EQ(stats.droppedItems + stats.evictedItems + stats.droppedKeys, 0u);
}

TEST_F(EffectRenderQueueTest, TheWatchdogCountsAndReportsALongWait)
{
    static std::atomic<int32_t> reports{0};
    reports = 0;
    qmgl::SetEffectQueueWatchdog(5, [](const CEffectRenderQueue*, uint32_t, int32_t state) {
        EXPECT_EQ(state, qmgl::kEffectSlotFilling);
        reports.fetch_add(1);
    });
    ASSERT_NE(Make(16, 4, 2, nullptr), nullptr);
    ASSERT_TRUE(Begin());
    // The render side waits on the filling slot (mode 0 draws the slot being
    // opened) until the update side closes it.
    std::atomic<bool> drawn{false};
    std::thread render([&] {
        DrawAll();
        drawn.store(true);
    });
    while (queue->GetStatistics().longWaits == 0)
        std::this_thread::yield();
    EXPECT_FALSE(drawn.load());
    queue->EndFrame(context);
    render.join();
    qmgl::SetEffectQueueWatchdog(0, nullptr);
    EXPECT_TRUE(drawn.load());
    EXPECT_EQ(queue->GetStatistics().longWaits, 1u);
    EXPECT_EQ(reports.load(), 1);
    EXPECT_EQ(queue->GetStatistics().draws, 1u);
}

}  // namespace
