// Particle records: a take/release pair on a chunk of the particle work pool
// against malloc/free of a record and against a plain free list written here.
// Pool blocks: allocate/free pairs on one pool from four threads contending
// for its lock, against the same pairs from one thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../script/counting_allocator.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_work_pool.h"

namespace {

constexpr int32_t kRecordSize = 128;
// Records live at once in each benchmark: a few taken, then one more taken
// and released per iteration, as an emitter spawning and killing does.
constexpr int kLive = 16;

std::vector<uint8_t> RecordTemplate()
{
    std::vector<uint8_t> bytes(32, 0);
    std::memcpy(bytes.data(), &kRecordSize, 4);
    return bytes;
}

void BM_TakeReleaseRecord(benchmark::State& state)
{
    benchsupport::CountingAllocator allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* root = qmgl::CParticleWorkPool::Create(&allocator, 1 << 16);
    auto* chunk = reinterpret_cast<qmgl::S_PARTICLE_CHUNK*>(qmgl::CParticleWorkPool::AllocateBlockLocked(root, 8192));
    const std::vector<uint8_t> recordTemplate = RecordTemplate();
    qmgl::InitChunkFill(chunk, recordTemplate.data());
    for (int i = 0; i < kLive; ++i)
        qmgl::TakeRecord(chunk, nullptr);
    for (auto _ : state) {
        qmgl::S_PARTICLE_RECORD_LINKS* record = qmgl::TakeRecord(chunk, nullptr);
        benchmark::DoNotOptimize(record);
        qmgl::ReleaseRecord(chunk, record);
    }
    qmgl::CParticleWorkPool::DestroyPool(root);
}

void BM_MallocFreeRecord(benchmark::State& state)
{
    std::vector<void*> live;
    for (int i = 0; i < kLive; ++i)
        live.push_back(std::malloc(kRecordSize));
    for (auto _ : state) {
        void* record = std::malloc(kRecordSize);
        benchmark::DoNotOptimize(record);
        std::free(record);
    }
    for (void* record : live)
        std::free(record);
}

// The plain thing one would write: a singly linked free list over an array.
void BM_PlainFreeListRecord(benchmark::State& state)
{
    struct Node {
        Node* next;
        uint8_t rest[kRecordSize - sizeof(Node*)];
    };
    std::vector<Node> nodes(64);
    Node* free = nullptr;
    for (Node& node : nodes) {
        node.next = free;
        free = &node;
    }
    for (int i = 0; i < kLive; ++i)
        free = free->next;
    for (auto _ : state) {
        Node* record = free;
        free = record->next;
        benchmark::DoNotOptimize(record);
        record->next = free;
        free = record;
    }
}

qmgl::S_PARTICLE_POOL_BLOCK* SharedPool()
{
    static benchsupport::CountingAllocator allocator;
    static qmgl::S_PARTICLE_POOL_BLOCK* root = qmgl::CParticleWorkPool::Create(&allocator, 2 << 20);
    return root;
}

// Each thread keeps a few blocks and cycles one allocate/free pair per
// iteration through the pool lock.
void PoolBlockPairs(benchmark::State& state)
{
    qmgl::S_PARTICLE_POOL_BLOCK* root = SharedPool();
    std::vector<qmgl::S_PARTICLE_POOL_BLOCK*> held;
    for (int i = 0; i < 8; ++i)
        held.push_back(qmgl::CParticleWorkPool::AllocateBlockLocked(root, 1000 + 700 * i));
    int64_t i = 0;
    for (auto _ : state) {
        qmgl::S_PARTICLE_POOL_BLOCK* block = qmgl::CParticleWorkPool::AllocateBlockLocked(root, 900 + 1100 * (i++ & 3));
        benchmark::DoNotOptimize(block);
        if (block != nullptr)
            qmgl::CParticleWorkPool::FreeBlock(block);
    }
    for (qmgl::S_PARTICLE_POOL_BLOCK* block : held) {
        if (block != nullptr)
            qmgl::CParticleWorkPool::FreeBlock(block);
    }
}

void BM_PoolBlocksContended(benchmark::State& state)
{
    PoolBlockPairs(state);
}

void BM_PoolBlocksOneThread(benchmark::State& state)
{
    PoolBlockPairs(state);
}

}  // namespace

BENCHMARK(BM_TakeReleaseRecord);
BENCHMARK(BM_MallocFreeRecord);
BENCHMARK(BM_PlainFreeListRecord);
BENCHMARK(BM_PoolBlocksContended)->Threads(4)->UseRealTime();
BENCHMARK(BM_PoolBlocksOneThread)->Threads(1)->UseRealTime();
