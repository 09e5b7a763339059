#include "system/file/file_info_block.h"

namespace System {
namespace {

uint32_t ReadU32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

bool FileInfoBlockView::Open(const void* block, uint64_t length)
{
    m_entries = nullptr;
    m_count = 0;
    if (block == nullptr || length < kFileInfoHeaderSize)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(block);
    if (ReadU32(bytes) != kFileInfoBlockMagic)
        return false;
    const uint32_t count = ReadU32(bytes + 4);
    const uint32_t offset = ReadU32(bytes + 8);
    // 64-bit arithmetic: count * 20 + offset cannot wrap.
    const uint64_t end = static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * kFileInfoEntrySize;
    if (offset < kFileInfoHeaderSize || end > length)
        return false;
    m_entries = bytes + offset;
    m_count = count;
    return true;
}

FileInfoEntry FileInfoBlockView::GetEntry(uint32_t index) const
{
    FileInfoEntry entry;
    if (index >= m_count)
        return entry;
    const unsigned char* bytes = m_entries + static_cast<uint64_t>(index) * kFileInfoEntrySize;
    entry.fileIndex = static_cast<int32_t>(ReadU32(bytes));
    entry.size = ReadU32(bytes + 4);
    entry.info = ReadU32(bytes + 8);
    entry.extraSize = ReadU32(bytes + 12);
    entry.extraValue = ReadU32(bytes + 16);
    return entry;
}

}  // namespace System
