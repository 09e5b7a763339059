#include "qmgl/effect/particle/particle_chunk.h"

#include <cstring>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_tags.h"

namespace qmgl {
namespace {

using ChunkRecord = S_PARTICLE_RECORD_LINKS;

ChunkRecord* RecordAt(S_PARTICLE_CHUNK* chunk, uint32_t index, uint32_t recordSize)
{
    return reinterpret_cast<ChunkRecord*>(reinterpret_cast<uint8_t*>(chunk) + kParticleChunkHeaderBytes +
                                     uint64_t{index} * recordSize);
}

// A free record's previous link names its chunk.
ChunkRecord* FreeMark(S_PARTICLE_CHUNK* chunk)
{
    return reinterpret_cast<ChunkRecord*>(chunk);
}

// Free list in address order, live list empty.
void ChainFree(S_PARTICLE_CHUNK* chunk, uint32_t recordSize)
{
    ChunkRecord* next = nullptr;
    for (uint32_t i = chunk->capacity; i-- > 0;) {
        ChunkRecord* record = RecordAt(chunk, i, recordSize);
        record->previous = FreeMark(chunk);
        record->next = next;
        next = record;
    }
    chunk->freeHead = next;
    chunk->liveHead = nullptr;
    chunk->liveCount = 0;
}

// Bytes a chunk of `count` records takes, header included.
uint64_t ChunkBytes(uint32_t count, uint32_t recordSize)
{
    return kParticleChunkHeaderBytes + uint64_t{count} * recordSize;
}

// Capacity, neighbours, records from the template, all free.
void BuildChunk(S_PARTICLE_CHUNK* chunk, const void* recordTemplate, uint32_t count, uint32_t recordSize)
{
    chunk->capacity = static_cast<uint16_t>(count);
    chunk->previous = nullptr;
    chunk->next = nullptr;
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(RecordAt(chunk, i, recordSize), recordTemplate, sizeof(ChunkRecord));
    ChainFree(chunk, recordSize);
}

}  // namespace

uint32_t GetTemplateRecordSize(const void* recordTemplate)
{
    if (recordTemplate == nullptr)
        return 0;
    int32_t size = 0;
    std::memcpy(&size, recordTemplate, sizeof(size));
    // A record smaller than its template would be overrun, and one that is
    // not 8-aligned would misplace the next record's links.
    if (size < static_cast<int32_t>(kParticleRecordMinBytes) || size % kParticleRecordAlignment != 0)
        return 0;
    return static_cast<uint32_t>(size);
}

S_PARTICLE_CHUNK* CreateStandaloneChunk(IMemoryAllocator* allocator, const void* recordTemplate, uint32_t count)
{
    const uint32_t recordSize = GetTemplateRecordSize(recordTemplate);
    if (allocator == nullptr || recordSize == 0 || count == 0 || count > kParticleChunkMaxCapacity)
        return nullptr;
    const uint64_t recordBytes = uint64_t{count} * recordSize;
    const uint32_t order = CParticleWorkPool::OrderForBytes(recordBytes);
    if (order == 0)
        return nullptr;
    auto* memory = static_cast<uint8_t*>(
        allocator->AllocateCleared(kPoolHeaderBytes + ChunkBytes(count, recordSize), &kEffectTag));
    if (memory == nullptr)
        return nullptr;
    CParticleWorkPool::InitPoolHeader(reinterpret_cast<S_PARTICLE_POOL_HEADER*>(memory), allocator, false);
    auto* chunk = reinterpret_cast<S_PARTICLE_CHUNK*>(memory + kPoolHeaderBytes);
    chunk->block.order = static_cast<uint8_t>(order);
    chunk->block.depth = 0;
    chunk->block.flags = kPoolBlockRoot | kPoolBlockAllocated | kPoolBlockStandalone;
    chunk->block.freeBytes = 0;
    chunk->block.size = static_cast<uint32_t>(ChunkBytes(count, recordSize));
    BuildChunk(chunk, recordTemplate, count, recordSize);
    return chunk;
}

bool InitChunkFill(S_PARTICLE_CHUNK* chunk, const void* recordTemplate)
{
    const uint32_t recordSize = GetTemplateRecordSize(recordTemplate);
    if (recordSize == 0)
        return false;
    const uint64_t bytes = uint64_t{1} << (chunk->block.order - chunk->block.depth);
    if (bytes < kParticleChunkHeaderBytes)
        return false;
    uint64_t count = (bytes - kParticleChunkHeaderBytes) / recordSize;
    if (count == 0)
        return false;
    // A large chunk of small records holds more than the 16-bit capacity
    // counts: the rest of the chunk stays unused rather than the chunk refused.
    if (count > kParticleChunkMaxCapacity)
        count = kParticleChunkMaxCapacity;
    BuildChunk(chunk, recordTemplate, static_cast<uint32_t>(count), recordSize);
    return true;
}

bool InitChunkExact(S_PARTICLE_CHUNK* chunk, const void* recordTemplate, uint32_t count, uint32_t recordSize)
{
    if (GetTemplateRecordSize(recordTemplate) == 0 || recordSize < kParticleRecordMinBytes ||
        recordSize % kParticleRecordAlignment != 0 || count == 0 || count > kParticleChunkMaxCapacity)
        return false;
    const uint64_t bytes = (chunk->block.flags & kPoolBlockStandalone) != 0
                               ? chunk->block.size
                               : uint64_t{1} << (chunk->block.order - chunk->block.depth);
    if (ChunkBytes(count, recordSize) > bytes)
        return false;
    BuildChunk(chunk, recordTemplate, count, recordSize);
    return true;
}

S_PARTICLE_RECORD_LINKS* TakeRecord(S_PARTICLE_CHUNK* chunk, S_PARTICLE_CHUNK** fromChunk)
{
    while (chunk != nullptr && chunk->freeHead == nullptr)
        chunk = chunk->next;
    if (chunk == nullptr)
        return nullptr;
    ChunkRecord* record = chunk->freeHead;
    chunk->freeHead = record->next;
    record->previous = nullptr;
    record->next = chunk->liveHead;
    if (chunk->liveHead != nullptr)
        chunk->liveHead->previous = record;
    chunk->liveHead = record;
    ++chunk->liveCount;
    if (fromChunk != nullptr)
        *fromChunk = chunk;
    return record;
}

bool IsRecordLive(const S_PARTICLE_CHUNK* chunk, const S_PARTICLE_RECORD_LINKS* record)
{
    return record->previous != reinterpret_cast<const ChunkRecord*>(chunk);
}

void ReleaseRecord(S_PARTICLE_CHUNK* chunk, S_PARTICLE_RECORD_LINKS* record)
{
    if (!IsRecordLive(chunk, record))
        return;
    if (record->previous != nullptr)
        record->previous->next = record->next;
    else
        chunk->liveHead = record->next;
    if (record->next != nullptr)
        record->next->previous = record->previous;
    record->previous = FreeMark(chunk);
    record->next = chunk->freeHead;
    chunk->freeHead = record;
    --chunk->liveCount;
}

void FreeChunkChain(S_PARTICLE_CHUNK* first)
{
    S_PARTICLE_CHUNK* chunk = first;
    if (chunk != nullptr && chunk->previous != nullptr)
        chunk->previous->next = nullptr;
    while (chunk != nullptr) {
        S_PARTICLE_CHUNK* next = chunk->next;
        chunk->previous = nullptr;
        chunk->next = nullptr;
        if (next != nullptr)
            next->previous = nullptr;
        CParticleWorkPool::FreeBlock(&chunk->block);
        chunk = next;
    }
}

void ResetChunk(S_PARTICLE_CHUNK* chunk, uint32_t recordSize)
{
    ChainFree(chunk, recordSize);
}

void ResetChunkChain(S_PARTICLE_CHUNK* first, uint32_t recordSize)
{
    for (S_PARTICLE_CHUNK* chunk = first; chunk != nullptr; chunk = chunk->next)
        ChainFree(chunk, recordSize);
}

S_PARTICLE_CHUNK* SortChunkChain(S_PARTICLE_CHUNK* first)
{
    if (first == nullptr)
        return nullptr;
    // A standalone first chunk keeps its place at the head.
    S_PARTICLE_CHUNK* head = first;
    if ((first->block.flags & kPoolBlockStandalone) != 0)
        head = first->next;
    if (head == nullptr)
        return first;
    const bool keepFirst = head != first;
    S_PARTICLE_CHUNK* chunk = head->next;
    while (chunk != nullptr) {
        S_PARTICLE_CHUNK* next = chunk->next;
        S_PARTICLE_CHUNK* before = chunk->previous;
        while (before != head->previous && before->liveCount < chunk->liveCount)
            before = before->previous;
        // `before` is the chunk to insert after (or head's predecessor).
        if (before != chunk->previous) {
            chunk->previous->next = chunk->next;
            if (chunk->next != nullptr)
                chunk->next->previous = chunk->previous;
            S_PARTICLE_CHUNK* after = before != nullptr ? before->next : head;
            chunk->previous = before;
            chunk->next = after;
            after->previous = chunk;
            if (before != nullptr)
                before->next = chunk;
            if (after == head)
                head = chunk;
        }
        chunk = next;
    }
    return keepFirst ? first : head;
}

}  // namespace qmgl
