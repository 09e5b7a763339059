#include "system/resource/offset_table_view.h"

namespace System {

namespace {

// (first word, stride) of modes 0, 1 and 2.
constexpr uint32_t kModeFirst[3] = {1, 1, 0};
constexpr uint32_t kModeStride[3] = {2, 1, 2};

}  // namespace

void OffsetTableView::Clear()
{
    m_data = nullptr;
    m_first = 0;
    m_stride = 0;
    m_flag = 0;
    m_mode = -1;
    m_sized = false;
    m_size = 0;
}

void OffsetTableView::Attach(int32_t mode, const void* data)
{
    m_data = static_cast<const uint8_t*>(data);
    m_sized = false;
    m_size = 0;
    if (mode >= 0 && mode <= 2) {
        m_first = kModeFirst[mode];
        m_stride = kModeStride[mode];
        m_mode = mode;
    }
}

void OffsetTableView::Attach(int32_t mode, const void* data, uint64_t size)
{
    Attach(mode, data);
    m_sized = true;
    m_size = data != nullptr ? size : 0;
}

uint32_t OffsetTableView::Word(uint64_t index) const
{
    if (m_data == nullptr || (m_sized && (index + 1) * 4 > m_size))
        return 0;
    const uint8_t* p = m_data + index * 4;
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

bool OffsetTableView::InTable(uint32_t i) const
{
    // Modes with a count bound the table by it; every mode by the block.
    if ((m_mode == 0 || m_mode == 1) && i >= Count())
        return false;
    return (uint64_t{m_first} + uint64_t{i} * m_stride + (m_stride >= 2 ? 2 : 1)) * 4 <= m_size;
}

uint32_t OffsetTableView::Count() const
{
    return Word(0);
}

uint32_t OffsetTableView::EntryOffset(uint32_t i) const
{
    if (m_sized && !InTable(i))
        return 0;
    return Word(uint64_t{m_first} + uint64_t{i} * m_stride);
}

uint32_t OffsetTableView::EntrySize(uint32_t i) const
{
    if (m_sized && !InTable(i))
        return 0;
    return Word(uint64_t{m_first} + uint64_t{i} * m_stride + 1);
}

const uint8_t* OffsetTableView::Entry(uint32_t i) const
{
    if (m_data == nullptr)
        return nullptr;
    if (!m_sized)
        return m_data + EntryOffset(i);
    if (!InTable(i))
        return nullptr;
    // With sizes the whole entry must lie in the block, else its start.
    const uint64_t offset = EntryOffset(i);
    const uint64_t bytes = m_stride >= 2 ? EntrySize(i) : 0;
    if (offset + bytes > m_size || (bytes == 0 && offset >= m_size))
        return nullptr;
    return m_data + offset;
}

}  // namespace System
