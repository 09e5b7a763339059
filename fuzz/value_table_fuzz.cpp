// Fuzzes the value-table reader: the whole input is the stream. The block
// comes from an exact heap allocation, and the target reads the header, the
// record slots and, through each record's pointer, its payload whole as the
// record's kind sizes it (for kinds 5 and 6 the header and the blocks it
// names), so that a view reaching past the block shows under the sanitizer;
// every view must also lie after the slots, inside the block's size.
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "fuzz_exact_heap_allocator.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/effect/value_table.h"

namespace {

using fuzz::Check;

// The kinds and payload sizes of value_table.h's stream form.
constexpr uint8_t kValueFuzzKindFloat4 = 2;
constexpr uint8_t kValueFuzzKindMatrix = 3;
constexpr uint8_t kValueFuzzKindPair = 5;
constexpr uint8_t kValueFuzzKindSource = 6;
constexpr uint64_t kValueFuzzHeaderBytes = 32;

struct ValueTableView {
    const uint8_t* payloads;  // the first byte after the slots
    const uint8_t* end;       // the block's end by its size field
};

const uint8_t* ValueTablePointer(const uint8_t* field)
{
    const uint8_t* pointer = nullptr;
    std::memcpy(&pointer, field, sizeof(pointer));
    return pointer;
}

// A view the table hands out: inside the payload area, and read whole.
void ReadValueView(const ValueTableView& table, const uint8_t* view, uint64_t bytes)
{
    if (view == nullptr)
        return;
    Check(view >= table.payloads && view <= table.end && bytes <= static_cast<uint64_t>(table.end - view));
    fuzz::ReadAll(view, bytes);
}

// The size of a kind-5 block by its two flag bits: 64 bytes, 16, or none.
uint64_t ValuePairBlockBytes(uint32_t flags, uint32_t large, uint32_t small)
{
    return (flags & large) != 0 ? 64 : (flags & small) != 0 ? 16 : 0;
}

void ReadValuePayload(const ValueTableView& table, const uint8_t* record)
{
    const uint8_t* payload = ValueTablePointer(record + 8);
    switch (record[4]) {
    case kValueFuzzKindFloat4:
        Check(payload != nullptr);
        ReadValueView(table, payload, 16);
        break;
    case kValueFuzzKindMatrix:
        Check(payload != nullptr);
        ReadValueView(table, payload, 64);
        break;
    case kValueFuzzKindPair: {
        Check(payload != nullptr);
        ReadValueView(table, payload, kValueFuzzHeaderBytes);
        uint32_t flags = 0;
        std::memcpy(&flags, payload + 4, sizeof(flags));
        // Block a at byte 8 (flag bits 1 and 0), block b at 16 (bits 3 and 2).
        const struct {
            uint64_t field;
            uint64_t bytes;
        } blocks[] = {{8, ValuePairBlockBytes(flags, 2, 1)}, {16, ValuePairBlockBytes(flags, 8, 4)}};
        for (const auto& named : blocks) {
            const uint8_t* block = ValueTablePointer(payload + named.field);
            Check((block != nullptr) == (named.bytes != 0));
            ReadValueView(table, block, named.bytes);
        }
        break;
    }
    case kValueFuzzKindSource: {
        Check(payload != nullptr);
        ReadValueView(table, payload, kValueFuzzHeaderBytes);
        uint16_t size = 0;
        uint16_t type = 0;
        std::memcpy(&size, payload + 4, sizeof(size));
        std::memcpy(&type, payload + 6, sizeof(type));
        const uint8_t* value = ValueTablePointer(payload + 8);
        Check((value != nullptr) == (type == 3 || type == 4));
        ReadValueView(table, value, size);
        break;
    }
    default:
        Check(payload == nullptr);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ExactHeapAllocator allocator;
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    uint8_t* table = qmgl::LoadValueTable(&stream, &allocator);
    if (table != nullptr) {
        uint32_t blockSize = 0;
        uint32_t count = 0;
        std::memcpy(&blockSize, table, 4);
        std::memcpy(&count, table + 12, 4);
        const uint64_t slotsEnd = qmgl::kValueTableHeaderBytes + uint64_t{count} * qmgl::kValueRecordBytes;
        Check(slotsEnd <= blockSize);
        fuzz::ReadAll(table, slotsEnd);
        const ValueTableView view{table + slotsEnd, table + blockSize};
        for (uint32_t i = 0; i < count; ++i)
            ReadValuePayload(view, table + qmgl::kValueTableHeaderBytes + uint64_t{i} * qmgl::kValueRecordBytes);
        allocator.Free(table);
    }
    Check(allocator.GetAllocationCount() == 0);
    return 0;
}
