#include "qmgl/effect/particle/particle_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_initialisers.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_work_pool.h"
#include "support/effect/fake_particle_types.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CParticleWorkPool;
using qmgl::ParticleEmitter;
using qmgl::S_PARTICLE_CHUNK;
using qmgl::S_PARTICLE_RECORD_LINKS;

// An emitter record followed by its parameter block (stride, then the
// 32-byte particle template) and an initialiser list.
struct TestEmitter {
    ParticleEmitter record{};
    alignas(8) uint8_t params[64] = {};
    int32_t initialisers[2] = {1, 0};

    TestEmitter(uint32_t stride, uint32_t capacity, uint32_t factor, uint32_t flags)
    {
        record.recordSize = static_cast<int32_t>(sizeof(record));
        record.flags = flags;
        record.capacity = capacity;
        record.capacityFactor = factor;
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset =
            static_cast<int32_t>(params - reinterpret_cast<uint8_t*>(&record.paramsOffset));
        record.initialiserOffset = static_cast<int32_t>(reinterpret_cast<uint8_t*>(initialisers) -
                                                        reinterpret_cast<uint8_t*>(&record.initialiserOffset));
    }
};

uint32_t ParticleStorageWord(const void* particle, int32_t offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(particle) + offset, sizeof(value));
    return value;
}

uint16_t FlagsWord(const void* particle)
{
    return static_cast<const S_PARTICLE_RECORD_LINKS*>(particle)->flags;
}

uint32_t CountParticlesOf(const TestEmitter& emitter)
{
    return qmgl::CountParticles(&emitter.record);
}

uint32_t BlockCount(const ParticleEmitter& emitter)
{
    uint32_t count = 0;
    for (const S_PARTICLE_CHUNK* block = emitter.firstBlock; block != nullptr; block = block->next)
        ++count;
    return count;
}

// The order of the calls the particle core makes into the type and the
// initialisers, as "<what> <value>".
std::vector<std::string>& ParticleStorageCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
int32_t g_serialOffset = -1;

void RecordInitialisers(const void*, ParticleEmitter*, void* particle, const void* a, const void*, const void*,
                        const void* d)
{
    ParticleStorageCalls().push_back("init " + std::to_string(a == d));
    (void)particle;
}
void RecordUpdateParticle(ParticleEmitter*, void* particle, float dt)
{
    ParticleStorageCalls().push_back("update " + std::to_string(dt) + " serial " +
                      std::to_string(g_serialOffset >= 0 ? ParticleStorageWord(particle, g_serialOffset) : 99));
}
void RecordUpdateParticles(ParticleEmitter*, float dt, bool spawn)
{
    ParticleStorageCalls().push_back("updateAll " + std::to_string(dt) + " " + std::to_string(spawn));
}
void RecordRestart(ParticleEmitter*)
{
    ParticleStorageCalls().push_back("restart");
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = CParticleWorkPool::Create(&m_allocator, 1 << 16);
        m_fullFree = CParticleWorkPool::GetFreeBytes(m_root);
        ParticleStorageCalls().clear();
        auto& row = qmgl::ParticleTypeTable[0];
        row[qmgl::kParticleTypeUpdateParticle] = reinterpret_cast<qmgl::ParticleTypeOperation>(&RecordUpdateParticle);
        row[qmgl::kParticleTypeUpdateParticles] =
            reinterpret_cast<qmgl::ParticleTypeOperation>(&RecordUpdateParticles);
        row[qmgl::kParticleTypeRestartModules] = reinterpret_cast<qmgl::ParticleTypeOperation>(&RecordRestart);
        m_previousRunner = qmgl::SetParticleInitialiserRunner(&RecordInitialisers);
    }
    void TearDown() override
    {
        qmgl::SetParticleInitialiserRunner(m_previousRunner);
        g_serialOffset = -1;
        CParticleWorkPool::DestroyPool(m_root);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }

    void Attach(TestEmitter& emitter) { emitter.record.workPool = m_root; }
    // Releases every live particle of every chunk.
    static void KillAll(ParticleEmitter& emitter)
    {
        for (S_PARTICLE_CHUNK* block = emitter.firstBlock; block != nullptr; block = block->next) {
            while (block->liveHead != nullptr)
                qmgl::ReleaseRecord(block, block->liveHead);
        }
    }

    testsupport::ParticleTypeTableScope m_table;
    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_root = nullptr;
    uint32_t m_fullFree = 0;
    qmgl::ParticleInitialiserRunner m_previousRunner = nullptr;
};

TEST_F(StorageTest, AFullEmitterWithoutGrowthRefusesTheNextParticle)
{
    TestEmitter emitter(64, 10, 1, 0);
    Attach(emitter);
    for (int i = 0; i < 10; ++i) {
        void* particle = qmgl::AllocateParticle(&emitter.record);
        ASSERT_NE(particle, nullptr) << i;
        EXPECT_EQ(FlagsWord(particle), qmgl::kParticleFlagsNew);
        EXPECT_EQ(emitter.record.currentBlock, emitter.record.firstBlock);
    }
    EXPECT_EQ(qmgl::AllocateParticle(&emitter.record), nullptr);
    EXPECT_EQ(emitter.record.firstBlock->capacity, 10) << "exactly capacity x factor records";
    // The flags word is the particle's: no pattern written into a live
    // particle's word makes the pool hand the record out again.
    auto* live = emitter.record.firstBlock->liveHead;
    for (uint32_t pattern = 0; pattern <= 0xFFFF; ++pattern) {
        live->flags = static_cast<uint16_t>(pattern);
        ASSERT_EQ(qmgl::AllocateParticle(&emitter.record), nullptr) << pattern;
    }
    EXPECT_TRUE(qmgl::IsRecordLive(emitter.record.firstBlock, live));
    EXPECT_EQ(qmgl::CountParticles(&emitter.record), 10u);
    qmgl::ReleaseParticleBlocks(&emitter.record);
    EXPECT_EQ(emitter.record.firstBlock, nullptr);
    EXPECT_EQ(CParticleWorkPool::GetFreeBytes(m_root), m_fullFree);
}

TEST_F(StorageTest, NothingIsHandedOutWithoutPoolStrideOrCpuStorage)
{
    TestEmitter noPool(64, 4, 1, 0);
    EXPECT_EQ(qmgl::AllocateParticle(&noPool.record), nullptr);
    TestEmitter gpu(64, 300, 1, qmgl::kEmitterFlagGpu);
    Attach(gpu);
    EXPECT_EQ(qmgl::AllocateParticle(&gpu.record), nullptr);
    EXPECT_EQ(gpu.record.firstBlock, nullptr);
    EXPECT_EQ(qmgl::CountParticles(&gpu.record), 300u) << "a GPU emitter counts its capacity";
    TestEmitter noStride(0, 4, 1, 0);
    Attach(noStride);
    EXPECT_EQ(qmgl::AllocateParticle(&noStride.record), nullptr);
}

TEST_F(StorageTest, AChunkFromAllocateStorageGrowsOnlyWithAPool)
{
    TestEmitter emitter(64, 2, 1, qmgl::kEmitterStateGrowPool);
    ASSERT_TRUE(qmgl::DefaultAllocateStorage(&emitter.record, &m_allocator));
    ASSERT_NE(emitter.record.firstBlock, nullptr);
    EXPECT_TRUE(qmgl::DefaultAllocateStorage(&emitter.record, &m_allocator)) << "a second call keeps the chunk";
    EXPECT_NE(qmgl::AllocateParticle(&emitter.record), nullptr);
    EXPECT_NE(qmgl::AllocateParticle(&emitter.record), nullptr);
    EXPECT_EQ(qmgl::AllocateParticle(&emitter.record), nullptr) << "full, and no pool to grow from";
    Attach(emitter);
    EXPECT_NE(qmgl::AllocateParticle(&emitter.record), nullptr) << "with the pool it grows";
    EXPECT_EQ(CountParticlesOf(emitter), 3u);
    qmgl::DefaultReleaseStorage(&emitter.record, nullptr);
    EXPECT_EQ(emitter.record.firstBlock, nullptr);
    EXPECT_EQ(CParticleWorkPool::GetFreeBytes(m_root), m_fullFree);
}

TEST_F(StorageTest, OversizedRequestsAreRefusedNotWrapped)
{
    struct Case {
        const char* name;
        uint32_t capacity, factor, stride, flags;
    };
    const Case cases[] = {
        // 2^16 x 2^16 x 64 wraps to 0 in 32 bits.
        {"capacity x factor x stride past 32 bits", 0x10000, 0x10000, 64, 0},
        {"the same with pool growth", 0x10000, 0x10000, 64, qmgl::kEmitterStateGrowPool},
        // 2^27 records of 32 bytes: 4 GiB, past the largest block.
        {"past the largest block", 0x8000000, 1, 32, qmgl::kEmitterStateGrowPool},
        {"an exact count above 65535", 70000, 1, 32, 0},
        {"larger than the pool", 2000, 1, 64, 0},
    };
    for (const Case& c : cases) {
        TestEmitter emitter(c.stride, c.capacity, c.factor, c.flags);
        Attach(emitter);
        EXPECT_EQ(qmgl::AllocateParticle(&emitter.record), nullptr) << c.name;
        EXPECT_EQ(emitter.record.firstBlock, nullptr) << c.name;
        EXPECT_EQ(CParticleWorkPool::GetFreeBytes(m_root), m_fullFree) << c.name;
    }
}

TEST_F(StorageTest, PoolGrowthOpensASecondBlockAndEmptyBlocksGoBackOnePerUpdate)
{
    // 10 x 64 + 48 bytes: a 1 KiB chunk formatted whole holds 15 records.
    TestEmitter emitter(64, 10, 1, qmgl::kEmitterStateGrowPool);
    Attach(emitter);
    std::vector<void*> particles;
    for (int i = 0; i < 16; ++i) {
        particles.push_back(qmgl::AllocateParticle(&emitter.record));
        ASSERT_NE(particles.back(), nullptr) << i;
    }
    ASSERT_EQ(BlockCount(emitter.record), 2u);
    EXPECT_EQ(emitter.record.firstBlock->capacity, 15);
    EXPECT_EQ(emitter.record.currentBlock, emitter.record.firstBlock->next);
    uint32_t live = 0, bytes = 0;
    qmgl::CountParticleMemory(&emitter.record, &live, &bytes);
    EXPECT_EQ(live, 16u);
    EXPECT_EQ(bytes, 2048u);

    qmgl::UpdateEmitterParticles(&emitter.record, 0.5f, true);
    EXPECT_EQ(BlockCount(emitter.record), 2u) << "no block is empty yet";
    KillAll(emitter.record);
    qmgl::UpdateEmitterParticles(&emitter.record, 0.5f, true);
    ASSERT_EQ(BlockCount(emitter.record), 1u) << "the last empty block goes first";
    qmgl::UpdateEmitterParticles(&emitter.record, 0.5f, true);
    EXPECT_EQ(emitter.record.firstBlock, nullptr) << "then the only block";
    EXPECT_EQ(emitter.record.currentBlock, nullptr);
    EXPECT_EQ(CParticleWorkPool::GetFreeBytes(m_root), m_fullFree) << "no pool memory is kept";
    EXPECT_TRUE(ParticleStorageCalls().empty()) << "update bit 5 clear: the type's update is not run";

    emitter.record.flags |= qmgl::kEmitterStateUpdateEnabled;
    qmgl::UpdateEmitterParticles(&emitter.record, 0.25f, false);
    EXPECT_EQ(ParticleStorageCalls(), (std::vector<std::string>{"updateAll 0.250000 0"}));
}

TEST_F(StorageTest, AnEmptyBlockStaysWhileTheOthersKeepTooLittleRoom)
{
    TestEmitter emitter(64, 10, 1, qmgl::kEmitterStateGrowPool);
    Attach(emitter);
    std::vector<void*> particles;
    for (int i = 0; i < 31; ++i)
        particles.push_back(qmgl::AllocateParticle(&emitter.record));
    ASSERT_EQ(BlockCount(emitter.record), 3u);
    // Empty the middle block: the others keep 14 records free between them,
    // and 15 < 2 x 14, so it goes.
    S_PARTICLE_CHUNK* middle = emitter.record.firstBlock->next;
    while (middle->liveHead != nullptr)
        qmgl::ReleaseRecord(middle, middle->liveHead);
    qmgl::UpdateEmitterParticles(&emitter.record, 0.1f, false);
    EXPECT_EQ(BlockCount(emitter.record), 2u);
    // Refill (a third block opens again), then leave the others only 7 free:
    // an empty block now stays.
    for (int i = 0; i < 15; ++i)
        qmgl::AllocateParticle(&emitter.record);
    S_PARTICLE_CHUNK* last = emitter.record.firstBlock->next->next;
    ASSERT_NE(last, nullptr);
    for (int i = 0; i < 7; ++i)
        qmgl::ReleaseRecord(emitter.record.firstBlock, emitter.record.firstBlock->liveHead);
    while (last->liveHead != nullptr)
        qmgl::ReleaseRecord(last, last->liveHead);
    qmgl::UpdateEmitterParticles(&emitter.record, 0.1f, false);
    EXPECT_EQ(BlockCount(emitter.record), 3u) << "15 >= 2 x 7: the block is kept";
    qmgl::ReleaseParticleBlocks(&emitter.record);
}

TEST_F(StorageTest, ResetKeepsGeneralAllocatorBlocksEmptiedAndGivesPoolBlocksBack)
{
    TestEmitter emitter(64, 4, 2, qmgl::kEmitterStateGrowGeneral);
    Attach(emitter);
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(qmgl::AllocateParticle(&emitter.record), nullptr) << i;
    // The pool block holds (1024 - 48) / 64 = 15; the next from the general
    // allocator holds exactly capacity x factor = 8.
    ASSERT_EQ(BlockCount(emitter.record), 2u);
    S_PARTICLE_CHUNK* general = emitter.record.firstBlock->next;
    EXPECT_NE(general->block.flags & qmgl::kPoolBlockStandalone, 0);
    EXPECT_EQ(general->capacity, 8);
    EXPECT_EQ(qmgl::CountOwnParticles(&emitter.record), 20u);

    emitter.record.counter = 77;
    emitter.record.spawnAccumulator = 1.5f;
    emitter.record.ringPosition = 3;
    qmgl::ResetParticleEmitter(&emitter.record);
    ASSERT_EQ(emitter.record.firstBlock, general);
    EXPECT_EQ(general->previous, nullptr);
    EXPECT_EQ(general->liveCount, 0);
    EXPECT_EQ(emitter.record.currentBlock, general);
    EXPECT_EQ(emitter.record.counter, 0u);
    EXPECT_EQ(emitter.record.spawnAccumulator, 0.0f);
    EXPECT_EQ(emitter.record.ringPosition, 0u);
    EXPECT_NE(emitter.record.flags & qmgl::kEmitterStateResetDone, 0u);
    EXPECT_EQ(ParticleStorageCalls(), (std::vector<std::string>{"restart"}));
    EXPECT_EQ(CParticleWorkPool::GetFreeBytes(m_root), m_fullFree);
    // Updates never give a general-allocator block back; release does not
    // either while it leads the chain.
    qmgl::UpdateEmitterParticles(&emitter.record, 0.1f, false);
    EXPECT_EQ(emitter.record.firstBlock, general);
    qmgl::ReleaseParticleBlocks(&emitter.record);
    EXPECT_EQ(emitter.record.firstBlock, general);
    qmgl::FreeChunkChain(general);
}

TEST_F(StorageTest, SpawnRunsInitialisersThenTheUpdateAndStampsTheSerial)
{
    // 300 records of 40 bytes in one exact block; the serial word at 32.
    TestEmitter emitter(40, 300, 1, 0);
    Attach(emitter);
    emitter.record.attributeOffsets[qmgl::kAttributeSerial] = 32;
    g_serialOffset = 32;
    int marker = 0;
    std::vector<uint8_t*> particles;
    for (int i = 0; i < 300; ++i) {
        auto* particle = static_cast<uint8_t*>(qmgl::SpawnParticle(&emitter.record, &marker, nullptr, nullptr,
                                                                    &marker, 0.125f));
        ASSERT_NE(particle, nullptr) << i;
        particles.push_back(particle);
    }
    EXPECT_EQ(ParticleStorageCalls()[0], "init 1");
    EXPECT_EQ(ParticleStorageCalls()[1], "update 0.125000 serial 0") << "the serial is 0 while the particle is advanced";
    EXPECT_EQ(qmgl::SpawnParticle(&emitter.record, nullptr, nullptr, nullptr, nullptr, 0.0f), nullptr);

    // Records are handed out from the head of the free list, in address order.
    for (int i = 0; i < 300; ++i) {
        const auto* first = reinterpret_cast<uint8_t*>(emitter.record.firstBlock);
        const auto distance = static_cast<uint32_t>(particles[i] - first);
        EXPECT_EQ(ParticleStorageWord(particles[i], 32), qmgl::EffectPermutationByte(distance / 40)) << i;
    }
    for (int i = 0; i + 256 < 300; ++i)
        EXPECT_EQ(ParticleStorageWord(particles[i], 32), ParticleStorageWord(particles[i + 256], 32)) << "records 256 apart, " << i;

    // A serial offset whose word does not fit the stride is never written.
    emitter.record.attributeOffsets[qmgl::kAttributeSerial] = 38;
    EXPECT_EQ(qmgl::GetAttributeOffset(&emitter.record, qmgl::kAttributeSerial), -1);
    qmgl::ReleaseParticleBlocks(&emitter.record);
}

TEST_F(StorageTest, TheHookSeesEveryParticleWithTheLimitAndMayKillIt)
{
    TestEmitter emitter(64, 10, 1, 0);
    Attach(emitter);
    // The hook value at 48 lies beyond a fixed part of 40 bytes reduced by 8:
    // it is read at 40.
    emitter.record.attributeOffsets[qmgl::kAttributeHookValue] = 48;
    emitter.record.attributeOffsets[qmgl::kAttributeFixedSize] = 40;
    emitter.record.attributeOffsets[qmgl::kAttributeFixedReduction] = 8;
    for (int i = 0; i < 4; ++i) {
        auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&emitter.record));
        const float value = static_cast<float>(i);
        std::memcpy(particle + 40, &value, sizeof(value));
    }
    static std::vector<float> seen;
    seen.clear();
    qmgl::InstallParticleHook(&emitter.record,
                              [](void* e, void* particle, float value) -> uint32_t {
                                  seen.push_back(value);
                                  auto* owner = static_cast<ParticleEmitter*>(e);
                                  qmgl::ReleaseRecord(owner->currentBlock,
                                                      static_cast<S_PARTICLE_RECORD_LINKS*>(particle));
                                  return 0;
                              },
                              nullptr);
    qmgl::ApplyParticleHook(&emitter.record, 1.5f);
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 1.5f, 1.0f, 0.0f})) << "newest first, each capped at the limit";
    EXPECT_EQ(qmgl::CountParticles(&emitter.record), 0u);
    qmgl::ReleaseParticleBlocks(&emitter.record);
}

// Each particle's answer goes to its type: accepted ones to column 8, a
// refused one the hook held (flags bit 0) to column 7, which clears the bit.
TEST_F(StorageTest, TheHooksAnswerGoesToTheParticlesType)
{
    struct Case {
        const char* name;
        float answer;  // the hook value, which the hook below answers with
        uint16_t flagsBefore;
        bool hooked;
        bool unhooked;
        uint16_t flagsAfter;
    };
    const Case cases[] = {
        {"accepted, held", 1.0f, 0x7, true, false, 0x7},
        {"accepted, not held", 1.0f, 0x6, true, false, 0x6},
        {"refused, held", 0.0f, 0x7, false, true, 0x6},
        {"refused, not held", 0.0f, 0x6, false, false, 0x6},
    };
    TestEmitter emitter(64, 10, 1, 0);
    Attach(emitter);
    emitter.record.attributeOffsets[qmgl::kAttributeHookValue] = 40;
    std::vector<uint8_t*> particles;
    for (const Case& c : cases) {
        auto* particle = static_cast<uint8_t*>(qmgl::AllocateParticle(&emitter.record));
        ASSERT_NE(particle, nullptr) << c.name;
        std::memcpy(particle + 40, &c.answer, sizeof(c.answer));
        static_cast<S_PARTICLE_RECORD_LINKS*>(static_cast<void*>(particle))->flags = c.flagsBefore;
        particles.push_back(particle);
    }
    testsupport::HookColumnSpy spy(emitter.record.typeIndex);
    qmgl::InstallParticleHook(&emitter.record,
                              [](void*, void*, float value) -> uint32_t { return value != 0.0f ? 1u : 0u; }, nullptr);
    qmgl::ApplyParticleHook(&emitter.record, 2.0f);
    const auto& seen = testsupport::HookColumnSpy::Seen();
    const auto called = [](const std::vector<void*>& list, const void* p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    for (size_t i = 0; i < particles.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(called(seen.hooked, particles[i]), c.hooked) << c.name;
        EXPECT_EQ(called(seen.unhooked, particles[i]), c.unhooked) << c.name;
        EXPECT_EQ(FlagsWord(particles[i]), c.flagsAfter) << c.name;
    }
    EXPECT_EQ(seen.hooked.size() + seen.unhooked.size(), 3u) << "one column call per decided particle";
    qmgl::ReleaseParticleBlocks(&emitter.record);
}

TEST_F(StorageTest, ChildEmittersOfCompositeTypesAreCountedAndReleased)
{
    struct Composite {
        TestEmitter parent{64, 4, 1, 0};
        int32_t table[2] = {};
        TestEmitter child{64, 4, 1, 0};
        TestEmitter gpuChild{64, 9, 1, qmgl::kEmitterFlagGpu};
    } composite;
    for (int type : {3, 8, 0}) {
        ParticleEmitter& parent = composite.parent.record;
        parent.typeIndex = type;
        parent.SetTypeField<int32_t>(qmgl::kCompositeChildCountOffset, 2);
        auto* tableField = reinterpret_cast<uint8_t*>(&parent) + qmgl::kCompositeChildTableOffset;
        parent.SetTypeField<int32_t>(qmgl::kCompositeChildTableOffset,
                                     static_cast<int32_t>(reinterpret_cast<uint8_t*>(composite.table) - tableField));
        composite.table[0] = static_cast<int32_t>(reinterpret_cast<uint8_t*>(&composite.child.record) -
                                                  reinterpret_cast<uint8_t*>(&composite.table[0]));
        composite.table[1] = static_cast<int32_t>(reinterpret_cast<uint8_t*>(&composite.gpuChild.record) -
                                                  reinterpret_cast<uint8_t*>(&composite.table[1]));
        Attach(composite.parent);
        Attach(composite.child);
        qmgl::AllocateParticle(&parent);
        qmgl::AllocateParticle(&composite.child.record);
        qmgl::AllocateParticle(&composite.child.record);
        const bool hasChildren = type != 0;
        EXPECT_EQ(qmgl::CountOwnParticles(&parent), 1u) << type;
        EXPECT_EQ(qmgl::CountParticles(&parent), hasChildren ? 1u + 2u + 9u : 1u) << type;
        qmgl::ReleaseParticleBlocks(&parent);
        EXPECT_EQ(composite.child.record.firstBlock == nullptr, hasChildren) << type;
        qmgl::ReleaseParticleBlocks(&composite.child.record);
    }
    EXPECT_EQ(CParticleWorkPool::GetFreeBytes(m_root), m_fullFree);
}

TEST_F(StorageTest, ChunkOrdersFollowTheRequestPlusItsHeader)
{
    for (const auto& [bytes, order] : {std::pair<uint64_t, uint32_t>{976, 10}, {977, 11}}) {
        auto* block = CParticleWorkPool::AllocateBlockLocked(m_root, bytes);
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(block->order - block->depth, order) << bytes << " + 48 bytes";
        CParticleWorkPool::FreeBlock(block);
    }
}

}  // namespace
