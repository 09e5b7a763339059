#include "qmgl/core/file/stream/parallel_inflate_stream.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_event.h"
#include "qmgl/core/thread_object.h"

namespace qmgl {

namespace {

// Worker states: the reader writes posted, idle and stop; the worker done and ended.
constexpr int32_t kIdle = 0;
constexpr int32_t kPosted = 10;  // the chunk is in the input buffer
constexpr int32_t kDone = 20;    // output ready, or the chunk failed
constexpr int32_t kStopRequested = 30;
constexpr int32_t kEnded = 40;

// Bytes of one worker record in the work block, and the block's spare bytes.
constexpr uint64_t kWorkerRecordSize = 64;
constexpr uint64_t kBlockSpare = 128;
constexpr uint64_t kBufferAlignment = 16;
constexpr uint32_t kStreamLengthWordSize = 4;
constexpr const char* kWorkerName = "zlib_worker";

inline constexpr S_ALLOCATION_TAG kInflaterTag{kTagCategoryInflater, 0};

uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

uint32_t LoadLittleEndian32(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

// Output bytes per worker: the maximum chunk size in whole 16-byte units.
uint64_t OutputCapacity(uint32_t maximumChunkSize)
{
    return RoundUp(maximumChunkSize, kBufferAlignment);
}

voidpf HeapAllocate(voidpf /*opaque*/, uInt items, uInt size)
{
    return std::calloc(items, size);
}

void HeapFree(voidpf /*opaque*/, voidpf address)
{
    std::free(address);
}

}  // namespace

struct CParallelInflateStream::CWorker {
    uint8_t* output = nullptr;
    uint8_t* input = nullptr;
    CThreadObject* thread = nullptr;
    NativeEvent* wake = nullptr;  // auto-reset; the reader signals a posted chunk or a stop
    NativeEvent* done = nullptr;  // auto-reset; the worker signals done or ended
    // Reader side, written while the worker is idle.
    uint32_t consumed = 0;          // decoded bytes already read
    uint32_t compressedLength = 0;  // of the chunk in the input buffer
    uint32_t outputCapacity = 0;    // the decoded chunk size
    uint16_t loaded = 0;            // holds a chunk not yet fully read
    // Worker side, written before the state becomes done.
    uint16_t failed = 0;
    uint32_t available = 0;  // decoded bytes in the output buffer
    // The hand-over: release stores, acquire loads on both sides.
    std::atomic<int32_t> state{kIdle};
};
static_assert(sizeof(CParallelInflateStream::CWorker) <= kWorkerRecordSize,
              "worker records fit the block layout");

namespace {

using CWorker = CParallelInflateStream::CWorker;

void Inflate(CWorker* worker)
{
    worker->available = 0;
    worker->failed = 1;
    z_stream stream{};
    stream.next_in = worker->input;
    stream.avail_in = worker->compressedLength;
    stream.next_out = worker->output;
    stream.avail_out = worker->outputCapacity;
    stream.zalloc = &HeapAllocate;
    stream.zfree = &HeapFree;
    if (inflateInit_(&stream, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK)
        return;
    if (inflate(&stream, Z_FINISH) == Z_STREAM_END) {
        worker->available = static_cast<uint32_t>(stream.total_out);
        worker->failed = 0;
    }
    inflateEnd(&stream);
    // Only the last chunk may come up short: a short one with more behind it
    // would shift every later byte.
    const uint32_t nextLength = LoadLittleEndian32(worker->input + worker->compressedLength);
    if (worker->available != worker->outputCapacity && nextLength != 0)
        worker->failed = 1;
}

// Waits until the worker has finished its posted chunk and takes the result.
void WaitForWorker(CWorker* worker)
{
    for (;;) {
        const int32_t state = worker->state.load(std::memory_order_acquire);
        if (state == kDone) {
            worker->state.store(kIdle, std::memory_order_relaxed);
            return;
        }
        if (state != kPosted && state != kStopRequested)
            return;
        worker->done->Wait(kInfiniteWait);
    }
}

}  // namespace

CParallelInflateStream::~CParallelInflateStream()
{
    Close();
    ShutdownWorkers();
}

uint64_t CParallelInflateStream::GetInputCapacity(uint32_t maximumChunkSize)
{
    return RoundUp(OutputCapacity(maximumChunkSize) * 12 / 10, kBufferAlignment);
}

uint64_t CParallelInflateStream::GetRequiredSize(uint32_t maximumChunkSize, uint32_t workerCount)
{
    const uint64_t perWorker =
        kWorkerRecordSize + OutputCapacity(maximumChunkSize) + GetInputCapacity(maximumChunkSize);
    if (workerCount != 0 && perWorker > (UINT64_MAX - kBlockSpare) / workerCount)
        return UINT64_MAX;
    return perWorker * workerCount + kBlockSpare;
}

uint32_t CParallelInflateStream::WorkerLoop(CThreadObject* /*thread*/, void* argument)
{
    auto* worker = static_cast<CWorker*>(argument);
    for (;;) {
        worker->wake->Wait(kInfiniteWait);
        const int32_t state = worker->state.load(std::memory_order_acquire);
        if (state == kPosted) {
            Inflate(worker);
            worker->state.store(kDone, std::memory_order_release);
            worker->done->Set();
        } else if (state == kStopRequested) {
            worker->state.store(kEnded, std::memory_order_release);
            worker->done->Set();
            return 0;
        }
    }
}

bool CParallelInflateStream::Initialize(uint32_t maximumChunkSize, uint32_t workerCount,
                                        IMemoryAllocator* allocator,
                                        const S_INFLATE_THREAD_PARAM* threadParam)
{
    Close();
    ShutdownWorkers();
    const S_INFLATE_THREAD_PARAM defaults;
    const S_INFLATE_THREAD_PARAM& param = threadParam != nullptr ? *threadParam : defaults;
    CEngineContext* context = GetEngineContext();
    if (allocator == nullptr && context != nullptr)
        allocator = context->GetAllocator();
    const uint64_t stride = OutputCapacity(maximumChunkSize) + GetInputCapacity(maximumChunkSize);
    if (context == nullptr || allocator == nullptr || maximumChunkSize == 0 || workerCount == 0 ||
        workerCount > kMaximumWorkers || stride > UINT32_MAX)
        return false;
    void* block = allocator->AllocateCleared(GetRequiredSize(maximumChunkSize, workerCount),
                                             &kInflaterTag);
    if (block == nullptr)
        return false;
    m_allocator = allocator;
    m_block = block;
    m_stride = static_cast<uint32_t>(stride);
    m_maximumChunkSize = maximumChunkSize;
    m_inputCapacity = static_cast<uint32_t>(GetInputCapacity(maximumChunkSize));
    auto* bytes = static_cast<uint8_t*>(block);
    m_workers = reinterpret_cast<CWorker*>(bytes + stride * workerCount);
    for (uint32_t i = 0; i < workerCount; ++i)
        new (&m_workers[i]) CWorker;
    m_workerCount = workerCount;

    const uint32_t stackSize =
        static_cast<uint32_t>(std::min<uint64_t>(param.stackSize, UINT32_MAX));
    for (uint32_t i = 0; i < workerCount; ++i) {
        CWorker& worker = m_workers[i];
        worker.output = bytes + uint64_t{i} * stride;
        worker.input = worker.output + OutputCapacity(maximumChunkSize);
        worker.wake = new (std::nothrow) NativeEvent(false, false);
        worker.done = new (std::nothrow) NativeEvent(false, false);
        const int32_t word = param.threadWords != nullptr
                                 ? param.threadWords[i]
                                 : param.baseThreadWord + static_cast<int32_t>(i);
        if (worker.wake != nullptr && worker.done != nullptr)
            worker.thread = context->CreateThread(&CParallelInflateStream::WorkerLoop, &worker,
                                                  stackSize, param.priorityIndex,
                                                  static_cast<uint32_t>(word), kWorkerName);
        if (worker.thread == nullptr) {
            ShutdownWorkers();
            return false;
        }
        worker.thread->Start();
    }
    return true;
}

void CParallelInflateStream::ShutdownWorkers()
{
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        CWorker& worker = m_workers[i];
        if (worker.thread != nullptr) {
            WaitForWorker(&worker);
            worker.state.store(kStopRequested, std::memory_order_release);
            for (;;) {
                worker.wake->Set();
                if (worker.state.load(std::memory_order_acquire) == kEnded)
                    break;
                worker.done->Wait(kInfiniteWait);
            }
            CThreadObject::Join(worker.thread);
            CSafeResource::Release(worker.thread);
        }
        delete worker.wake;
        delete worker.done;
        worker.~CWorker();
    }
    if (m_block != nullptr)
        m_allocator->Free(m_block);
    m_allocator = nullptr;
    m_block = nullptr;
    m_workers = nullptr;
    m_stride = 0;
    m_maximumChunkSize = 0;
    m_inputCapacity = 0;
    m_workerCount = 0;
}

bool CParallelInflateStream::Open(CInputStream* source, uint32_t decodedChunkSize)
{
    if (m_workerCount == 0 || source == nullptr || decodedChunkSize == 0 ||
        decodedChunkSize > m_maximumChunkSize)
        return false;
    // A source handed in again is the caller's fresh one: it is not closed.
    Detach(source != m_source);
    uint8_t word[kStreamLengthWordSize];
    if (source->Read(word, 0, kStreamLengthWordSize) != kStreamLengthWordSize)
        return false;
    m_source = source;
    m_chunkSize = decodedChunkSize;
    m_current = 0;
    m_failed = false;
    m_nextLength = LoadLittleEndian32(word);
    for (uint32_t i = 0; i < m_workerCount; ++i) {
        m_workers[i].outputCapacity = decodedChunkSize;
        m_nextLength = StartChunk(&m_workers[i], m_nextLength);
    }
    return true;
}

void CParallelInflateStream::Close()
{
    Detach(true);
}

void CParallelInflateStream::Detach(bool closeSource)
{
    if (m_source != nullptr) {
        for (uint32_t i = 0; i < m_workerCount; ++i) {
            CWorker& worker = m_workers[i];
            WaitForWorker(&worker);
            worker.consumed = 0;
            worker.available = 0;
            worker.compressedLength = 0;
            worker.outputCapacity = 0;
            worker.loaded = 0;
            worker.failed = 0;
        }
        if (closeSource)
            m_source->Close();
    }
    m_source = nullptr;
    m_chunkSize = 0;
    m_current = 0;
    m_nextLength = 0;
    m_failed = false;
}

uint32_t CParallelInflateStream::StartChunk(CWorker* worker, uint32_t length)
{
    if (worker->loaded != 0)
        return length;  // still busy: the chunk stays for the next worker
    if (length == 0)
        return 0;
    worker->loaded = 1;
    worker->consumed = 0;
    worker->available = 0;
    worker->compressedLength = length;
    worker->outputCapacity = m_chunkSize;
    // A chunk that cannot be whole in the input buffer, or that the source
    // cuts short, is met as a failed chunk when the reader gets to it.
    const uint64_t wanted = uint64_t{length} + kStreamLengthWordSize;
    if (wanted > m_inputCapacity || m_source->Read(worker->input, 0, wanted) != wanted) {
        worker->failed = 1;
        return 0;
    }
    worker->failed = 0;
    worker->state.store(kPosted, std::memory_order_release);
    worker->wake->Set();
    return LoadLittleEndian32(worker->input + length);
}

uint64_t CParallelInflateStream::ConsumeCurrent(uint8_t* out, uint64_t count, bool restart)
{
    CWorker* worker = &m_workers[m_current];
    if (m_failed || worker->loaded == 0)
        return 0;
    WaitForWorker(worker);
    if (worker->failed != 0) {
        m_failed = true;
        return 0;
    }
    const uint64_t taken = std::min<uint64_t>(worker->available - worker->consumed, count);
    if (out != nullptr)
        std::memcpy(out, worker->output + worker->consumed, taken);
    worker->consumed += static_cast<uint32_t>(taken);
    if (worker->consumed == worker->available) {
        worker->loaded = 0;
        if (restart)
            m_nextLength = StartChunk(worker, m_nextLength);
        m_current = (m_current + 1) % m_workerCount;
    }
    return taken;
}

uint64_t CParallelInflateStream::Take(uint8_t* out, uint64_t count)
{
    uint64_t delivered = 0;
    while (delivered < count && !m_failed && m_workers[m_current].loaded != 0)
        delivered += ConsumeCurrent(out != nullptr ? out + delivered : nullptr, count - delivered,
                                    true);
    return delivered;
}

uint64_t CParallelInflateStream::Read(void* buffer, uint64_t offset, uint64_t count)
{
    if (m_source == nullptr || buffer == nullptr)
        return 0;
    return Take(static_cast<uint8_t*>(buffer) + offset, count);
}

bool CParallelInflateStream::ReadByte(uint8_t* byte)
{
    return Read(byte, 0, 1) == 1;
}

uint64_t CParallelInflateStream::SkipInSource(uint64_t chunks)
{
    // Every worker is idle here; the current one's input buffer serves as
    // scratch. Each chunk is read with the length word after it: a zero
    // there marks the last chunk, whose decoded size is not known without
    // inflating it, so that one is handed to the worker instead.
    CWorker* scratch = &m_workers[m_current];
    uint64_t passed = 0;
    for (uint64_t i = 0; i < chunks && m_nextLength != 0; ++i) {
        const uint64_t wanted = uint64_t{m_nextLength} + kStreamLengthWordSize;
        if (wanted > m_inputCapacity || m_source->Read(scratch->input, 0, wanted) != wanted) {
            m_failed = true;
            m_nextLength = 0;
            return passed;
        }
        const uint32_t following = LoadLittleEndian32(scratch->input + m_nextLength);
        if (following == 0) {
            scratch->loaded = 1;
            scratch->consumed = 0;
            scratch->available = 0;
            scratch->failed = 0;
            scratch->compressedLength = m_nextLength;
            scratch->outputCapacity = m_chunkSize;
            scratch->state.store(kPosted, std::memory_order_release);
            scratch->wake->Set();
            m_nextLength = 0;
            return passed;
        }
        passed += m_chunkSize;
        m_nextLength = following;
    }
    return passed;
}

uint64_t CParallelInflateStream::Skip(uint64_t count)
{
    if (m_source == nullptr || count == 0)
        return 0;
    // The rest of the chunk in front.
    uint64_t skipped = ConsumeCurrent(nullptr, count, true);
    const uint64_t wholeChunks = (count - skipped) / m_chunkSize;
    if (!m_failed && wholeChunks >= m_workerCount && m_nextLength != 0) {
        // Drain the chunks the workers hold, leaving them idle ...
        for (uint32_t i = 0; i < m_workerCount && m_workers[m_current].loaded != 0; ++i) {
            const uint64_t taken = ConsumeCurrent(nullptr, m_chunkSize, false);
            skipped += taken;
            if (m_failed || taken < m_chunkSize)
                break;
        }
        // ... pass the chunks beyond them in the source, then give the
        // workers the chunks that follow, in reading order.
        if (!m_failed && m_workers[m_current].loaded == 0) {
            skipped += SkipInSource(wholeChunks - m_workerCount);
            for (uint32_t i = 0; i < m_workerCount && !m_failed; ++i)
                m_nextLength = StartChunk(&m_workers[(m_current + i) % m_workerCount], m_nextLength);
        }
    }
    return skipped + Take(nullptr, count - skipped);
}

}  // namespace qmgl
