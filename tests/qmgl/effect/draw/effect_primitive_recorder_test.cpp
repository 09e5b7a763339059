#include "qmgl/effect/draw/effect_primitive_recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/draw/effect_vertex_writers.h"

namespace {

using qmgl::CEffectPrimitiveRecorder;
using qmgl::S_EFFECT_DRAW_BATCH;
using qmgl::S_EFFECT_DRAW_NODE;
using qmgl::S_EFFECT_RECORDER_SLOT;

template <typename T>
void EffectPrimitiveRecorderPut(uint8_t* base, uint32_t at, T value)
{
    std::memcpy(base + at, &value, sizeof(T));
}

using EffectPrimitiveRecorderCommand = std::array<uint8_t, 128>;

EffectPrimitiveRecorderCommand MakeCommand(uint16_t kind, uint16_t mode = 0, uint16_t blend = 0, uint16_t flags = 0)
{
    EffectPrimitiveRecorderCommand c{};
    EffectPrimitiveRecorderPut<uint16_t>(c.data(), 0, kind);
    EffectPrimitiveRecorderPut<uint16_t>(c.data(), 2, flags);
    EffectPrimitiveRecorderPut<uint16_t>(c.data(), 8, blend);
    EffectPrimitiveRecorderPut<uint16_t>(c.data(), 10, mode);
    return c;
}

// A render-queue slot with `units` units of vertex memory and `batches` entries.
struct FakeSlot {
    explicit FakeSlot(uint32_t units, uint32_t batchCount)
        : memory(size_t{units} * 32), batches(batchCount)
    {
        slot.vertexMemory = memory.data();
        slot.batches = batches.data();
        slot.batchCapacity = batchCount;
    }
    std::vector<uint8_t> memory;
    std::vector<S_EFFECT_DRAW_BATCH> batches;
    S_EFFECT_RECORDER_SLOT slot{};
};

// A kind-6 stand-in: reserve an instance, begin, commit.
bool RecordMesh(CEffectPrimitiveRecorder* recorder, uint8_t* command, const Math::Matrix44*)
{
    if (recorder->ReserveInstance(command) == nullptr)
        return false;
    recorder->BeginCommand(command);
    return recorder->CommitMeshBatch(command);
}

class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context.Construct(nullptr);
        saved = qmgl::EffectCommandTable[6];
        qmgl::EffectCommandTable[6] = RecordMesh;
    }
    void TearDown() override { qmgl::EffectCommandTable[6] = saved; }
    // The recorder state lives in the draw context, behind its head.
    qmgl::CEffectDrawContext context;
    CEffectPrimitiveRecorder& recorder = context.Recorder();
    qmgl::EffectCommandHandler saved = nullptr;
};

TEST_F(RecorderTest, AQuadPastTheCapacityIsRefusedAndCountedAsOverflow)
{
    FakeSlot fake(128, 8);
    recorder.Record(nullptr, &fake.slot, 8, 100);
    const EffectPrimitiveRecorderCommand instance = MakeCommand(6);
    for (int i = 0; i < 49; ++i)
        ASSERT_NE(recorder.ReserveInstance(instance.data()), nullptr);
    EXPECT_EQ(recorder.GetUsed(), 98u);
    const EffectPrimitiveRecorderCommand quad = MakeCommand(0);
    EXPECT_EQ(recorder.ReserveQuad(quad.data()), nullptr);
    EXPECT_EQ(recorder.GetOverflow(), 4u);
    EXPECT_EQ(recorder.GetUsed(), 98u);
    // A two-cell quad asks for 8; a plain instance of 2 still fits.
    const EffectPrimitiveRecorderCommand twoCell = MakeCommand(0, 0, 0, 0x200);
    EXPECT_EQ(recorder.ReserveQuad(twoCell.data()), nullptr);
    EXPECT_EQ(recorder.GetOverflow(), 12u);

    // Recorded through a list: the slot's requested total is used + overflow.
    std::vector<EffectPrimitiveRecorderCommand> meshes(50, MakeCommand(6, 10));
    EffectPrimitiveRecorderCommand last = MakeCommand(6, 10, 0, 0x200);  // needs 4 of the 2 left
    std::vector<S_EFFECT_DRAW_NODE> nodes(51);
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].command = i < 50 ? meshes[i].data() : last.data();
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    FakeSlot big(128, 64);
    recorder.Record(&nodes[0], &big.slot, 64, 102);
    EXPECT_EQ(big.slot.frontCount, 50u);
    EXPECT_EQ(big.slot.requestedUnits, 104u) << "100 used, 4 refused";
}

TEST_F(RecorderTest, BatchLimitStopsTheWalk)
{
    std::vector<EffectPrimitiveRecorderCommand> meshes(10, MakeCommand(6, 10));
    std::vector<S_EFFECT_DRAW_NODE> nodes(10);
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i] = {meshes[i].data(), 100 + i, i + 1 < nodes.size() ? &nodes[i + 1] : nullptr};
    }
    FakeSlot fake(1024, 32);
    recorder.Record(&nodes[0], &fake.slot, 3, 1024);
    EXPECT_EQ(fake.slot.BatchCount(), 3u);
    EXPECT_EQ(recorder.GetUsed(), 6u) << "vertex space remained";
    EXPECT_EQ(fake.batches[2].argument, 102u);
    EXPECT_EQ(fake.batches[2].firstUnit, 4u);
}

TEST_F(RecorderTest, SortedBatchesFillFromTheBackAndKeepTheirCounters)
{
    // Technique 52 (family A) from mode 42, 64 (family B) from mode 67; a
    // state with bit 6 from command flag 0x1000.
    EffectPrimitiveRecorderCommand a = MakeCommand(6, 42, 6);
    EffectPrimitiveRecorderCommand b = MakeCommand(6, 67, 6);
    EffectPrimitiveRecorderCommand third = MakeCommand(6, 10, 6, 0x1000);
    EffectPrimitiveRecorderCommand front = MakeCommand(6, 66, 2);
    a[6] = 9;  // material id
    S_EFFECT_DRAW_NODE n4{front.data(), 4, nullptr};
    S_EFFECT_DRAW_NODE n3{third.data(), 3, &n4};
    S_EFFECT_DRAW_NODE n2{b.data(), 2, &n3};
    S_EFFECT_DRAW_NODE n1{a.data(), 1, &n2};
    FakeSlot fake(64, 8);
    ASSERT_EQ(qmgl::GetEffectTechnique(42), 52);
    ASSERT_EQ(qmgl::GetEffectTechnique(67), 64);
    recorder.Record(&n1, &fake.slot, 8, 64);
    EXPECT_EQ(fake.slot.frontCount, 1u);
    EXPECT_EQ(fake.slot.backCount, 3u);
    EXPECT_EQ(fake.slot.familyACount, 1u);
    EXPECT_EQ(fake.slot.familyBCount, 1u);
    EXPECT_EQ(fake.slot.thirdLayerCount, 1u);
    EXPECT_EQ(fake.batches[7].technique, 52);
    EXPECT_EQ(fake.batches[7].word0, 6u | 9u << 6);
    EXPECT_EQ(fake.batches[6].technique, 64);
    EXPECT_EQ(fake.batches[0].argument, 4u);
    EXPECT_EQ(fake.batches[0].word0 & 7u, 2u);
    EXPECT_NE(fake.batches[5].flags & 1u << 6, 0u);
    EXPECT_NE(fake.batches[5].flags & 1u << 11, 0u);
}

TEST_F(RecorderTest, WrappersAndUnknownKinds)
{
    const Math::Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    EffectPrimitiveRecorderCommand inner = MakeCommand(7);
    EffectPrimitiveRecorderCommand wrapper = MakeCommand(11);
    EffectPrimitiveRecorderPut<uint8_t*>(wrapper.data(), 8, inner.data());
    EffectPrimitiveRecorderPut<const Math::Matrix44*>(wrapper.data(), 16, &identity);
    FakeSlot fake(64, 8);
    recorder.Record(nullptr, &fake.slot, 8, 64);
    EXPECT_TRUE(recorder.RecordCommand(wrapper.data(), nullptr)) << "kind 7 wrapped counts as recorded";
    EXPECT_EQ(recorder.GetUsed(), 0u);

    const uint64_t before = qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnknownCommandKind);
    EffectPrimitiveRecorderCommand unknown = MakeCommand(12);
    EXPECT_FALSE(recorder.RecordCommand(unknown.data(), nullptr));
    EffectPrimitiveRecorderPut<uint16_t>(inner.data(), 0, 30);
    EXPECT_FALSE(recorder.RecordCommand(wrapper.data(), nullptr));
    EXPECT_EQ(qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnknownCommandKind), before + 2);

    // A wrapped mesh is recorded under the matrix and its frame restored.
    EffectPrimitiveRecorderCommand mesh = MakeCommand(6, 10);
    EffectPrimitiveRecorderPut<float>(mesh.data(), 48, 3.0f);
    EffectPrimitiveRecorderPut<uint8_t*>(wrapper.data(), 8, mesh.data());
    EXPECT_TRUE(recorder.RecordCommand(wrapper.data(), nullptr));
    EXPECT_EQ(fake.slot.frontCount, 1u);
    float x;
    std::memcpy(&x, mesh.data() + 48, 4);
    EXPECT_EQ(x, 3.0f);
}

int g_callbackCalls = 0;
bool CountingCallback(uint8_t*, CEffectPrimitiveRecorder*, const Math::Matrix44*, uint64_t value)
{
    g_callbackCalls += static_cast<int>(value);
    return true;
}

TEST_F(RecorderTest, OnlyRegisteredCallbacksAreCalled)
{
    EffectPrimitiveRecorderCommand callback = MakeCommand(5);
    EffectPrimitiveRecorderPut<uintptr_t>(callback.data(), 16, reinterpret_cast<uintptr_t>(&CountingCallback));
    S_EFFECT_DRAW_NODE node{callback.data(), 5, nullptr};
    FakeSlot fake(64, 8);
    g_callbackCalls = 0;
    const uint64_t before = qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnregisteredCallback);
    recorder.Record(&node, &fake.slot, 8, 64);
    EXPECT_EQ(g_callbackCalls, 0);
    EXPECT_EQ(qmgl::GetEffectRefusalCount(qmgl::EffectRefusal::UnregisteredCallback), before + 1);
    ASSERT_TRUE(qmgl::RegisterEffectDrawCallback(&CountingCallback));
    recorder.Record(&node, &fake.slot, 8, 64);
    EXPECT_EQ(g_callbackCalls, 5);
    EffectPrimitiveRecorderPut<uintptr_t>(callback.data(), 16, reinterpret_cast<uintptr_t>(&CountingCallback) + 4);
    recorder.Record(&node, &fake.slot, 8, 64);
    EXPECT_EQ(g_callbackCalls, 5) << "an address near a registered one is refused";
    qmgl::UnregisterEffectDrawCallback(&CountingCallback);
}

TEST_F(RecorderTest, BeginCommandStateWord)
{
    recorder.SetStateWord(0xFFFFFFFFu);
    EffectPrimitiveRecorderCommand c = MakeCommand(6, 24, 3, 0x0080 | 0x0200 | 0x0008);
    c[19] = 0x30;
    recorder.BeginCommand(c.data());
    const uint32_t state = recorder.GetStateWord();
    EXPECT_EQ(state & 0x3FFFEu, (1u << 1) | (1u << 3) | (1u << 9) | (1u << 11) | (1u << 16));
    EXPECT_EQ(state & 1u, 1u) << "bit 0 keeps its value";
    EXPECT_EQ(recorder.GetTechnique(), qmgl::GetEffectTechnique(24));
    recorder.BeginCommandEx(0, 0x80, false, 0);
    EXPECT_EQ(recorder.GetStateWord() >> 16 & 3u, 2u);
    EXPECT_NE(recorder.GetStateWord() & 1u << 3, 0u);
    EXPECT_EQ(recorder.GetStateWord() & 1u << 11, 0u);
}

}  // namespace
