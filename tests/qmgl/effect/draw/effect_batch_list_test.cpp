#include "qmgl/effect/draw/effect_batch_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/effect/draw/effect_view_camera.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_system.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/fake_effect_object.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CEffectBatchList;

// Placement matrices: a move to (x, y, z), element [1][3] = `visible`.
std::vector<float> BatchPlacement(float x, float y, float z, float visible = 1.0f)
{
    return {1, 0, 0, 0, 0, 1, 0, visible, 0, 0, 1, 0, x, y, z, 1};
}

// What the fakes' QueueDraw saw, and the batch each queues: a kind-5
// command at the far-normalised depth 0.01.
struct BatchDraws {
    std::vector<Math::Matrix44> viewProjections;
    std::vector<void*> lists;
    uint8_t command[40] = {};
};
BatchDraws* g_batchDraws = nullptr;

void QueueOneBatch(testsupport::FakeEffectObject*, void* drawList, const qmgl::CCamera* camera)
{
    g_batchDraws->viewProjections.push_back(camera->viewProjection);
    g_batchDraws->lists.push_back(drawList);
    static_cast<qmgl::ParticleDrawSink*>(drawList)->Add(g_batchDraws->command, 0.01f, 0);
}

// What the recorder reaches through the kind-11 wrappers.
struct BatchRecorded {
    const uint8_t* command;
    const Math::Matrix44* matrix;
    uint64_t value;
};
std::vector<BatchRecorded>& BatchRecordedCalls()
{
    static std::vector<BatchRecorded> calls;
    return calls;
}
bool RecordBatchCallback(uint8_t* command, qmgl::CEffectPrimitiveRecorder*, const Math::Matrix44* matrix,
                         uint64_t value)
{
    BatchRecordedCalls().push_back({command, matrix, value});
    return true;
}

class EffectBatchListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmgl::CEffectSystemDesc desc;
        system = qmgl::CEffectSystem::Create(rig.device, &desc, &allocator);
        ASSERT_NE(system, nullptr);
        handle = MakeHandle();
        ASSERT_NE(handle, nullptr);
        camera.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, -1, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f,
                     1.0f, 1000.0f, 1.0f, 1.0f);
        g_batchDraws = &draws;
        testsupport::FakeEffectObject::DrawHook() = &QueueOneBatch;
        const uint16_t kind = 5;
        std::memcpy(draws.command, &kind, sizeof(kind));
        qmgl::EffectDrawCallback callback = &RecordBatchCallback;
        std::memcpy(draws.command + 16, &callback, sizeof(callback));
        BatchRecordedCalls().clear();
    }
    void TearDown() override
    {
        testsupport::FakeEffectObject::DrawHook() = nullptr;
        g_batchDraws = nullptr;
        if (list != nullptr)
            list->Destroy();
        if (handle != nullptr)
            handle->ReleaseReference();
        qmgl::CSafeResource::Release(system);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    qmgl::CEffectHandle* MakeHandle()
    {
        testsupport::EffectFileSpec spec;
        testsupport::EffectInstanceSpec instance;
        testsupport::EffectObjectSpec object;
        object.tag = 3;
        instance.objects.push_back(object);
        spec.instances.push_back(instance);
        const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(spec);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        qmgl::CEffectHandle* made = system->CreateEffectHandleFromStream(&stream, nullptr, &allocator);
        if (made != nullptr) {
            qmgl::CEffectInstance* first = made->GetInstance(0);
            first->SetEnabled(true);
            first->Timing().duration = 10.0f;
            first->Timing().flags |= qmgl::kEffectFlagStarted;
            made->SetInstanceMode(true);
        }
        return made;
    }
    // The placements' visible clip w's in drawing order, by a brute-force
    // test of each sphere: origin x placement, then the instance's world,
    // then the view-projection, each step on its own.
    std::vector<float> BruteForce(const std::vector<float>& placements, float radius)
    {
        Math::Matrix44 world;
        handle->GetInstance(0)->GetMatrix(0, &world);
        auto times = [](const float v[4], const Math::Matrix44& m, float out[4]) {
            for (int c = 0; c < 4; ++c)
                out[c] = v[0] * (&m.r[0].x)[c] + v[1] * (&m.r[1].x)[c] + v[2] * (&m.r[2].x)[c] +
                         v[3] * (&m.r[3].x)[c];
        };
        const Math::Matrix44& p = camera.projection;
        std::vector<float> keys;
        for (size_t k = 0; k * 16 < placements.size(); ++k) {
            const float* m = &placements[k * 16];
            if (!(m[7] > 0.0f))
                continue;
            float inWorld[4], inClip[4];
            times(m + 12, world, inWorld);
            times(inWorld, camera.viewProjection, inClip);
            const float w = std::fabs(inClip[3]);
            const float reach[3] = {std::fabs(radius * p.r[0].x), std::fabs(radius * p.r[1].y),
                                    std::fabs(radius * (-p.r[2].z - p.r[2].w))};
            bool inside = true;
            for (int c = 0; c < 3; ++c)
                inside = inside && inClip[c] + reach[c] > -w && inClip[c] - reach[c] < w;
            if (inside)
                keys.push_back(w);
        }
        std::stable_sort(keys.begin(), keys.end());
        return keys;
    }

    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator allocator;
    testsupport::FakeEmitterSetScope fakes;
    qmgl::CEffectSystem* system = nullptr;
    qmgl::CEffectHandle* handle = nullptr;
    CEffectBatchList* list = nullptr;
    qmgl::CEffectViewCamera camera;
    BatchDraws draws;
};

TEST_F(EffectBatchListTest, CreationSizesTheArenaAndRefusesWhatWouldWrap)
{
    list = CEffectBatchList::CreateSized(&allocator, 3, 2, 5);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ArenaEnd() - list->ArenaStart(), (3 + 5) * 24 + 2 * 64);
    EXPECT_EQ(list->GetReferenceCount(), 1);
    EXPECT_EQ(CEffectBatchList::Create(&allocator, 0), nullptr);
    EXPECT_EQ(CEffectBatchList::CreateSized(&allocator, 0, -1, 0), nullptr) << "a negative placement count";
    // 0x04000001 x 64 is 2^32 + 64: 32-bit arithmetic would make a 64-byte arena.
    EXPECT_EQ(CEffectBatchList::CreateSized(&allocator, 0, 0x04000001, 0), nullptr);
    EXPECT_EQ(CEffectBatchList::CreateSized(&allocator, 0, (1 << 25) + 1, 0), nullptr) << "just past 2^31";
    const int32_t live = allocator.LiveCount();
    allocator.FailAfter(0, 1);
    EXPECT_EQ(CEffectBatchList::Create(&allocator, 64), nullptr);
    allocator.FailAfter(0, 0);
    EXPECT_EQ(allocator.LiveCount(), live);
}

TEST_F(EffectBatchListTest, CullingEqualsABruteForceSphereTest)
{
    std::mt19937 random(136);
    std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
    std::uniform_real_distribution<float> depth(-120.0f, 20.0f);
    std::vector<float> placements;
    for (int i = 0; i < 1000; ++i) {
        const float visible = i % 10 == 0 ? 0.0f : 1.0f;
        const std::vector<float> m = BatchPlacement(spread(random), spread(random), depth(random), visible);
        placements.insert(placements.end(), m.begin(), m.end());
    }
    const float radius = 2.5f;
    list = CEffectBatchList::CreateSized(&allocator, 1000 + 1000, 0, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->AddGroup(handle, placements.data(), 1000, radius));
    list->DrawSorted(nullptr, &camera);
    const std::vector<float> expected = BruteForce(placements, radius);
    ASSERT_GT(expected.size(), 50u);
    ASSERT_LT(expected.size(), 900u);
    ASSERT_EQ(list->GetEntryCount(), expected.size());
    for (uint32_t i = 0; i < list->GetEntryCount(); ++i)
        EXPECT_EQ(list->GetEntries()[i].key, expected[i]) << i;
    EXPECT_EQ(draws.lists.size(), expected.size()) << "every visible placement drawn once";
}

TEST_F(EffectBatchListTest, EdgeCases)
{
    std::vector<float> placements;
    auto add = [&placements](const std::vector<float>& m) { placements.insert(placements.end(), m.begin(), m.end()); };
    add(BatchPlacement(0, 0, -10, 0.0f));   // 0: [1][3] 0, never drawn
    add(BatchPlacement(0, 0, -10, -1.0f));  // 1: negative, never drawn
    add(BatchPlacement(1, 0, -20));         // 2: farther
    add(BatchPlacement(-1, 0, -10));        // 3: nearer, first of two at one depth
    add(BatchPlacement(1, 0, -10));         // 4: same depth, second
    add(BatchPlacement(0, 0, 1.5f));        // 5: behind the near plane, its sphere straddling it
    list = CEffectBatchList::CreateSized(&allocator, 16, 0, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->AddGroup(handle, placements.data(), 6, 2.0f));
    list->DrawSorted(nullptr, &camera);
    ASSERT_EQ(list->GetEntryCount(), 4u);
    const float* base = placements.data();
    EXPECT_EQ(list->GetEntries()[0].placement, base + 5 * 16) << "straddling the near plane is drawn";
    EXPECT_EQ(list->GetEntries()[1].placement, base + 3 * 16) << "equal depths keep their order";
    EXPECT_EQ(list->GetEntries()[2].placement, base + 4 * 16);
    EXPECT_EQ(list->GetEntries()[3].placement, base + 2 * 16);
    ASSERT_EQ(draws.viewProjections.size(), 4u);
    // The camera moved into placement 3's space: its view-projection is the
    // placement times the camera's.
    EXPECT_NEAR(draws.viewProjections[1].r[3].x, -camera.viewProjection.r[0].x + camera.viewProjection.r[3].x -
                                                     10 * camera.viewProjection.r[2].x, 1e-4f);
}

TEST_F(EffectBatchListTest, OneMoreVisiblePlacementThanFitsDrawsNothing)
{
    std::vector<float> placements;
    for (int i = 0; i < 3; ++i) {
        const std::vector<float> m = BatchPlacement(0, 0, -10.0f - i);
        placements.insert(placements.end(), m.begin(), m.end());
    }
    // Room for one group and two entries.
    list = CEffectBatchList::Create(&allocator, 3 * 24);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->AddGroup(handle, placements.data(), 2, 1.0f));
    list->DrawSorted(nullptr, &camera);
    EXPECT_EQ(list->GetEntryCount(), 2u) << "exactly two fit";
    list->Destroy();
    draws.lists.clear();
    list = CEffectBatchList::Create(&allocator, 3 * 24);
    ASSERT_TRUE(list->AddGroup(handle, placements.data(), 3, 1.0f));
    list->DrawSorted(nullptr, &camera);
    EXPECT_EQ(list->GetEntryCount(), 0u);
    EXPECT_TRUE(draws.lists.empty()) << "nothing drawn";
    EXPECT_EQ(list->GetCommandCursor(), list->ArenaStart()) << "the cursor did not move";
    EXPECT_EQ(list->GetStatistics().entriesOverflowed, 1u);
}

TEST_F(EffectBatchListTest, ACommandThatDoesNotFitIsNotRecorded)
{
    const std::vector<float> placement = BatchPlacement(0, 0, -10);
    // One group, one entry and 20 bytes: no command fits.
    list = CEffectBatchList::Create(&allocator, 24 + 24 + 20);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->AddGroup(handle, placement.data(), 1, 1.0f));
    list->DrawSorted(nullptr, &camera);
    EXPECT_EQ(list->GetEntryCount(), 1u);
    EXPECT_TRUE(draws.lists.empty()) << "the walk stops before drawing";
    const uint8_t* cursor = list->GetCommandCursor();
    list->AddDrawCommand(draws.command, 1.0f);
    EXPECT_EQ(list->GetCommandCursor(), cursor);
    EXPECT_EQ(list->GetStatistics().commandsRefused, 1u);
}

// Each placement's batches reach the render queue as kind-11 wrappers: the
// recorder finds the batch under the placement's matrix, the item tagged
// with the handle's texture pack.
TEST_F(EffectBatchListTest, BatchesReachTheQueueAsWrappersTaggedWithTheModelData)
{
    ASSERT_TRUE(qmgl::RegisterEffectDrawCallback(&RecordBatchCallback));
    qmgl::CEffectRenderQueue* queue =
        qmgl::CEffectRenderQueue::Create(rig.device, 16, 16, 64, 2, &allocator, nullptr);
    ASSERT_NE(queue, nullptr);
    qmgl::CTextureSet* pack = rig.device->CreateTextureSetWithRecords(1, 1, 0);
    ASSERT_NE(pack, nullptr);
    handle->SetTexturePack(pack);
    std::vector<float> placements = BatchPlacement(0, 0, -20);
    const std::vector<float> second = BatchPlacement(0, 0, -10);
    placements.insert(placements.end(), second.begin(), second.end());
    list = CEffectBatchList::CreateSized(&allocator, 8, 0, 1);
    ASSERT_TRUE(list->AddGroup(handle, placements.data(), 2, 1.0f));
    ASSERT_TRUE(queue->BeginFrame(1, &camera.Parameters(), nullptr, nullptr));
    list->DrawSorted(queue, &camera);
    ASSERT_EQ(list->GetEntryCount(), 2u);
    const uint8_t* commands = list->ArenaStart() + 2 * 24;
    EXPECT_EQ(list->GetCommandCursor(), commands + 2 * 24);
    for (int i = 0; i < 2; ++i) {
        int16_t kind = 0;
        std::memcpy(&kind, commands + 24 * i, sizeof(kind));
        EXPECT_EQ(kind, 11);
    }
    queue->EndFrame(system->GetDrawContext());
    ASSERT_EQ(BatchRecordedCalls().size(), 2u);
    for (const BatchRecorded& call : BatchRecordedCalls()) {
        EXPECT_EQ(call.command, draws.command);
        EXPECT_EQ(call.value, reinterpret_cast<uintptr_t>(pack));
    }
    std::vector<const void*> matrices = {BatchRecordedCalls()[0].matrix, BatchRecordedCalls()[1].matrix};
    std::sort(matrices.begin(), matrices.end());
    EXPECT_EQ(matrices[0], placements.data());
    EXPECT_EQ(matrices[1], placements.data() + 16);
    handle->SetTexturePack(nullptr);
    pack->ReleaseReference();
    qmgl::CSafeResource::Release(queue);
    qmgl::UnregisterEffectDrawCallback(&RecordBatchCallback);
}

// The forwarding draw culls and sorts with the camera the queue's frame was
// begun with: one placement ahead of it and one behind, each camera in turn.
TEST_F(EffectBatchListTest, TheForwardedDrawUsesTheQueuesFrameCamera)
{
    ASSERT_TRUE(qmgl::RegisterEffectDrawCallback(&RecordBatchCallback));
    qmgl::CEffectRenderQueue* queue =
        qmgl::CEffectRenderQueue::Create(rig.device, 16, 16, 64, 2, &allocator, nullptr);
    ASSERT_NE(queue, nullptr);
    std::vector<float> placements = BatchPlacement(0, 0, -20);
    const std::vector<float> second = BatchPlacement(0, 0, 10);
    placements.insert(placements.end(), second.begin(), second.end());
    list = CEffectBatchList::CreateSized(&allocator, 8, 0, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->AddGroup(handle, placements.data(), 2, 1.0f));
    qmgl::CEffectViewCamera behind;
    behind.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 1, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
                 1000.0f, 1.0f, 1.0f);
    for (const qmgl::CEffectViewCamera* view : {&camera, &behind}) {
        ASSERT_TRUE(queue->BeginFrame(1, &view->Parameters(), nullptr, nullptr));
        qmgl::ForwardDepthSortedDraw(queue, list);
        ASSERT_EQ(list->GetEntryCount(), 1u);
        const float* expected = view == &camera ? placements.data() : placements.data() + 16;
        EXPECT_EQ(list->GetEntries()[0].placement, expected) << "the placement in front of the frame's camera";
        queue->EndFrame(system->GetDrawContext());
    }
    qmgl::CSafeResource::Release(queue);
    qmgl::UnregisterEffectDrawCallback(&RecordBatchCallback);
}

}  // namespace
