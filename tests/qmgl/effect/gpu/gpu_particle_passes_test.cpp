// The GPU particle passes: what passes 0 and 1 record and how they move the
// emitter's state, the unrecorded twin that keeps the random sequence, and
// the three stages of the spawn count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "qmgl/device/shader_program.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/gpu/gpu_pass_test_rig.h"
#include "qmgl/effect/gpu/gpu_particle_passes.h"
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "support/device/display_list_decoder.h"

namespace {

using gpupasstest::GpuEffectData;
using gpupasstest::PassOpcodes;
using gpupasstest::PointerOf;
using qmgl::ParticleEmitter;
using testsupport::DecodedCommand;

class GpuParticlePassTest : public gpupasstest::GpuPassFixture {
protected:
    const void* View(const GpuEffectData& data) const { return ViewOf(data); }
};

TEST_F(GpuParticlePassTest, InitialisationRecordsOnceFromTheDeadPrototype)
{
    GpuEffectData& data = Bound(0, 48, 100);
    ASSERT_NE(data.emitter.flags & qmgl::kEmitterStateGpuBufferDirty, 0u);
    bool worked = false;
    const std::vector<DecodedCommand> commands = Record(data, qmgl::kGpuPassInitialize, &worked);
    EXPECT_TRUE(worked);
    using namespace qmgl;
    ASSERT_EQ(PassOpcodes(commands), (std::vector<uint32_t>{DL_SET_COMPUTE_SHADER, DL_SET_CONSTANTS_CS, DL_SET_CONSTANTS_CS,
                                                        DL_SET_CONSTANTS_CS, DL_SET_COMPUTE_UAV, DL_DISPATCH,
                                                        DL_SET_COMPUTE_UAV, DL_SET_COMPUTE_SHADER}));
    const S_GPU_PARTICLE_SHADERS& shaders = manager->GetShaders();
    EXPECT_EQ(commands[0].Program(), shaders.initializeShader);
    EXPECT_EQ(commands[1], testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_CS, shaders.initializeHandles[0], {100}));
    EXPECT_EQ(commands[2],
              testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_CS, shaders.initializeHandles[1], {48 * 100 + 20}));
    // The template's 32 bytes with its flags word (bytes 6-7) cleared.
    std::vector<uint32_t> prototype(8);
    std::memcpy(prototype.data(), data.params, 32);
    prototype[1] &= 0x0000FFFFu;
    EXPECT_EQ(commands[3], testsupport::ExpectInlineConstants(DL_SET_CONSTANTS_CS, shaders.initializeHandles[2], prototype));
    EXPECT_EQ(PointerOf(commands[4]), View(data));
    EXPECT_EQ(commands[5].payload, (std::vector<uint32_t>{2, 1, 1}));
    EXPECT_EQ(PointerOf(commands[6]), nullptr);
    EXPECT_EQ(commands[7].Program(), nullptr) << "the compute shader is reset at the end";
    EXPECT_EQ(data.emitter.flags & qmgl::kEmitterStateGpuBufferDirty, 0u);

    EXPECT_TRUE(Record(data, qmgl::kGpuPassInitialize, &worked).empty()) << "the flag was cleared the first time";
    EXPECT_FALSE(worked);
}

TEST_F(GpuParticlePassTest, DispatchesCoverTheCapacityInGroupsOf64)
{
    struct Case {
        uint32_t capacity;
        uint32_t groups;
    };
    for (const Case& c : {Case{64, 1}, Case{65, 2}, Case{100, 2}, Case{1, 1}, Case{128, 2}}) {
        SCOPED_TRACE(c.capacity);
        GpuEffectData& data = Bound(2, 16, c.capacity);
        const std::vector<DecodedCommand> dispatches =
            testsupport::CommandsWithOpcode(Record(data, qmgl::kGpuPassInitialize), qmgl::DL_DISPATCH);
        ASSERT_EQ(dispatches.size(), 1u);
        EXPECT_EQ(dispatches[0].payload[0], c.groups);
    }
}

TEST_F(GpuParticlePassTest, EmissionWritesIntoTheRingAndMovesIt)
{
    GpuEffectData& data = Bound(7, 32, 100);
    qmgl::LinkGpuSpawnSource(&data.emitter, data.source, data.factory, 20);
    qmgl::MovePendingGpuSpawns(&data.emitter, false);
    qmgl::TakePendingGpuSpawns(&data.emitter, false);
    data.emitter.ringPosition = 90;
    qmgl::SetEffectRandomSeed(1);
    bool worked = false;
    const std::vector<DecodedCommand> commands = Record(data, qmgl::kGpuPassEmit, &worked);
    ASSERT_TRUE(worked);
    const qmgl::S_GPU_PARTICLE_SHADERS& shaders = manager->GetShaders();
    const uint32_t* h = shaders.emitHandles[7];
    using testsupport::ExpectInlineConstants;
    constexpr uint32_t op = qmgl::DL_SET_CONSTANTS_CS;
    ASSERT_EQ(commands.size(), 12u);
    EXPECT_EQ(commands[0].Program(), shaders.emitShaders[7]);
    EXPECT_EQ(commands[1], ExpectInlineConstants(op, h[0], {100}));
    EXPECT_EQ(commands[2], ExpectInlineConstants(op, h[1], {20}));
    EXPECT_EQ(commands[3], ExpectInlineConstants(op, h[2], {90}));
    EXPECT_EQ(commands[4], ExpectInlineConstants(op, h[3], {data.AddressOf(data.source)}));
    EXPECT_EQ(commands[5], ExpectInlineConstants(op, h[4], {data.AddressOf(data.factory)}));
    EXPECT_EQ(commands[6], ExpectInlineConstants(op, h[5], {data.AddressOf(&data.emitter)}));
    EXPECT_EQ(commands[7], ExpectInlineConstants(op, h[6], {1})) << "the first value from state 1";
    EXPECT_EQ(PointerOf(commands[8]), View(data));
    EXPECT_EQ(commands[9].payload, (std::vector<uint32_t>{1, 1, 1})) << "groups for the 20 new particles";
    EXPECT_EQ(data.emitter.ringPosition, 10u);
    EXPECT_EQ(data.emitter.createCount, 0u);
    EXPECT_TRUE(Record(data, qmgl::kGpuPassEmit, &worked).empty());
    EXPECT_FALSE(worked) << "nothing left to create";

    // Without a factory link nothing is emitted.
    qmgl::LinkGpuSpawnSource(&data.emitter, data.source, nullptr, 5);
    qmgl::MovePendingGpuSpawns(&data.emitter, false);
    qmgl::TakePendingGpuSpawns(&data.emitter, false);
    EXPECT_TRUE(Record(data, qmgl::kGpuPassEmit, &worked).empty());
    EXPECT_FALSE(worked);
    EXPECT_EQ(data.emitter.createCount, 5u);
}

TEST_F(GpuParticlePassTest, AnUnrecordedEmissionDrawsTheSameRandomValue)
{
    GpuEffectData& data = Bound(0, 32, 100);
    auto emitTwice = [&](bool recordFirst) {
        std::vector<uint32_t> randoms;
        for (int step = 0; step < 2; ++step) {
            qmgl::LinkGpuSpawnSource(&data.emitter, data.source, data.factory, 3);
            qmgl::MovePendingGpuSpawns(&data.emitter, false);
            qmgl::TakePendingGpuSpawns(&data.emitter, false);
            if (step == 0 && !recordFirst) {
                EXPECT_TRUE(qmgl::PrepareGpuParticlePass(&data.emitter, nullptr, 0.0f, qmgl::kGpuPassEmit, nullptr));
                continue;
            }
            for (const DecodedCommand& c : Record(data, qmgl::kGpuPassEmit))
                if (c.IsInlineConstants() && c.Location() == manager->GetShaders().emitHandles[0][6])
                    randoms.push_back(c.Values()[0]);
        }
        return randoms;
    };
    qmgl::SetEffectRandomSeed(1);
    const std::vector<uint32_t> recorded = emitTwice(true);
    ASSERT_EQ(recorded, (std::vector<uint32_t>{1, 7257}));
    EXPECT_EQ(data.emitter.ringPosition, 6u);
    qmgl::SetEffectRandomSeed(1);
    EXPECT_EQ(emitTwice(false), (std::vector<uint32_t>{7257}));
    EXPECT_EQ(data.emitter.ringPosition, 12u) << "the unrecorded step moved the ring as well";
}

TEST_F(GpuParticlePassTest, WithoutAManagerOrGpuSimulationNothingIsRecorded)
{
    GpuEffectData data(0, 32, 100);
    data.emitter.flags |= qmgl::kEmitterStateGpuBufferDirty;
    bool worked = false;
    EXPECT_TRUE(Record(data, qmgl::kGpuPassInitialize, &worked).empty());
    EXPECT_TRUE(worked) << "no GPU support: nothing to do";
    data.emitter.gpuManager = manager;
    data.emitter.flags &= ~qmgl::kEmitterFlagGpu;
    EXPECT_TRUE(Record(data, qmgl::kGpuPassInitialize, &worked).empty());
    EXPECT_FALSE(worked);
    data.emitter.flags |= qmgl::kEmitterFlagGpu;
    EXPECT_TRUE(Record(data, 9, &worked).empty());
    EXPECT_FALSE(worked) << "an unknown pass";
    EXPECT_TRUE(qmgl::PrepareGpuParticlePass(&data.emitter, nullptr, 0.0f, qmgl::kGpuPassInitialize, nullptr));
    EXPECT_EQ(data.emitter.flags & qmgl::kEmitterStateGpuBufferDirty, 0u);
    EXPECT_FALSE(qmgl::PrepareGpuParticlePass(&data.emitter, nullptr, 0.0f, qmgl::kGpuPassInitialize, nullptr));
}

TEST(GpuSpawnCountTest, CountsMoveThroughTheThreeStages)
{
    uint8_t records[32] = {};
    ParticleEmitter emitter{};
    // Integer counts.
    qmgl::LinkGpuSpawnSource(&emitter, records, records + 8, 3);
    qmgl::LinkGpuSpawnSource(&emitter, records, records + 8, 4);
    EXPECT_EQ(emitter.Resolve<uint8_t>(emitter.spawnSourceOffset), records);
    EXPECT_EQ(emitter.Resolve<uint8_t>(emitter.factoryLinkOffset), records + 8);
    uint32_t accumulated = 0;
    std::memcpy(&accumulated, &emitter.spawnAccumulator, 4);
    EXPECT_EQ(accumulated, 7u);
    qmgl::MovePendingGpuSpawns(&emitter, false);
    EXPECT_EQ(emitter.pendingSpawns, 7u);
    std::memcpy(&accumulated, &emitter.spawnAccumulator, 4);
    EXPECT_EQ(accumulated, 0u);
    qmgl::LinkGpuSpawnSource(&emitter, nullptr, records + 8, 2);
    EXPECT_EQ(emitter.spawnSourceOffset, 0) << "a null source unlinks";
    qmgl::TakePendingGpuSpawns(&emitter, false);
    EXPECT_EQ(emitter.createCount, 7u);
    EXPECT_EQ(emitter.pendingSpawns, 0u);
    qmgl::MovePendingGpuSpawns(&emitter, false);
    qmgl::TakePendingGpuSpawns(&emitter, false);
    EXPECT_EQ(emitter.createCount, 9u);

    // Float counts, for a screen source.
    ParticleEmitter screen{};
    qmgl::LinkGpuSpawnSourceF(&screen, records, records + 8, 0.25f);
    qmgl::LinkGpuSpawnSourceF(&screen, records, records + 8, 0.5f);
    EXPECT_EQ(screen.spawnAccumulator, 0.75f);
    qmgl::MovePendingGpuSpawns(&screen, true);
    qmgl::TakePendingGpuSpawns(&screen, true);
    float created = 0.0f;
    std::memcpy(&created, &screen.createCount, 4);
    EXPECT_EQ(created, 0.75f);
    EXPECT_EQ(screen.spawnAccumulator, 0.0f);
    EXPECT_EQ(screen.pendingSpawns, 0u);
}

TEST(GpuSpawnCountTest, WholeCountsRepeatOnTheLinkedEmitterWithTheRingPosition)
{
    struct Chain {
        ParticleEmitter main{};
        ParticleEmitter linked{};
        uint8_t records[32] = {};
    } chain;
    int32_t& link = chain.main.attributeOffsets[qmgl::kAttributeSlotCount - 1];
    link = gpupasstest::Link(&link, &chain.linked);
    chain.linked.attributeOffsets[qmgl::kAttributeSlotCount - 1] = -1;  // the table's "none"
    ASSERT_EQ(qmgl::GetGpuLinkedEmitter(&chain.main), &chain.linked);
    EXPECT_EQ(qmgl::GetGpuLinkedEmitter(&chain.linked), nullptr);
    chain.main.ringPosition = 42;
    chain.linked.ringPosition = 5;
    qmgl::LinkGpuSpawnSource(&chain.main, chain.records, chain.records + 8, 3);
    for (const ParticleEmitter* e : {&chain.main, &chain.linked}) {
        uint32_t accumulated = 0;
        std::memcpy(&accumulated, &e->spawnAccumulator, 4);
        EXPECT_EQ(accumulated, 3u);
        EXPECT_EQ(e->Resolve<uint8_t>(e->spawnSourceOffset), chain.records);
        EXPECT_EQ(e->Resolve<uint8_t>(e->factoryLinkOffset), chain.records + 8);
    }
    EXPECT_EQ(chain.linked.ringPosition, 42u) << "the linked emitter writes where the main one does";

    // The float form stays with its emitter.
    ParticleEmitter screen{};
    ParticleEmitter follower{};
    int32_t& screenLink = screen.attributeOffsets[qmgl::kAttributeSlotCount - 1];
    screenLink = gpupasstest::Link(&screenLink, &follower);
    screen.ringPosition = 9;
    qmgl::LinkGpuSpawnSourceF(&screen, chain.records, chain.records + 8, 0.5f);
    EXPECT_EQ(screen.spawnAccumulator, 0.5f);
    EXPECT_EQ(follower.spawnAccumulator, 0.0f);
    EXPECT_EQ(follower.spawnSourceOffset, 0);
    EXPECT_EQ(follower.ringPosition, 0u);

    // Links that lead back end at the depth limit instead of running on.
    int32_t& back = chain.linked.attributeOffsets[qmgl::kAttributeSlotCount - 1];
    back = gpupasstest::Link(&back, &chain.main);
    qmgl::LinkGpuSpawnSource(&chain.main, chain.records, chain.records + 8, 1);
    uint32_t accumulated = 0;
    std::memcpy(&accumulated, &chain.main.spawnAccumulator, 4);
    EXPECT_GT(accumulated, 3u);
}

TEST(NextEffectRandomTest, StepsTheSharedGenerator)
{
    qmgl::SetEffectRandomSeed(1);
    EXPECT_EQ(qmgl::NextEffectRandom(), 1u);
    EXPECT_EQ(qmgl::NextEffectRandom(), 7257u);
    EXPECT_EQ(qmgl::NextEffectRandom(), 50009u);
    EXPECT_EQ(qmgl::GetEffectRandomState() >> 16, 50009u);
}

}  // namespace
