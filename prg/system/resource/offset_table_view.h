// System::OffsetTableView: a read-only view over a loaded block that starts
// with a table of 32-bit entry offsets (bytes from the block start),
// optionally behind an entry count and optionally paired with entry sizes.
// The view owns nothing.
//
//   mode 0: count, then count pairs {offset, size}   (first word 1, stride 2)
//   mode 1: count, then count offsets                (first word 1, stride 1)
//   mode 2: pairs {offset, size} without a count     (first word 0, stride 2)
//
// The unsized Attach trusts the caller to stay inside the table. The sized
// Attach also knows the block size: an entry past the count or the block
// answers 0 (or null), and an entry whose bytes leave the block is null.
//
// Thread rules: a plain value; read from any thread once attached.
#pragma once
#include <cstdint>

namespace System {

class OffsetTableView {
public:
    void Clear();
    // Modes 0, 1 and 2 set the table's first word and stride; any other
    // mode keeps them.
    void Attach(int32_t mode, const void* data);
    void Attach(int32_t mode, const void* data, uint64_t size);

    bool IsAttached() const { return m_data != nullptr; }
    // The block's first word (the count in modes 0 and 1).
    uint32_t Count() const;
    // The table word first + i * stride, and the word after it.
    uint32_t EntryOffset(uint32_t i) const;
    uint32_t EntrySize(uint32_t i) const;
    // data + EntryOffset(i).
    const uint8_t* Entry(uint32_t i) const;

    uint32_t First() const { return m_first; }
    uint32_t Stride() const { return m_stride; }

private:
    // Word `index` of the block; 0 past a sized block.
    uint32_t Word(uint64_t index) const;
    // Whether entry i lies in the table of a sized view.
    bool InTable(uint32_t i) const;

    const uint8_t* m_data = nullptr;
    uint32_t m_first = 0;
    uint32_t m_stride = 0;
    uint16_t m_flag = 0;  // cleared with the view, read by nothing here
    int32_t m_mode = -1;
    bool m_sized = false;
    uint64_t m_size = 0;
};

}  // namespace System
