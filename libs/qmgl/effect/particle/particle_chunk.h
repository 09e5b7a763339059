// Particle chunks: a block of the particle work pool (or a standalone
// allocation) turned into fixed-size particle records on two intrusive
// lists, the free list and the live list. Taking and returning a record
// moves it between the lists; no allocator is called.
//
// A record's first 32 bytes come from the emitter's record template (int32
// record size at 0; the particle's own 16-bit flags word at 6, which the pool
// never touches); the pool links the record through the pointers at 8
// (previous) and 16 (next). A free record's previous link names its chunk,
// which is how the pool tells free from live without touching the flags.
//
// Thread rules: none of these take a lock; the caller keeps one emitter's
// chunks to one thread at a time. FreeChunkChain returns blocks through
// CParticleWorkPool::FreeBlock, which locks the pool itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/effect/particle/particle_work_pool.h"

namespace qmgl {

class IMemoryAllocator;

struct S_PARTICLE_RECORD_LINKS {
    int32_t recordSize;  // from the template
    int16_t kind;        // layout or primitive kind, from the template
    uint16_t flags;      // the particle's own flags word
    S_PARTICLE_RECORD_LINKS* previous;
    S_PARTICLE_RECORD_LINKS* next;
    uint8_t templateTail[8];
};
static_assert(sizeof(S_PARTICLE_RECORD_LINKS) == 32, "the record template is 32 bytes");
// The bytes of a record's links in the pool's live list, which nothing the
// effect data describes may write.
constexpr uint64_t kParticleRecordLinksBegin = offsetof(S_PARTICLE_RECORD_LINKS, previous);
constexpr uint64_t kParticleRecordLinksEnd = offsetof(S_PARTICLE_RECORD_LINKS, next) + sizeof(void*);

struct S_PARTICLE_CHUNK {
    S_PARTICLE_POOL_BLOCK block;
    uint16_t capacity;   // records in the chunk, at least 1
    uint16_t liveCount;  // records on the live list
    S_PARTICLE_CHUNK* previous;
    S_PARTICLE_CHUNK* next;
    S_PARTICLE_RECORD_LINKS* freeHead;
    S_PARTICLE_RECORD_LINKS* liveHead;
};
static_assert(sizeof(S_PARTICLE_CHUNK) == 48, "the chunk header is 48 bytes");

constexpr uint32_t kParticleChunkHeaderBytes = 48;
// Records are at least their 32-byte template and keep the links 8-aligned.
constexpr uint32_t kParticleRecordMinBytes = 32;
constexpr uint32_t kParticleRecordAlignment = 8;
// The capacity word is 16 bits.
constexpr uint32_t kParticleChunkMaxCapacity = 0xFFFF;

// The record size a template declares, or 0 when it is not usable (below 32
// bytes or not a multiple of 8).
uint32_t GetTemplateRecordSize(const void* recordTemplate);

// A chunk of `count` records allocated zero-filled from `allocator`; its own
// root (flags root, allocated, standalone), so freeing it gives the memory
// back. Null when the allocator is null or fails, or when the template's
// record size or the count (1..65535) is refused.
S_PARTICLE_CHUNK* CreateStandaloneChunk(IMemoryAllocator* allocator, const void* recordTemplate, uint32_t count);

// Turns a freshly allocated pool block into a chunk with as many records as
// fit, at most 65535. False (nothing written) when the record size is
// refused or not one record fits.
bool InitChunkFill(S_PARTICLE_CHUNK* chunk, const void* recordTemplate);
// The same with capacity `count`; false when the records do not fit the
// block's head or the count is 0 or above 65535.
bool InitChunkExact(S_PARTICLE_CHUNK* chunk, const void* recordTemplate, uint32_t count, uint32_t recordSize);

// The first free record along the chain from `chunk` (null when every chunk
// is full), moved to the front of its chunk's live list; *fromChunk names
// that chunk.
S_PARTICLE_RECORD_LINKS* TakeRecord(S_PARTICLE_CHUNK* chunk, S_PARTICLE_CHUNK** fromChunk);
// Moves a live record of `chunk` back to its free list. A record that is
// already free is left alone, so a second release cannot corrupt the lists.
void ReleaseRecord(S_PARTICLE_CHUNK* chunk, S_PARTICLE_RECORD_LINKS* record);
bool IsRecordLive(const S_PARTICLE_CHUNK* chunk, const S_PARTICLE_RECORD_LINKS* record);

// Unlinks and frees every chunk from `first` along the next links.
void FreeChunkChain(S_PARTICLE_CHUNK* first);
// Every record back on the free list in address order; contents other than
// the links are left as they are.
void ResetChunk(S_PARTICLE_CHUNK* chunk, uint32_t recordSize);
void ResetChunkChain(S_PARTICLE_CHUNK* first, uint32_t recordSize);
// Insertion pass from the second chunk (the third when the first is
// standalone, which keeps its place) moving chunks before predecessors
// holding fewer live records. Returns the chain's first chunk afterwards.
S_PARTICLE_CHUNK* SortChunkChain(S_PARTICLE_CHUNK* first);

}  // namespace qmgl
