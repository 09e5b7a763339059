// Fuzzes the bounded reader cursor: the input's first byte says how many of
// the following bytes are a script of operations; the rest is the buffer
// the stream reads, copied to a heap block of exactly its size so that any
// read outside it is caught. After every operation the cursor must stay
// inside the buffer, and once failed it must hand out nothing more.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t scriptLength = data[0] < size - 1 ? data[0] : size - 1;
    const uint8_t* script = data + 1;
    const std::vector<uint8_t> buffer(data + 1 + scriptLength, data + size);
    const uint8_t* bytes = buffer.empty() ? reinterpret_cast<const uint8_t*>("") : buffer.data();

    qmgl::CByteArrayInputStream stream;
    Check(stream.Open(bytes, 0, buffer.size()));
    uint8_t scratch[256];
    for (size_t i = 0; i < scriptLength; ++i) {
        const uint8_t op = script[i];
        const uint64_t amount = op >> 3;  // 0-31
        const bool failedBefore = stream.HasFailed();
        const uint64_t before = stream.GetPosition();
        uint64_t moved = 0;
        switch (op & 7) {
        case 0: {
            uint8_t byte = 0;
            moved = stream.ReadByte(&byte) ? 1 : 0;
            break;
        }
        case 1:
            moved = stream.Read(scratch, amount, amount * 7);
            break;
        case 2:
            moved = stream.Skip(amount * 3);
            break;
        case 3:
            stream.Seek(amount * 5);
            break;
        case 4:
            stream.ReadU32();
            stream.ReadU16();
            break;
        case 5:
            stream.ReadU64();
            stream.ReadF64();
            break;
        case 6:
            if (const uint8_t* span = stream.ReadBytes(amount))
                Check(span >= bytes && span + amount <= bytes + buffer.size());
            break;
        default:
            // Reopen on a window of the buffer; the mark clears.
            if (amount <= buffer.size()) {
                Check(stream.Open(bytes, amount, buffer.size() - amount));
                Check(!stream.HasFailed());
                continue;
            }
            break;
        }
        Check(stream.GetPosition() <= stream.GetSize());
        if (failedBefore) {
            Check(moved == 0);
            Check((op & 7) == 3 || stream.GetPosition() == before);
            Check(stream.HasFailed());
        }
    }
    stream.Close();
    return 0;
}
