// Fuzzes the block-compressed decoder. The input's first two bytes choose a
// chunk size, the next four the number of decoded bytes asked for (at most
// 256 KiB); the rest is the file. The file is decoded twice: in one piece, and
// in chunks laid out as the file scheduler lays them out (the unfinished
// block carried in front of each chunk). Both runs must agree byte for byte
// and on the fault, never write outside the destination, and never carry
// more than the area in front of a chunk holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "qmx/file/block_stream.h"

namespace {

using namespace qmx::file;

constexpr uint64_t kMaxAsked = 256 * 1024;
constexpr uint8_t kGuard = 0xEE;
constexpr size_t kGuardBytes = 64;

using fuzz::Check;

struct BlockStreamRun {
    std::vector<uint8_t> destination;
    int32_t fault = kReadFaultNone;
};

BlockStreamRun Decode(const uint8_t* file, size_t size, uint64_t asked, size_t chunkSize)
{
    BlockStreamRun run;
    run.destination.assign(asked + kGuardBytes, kGuard);
    // Exactly sized, so that a read past the chunk is caught.
    std::vector<uint8_t> buffer(kBlockSpanMaximum + chunkSize);
    S_BLOCK_DECODE_STATE state;
    state.destination = run.destination.data();
    state.remaining = asked;
    size_t at = 0;
    while (state.fault == kReadFaultNone && state.remaining != 0) {
        const size_t length = size - at < chunkSize ? size - at : chunkSize;
        uint8_t* chunk = buffer.data() + kBlockSpanMaximum;
        if (length != 0)
            std::memcpy(chunk, file + at, length);
        at += length;
        const bool end = length < chunkSize;
        const uint64_t before = state.remaining;
        const uint64_t produced = DecodeBlockChunk(chunk, length, end, &state);
        Check(produced == before - state.remaining);
        Check(state.destination == run.destination.data() + (asked - state.remaining));
        if (end)
            break;
        Check(state.fault != kReadFaultNone || state.tailLength <= kBlockSpanMaximum);
        if (state.fault == kReadFaultNone)
            std::memmove(chunk - state.tailLength, chunk + length - state.tailLength,
                         state.tailLength);
    }
    run.fault = state.fault;
    for (size_t i = asked; i < run.destination.size(); ++i)
        Check(run.destination[i] == kGuard);
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const size_t chunkSize = 1 + ((static_cast<size_t>(data[0]) | data[1] << 8) % 70000);
    uint64_t asked = static_cast<uint64_t>(data[2]) | static_cast<uint64_t>(data[3]) << 8 |
                     static_cast<uint64_t>(data[4]) << 16 | static_cast<uint64_t>(data[5]) << 24;
    asked %= kMaxAsked + 1;
    const uint8_t* file = data + 6;
    const size_t fileSize = size - 6;

    const BlockStreamRun whole = Decode(file, fileSize, asked, fileSize + 1);
    const BlockStreamRun chunked = Decode(file, fileSize, asked, chunkSize);
    Check(whole.fault == chunked.fault);
    // What a fault leaves behind may differ (a zlib block writes as it
    // goes); without one both runs decoded the same bytes.
    if (whole.fault == kReadFaultNone)
        Check(whole.destination == chunked.destination);
    return 0;
}
