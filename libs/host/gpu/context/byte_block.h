// A counted block of bytes: what a deferred context's write-discard map
// hands out and what the recorded upload copies when the list executes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/gpu/object.h"

namespace host::gpu {

class ByteBlock final : public Object {
public:
    // Null when the memory cannot be had. The bytes start out as `fill`.
    static ByteBlock* Create(size_t size, uint8_t fill);

    uint8_t* Data() { return m_bytes.get(); }
    size_t Size() const { return m_size; }

private:
    ByteBlock(std::unique_ptr<uint8_t[]> bytes, size_t size) : m_bytes(std::move(bytes)), m_size(size) {}
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_size;
};

}  // namespace host::gpu
