// Fuzzes the parallel inflater's chunked stream reader and its chunk
// skipper. The input's first four bytes choose the worker count (and the
// chunks to skip), the decoded chunk size and the sizes of the reads and
// skips; the rest is the chunked stream. Every piece read
// is checked against a reference decode of the same bytes, chunk by chunk
// on this thread, as far as that reference is a well-formed stream: a read
// never hands out bytes that are not there, never more than asked for, and
// nothing once the stream has failed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/file/stream/parallel_inflate_stream.h"

namespace {

constexpr uint32_t kMaximumChunkSize = 1024;
constexpr uint32_t kMaximumWorkers = 4;
constexpr uint64_t kContextBlockSize = 1 << 20;
constexpr size_t kControlBytes = 4;

using fuzz::Check;

// One engine context and one stream per worker count, kept across inputs:
// starting threads for every input would make fuzzing crawl.
struct Streams {
    Streams()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        block = std::malloc(kContextBlockSize);
        context = qmgl::CEngineContext::Create(block, kContextBlockSize, &params);
        Check(context != nullptr);
        for (uint32_t i = 0; i < kMaximumWorkers; ++i)
            Check(stream[i].Initialize(kMaximumChunkSize, i + 1, nullptr, nullptr));
    }
    void* block = nullptr;
    qmgl::CEngineContext* context = nullptr;
    qmgl::CParallelInflateStream stream[kMaximumWorkers];
};

uint32_t LengthAt(const std::vector<uint8_t>& bytes, uint64_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// The decoded bytes of the stream's well-formed front: chunks that fit the
// input buffers and inflate, each of the chunk size unless it is the last.
std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& bytes, uint32_t chunkSize)
{
    std::vector<uint8_t> out;
    const uint64_t inputCapacity = qmgl::CParallelInflateStream::GetInputCapacity(kMaximumChunkSize);
    std::vector<uint8_t> arena(qmgl::CParallelInflateStream::GetArenaSize(inputCapacity));
    std::vector<uint8_t> chunk(chunkSize);
    uint64_t at = 0;
    for (;;) {
        const uint32_t length = LengthAt(bytes, at);
        if (length == 0 || uint64_t{length} + 4 > inputCapacity || at + 8 + length > bytes.size())
            return out;
        qmgl::CByteArrayInputStream source;
        source.Open(bytes.data(), at, bytes.size() - at);
        uint64_t size = chunkSize;
        uint64_t consumed = 0;
        if (!qmgl::CParallelInflateStream::InflateChunk(chunk.data(), &size, &source, &consumed,
                                                       arena.data(), arena.size()))
            return out;
        at += consumed;
        const bool last = LengthAt(bytes, at) == 0;
        if (size != chunkSize && !last)
            return out;
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(size));
        if (last)
            return out;
    }
}

// SkipChunks against a walk of the length words: it passes `count` chunks
// exactly, or names the first chunk it cannot pass (a short length word,
// the end marker, a chunk cut short).
void CheckSkipChunks(const std::vector<uint8_t>& bytes, int32_t count)
{
    int32_t expected = count;
    uint64_t at = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const uint32_t length = LengthAt(bytes, at);
        if (length == 0 || at + 4 + length > bytes.size()) {
            expected = -i;
            break;
        }
        at += 4 + uint64_t{length};
    }
    qmgl::CByteArrayInputStream source;
    source.Open(bytes.data(), 0, bytes.size());
    uint64_t consumed = ~uint64_t{0};
    const int32_t result = qmgl::CParallelInflateStream::SkipChunks(count, &source, &consumed);
    Check(result == expected);
    Check(consumed <= bytes.size());
    if (result >= 0)
        Check(consumed == at && source.GetPosition() == at);
    Check(qmgl::CParallelInflateStream::SkipChunks(count, nullptr, &consumed) == (count > 0 ? -1 : count));
    Check(consumed == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Streams streams;
    if (size < kControlBytes)
        return 0;
    const uint32_t workers = 1 + (data[0] & 3);
    const uint32_t chunkSize = 1 + uint32_t{data[1]} * 4;
    const uint64_t readSize = 1 + uint64_t{data[2]} * 3;
    const uint64_t skipSize = uint64_t{data[3]} * 11;
    const std::vector<uint8_t> bytes(data + kControlBytes, data + size);
    const std::vector<uint8_t> reference = ReferenceDecode(bytes, chunkSize);
    // The worker count takes the low two bits of the first byte; the rest
    // chooses how many chunks to pass (-1 to 62).
    CheckSkipChunks(bytes, static_cast<int32_t>(data[0] >> 2) - 1);

    qmgl::CParallelInflateStream& stream = streams.stream[workers - 1];
    qmgl::CByteArrayInputStream source;
    source.Open(bytes.empty() ? data : bytes.data(), 0, bytes.size());
    if (!stream.Open(&source, chunkSize)) {
        Check(bytes.size() < 4);
        return 0;
    }
    std::vector<uint8_t> piece(readSize);
    uint64_t position = 0;
    bool ended = false;
    for (uint32_t step = 0; step < 4096 && !ended; ++step) {
        const bool failedBefore = stream.HasFailed();
        uint64_t moved = 0;
        if (skipSize != 0 && step % 3 == 2) {
            moved = stream.Skip(skipSize);
            Check(moved <= skipSize);
        } else {
            moved = stream.Read(piece.data(), 0, readSize);
            Check(moved <= readSize);
            if (moved != 0 && position + moved <= reference.size())
                Check(std::memcmp(piece.data(), reference.data() + position, moved) == 0);
        }
        Check(!failedBefore || moved == 0);
        position += moved;
        // The well-formed front is always delivered in full.
        if (stream.HasFailed())
            Check(position >= reference.size() || skipSize != 0);
        ended = moved == 0 && (stream.HasFailed() || step % 3 != 2);
    }
    // Read to its end without a failure, the stream delivered exactly the reference.
    if (ended && !stream.HasFailed() && skipSize == 0)
        Check(position == reference.size());
    stream.Close();
    return 0;
}
