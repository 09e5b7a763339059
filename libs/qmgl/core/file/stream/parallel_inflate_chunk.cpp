// The parallel inflater's stand-alone helpers: one chunk inflated on the
// calling thread with all memory from a caller's arena, and passing chunks
// by their length words.
#include <zlib.h>

#include <cstring>

#include "qmgl/core/file/stream/parallel_inflate_stream.h"

namespace qmgl {

namespace {

constexpr uint32_t kLengthWordSize = 4;
constexpr uint64_t kArenaAlignment = 16;
// The arena: 1.2 times the source plus room for zlib's state and window.
constexpr float kArenaFactor = 1.2f;
constexpr float kArenaExtra = 10240.0f;

// A bump allocator over the caller's arena: cleared blocks, nothing freed.
struct Arena {
    uint8_t* base;
    uint64_t size;
    uint64_t used;

    void* Take(uint64_t bytes)
    {
        const uint64_t start = (used + kArenaAlignment - 1) / kArenaAlignment * kArenaAlignment;
        if (start > size || bytes > size - start)
            return nullptr;
        used = start + bytes;
        std::memset(base + start, 0, bytes);
        return base + start;
    }
};

voidpf ArenaAllocate(voidpf opaque, uInt items, uInt size)
{
    return static_cast<Arena*>(opaque)->Take(uint64_t{items} * size);
}

void ArenaFree(voidpf /*opaque*/, voidpf /*address*/) {}

bool ReadLengthWord(CInputStream* source, uint32_t* length, uint64_t* consumed)
{
    uint8_t word[kLengthWordSize];
    const uint64_t got = source->Read(word, 0, kLengthWordSize);
    *consumed += got;
    if (got != kLengthWordSize)
        return false;
    *length = uint32_t{word[0]} | uint32_t{word[1]} << 8 | uint32_t{word[2]} << 16 |
              uint32_t{word[3]} << 24;
    return true;
}

}  // namespace

bool CParallelInflateStream::InflateChunk(void* destination, uint64_t* size, CInputStream* source,
                                          uint64_t* consumed, void* arenaBase, uint64_t arenaSize)
{
    if (size == nullptr || consumed == nullptr)
        return false;
    const uint64_t room = *size;
    *size = 0;
    *consumed = 0;
    if (source == nullptr)
        return false;
    uint32_t length = 0;
    if (!ReadLengthWord(source, &length, consumed))
        return false;
    if (length == 0)
        return true;
    if (destination == nullptr || arenaBase == nullptr)
        return false;
    Arena arena{static_cast<uint8_t*>(arenaBase), arenaSize, 0};
    auto* input = static_cast<uint8_t*>(arena.Take(length));
    if (input == nullptr)
        return false;
    *consumed += source->Read(input, 0, length);
    if (*consumed != uint64_t{length} + kLengthWordSize)
        return false;
    z_stream stream{};
    stream.next_in = input;
    stream.avail_in = length;
    stream.next_out = static_cast<Bytef*>(destination);
    stream.avail_out = room > UINT32_MAX ? UINT32_MAX : static_cast<uInt>(room);
    stream.zalloc = &ArenaAllocate;
    stream.zfree = &ArenaFree;
    stream.opaque = &arena;
    if (inflateInit_(&stream, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK)
        return false;
    const int result = inflate(&stream, Z_FINISH);
    const uint64_t decoded = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    *size = decoded;
    return true;
}

uint64_t CParallelInflateStream::GetArenaSize(uint64_t sourceSize)
{
    const float bytes = kArenaFactor * static_cast<float>(sourceSize) + kArenaExtra;
    // 2^64: a float at or past it has no uint64 value.
    constexpr float kLimit = 18446744073709551616.0f;
    return bytes >= kLimit ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

int32_t CParallelInflateStream::SkipChunks(int32_t count, CInputStream* source, uint64_t* consumed)
{
    uint64_t passed = 0;
    int32_t result = count;
    if (source == nullptr)
        result = count > 0 ? -1 : count;
    for (int32_t i = 1; source != nullptr && i <= count; ++i) {
        uint32_t length = 0;
        // The end marker is no chunk: passing it would leave the source past the stream.
        if (!ReadLengthWord(source, &length, &passed) || length == 0) {
            result = -i;
            break;
        }
        const uint64_t skipped = source->Skip(length);
        passed += skipped;
        if (skipped != length) {
            result = -i;
            break;
        }
    }
    if (consumed != nullptr)
        *consumed = passed;
    return result;
}

}  // namespace qmgl
