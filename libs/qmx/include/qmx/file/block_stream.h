// The block-compressed file format and its decoder. Such a file is a run of
// blocks and nothing else (no header, no table, no magic):
//
//   offset 0   u32 header: bits 0-14 stored length L, bit 15 set = the stored
//              bytes are a zlib stream, clear = they are the data itself;
//              bits 16-31 are not read
//   offset 4   L stored bytes
//   4 + L      fill up to the next multiple of 16 (not read)
//
// A block's span is 4 + L rounded up to 16; the first block starts at 0 and
// each next one right after the span before it. A block decodes to at most
// 16,384 bytes. The decoded size of a file is not stored: the reader is told
// how much to decode.
//
// Readers carry an unfinished block from one chunk of the file into the next,
// in an area of 16,384 bytes in front of the chunk; so a block whose span is
// larger than that is refused wherever it lies, as is a stored block longer
// than the 16,384 bytes a block may decode to, a zlib block that does not
// inflate completely, and a block that decodes to more than is still asked.
// Every write stays inside the destination's room.
//
// Pure functions, no state of their own: any thread.
#pragma once
#include <cstdint>

namespace qmx::file {

constexpr uint32_t kBlockHeaderBytes = 4;
constexpr uint32_t kBlockAlignment = 16;             // spans are multiples of this
constexpr uint32_t kBlockLengthMask = 0x7FFF;        // bits 0-14: stored length
constexpr uint32_t kBlockDeflatedBit = 0x8000;       // bit 15: stored bytes are zlib
constexpr uint32_t kBlockDecodedMaximum = 16 * 1024;  // bytes one block decodes to at most
constexpr uint32_t kBlockSpanMaximum = 16 * 1024;     // the carry area in front of a chunk

// Why a read of a block-compressed file (or any read of a handle) failed.
constexpr int32_t kReadFaultNone = 0;
constexpr int32_t kReadFaultBlockTooLong = 1;    // span or stored length above the limits
constexpr int32_t kReadFaultInflate = 2;         // the zlib stream is broken or too long
constexpr int32_t kReadFaultPastRequest = 3;     // a block decodes past the bytes asked for
constexpr int32_t kReadFaultTruncated = 4;       // the file ends inside a block
constexpr int32_t kReadFaultBufferTooSmall = 5;  // staging buffers leave no room for a chunk

// Span of the block whose header word is given.
constexpr uint32_t BlockSpan(uint32_t header)
{
    return ((header & kBlockLengthMask) + kBlockHeaderBytes + kBlockAlignment - 1) &
           ~(kBlockAlignment - 1);
}

// What a decoder carries from one chunk to the next.
struct S_BLOCK_DECODE_STATE {
    uint8_t* destination = nullptr;  // where the next decoded byte goes
    uint64_t remaining = 0;          // decoded bytes still asked for
    uint64_t tailLength = 0;         // bytes of an unfinished block in front of the chunk
    int32_t fault = kReadFaultNone;  // set once; nothing is decoded after it
};

// Decodes every whole block of the carried tail followed by `length` new
// bytes at `chunk`; the tail lies in the state's tailLength bytes right
// before `chunk` (at most kBlockSpanMaximum). Advances the destination and
// lowers `remaining` by what was decoded (returned), and leaves the length
// of the unfinished block at the end in tailLength; the caller moves those
// bytes in front of its next chunk. With `endOfStream` the last block needs
// no fill and an unfinished block is a fault. Stops at the first fault, and
// once nothing more is asked for.
uint64_t DecodeBlockChunk(const uint8_t* chunk, uint64_t length, bool endOfStream,
                          S_BLOCK_DECODE_STATE* state);

// Inflates one zlib stream of `size` bytes into at most `room` bytes
// (room <= kBlockDecodedMaximum). kReadFaultNone with the decoded size when
// the stream ended inside the room; kReadFaultPastRequest when it fills a
// room smaller than a block's maximum and goes on; kReadFaultInflate for a
// broken stream or one that decodes to more than a block may. The working
// memory of zlib comes from a fixed block on the caller's stack.
int32_t InflateBlock(const uint8_t* source, uint32_t size, uint8_t* destination, uint32_t room,
                     uint32_t* decoded);

}  // namespace qmx::file
