#include "qmx/file/block_stream.h"

#include <zlib.h>

#include <cstring>

namespace qmx::file {
namespace {

// zlib's working memory for one stream: its inflate state fits, and a
// stream that ends inside its output never asks for a window.
constexpr uint32_t kInflateArenaBytes = 10 * 1024;

// Bump allocation over a block on the stack; nothing is freed one by one.
struct InflateArena {
    alignas(16) uint8_t bytes[kInflateArenaBytes];
    uint32_t used = 0;
};

voidpf ArenaAllocate(voidpf opaque, uInt items, uInt size)
{
    auto* arena = static_cast<InflateArena*>(opaque);
    const uint64_t wanted = (static_cast<uint64_t>(items) * size + 15) & ~uint64_t{15};
    if (wanted > kInflateArenaBytes - arena->used)
        return Z_NULL;
    uint8_t* block = arena->bytes + arena->used;
    arena->used += static_cast<uint32_t>(wanted);
    std::memset(block, 0, wanted);
    return block;
}

void ArenaFree(voidpf, voidpf) {}

uint32_t ReadHeader(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

namespace {

// One zlib inflater for the blocks of one chunk: set up on the first zlib
// block and reset for each next one, its memory on the caller's stack.
class BlockInflater {
public:
    BlockInflater() = default;
    BlockInflater(const BlockInflater&) = delete;
    BlockInflater& operator=(const BlockInflater&) = delete;
    ~BlockInflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }

    int32_t Inflate(const uint8_t* source, uint32_t size, uint8_t* destination, uint32_t room,
                    uint32_t* decoded)
    {
        *decoded = 0;
        if (room > kBlockDecodedMaximum)
            room = kBlockDecodedMaximum;
        if (!m_ready) {
            std::memset(&m_stream, 0, sizeof(m_stream));
            m_stream.zalloc = &ArenaAllocate;
            m_stream.zfree = &ArenaFree;
            m_stream.opaque = &m_arena;
            if (inflateInit_(&m_stream, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK)
                return kReadFaultInflate;
            m_ready = true;
        } else if (inflateReset(&m_stream) != Z_OK) {
            return kReadFaultInflate;
        }
        m_stream.next_in = const_cast<Bytef*>(source);
        m_stream.avail_in = size;
        m_stream.next_out = destination;
        m_stream.avail_out = room;
        const int result = inflate(&m_stream, Z_FINISH);
        if (result == Z_STREAM_END) {
            *decoded = static_cast<uint32_t>(m_stream.total_out);
            return kReadFaultNone;
        }
        // A stream that fills a room cut short by the request, and still has
        // input, decodes past what was asked for.
        if (m_stream.avail_out == 0 && room < kBlockDecodedMaximum && m_stream.avail_in != 0)
            return kReadFaultPastRequest;
        return kReadFaultInflate;
    }

private:
    InflateArena m_arena;
    z_stream m_stream;
    bool m_ready = false;
};

}  // namespace

int32_t InflateBlock(const uint8_t* source, uint32_t size, uint8_t* destination, uint32_t room,
                     uint32_t* decoded)
{
    BlockInflater inflater;
    return inflater.Inflate(source, size, destination, room, decoded);
}

uint64_t DecodeBlockChunk(const uint8_t* chunk, uint64_t length, bool endOfStream,
                          S_BLOCK_DECODE_STATE* state)
{
    if (state->fault != kReadFaultNone)
        return 0;
    if (state->tailLength > kBlockSpanMaximum) {
        state->fault = kReadFaultBlockTooLong;
        return 0;
    }
    const uint8_t* data = chunk - state->tailLength;
    const uint64_t size = state->tailLength + length;
    uint64_t offset = 0;
    uint64_t produced = 0;
    BlockInflater inflater;
    while (state->remaining != 0 && size - offset >= kBlockHeaderBytes) {
        const uint32_t header = ReadHeader(data + offset);
        const uint32_t stored = header & kBlockLengthMask;
        const uint32_t span = BlockSpan(header);
        const bool deflated = (header & kBlockDeflatedBit) != 0;
        if (span > kBlockSpanMaximum || (!deflated && stored > kBlockDecodedMaximum)) {
            state->fault = kReadFaultBlockTooLong;
            break;
        }
        // The last block of a file may end without its fill.
        const uint64_t needed = endOfStream ? kBlockHeaderBytes + stored : span;
        if (size - offset < needed)
            break;
        const uint8_t* payload = data + offset + kBlockHeaderBytes;
        const uint32_t room = state->remaining < kBlockDecodedMaximum
                                  ? static_cast<uint32_t>(state->remaining)
                                  : kBlockDecodedMaximum;
        uint32_t decoded = 0;
        if (deflated) {
            state->fault = inflater.Inflate(payload, stored, state->destination, room, &decoded);
        } else {
            // A stored block longer than what is left is copied only up to it.
            decoded = stored < room ? stored : room;
            if (decoded != 0)
                std::memcpy(state->destination, payload, decoded);
            if (stored > room)
                state->fault = kReadFaultPastRequest;
        }
        if (state->fault != kReadFaultNone)
            break;
        state->destination += decoded;
        state->remaining -= decoded;
        produced += decoded;
        offset += span < size - offset ? span : size - offset;
    }
    state->tailLength = size - offset;
    if (state->fault == kReadFaultNone && endOfStream && state->remaining != 0 &&
        state->tailLength != 0)
        state->fault = kReadFaultTruncated;
    return produced;
}

}  // namespace qmx::file
