// Effect lights from a real render-queue slot: which records become lights
// and at which light index, the frame they get (size, unit axes, inverse),
// the mirror flag, the slot state they leave, the extended attribute
// layout of the collection entry points, and converters racing the frame
// hand-off.
#include "qmgl/effect/effect_light_records.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/effect_system.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/accessory/cluster_records.h"
#include "support/effect/fake_cluster_light_list.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using testsupport::FakeClusterLightList;

// An effect record built byte by byte at the offsets the conversions read.
struct EffectLightRecordBytes {
    uint8_t bytes[kEffectRecordBytes] = {};
    bool wide;

    EffectLightRecordBytes(int16_t kind, uint8_t mask, uint16_t id) : wide(kind == kEffectWideLightRecordKind)
    {
        Put(0, kind);
        Put(2, mask);
        Axes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        Extents(1, 1, 1);
        Put(wide ? 60 : 44, id);
    }
    template <class T>
    void Put(uint32_t at, T value)
    {
        std::memcpy(bytes + at, &value, sizeof(value));
    }
    void Axes(Math::Vector4 a, Math::Vector4 b, Math::Vector4 c)
    {
        const uint32_t at = wide ? 80 : 64;
        Put(at, a), Put(at + 16, b), Put(at + 32, c);
    }
    void Extents(float x, float y, float z)
    {
        const uint32_t at = wide ? 48 : 32;
        Put(at, x), Put(at + 4, y), Put(at + 8, z);
    }
    void Position(Math::Vector4 p) { Put(wide ? 128 : 112, p); }
    void Window(float left, float top, float right, float bottom)
    {
        const uint32_t at = wide ? 64 : 48;
        Put(at, left), Put(at + 4, top), Put(at + 8, right), Put(at + 12, bottom);
    }
};

class EffectLightRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        S_EFFECT_RENDER_QUEUE_PARAMS params;
        params.recordCapacity = 8;
        queue = CEffectRenderQueue::Create(rig.device, 4, 16, 64, 2, &allocator, &params);
        ASSERT_NE(queue, nullptr);
        camera.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 1, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f,
                     1.0f, 1000.0f, 1.0f, 1.0f);
        target.list = &list;
        target.ids = ids;
        target.records = records.data();
        target.firstIndex = 10;
        target.listParameter = 0;
        target.viewMode = 0;
        target.mirror = 0;
    }
    void TearDown() override
    {
        CSafeResource::Release(queue);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    // One frame holding the records; the slot is then the ready draw slot.
    void Frame(const std::vector<EffectLightRecordBytes>& frame)
    {
        ASSERT_TRUE(queue->BeginFrame(1, &camera.Parameters(), nullptr, nullptr));
        for (const EffectLightRecordBytes& record : frame)
            queue->AddEffectRecord(record.bytes);
        queue->EndFrame(nullptr);
    }
    float RecordFloat(uint32_t light, uint32_t word, uint32_t recordBytes) const
    {
        float value = 0.0f;
        std::memcpy(&value, records.data() + uint64_t{light} * recordBytes + 4 * word, 4);
        return value;
    }

    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    CEffectRenderQueue* queue = nullptr;
    CCamera camera;
    FakeClusterLightList list;
    uint16_t ids[32] = {};
    std::vector<uint8_t> records = std::vector<uint8_t>(32 * kClusterWideAttributeRecordBytes);
    S_EFFECT_LIGHT_TARGET target{};
};

TEST_F(EffectLightRecordsTest, EachKindBecomesLightsAtFirstIndexPlusItsRecordIndex)
{
    Frame({EffectLightRecordBytes(8, 1, 501), EffectLightRecordBytes(9, 1, 502), EffectLightRecordBytes(8, 1, 503)});
    EXPECT_EQ(queue->ConvertLightRecordsA(&target), 2u);
    EXPECT_EQ(ids[10], 501);
    EXPECT_EQ(ids[12], 503);
    EXPECT_EQ(ids[11], 0) << "the kind-9 record keeps its index free";
    ASSERT_EQ(list.insertions.size(), 2u);
    EXPECT_EQ(list.insertions[0].index, 10u);
    EXPECT_EQ(list.insertions[1].index, 12u);
    list.insertions.clear();
    EXPECT_EQ(queue->ConvertLightRecordsB(&target), 1u);
    EXPECT_EQ(ids[11], 502);
    ASSERT_EQ(list.insertions.size(), 1u);
    EXPECT_EQ(list.insertions[0].index, 11u);
}

TEST_F(EffectLightRecordsTest, ViewModeSelectsTheMaskBit)
{
    Frame({EffectLightRecordBytes(8, 1, 1), EffectLightRecordBytes(8, 2, 2), EffectLightRecordBytes(8, 3, 3),
           EffectLightRecordBytes(8, 0, 4)});
    struct Case {
        int32_t mode;
        std::vector<uint16_t> ids;
    } cases[] = {{0, {1, 3}}, {1, {2, 3}}, {2, {1, 2, 3}}, {-1, {1, 2, 3}}};
    for (const Case& c : cases) {
        std::memset(ids, 0, sizeof(ids));
        target.viewMode = c.mode;
        EXPECT_EQ(queue->ConvertLightRecordsA(&target), c.ids.size()) << c.mode;
        std::vector<uint16_t> got;
        for (uint16_t id : ids)
            if (id != 0)
                got.push_back(id);
        EXPECT_EQ(got, c.ids) << c.mode;
    }
}

TEST_F(EffectLightRecordsTest, AxisLengthsScaleTheBoxAndTheRecordMatrixInvertsItsFrame)
{
    EffectLightRecordBytes record(8, 1, 7);
    record.Axes({0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 0.5f, 0});
    record.Extents(1, 2, 4);
    record.Position({5, -6, 7, 1});
    record.Put<uint16_t>(8, 11), record.Put<uint16_t>(10, 12), record.Put<uint16_t>(12, 13),
        record.Put<uint16_t>(14, 14);
    record.Window(3.75f, 0.25f, 5.0f, 1.0f);
    Frame({record});
    target.listParameter = 1;
    ASSERT_EQ(queue->ConvertLightRecordsA(&target), 1u);
    ASSERT_EQ(list.insertions.size(), 1u);
    const FakeClusterLightList::Insertion& light = list.insertions[0];
    EXPECT_EQ(light.kind, 1) << "the list parameter picks the insertion";
    EXPECT_FLOAT_EQ(light.b.x, 2.0f);
    EXPECT_FLOAT_EQ(light.b.y, 6.0f);
    EXPECT_FLOAT_EQ(light.b.z, 2.0f);
    EXPECT_FLOAT_EQ(light.a.x, 5.0f);
    const float axes[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ((&light.matrix.r[r].x)[c], axes[r][c]) << r << "," << c;
    // The record's columns 0-2 and (0, 0, 0, 1) make the matrix; the scaled
    // frame at the position times it is the identity.
    Math::Matrix44 inverse{};
    for (uint32_t column = 0; column < 3; ++column)
        for (uint32_t row = 0; row < 4; ++row)
            (&inverse.r[row].x)[column] = RecordFloat(10, column * 4 + row, kClusterAttributeRecordBytes);
    inverse.r[3].w = 1.0f;
    Math::Matrix44 frame{};
    frame.r[0] = {0, 2, 0, 0};
    frame.r[1] = {-6, 0, 0, 0};
    frame.r[2] = {0, 0, 2, 0};
    frame.r[3] = {5, -6, 7, 1};
    const Math::Matrix44 product = Math::MatrixMultiply(frame, inverse);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR((&product.r[r].x)[c], r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
    // Rectangle, frame (the window's left rounded down), no cone, 0.5.
    const float rectangle[4] = {11, 12, 13, 14};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(RecordFloat(10, 12 + i, kClusterAttributeRecordBytes), rectangle[i]);
    int32_t frameIndex = 0;
    std::memcpy(&frameIndex, records.data() + 10 * kClusterAttributeRecordBytes + 80, 4);
    EXPECT_EQ(frameIndex, 3);
    EXPECT_NEAR(RecordFloat(10, 24, kClusterAttributeRecordBytes), -1.0f, 1e-3f);
    EXPECT_EQ(RecordFloat(10, 26, kClusterAttributeRecordBytes), 0.5f);

    // Mirrored: the rectangle values and the frame change sign.
    target.mirror = 1;
    ASSERT_EQ(queue->ConvertLightRecordsA(&target), 1u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(RecordFloat(10, 12 + i, kClusterAttributeRecordBytes), -rectangle[i]);
    std::memcpy(&frameIndex, records.data() + 10 * kClusterAttributeRecordBytes + 80, 4);
    EXPECT_EQ(frameIndex, -3);
}

TEST_F(EffectLightRecordsTest, ARecordWithoutAFrameMakesNoLight)
{
    // A zero axis (or extent) has no normalised axis and no inverse: the
    // record is passed over instead of dividing by zero.
    EffectLightRecordBytes zeroAxis(9, 1, 21);
    zeroAxis.Axes({1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0});
    EffectLightRecordBytes zeroExtent(9, 1, 22);
    zeroExtent.Extents(1, 0, 1);
    Frame({zeroAxis, zeroExtent, EffectLightRecordBytes(9, 1, 23)});
    EXPECT_EQ(queue->ConvertLightRecordsB(&target), 1u);
    EXPECT_EQ(ids[10], 0);
    EXPECT_EQ(ids[11], 0);
    EXPECT_EQ(ids[12], 23);
    ASSERT_EQ(list.insertions.size(), 1u);
    EXPECT_EQ(list.insertions[0].index, 12u);
}

TEST_F(EffectLightRecordsTest, TheSlotEndsReadyAndAMissingSlotOrRecordArrayChangesNothing)
{
    EXPECT_EQ(queue->ConvertLightRecordsA(&target), 0u) << "no frame yet: no draw slot";
    for (uint32_t slot = 0; slot < queue->GetSlotCount(); ++slot)
        EXPECT_EQ(queue->GetSlotState(slot), kEffectSlotIdle);
    Frame({EffectLightRecordBytes(9, 1, 1)});
    const uint32_t slot = static_cast<uint32_t>(queue->GetDrawSlot());
    ASSERT_EQ(queue->GetSlotState(slot), kEffectSlotReady);
    EXPECT_EQ(queue->ConvertLightRecordsA(&target), 0u);
    EXPECT_EQ(queue->GetSlotState(slot), kEffectSlotReady) << "ready also when nothing matched";
    EXPECT_TRUE(list.insertions.empty());

    CEffectRenderQueue* bare = CEffectRenderQueue::Create(rig.device, 4, 16, 64, 2, &allocator, nullptr);
    ASSERT_NE(bare, nullptr);
    ASSERT_TRUE(bare->BeginFrame(1, &camera.Parameters(), nullptr, nullptr));
    const uint32_t open = static_cast<uint32_t>(bare->GetDrawSlot());
    EXPECT_EQ(bare->ConvertLightRecordsA(&target), 0u) << "a queue without records";
    EXPECT_EQ(bare->GetSlotState(open), kEffectSlotFilling) << "and it did not wait for the open frame";
    bare->EndFrame(nullptr);
    CSafeResource::Release(bare);
}

TEST_F(EffectLightRecordsTest, InsertEffectLightForwardsKindsZeroAndOne)
{
    const Math::Vector4 a{1, 2, 3, 1};
    const Math::Vector4 b{4, 5, 6, 0};
    const Math::Matrix44 m{};
    for (int32_t kind : {0, 1, 2, -1})
        InsertEffectLight(&list, kind, static_cast<uint32_t>(40 + kind), a, b, m);
    InsertEffectLight(nullptr, 0, 0, a, b, m);
    ASSERT_EQ(list.insertions.size(), 2u);
    EXPECT_EQ(list.insertions[0].kind, 0);
    EXPECT_EQ(list.insertions[0].index, 40u);
    EXPECT_EQ(list.insertions[1].kind, 1);
    EXPECT_EQ(list.insertions[1].index, 41u);
    EXPECT_EQ(list.insertions[1].b.z, 6.0f);
}

TEST_F(EffectLightRecordsTest, CollectLightsLaysOutTheAttributesOfItsMode)
{
    CEffectSystemDesc desc;
    CEffectSystem* system = CEffectSystem::Create(rig.device, &desc, &allocator);
    ASSERT_NE(system, nullptr);
    Frame({EffectLightRecordBytes(8, 1, 1), EffectLightRecordBytes(9, 1, 2)});
    struct Case {
        int32_t mode;
        int32_t x, z, y;
    } cases[] = {{0, 0, 2, 1}, {1, 0, 2, 1}, {2, -1, -1, -1}};
    for (const Case& c : cases) {
        S_EFFECT_LIGHT_LAYOUT layout{};
        EXPECT_EQ(system->CollectLights(c.mode, queue, 0x88, true, &target, &layout), 1u) << c.mode;
        EXPECT_EQ(layout.x, c.x) << c.mode;
        EXPECT_EQ(layout.z, c.z) << c.mode;
        EXPECT_EQ(layout.y, c.y) << c.mode;
        EXPECT_EQ(layout.curve, 0x88) << c.mode;
        EXPECT_EQ(system->CollectProjectedLights(c.mode, queue, 0x88, true, &target, &layout), 1u) << c.mode;
    }
    EXPECT_EQ(system->CollectLights(0, nullptr, 1, false, &target, nullptr), 0u);
    CSafeResource::Release(system);
}

// Two render-side converters and the update side's frames share one queue:
// the slot the converters walk is never held by two of them, nor by a
// converter and the fill at once.
TEST_F(EffectLightRecordsTest, ConvertersAndTheFrameLoopNeverHoldTheSlotTogether)
{
    constexpr int kFrames = 1000;
    std::atomic<int> holders[2] = {0, 0};
    std::atomic<int> most{0};
    std::atomic<bool> done{false};
    auto hold = [&](uint32_t slot) {
        const int now = holders[slot].fetch_add(1) + 1;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::yield();
        holders[slot].fetch_sub(1);
    };
    // Each record carries its slot in the position's x.
    auto convert = [&](S_EFFECT_LIGHT_TARGET* own, FakeClusterLightList* sink, bool wide) {
        sink->keep = false;
        sink->hook = [&](const FakeClusterLightList::Insertion& light) { hold(static_cast<uint32_t>(light.a.x)); };
        while (!done.load())
            wide ? queue->ConvertLightRecordsB(own) : queue->ConvertLightRecordsA(own);
    };
    FakeClusterLightList lists[2];
    std::vector<uint16_t> ownIds[2] = {std::vector<uint16_t>(32), std::vector<uint16_t>(32)};
    std::vector<uint8_t> ownRecords[2] = {std::vector<uint8_t>(32 * kClusterWideAttributeRecordBytes),
                                          std::vector<uint8_t>(32 * kClusterWideAttributeRecordBytes)};
    S_EFFECT_LIGHT_TARGET targets[2];
    for (int n = 0; n < 2; ++n) {
        targets[n] = target;
        targets[n].firstIndex = 0;
        targets[n].list = &lists[n];
        targets[n].ids = ownIds[n].data();
        targets[n].records = ownRecords[n].data();
    }
    std::thread first(convert, &targets[0], &lists[0], false);
    std::thread second(convert, &targets[1], &lists[1], true);
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(queue->BeginFrame(1, &camera.Parameters(), nullptr, nullptr));
        const uint32_t slot = queue->GetUpdateSlot();
        for (int16_t kind : {kEffectLightRecordKind, kEffectWideLightRecordKind}) {
            EffectLightRecordBytes record(kind, 1, 1);
            record.Position({static_cast<float>(slot), 0, 0, 1});
            queue->AddEffectRecord(record.bytes);
        }
        hold(slot);
        queue->EndFrame(nullptr);
    }
    done.store(true);
    first.join();
    second.join();
    EXPECT_EQ(most.load(), 1);
}

}  // namespace
