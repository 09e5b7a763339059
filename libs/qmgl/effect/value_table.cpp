#include "qmgl/effect/value_table.h"

#include <cstring>

#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_tags.h"

namespace qmgl {
namespace {

constexpr uint8_t kValueKindFloat4 = 2;
constexpr uint8_t kValueKindMatrix = 3;
constexpr uint8_t kValueKindPair = 5;
constexpr uint8_t kValueKindSource = 6;
constexpr uint32_t kValueExtendedHeaderBytes = 32;

// Where payloads go: 16-aligned, never past the block's end.
class PayloadCursor {
public:
    PayloadCursor(uint8_t* block, uint64_t start, uint64_t size) : m_block(block), m_offset(start), m_size(size) {}

    // Room for `bytes` read from the stream; null when it does not fit or
    // the stream comes up short.
    uint8_t* Read(CInputStream* stream, uint64_t bytes)
    {
        const uint64_t at = (m_offset + 15) / 16 * 16;
        if (at > m_size || bytes > m_size - at)
            return nullptr;
        uint8_t* place = m_block + at;
        if (stream->Read(place, 0, bytes) != bytes)
            return nullptr;
        m_offset = at + bytes;
        return place;
    }

private:
    uint8_t* m_block;
    uint64_t m_offset;
    uint64_t m_size;
};

void SetTablePointer(uint8_t* field, const uint8_t* target)
{
    std::memcpy(field, &target, sizeof(target));
}

// The payload of one record (the record is in its slot already).
bool ReadPayload(CInputStream* stream, uint8_t* record, PayloadCursor* payloads)
{
    uint8_t* payload = nullptr;
    switch (record[4]) {
    case kValueKindFloat4:
        payload = payloads->Read(stream, 16);
        break;
    case kValueKindMatrix:
        payload = payloads->Read(stream, 64);
        break;
    case kValueKindPair: {
        payload = payloads->Read(stream, kValueExtendedHeaderBytes);
        if (payload == nullptr)
            return false;
        uint32_t flags = 0;
        std::memcpy(&flags, payload + 4, sizeof(flags));
        const uint64_t first = (flags & 2) != 0 ? 64 : (flags & 1) != 0 ? 16 : 0;
        const uint64_t second = (flags & 8) != 0 ? 64 : (flags & 4) != 0 ? 16 : 0;
        const uint8_t* a = first != 0 ? payloads->Read(stream, first) : nullptr;
        const uint8_t* b = second != 0 ? payloads->Read(stream, second) : nullptr;
        if ((first != 0 && a == nullptr) || (second != 0 && b == nullptr))
            return false;
        SetTablePointer(payload + 8, a);
        SetTablePointer(payload + 16, b);
        break;
    }
    case kValueKindSource: {
        payload = payloads->Read(stream, kValueExtendedHeaderBytes);
        if (payload == nullptr)
            return false;
        uint16_t size = 0;
        uint16_t type = 0;
        std::memcpy(&size, payload + 4, sizeof(size));
        std::memcpy(&type, payload + 6, sizeof(type));
        const uint8_t* value = nullptr;
        if (type == 3 || type == 4) {
            value = payloads->Read(stream, size);
            if (value == nullptr)
                return false;
        }
        SetTablePointer(payload + 8, value);
        break;
    }
    default:
        return true;
    }
    if (payload == nullptr)
        return false;
    SetTablePointer(record + 8, payload);
    return true;
}

}  // namespace

uint8_t* LoadValueTable(CInputStream* stream, IMemoryAllocator* allocator)
{
    uint32_t head[2] = {};
    if (stream == nullptr || allocator == nullptr || stream->Read(head, 0, sizeof(head)) != sizeof(head))
        return nullptr;
    const uint32_t blockSize = head[0];
    const uint32_t count = head[1];
    // The slots alone must fit the block the size field asks for.
    if (blockSize > kValueTableMaxBytes ||
        kValueTableHeaderBytes + uint64_t{count} * kValueRecordBytes > blockSize)
        return nullptr;
    auto* block = static_cast<uint8_t*>(allocator->AllocateAlignedCleared(blockSize, 16, &kEffectTag));
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, &blockSize, sizeof(blockSize));
    std::memcpy(block + 12, &count, sizeof(count));
    PayloadCursor payloads(block, kValueTableHeaderBytes + uint64_t{count} * kValueRecordBytes, blockSize);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* record = block + kValueTableHeaderBytes + uint64_t{i} * kValueRecordBytes;
        if (stream->Read(record, 0, kValueRecordBytes) != kValueRecordBytes) {
            allocator->Free(block);
            return nullptr;
        }
        std::memset(record + 8, 0, 8);
        if (!ReadPayload(stream, record, &payloads)) {
            allocator->Free(block);
            return nullptr;
        }
    }
    return block;
}

}  // namespace qmgl
