// The file-information block: size and info rows for content files, read
// over the stored sizes at start-up. Little-endian throughout:
//   header  u32 magic "1PIF" (0x46495031), u32 entry count,
//           u32 offset of the first entry from the start of the block
//   entry   i32 file index, u32 size, u32 info word, u32 extra size,
//           u32 extra value                                  (20 bytes)
// The header is 12 bytes; entries may not overlap it and must all lie
// inside the block.
#pragma once
#include <cstdint>

namespace System {

constexpr uint32_t kFileInfoBlockMagic = 0x46495031;  // "1PIF" as a little-endian word
constexpr uint32_t kFileInfoHeaderSize = 12;
constexpr uint32_t kFileInfoEntrySize = 20;
// Bits of an info word that name a row of the extra-size table.
constexpr uint32_t kFileInfoExtraIndexMask = (1u << 29) - 1;

struct FileInfoEntry {
    int32_t fileIndex = 0;
    uint32_t size = 0;
    uint32_t info = 0;
    uint32_t extraSize = 0;
    uint32_t extraValue = 0;
};

// A checked view of a block in memory; it copies nothing.
class FileInfoBlockView {
public:
    // False for a null block, a wrong magic, or a header whose entries do
    // not fit between the header's end and the block's end.
    bool Open(const void* block, uint64_t length);

    uint32_t GetEntryCount() const { return m_count; }
    // Entry `index` (below GetEntryCount) of an opened block.
    FileInfoEntry GetEntry(uint32_t index) const;

private:
    const unsigned char* m_entries = nullptr;
    uint32_t m_count = 0;
};

}  // namespace System
