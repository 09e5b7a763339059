#include "qmgl/effect/particle/particle_storage.h"

#include <algorithm>
#include <cstring>

#include "qmgl/effect/effect_aliases.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_hook_dispatch.h"
#include "qmgl/effect/particle/particle_initialisers.h"
#include "qmgl/effect/particle/models/particle_models.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_work_pool.h"

namespace qmgl {

namespace {

bool IsGeneralAllocatorBlock(const S_PARTICLE_CHUNK* block)
{
    return (block->block.flags & kPoolBlockStandalone) != 0;
}

// Records one chunk of the emitter is made for: capacity x factor, in 64 bits.
uint64_t RequestedRecords(const ParticleEmitter* emitter)
{
    return uint64_t{emitter->capacity} * emitter->capacityFactor;
}

// A work-pool chunk for the emitter, formatted for its whole size (`fill`) or
// for exactly the requested records; null when refused or exhausted.
S_PARTICLE_CHUNK* NewPoolBlock(ParticleEmitter* emitter, uint32_t stride, bool fill)
{
    const uint64_t records = RequestedRecords(emitter);
    if (records == 0 || (!fill && records > kParticleChunkMaxCapacity))
        return nullptr;
    // Past the largest block the pool refuses the request outright.
    auto* block = reinterpret_cast<S_PARTICLE_CHUNK*>(
        CParticleWorkPool::AllocateBlockLocked(emitter->workPool, records * stride));
    if (block == nullptr)
        return nullptr;
    const void* recordTemplate = emitter->Params();
    const bool formatted = fill ? InitChunkFill(block, recordTemplate)
                                : InitChunkExact(block, recordTemplate, static_cast<uint32_t>(records), stride);
    if (!formatted) {
        CParticleWorkPool::FreeBlock(&block->block);
        return nullptr;
    }
    return block;
}

S_PARTICLE_CHUNK* NewGeneralBlock(ParticleEmitter* emitter)
{
    const uint64_t records = RequestedRecords(emitter);
    if (records == 0 || records > kParticleChunkMaxCapacity)
        return nullptr;
    S_PARTICLE_POOL_HEADER* header = CParticleWorkPool::FindPoolHeader(emitter->workPool);
    return CreateStandaloneChunk(header->allocator, emitter->Params(), static_cast<uint32_t>(records));
}

void AppendEmitterBlock(ParticleEmitter* emitter, S_PARTICLE_CHUNK* block)
{
    S_PARTICLE_CHUNK* last = emitter->firstBlock;
    while (last->next != nullptr)
        last = last->next;
    last->next = block;
    block->previous = last;
}

void* TakeParticleFrom(ParticleEmitter* emitter, S_PARTICLE_CHUNK* first)
{
    S_PARTICLE_CHUNK* from = nullptr;
    S_PARTICLE_RECORD_LINKS* record = TakeRecord(first, &from);
    if (record == nullptr)
        return nullptr;
    emitter->currentBlock = from;
    record->flags = kParticleFlagsNew;
    // A record handed out holds whatever its memory held before (an earlier
    // particle, pool memory, template bytes from effect data): its resource
    // and model references start null, since a kill follows them.
    for (int32_t slot : {kAttributeResource, kAttributeModelHandle}) {
        const int32_t at = emitter->attributeOffsets[slot];
        if (at >= 0 && uint64_t{static_cast<uint32_t>(at)} + sizeof(void*) <= emitter->Stride())
            std::memset(reinterpret_cast<uint8_t*>(record) + at, 0, sizeof(void*));
    }
    return record;
}

void FreeEmitterBlock(ParticleEmitter* emitter, S_PARTICLE_CHUNK* block)
{
    if (emitter->firstBlock == block)
        emitter->firstBlock = block->next;
    if (emitter->currentBlock == block)
        emitter->currentBlock = emitter->firstBlock;
    UnlinkParticleBlock(block);
    CParticleWorkPool::FreeBlock(&block->block);
}

template <typename Visit>
void ForEachChildEmitter(const ParticleEmitter* emitter, Visit visit)
{
    const uint32_t count = GetChildEmitterCount(emitter);
    for (uint32_t i = 0; i < count; ++i) {
        if (ParticleEmitter* child = GetChildEmitter(emitter, i))
            visit(child);
    }
}

}  // namespace

bool IsCompositeEmitterType(int32_t type)
{
    return type == 3 || type == 8;
}

uint32_t GetChildEmitterCount(const ParticleEmitter* emitter)
{
    if (!IsCompositeEmitterType(emitter->typeIndex))
        return 0;
    const int32_t count = emitter->TypeField<int32_t>(kCompositeChildCountOffset);
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

ParticleEmitter* GetChildEmitter(const ParticleEmitter* emitter, uint32_t index)
{
    if (index >= GetChildEmitterCount(emitter))
        return nullptr;
    const auto* table = ResolveRelative<const uint8_t>(emitter, kCompositeChildTableOffset);
    return table != nullptr ? ResolveRelative<ParticleEmitter>(table, 4 * index) : nullptr;
}

int32_t GetAttributeOffset(const ParticleEmitter* emitter, int32_t slot)
{
    const int32_t offset = emitter->attributeOffsets[slot];
    if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + 4 > emitter->Stride())
        return -1;
    return offset;
}

void* AllocateParticle(ParticleEmitter* emitter)
{
    if ((emitter->flags & kEmitterFlagGpu) != 0)
        return nullptr;
    const uint32_t stride = emitter->Stride();
    if (stride == 0)
        return nullptr;
    const bool grows = (emitter->flags & (kEmitterStateGrowGeneral | kEmitterStateGrowPool)) != 0;
    if (emitter->firstBlock == nullptr) {
        if (emitter->workPool == nullptr)
            return nullptr;
        emitter->firstBlock = NewPoolBlock(emitter, stride, grows);
        if (emitter->firstBlock == nullptr)
            return nullptr;
        emitter->currentBlock = emitter->firstBlock;
    }
    if (void* record = TakeParticleFrom(emitter, emitter->firstBlock))
        return record;
    // A first chunk made without the pool (AllocateStorage) cannot grow
    // until the emitter has its pool.
    if (!grows || emitter->workPool == nullptr)
        return nullptr;
    S_PARTICLE_CHUNK* block = (emitter->flags & kEmitterStateGrowPool) != 0 ? NewPoolBlock(emitter, stride, true)
                                                                            : NewGeneralBlock(emitter);
    if (block == nullptr)
        return nullptr;
    AppendEmitterBlock(emitter, block);
    return TakeParticleFrom(emitter, block);
}

void* SpawnParticle(ParticleEmitter* emitter, const void* a, const void* b, const void* c, const void* d, float dt)
{
    auto* record = static_cast<uint8_t*>(AllocateParticle(emitter));
    if (record == nullptr)
        return nullptr;
    RunParticleInitialisers(emitter->Resolve<uint8_t>(emitter->initialiserOffset), emitter, record, a, b, c, d);
    const int32_t serial = GetAttributeOffset(emitter, kAttributeSerial);
    if (serial >= 0)
        std::memset(record + serial, 0, sizeof(uint32_t));
    if (auto update = reinterpret_cast<ParticleTypeUpdateParticle>(
            FindParticleTypeOperation(emitter, kParticleTypeUpdateParticle)))
        update(emitter, record, dt);
    if (serial >= 0) {
        const auto distance = static_cast<uint32_t>(record - reinterpret_cast<uint8_t*>(emitter->firstBlock));
        const uint32_t value = EffectPermutationByte(distance / emitter->Stride());
        std::memcpy(record + serial, &value, sizeof(value));
    }
    return record;
}

void UpdateEmitterParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    if ((emitter->flags & kEmitterStateUpdateEnabled) != 0) {
        if (auto update = reinterpret_cast<ParticleTypeUpdateParticles>(
                FindParticleTypeOperation(emitter, kParticleTypeUpdateParticles)))
            update(emitter, dt, spawn);
    }
    uint64_t freeRecords = 0;
    S_PARTICLE_CHUNK* empty = nullptr;
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        freeRecords += block->capacity - block->liveCount;
        if (block->liveCount == 0 && !IsGeneralAllocatorBlock(block))
            empty = block;
    }
    if (empty == nullptr)
        return;
    if (empty->previous == nullptr && empty->next == nullptr) {
        FreeEmitterBlock(emitter, empty);
        return;
    }
    // Given back only while the other chunks keep more than half its
    // records free between them.
    if (uint64_t{empty->capacity} < 2 * (freeRecords - empty->capacity))
        FreeEmitterBlock(emitter, empty);
}

void ResetParticleEmitter(ParticleEmitter* emitter)
{
    // The records are freed below: their models go back first (the
    // registration stays).
    ReleaseParticleModels(emitter, false);
    if (emitter->firstBlock != nullptr) {
        ResetChunkChain(emitter->firstBlock, emitter->Stride());
        S_PARTICLE_CHUNK* block = emitter->firstBlock;
        while (block != nullptr) {
            S_PARTICLE_CHUNK* next = block->next;
            if (!IsGeneralAllocatorBlock(block))
                FreeEmitterBlock(emitter, block);
            block = next;
        }
        emitter->currentBlock = emitter->firstBlock;
    }
    emitter->counter = 0;
    if (emitter->gpuBuffers[0] != nullptr)
        emitter->flags |= kEmitterStateGpuBufferDirty;
    emitter->spawnSourceOffset = 0;
    emitter->factoryLinkOffset = 0;
    emitter->spawnAccumulator = 0.0f;
    emitter->pendingSpawns = 0;
    emitter->ringPosition = 0;
    if (auto restart = reinterpret_cast<ParticleTypePrepareOperation>(
            FindParticleTypeOperation(emitter, kParticleTypeRestartModules)))
        restart(emitter);
    emitter->flags |= kEmitterStateResetDone;
}

void ReleaseParticleBlocks(ParticleEmitter* emitter)
{
    S_PARTICLE_CHUNK* block = emitter->firstBlock;
    while (block != nullptr && IsGeneralAllocatorBlock(block))
        block = block->next;
    if (block != nullptr) {
        if (block == emitter->firstBlock)
            emitter->firstBlock = nullptr;
        // The current chunk may be among those freed.
        emitter->currentBlock = emitter->firstBlock;
        FreeChunkChain(block);
    }
    ForEachChildEmitter(emitter, [](ParticleEmitter* child) { ReleaseParticleBlocks(child); });
}

uint32_t CountOwnParticles(const ParticleEmitter* emitter)
{
    if ((emitter->flags & kEmitterFlagGpu) != 0)
        return emitter->capacity;
    uint32_t count = 0;
    for (const S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next)
        count += block->liveCount;
    return count;
}

uint32_t CountParticles(const ParticleEmitter* emitter)
{
    uint32_t count = CountOwnParticles(emitter);
    ForEachChildEmitter(emitter, [&count](const ParticleEmitter* child) { count += CountParticles(child); });
    return count;
}

void CountParticleMemory(const ParticleEmitter* emitter, uint32_t* liveCount, uint32_t* bytes)
{
    for (const S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        *liveCount += block->liveCount;
        *bytes += IsGeneralAllocatorBlock(block) ? block->block.size : 1u << (block->block.order - block->block.depth);
    }
    ForEachChildEmitter(emitter, [liveCount, bytes](const ParticleEmitter* child) {
        CountParticleMemory(child, liveCount, bytes);
    });
}

void UnlinkParticleBlock(S_PARTICLE_CHUNK* block)
{
    if (block->previous != nullptr)
        block->previous->next = block->next;
    if (block->next != nullptr)
        block->next->previous = block->previous;
    block->previous = nullptr;
    block->next = nullptr;
}

void InstallParticleHook(ParticleEmitter* emitter, ParticleHook hook, void* context)
{
    emitter->hook = hook;
    emitter->hookContext = context;
    struct {
        ParticleHook hook;
        void* context;
    } payload{hook, context};
    if (auto notify = reinterpret_cast<ParticleTypeHookOperation>(
            FindParticleTypeOperation(emitter, kParticleTypeSetParticleHook)))
        notify(emitter, &payload);
}

void InstallParticleHook2(ParticleEmitter* emitter, ParticleHook hook, void* context)
{
    emitter->hook2 = hook;
    emitter->hookContext2 = context;
}

void ApplyParticleHook(ParticleEmitter* emitter, float limit)
{
    if (emitter->hook == nullptr)
        return;
    int32_t offset = emitter->attributeOffsets[kAttributeHookValue];
    if (offset > emitter->attributeOffsets[kAttributeFixedSize])
        offset -= emitter->attributeOffsets[kAttributeFixedReduction];
    if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + sizeof(float) > emitter->Stride())
        return;
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        S_PARTICLE_RECORD_LINKS* particle = block->liveHead;
        while (particle != nullptr) {
            // Read first: the hook may kill the particle it is given.
            S_PARTICLE_RECORD_LINKS* next = particle->next;
            float value;
            std::memcpy(&value, reinterpret_cast<uint8_t*>(particle) + offset, sizeof(value));
            DispatchParticleHook(emitter, particle, std::min(value, limit));
            particle = next;
        }
    }
}

void MarkGpuParticlesDirty(ParticleEmitter* emitter)
{
    if (emitter->gpuBuffers[0] != nullptr)
        emitter->flags |= kEmitterStateGpuBufferDirty;
}

}  // namespace qmgl
