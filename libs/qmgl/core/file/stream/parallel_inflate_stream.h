// An input stream that delivers the decoded bytes of a chunked zlib stream
// read from another input stream. The source is cut into chunks compressed
// independently, each preceded by its compressed length (little-endian
// uint32); a zero length ends the stream:
//
//   L0, chunk 0 (a complete zlib stream), L1, chunk 1, ..., 0
//
// Every chunk but the last decodes to exactly the decoded chunk size given
// to Open; the last to at most that. A fixed number of "zlib_worker" threads
// each take the next chunk in turn and inflate ahead while the reader
// consumes the chunk in front. Skipping forward passes whole chunks in the
// source without inflating them.
//
// A chunk that is longer than a worker's input buffer, does not inflate
// completely, decodes to less than the chunk size while more chunks follow,
// or is cut short by the end of the source puts the stream in the failed
// state: the read that meets it returns what came before, and every later
// Read and Skip returns 0 until the next Open.
//
// One reader thread uses the stream; source reads happen on that thread.
#pragma once
#include <cstdint>

#include "qmgl/core/file/stream/input_stream.h"

namespace qmgl {

class IMemoryAllocator;

// How the workers are started.
struct S_INFLATE_THREAD_PARAM {
    int32_t priorityIndex = 3;        // engine thread priority index (normal)
    uint64_t stackSize = 32768;       // raised by the host to its minimum
    int32_t baseThreadWord = 0;       // worker i gets base + i ...
    const int32_t* threadWords = nullptr;  // ... unless this table of n words is given
};

class CParallelInflateStream final : public CInputStream {
public:
    // Workers of one stream.
    static constexpr uint32_t kMaximumWorkers = 64;

    CParallelInflateStream() = default;
    // Closes, stops and joins the workers, frees the work block.
    ~CParallelInflateStream() override;

    // Allocates the work block (GetRequiredSize bytes, from `allocator` or
    // else the engine context's) and starts `workerCount` (1 to 64) workers
    // for chunks of up to `maximumChunkSize` (at least 1) decoded bytes.
    // False, with nothing left running or allocated, on any failure.
    bool Initialize(uint32_t maximumChunkSize, uint32_t workerCount, IMemoryAllocator* allocator,
                    const S_INFLATE_THREAD_PARAM* threadParam);

    // Starts reading `source`, whose chunks decode to `decodedChunkSize`
    // bytes (1 to the maximum chunk size): every worker gets its first
    // chunk. False when not initialised, the size is out of range or the
    // first length word cannot be read.
    bool Open(CInputStream* source, uint32_t decodedChunkSize);

    // Waits for the workers, closes the source and forgets it.
    void Close() override;
    // Discards up to `count` decoded bytes; the number discarded.
    uint64_t Skip(uint64_t count) override;
    bool ReadByte(uint8_t* byte) override;
    uint64_t Read(void* buffer, uint64_t offset, uint64_t count) override;

    bool IsOpen() const { return m_source != nullptr; }
    bool HasFailed() const { return m_failed; }

    // Bytes of the work block for chunks of up to `maximumChunkSize` and
    // `workerCount` workers: buffers of both kinds, worker records, 128 spare.
    static uint64_t GetRequiredSize(uint32_t maximumChunkSize, uint32_t workerCount);
    // Input buffer bytes per worker: a chunk's compressed length plus 4 must fit.
    static uint64_t GetInputCapacity(uint32_t maximumChunkSize);

    // Reads one length word and its chunk from `source` and inflates it into
    // `destination` (room *size bytes) on the calling thread, taking the
    // chunk and zlib's state from the arena. *size receives the decoded
    // bytes, *consumed the source bytes read. A zero length word succeeds
    // with nothing decoded. False for a short source, an arena too small, or
    // a chunk that does not inflate completely into the room.
    static bool InflateChunk(void* destination, uint64_t* size, CInputStream* source,
                             uint64_t* consumed, void* arenaBase, uint64_t arenaSize);
    // The arena InflateChunk needs for a chunk read from a source of `sourceSize` bytes.
    static uint64_t GetArenaSize(uint64_t sourceSize);
    // Passes `count` chunks of `source` by their length words. Returns
    // `count`, or -i when chunk i (counted from 1) cannot be passed: a short
    // length word, the end marker, or a short skip. *consumed (when given)
    // receives the source bytes passed.
    static int32_t SkipChunks(int32_t count, CInputStream* source, uint64_t* consumed);

    struct CWorker;

private:
    static uint32_t WorkerLoop(class CThreadObject* thread, void* argument);

    void ShutdownWorkers();
    // Waits for the workers and forgets the source, closing it when asked.
    void Detach(bool closeSource);
    // Reads chunk `length` and the length word after it into the worker and
    // posts it; returns that next length (0 when none is left or on failure).
    uint32_t StartChunk(CWorker* worker, uint32_t length);
    // Takes up to `count` bytes of the current worker's chunk (to `out`
    // unless null); an exhausted chunk moves on to the next worker,
    // restarting this one on the next chunk when `restart` is set.
    uint64_t ConsumeCurrent(uint8_t* out, uint64_t count, bool restart);
    uint64_t Take(uint8_t* out, uint64_t count);
    // Passes whole chunks in the source, beyond those the idle workers would
    // hold; returns the decoded bytes they stand for.
    uint64_t SkipInSource(uint64_t chunks);

    IMemoryAllocator* m_allocator = nullptr;  // null before Initialize and after shutdown
    CInputStream* m_source = nullptr;         // null when closed
    void* m_block = nullptr;
    CWorker* m_workers = nullptr;
    uint32_t m_chunkSize = 0;        // decoded chunk size of the open stream
    uint32_t m_workerCount = 0;
    uint32_t m_current = 0;          // worker whose chunk is read next
    uint32_t m_nextLength = 0;       // of the next chunk not handed out; 0 = none
    uint32_t m_stride = 0;           // buffer bytes per worker
    uint32_t m_maximumChunkSize = 0;
    uint32_t m_inputCapacity = 0;
    bool m_failed = false;
};

}  // namespace qmgl
