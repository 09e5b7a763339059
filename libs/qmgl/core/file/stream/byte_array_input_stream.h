// The engine's bounded reader cursor over a file image in memory: every
// count is clamped to what the buffer holds, so nothing outside
// [data, data + size) is ever touched. A read that comes up short (and a
// seek past the end) marks the stream failed, and every later read of a
// failed stream reads nothing, so a reader checks HasFailed once at the end
// of a header instead of after every field. Open and Close clear the mark.
//
// The typed reads are little-endian and answer 0 once the stream has failed.
// The stream never owns or frees its buffer; one thread at a time.
#pragma once
#include <cstdint>

#include "qmgl/core/file/stream/input_stream.h"

namespace qmgl {

class CByteArrayInputStream : public CInputStream {
public:
    CByteArrayInputStream() = default;
    ~CByteArrayInputStream() override = default;

    // Forgets the buffer (not freed).
    void Close() override;
    uint64_t Skip(uint64_t count) override;
    bool ReadByte(uint8_t* byte) override;
    uint64_t Read(void* buffer, uint64_t offset, uint64_t count) override;

    // Attaches [base + offset, base + offset + size); false for a null base
    // (the stream is then left as it was).
    bool Open(const void* base, uint64_t offset, uint64_t size);

    uint64_t GetPosition() const { return m_position; }
    uint64_t GetSize() const { return m_size; }
    uint64_t GetRemaining() const override { return m_size - m_position; }
    // Moves to min(position, size) and returns it.
    uint64_t Seek(uint64_t position);

    bool HasFailed() const { return m_failed; }

    // The next `count` bytes in place, moving past them; null (and failed)
    // when fewer remain.
    const uint8_t* ReadBytes(uint64_t count);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    uint64_t ReadU64();
    int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    int64_t ReadI64() { return static_cast<int64_t>(ReadU64()); }
    float ReadF32();
    double ReadF64();

private:
    // Little-endian value of `size` bytes; 0 and failed when they are not there.
    uint64_t ReadLittleEndian(uint32_t size);

    const uint8_t* m_data = nullptr;  // null when closed
    uint64_t m_size = 0;
    uint64_t m_position = 0;          // 0 to m_size
    bool m_failed = false;
};

}  // namespace qmgl
