// Voice packs: ".vcpk" files that hold many short spoken lines behind an
// index, and the resources that read them.
//
// File layout (little-endian): uint32 entry count N, then N entries of
// (uint32 offset of the line from the file's start, uint32 size), then the
// lines, each one stream of the kinds a "_L1G" container holds. The index
// is the first 4 + 8N bytes. Entry k of pack p is voice id base(p) + k; an
// entry whose size or offset is 0 has no line.
//
// The index readers here take the bytes that were read and check every
// position against them, so a short or hostile index answers "no line".
//
// Thread rules: the readers are pure; the resources are made and released
// on the update thread and parsed by the update-side set-up queue.
#pragma once
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/resource_bases.h"

namespace qmgl {
class CSoundStreamResource;
}

namespace Sound {

constexpr int32_t kVoicePackCount = 2;
// Ids above this are refused (compared unsigned, so negative ids are too).
constexpr uint32_t kVoiceMaxId = 2030;
// Bytes before the entries, and bytes of one entry.
constexpr uint64_t kVoicePackCountBytes = 4;
constexpr uint64_t kVoicePackEntryBytes = 8;
// Counts from this on would make 4 + 8N overflow 32 bits: such an index is
// refused and the pack counts as empty.
constexpr uint32_t kVoicePackMaxCount = 0x20000000u - 1;
// Bytes of the one-stream container header a line is played through.
constexpr uint32_t kVoiceLineHeaderBytes = 28;

// First voice id of a pack (0 or 1000), and the pack's file.
uint32_t VoicePackBase(int32_t pack);
const char* VoicePackPath(int32_t pack);

// The entry count in the first 4 bytes, or 0 when fewer bytes were read or
// the count is above kVoicePackMaxCount.
uint32_t VoicePackReadCount(const uint8_t* bytes, uint64_t held);
// Bytes of the index of `count` entries (4 + 8 x count, in 64 bits).
uint64_t VoicePackIndexBytes(uint32_t count);
// The count of a full index image: its count when every entry lies within
// the bytes held, else 0 (a short read counts as empty).
uint32_t VoicePackUsableCount(const uint8_t* bytes, uint64_t held);
// Entry `entry` of a full index image of `count` entries; false (outputs 0)
// for an entry outside the count or the bytes held.
bool VoicePackReadEntry(const uint8_t* bytes, uint64_t held, uint32_t count, uint32_t entry,
                        uint32_t* offset, uint32_t* size);

// The index of a pack: the raw image is the data.
using VoicePackIndexResource = System::FileDataResource<void>;

// One line of a pack, read from its entry's range and played from memory
// through a one-stream container header.
class VoiceStreamResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    VoiceStreamResource(const char* path, uint32_t offset, uint32_t size,
                        qmgl::IMemoryAllocator* owner);
    ~VoiceStreamResource() override;

    // Copies the line into memory of sound device 0 and makes the stream
    // resource; a read that came back short makes nothing (the line stays
    // without a stream set).
    void Parse() override;

    qmgl::CSoundStreamResource* GetStreamSet() const { return m_streamSet; }
    const uint8_t* GetHeader() const { return m_header; }

private:
    qmgl::CSoundStreamResource* m_streamSet = nullptr;
    uint8_t m_header[kVoiceLineHeaderBytes] = {};
    uint8_t* m_lineData = nullptr;
    qmgl::IMemoryAllocator* m_lineAllocator = nullptr;
};

}  // namespace Sound
