// The emitter registry: slots handed out lowest first, lookups by emitter and
// by a record's id byte, and the busy count that WaitIdle waits out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CEmitterRegistry;

class EmitterRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CEmitterRegistry::Get(), nullptr);
        registry = CEmitterRegistry::GetOrCreate(&allocator);
        ASSERT_NE(registry, nullptr);
    }
    void TearDown() override
    {
        if (registry != nullptr)
            qmgl::CSafeResource::Release(registry);
        EXPECT_EQ(CEmitterRegistry::Get(), nullptr);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    // Distinct addresses stand in for emitters.
    const void* Emitter(int32_t i) const { return &emitters[i]; }

    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine;
    CEmitterRegistry* registry = nullptr;
    char emitters[300] = {};
};

TEST_F(EmitterRegistryTest, SlotsAreHandedOutLowestFirstAndOncePerEmitter)
{
    EXPECT_EQ(CEmitterRegistry::GetOrCreate(nullptr), registry) << "one registry at a time";
    qmgl::CSafeResource::Release(registry);

    EXPECT_EQ(registry->Register(Emitter(0)), 0);
    EXPECT_EQ(registry->Register(Emitter(1)), 1);
    EXPECT_EQ(registry->Register(Emitter(0)), 0) << "an emitter already in the table keeps its slot";
    EXPECT_EQ(registry->IndexOf(Emitter(1)), 1);
    EXPECT_EQ(registry->IndexOf(Emitter(2)), -1);
    EXPECT_EQ(registry->IndexOf(nullptr), -1);

    registry->Unregister(Emitter(0));
    registry->Unregister(Emitter(7));
    registry->Unregister(nullptr);
    EXPECT_EQ(registry->IndexOf(Emitter(0)), -1);
    EXPECT_EQ(registry->Register(Emitter(2)), 0) << "the freed slot is the lowest free one";
    EXPECT_EQ(registry->Register(Emitter(0)), 2);
}

TEST_F(EmitterRegistryTest, ANullEmitterGetsNoSlot)
{
    // A null emitter was handed the lowest free slot without being stored, so
    // two callers could both believe they owned it; it now gets -1.
    EXPECT_EQ(registry->Register(nullptr), -1);
    EXPECT_EQ(registry->Register(Emitter(0)), 0);
    EXPECT_EQ(CEmitterRegistry::RegisterEmitter(nullptr), -1);
}

TEST_F(EmitterRegistryTest, AFullTableRefusesAndTheIdStaysUnset)
{
    for (int32_t i = 0; i < qmgl::kGpuEmitterRegistrySlots; ++i)
        ASSERT_EQ(registry->Register(Emitter(i)), i);
    EXPECT_EQ(registry->Register(Emitter(256)), -1);
    EXPECT_EQ(CEmitterRegistry::RegisterEmitter(Emitter(257)), -1);
    EXPECT_EQ(registry->Register(Emitter(255)), 255) << "a registered emitter is still found";
    registry->Unregister(Emitter(40));
    EXPECT_EQ(registry->Register(Emitter(256)), 40);
}

TEST_F(EmitterRegistryTest, ARecordNamesItsEmitterInByteSeven)
{
    ASSERT_EQ(registry->Register(Emitter(0)), 0);
    ASSERT_EQ(registry->Register(Emitter(1)), 1);
    uint8_t record[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(registry->Get(record), Emitter(1)) << "not byte 0, which names slot 1 as well";
    record[7] = 0;
    EXPECT_EQ(registry->Get(record), Emitter(0));
    record[0] = 0;
    record[7] = 200;
    EXPECT_EQ(registry->Get(record), nullptr) << "a free slot";
    record[7] = 255;
    EXPECT_EQ(registry->Get(record), nullptr);
    EXPECT_EQ(registry->Get(nullptr), nullptr);
}

TEST_F(EmitterRegistryTest, WaitIdleReturnsOnlyAfterTheLastReaderEnds)
{
    registry->WaitIdle();

    std::atomic<bool> inUse{false};
    int32_t seenByReader = 0;  // written by the reader before EndUse, read after WaitIdle
    registry->BeginUse();
    registry->BeginUse();
    std::thread reader([&] {
        inUse.wait(false);
        seenByReader = registry->Register(Emitter(3)) + 100;
        registry->EndUse();
    });
    std::thread second([&] { registry->EndUse(); });
    inUse.store(true);
    inUse.notify_all();
    registry->WaitIdle();
    EXPECT_EQ(registry->GetBusyCount(), 0);
    EXPECT_EQ(seenByReader, 100) << "the reader's work is done and visible when WaitIdle returns";
    reader.join();
    second.join();
}

}  // namespace
