// The block decoder on files built in memory, fed in chunks the way the
// file scheduler feeds it: the unfinished block of one chunk is carried in
// front of the next.
#include "qmx/file/block_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/file/block_file_writer.h"

namespace {

using namespace qmx::file;
using testsupport::BlockFileWriter;

constexpr uint8_t kGuard = 0xEE;
constexpr size_t kGuardBytes = 64;

struct Decoded {
    std::vector<uint8_t> bytes;  // the asked-for bytes
    int32_t fault = kReadFaultNone;
    bool guardIntact = true;
};

// Decodes `asked` bytes of `file` in chunks of `chunkSize` bytes through a
// buffer laid out as the scheduler's: carry area, then the chunk.
Decoded DecodeInChunks(const std::vector<uint8_t>& file, uint64_t asked, size_t chunkSize)
{
    std::vector<uint8_t> destination(asked + kGuardBytes, kGuard);
    std::vector<uint8_t> buffer(kBlockSpanMaximum + chunkSize);
    S_BLOCK_DECODE_STATE state;
    state.destination = destination.data();
    state.remaining = asked;
    size_t at = 0;
    while (state.fault == kReadFaultNone && state.remaining != 0) {
        const size_t length = file.size() - at < chunkSize ? file.size() - at : chunkSize;
        if (length != 0)
            std::memcpy(buffer.data() + kBlockSpanMaximum, file.data() + at, length);
        at += length;
        const bool end = length < chunkSize;
        uint8_t* chunk = buffer.data() + kBlockSpanMaximum;
        DecodeBlockChunk(chunk, length, end, &state);
        if (end)
            break;
        std::memmove(chunk - state.tailLength, chunk + length - state.tailLength,
                     state.tailLength);
    }
    Decoded result;
    result.fault = state.fault;
    result.bytes.assign(destination.begin(), destination.begin() + asked);
    for (size_t i = asked; i < destination.size(); ++i)
        result.guardIntact = result.guardIntact && destination[i] == kGuard;
    return result;
}

TEST(BlockStreamTest, SpansRoundUpTheStoredBytesAndHeader)
{
    struct Case {
        uint32_t header;
        uint32_t span;
    };
    const Case cases[] = {
        {0x00008010, 32},  // zlib block of 16 stored bytes
        {0x0000000C, 16},  // stored block of 12 bytes
        {0x00000000, 16},  // empty block
        {0xFFFF000C, 16},  // bits 16-31 are not read
        {0x00003FFC, 16384},
        {0x00003FFD, 16400},
        {0x00007FFF, 32784},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockSpan(c.header), c.span) << std::hex << c.header;
}

TEST(BlockStreamTest, MixedBlocksDecodeExactlyWhateverTheChunking)
{
    const std::vector<uint8_t> text = testsupport::CompressibleBytes(70000, 3);
    const std::vector<uint8_t> noise = testsupport::NoiseBytes(30000, 9);
    std::vector<uint8_t> data = text;
    data.insert(data.end(), noise.begin(), noise.end());
    struct Case {
        const char* name;
        size_t blockSize;
        uint8_t deflatedMask;
    };
    const Case files[] = {
        {"all stored", 16380, 0x00},
        {"all zlib", 16000, 0xFF},
        {"alternating", 5000, 0x55},
        {"small blocks", 333, 0x96},
    };
    const size_t chunkSizes[] = {1, 3, 16, 100, 4095, 16384, 16385, 114688, 1 << 20};
    for (const Case& file : files) {
        const std::vector<uint8_t> bytes =
            BlockFileWriter().Blocks(data, file.blockSize, file.deflatedMask).Take();
        for (size_t chunk : chunkSizes) {
            const Decoded decoded = DecodeInChunks(bytes, data.size(), chunk);
            EXPECT_EQ(decoded.fault, kReadFaultNone) << file.name << " chunk " << chunk;
            EXPECT_TRUE(decoded.bytes == data) << file.name << " chunk " << chunk;
            EXPECT_TRUE(decoded.guardIntact) << file.name << " chunk " << chunk;
        }
    }
}

TEST(BlockStreamTest, EdgeBlocksDecodeAsTheyShould)
{
    const std::vector<uint8_t> four = {1, 2, 3, 4};
    // An empty stored block decodes to nothing; high header bits are not
    // read; the last block of a file may lack its fill.
    std::vector<uint8_t> file = BlockFileWriter()
                                    .Header(0, {})
                                    .Header(0xABCD0000u | 4, four)
                                    .Deflated(four)
                                    .Header(4, four, false)
                                    .Take();
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
    for (size_t chunk : {size_t{5}, size_t{4096}}) {
        const Decoded decoded = DecodeInChunks(file, expected.size(), chunk);
        EXPECT_EQ(decoded.fault, kReadFaultNone) << chunk;
        EXPECT_EQ(decoded.bytes, expected) << chunk;
    }
    // A file whose blocks hold less than asked ends early without a fault.
    const Decoded shorter = DecodeInChunks(file, 20, 4096);
    EXPECT_EQ(shorter.fault, kReadFaultNone);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shorter.bytes.begin()));
    EXPECT_EQ(shorter.bytes[12], kGuard);
}

TEST(BlockStreamTest, BadBlocksAreFaultsAndNoWriteLeavesTheDestination)
{
    const std::vector<uint8_t> small = testsupport::CompressibleBytes(100, 1);
    const std::vector<uint8_t> big = testsupport::CompressibleBytes(16385, 2);
    std::vector<uint8_t> broken = BlockFileWriter::Deflate(small.data(), small.size());
    broken[broken.size() / 2] ^= 0x5A;
    broken[broken.size() - 1] ^= 0xFF;  // the checksum at least no longer matches
    const std::vector<uint8_t> stored16384(16384, 7);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint64_t asked;
        int32_t fault;
        size_t goodBytes;  // leading bytes that must decode before the fault
    };
    const Case cases[] = {
        {"stored block longer than a block decodes to",
         BlockFileWriter().Stored(small).Header(16385, std::vector<uint8_t>(16385, 1)).Take(),
         50000, kReadFaultBlockTooLong, 100},
        {"stored block whose span is above the carry area",
         BlockFileWriter().Stored(stored16384).Take(), 50000, kReadFaultBlockTooLong, 0},
        {"zlib block whose span is above the carry area",
         BlockFileWriter().Header(0x8000 | 16381, std::vector<uint8_t>(16381, 0)).Take(), 50000,
         kReadFaultBlockTooLong, 0},
        {"broken zlib stream", BlockFileWriter().Stored(small).Header(0x8000u | static_cast<uint32_t>(broken.size()), broken).Take(),
         50000, kReadFaultInflate, 100},
        {"empty zlib block", BlockFileWriter().Header(0x8000, {}).Take(), 10, kReadFaultInflate, 0},
        {"zlib block decoding past a block's maximum", BlockFileWriter().Deflated(big).Take(),
         50000, kReadFaultInflate, 0},
        {"stored block past the bytes asked", BlockFileWriter().Stored(small).Take(), 60,
         kReadFaultPastRequest, 60},
        {"zlib block past the bytes asked", BlockFileWriter().Deflated(small).Take(), 60,
         kReadFaultPastRequest, 0},
        {"file ending inside a block",
         BlockFileWriter().Stored(small).Raw({20, 0, 0, 0, 1, 2, 3}).Take(), 500,
         kReadFaultTruncated, 100},
        {"file ending inside a header", BlockFileWriter().Stored(small).Raw({20, 0}).Take(), 500,
         kReadFaultTruncated, 100},
    };
    for (const Case& c : cases) {
        for (size_t chunk : {size_t{7}, size_t{200000}}) {
            const Decoded decoded = DecodeInChunks(c.file, c.asked, chunk);
            EXPECT_EQ(decoded.fault, c.fault) << c.name << " chunk " << chunk;
            EXPECT_TRUE(decoded.guardIntact) << c.name << " chunk " << chunk;
            EXPECT_TRUE(std::equal(small.begin(), small.begin() + c.goodBytes, decoded.bytes.begin()))
                << c.name << " chunk " << chunk;
        }
    }
}

}  // namespace
