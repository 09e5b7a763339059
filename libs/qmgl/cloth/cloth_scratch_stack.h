// The process's cloth scratch buffer used as a stack by one part step:
// blocks are pushed and popped in strict nesting. A push of s bytes moves
// the top by s + 23 rounded down to 16 and keeps the previous top in the 8
// bytes below the new one, so a pop needs no size.
//
// Builds reserve what their steps push (PushBytes); a push the buffer cannot
// hold answers null and moves nothing, so a step that did not fit is
// skipped rather than written past the buffer.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/cloth/cloth_scratch_buffer.h"

namespace qmgl {

class ClothScratchStack {
public:
    explicit ClothScratchStack(ClothScratchBuffer* buffer) : m_buffer(buffer) {}

    // Bytes a push of `bytes` takes off the buffer.
    static constexpr uint64_t PushBytes(uint64_t bytes) { return (bytes + 23) & ~uint64_t{15}; }

    void* Push(uint64_t bytes)
    {
        if (m_buffer == nullptr || m_buffer->GetBuffer() == nullptr)
            return nullptr;
        uint8_t* base = m_buffer->GetBuffer();
        uint8_t* top = m_buffer->cursor != nullptr ? m_buffer->cursor : base;
        const uint64_t used = static_cast<uint64_t>(top - base);
        const uint64_t step = PushBytes(bytes);
        if (used + step > m_buffer->GetCapacity())
            return nullptr;
        uint8_t* next = top + step;
        std::memcpy(next - 8, &top, sizeof(top));
        m_buffer->cursor = next;
        return top;
    }

    void Pop()
    {
        uint8_t* top = m_buffer->cursor;
        uint8_t* previous = nullptr;
        std::memcpy(&previous, top - 8, sizeof(previous));
        m_buffer->cursor = previous;
    }

private:
    ClothScratchBuffer* m_buffer;
};

}  // namespace qmgl
