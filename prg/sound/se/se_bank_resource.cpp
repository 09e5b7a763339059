#include "sound/se/se_bank_resource.h"

#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmx/data/block_header.h"
#include "sound/sound_system.h"

namespace Sound {
namespace {

uint32_t ReadWord(const uint8_t* bytes, uint64_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

struct SedEntry {
    uint64_t offset = 0;  // 0: absent
    uint64_t size = 0;
};

// Checks the container, both tables and every entry against the file size
// before any entry is used; false for a file that fails any of them.
bool ReadEntries(const uint8_t* bytes, uint64_t size, SedEntry* first, SedEntry* second, uint32_t* count)
{
    if (bytes == nullptr || size < kSedMinimumSize || !qmx::data::IsValidBlock(bytes, size))
        return false;
    *count = ReadWord(bytes, kSedCountWord);
    if (*count == 0)
        return true;
    const uint64_t offsets = ReadWord(bytes, kSedOffsetTableWord);
    const uint64_t sizes = ReadWord(bytes, kSedSizeTableWord);
    const uint64_t tableBytes = uint64_t{*count} * 4;
    // A count with no offset table would read the header as one.
    if (offsets == 0 || offsets + tableBytes > size)
        return false;
    if (sizes != 0 && sizes + tableBytes > size)
        return false;
    for (uint32_t i = 0; i < *count; ++i) {
        SedEntry entry;
        entry.offset = ReadWord(bytes, offsets + uint64_t{i} * 4);
        entry.size = sizes != 0 ? ReadWord(bytes, sizes + uint64_t{i} * 4) : 0;
        if (entry.offset != 0 && entry.offset + entry.size > size)
            return false;
        if (i == 0)
            *first = entry;
        else if (i == 1)
            *second = entry;
    }
    return true;
}

}  // namespace

SeBankResource::~SeBankResource()
{
    if (data != nullptr)
        data->ReleaseReference();
    data = nullptr;
    if (header != nullptr)
        header->ReleaseReference();
    header = nullptr;
}

void SeBankResource::Parse()
{
    if (image == nullptr || !TakeImage())
        return;
    // A refused file keeps neither part nor its buffer.
    if (!ParseImage(image, size))
        FreeImage();
}

bool SeBankResource::ParseImage(const uint8_t* bytes, uint64_t fileSize)
{
    return ParseImage(bytes, fileSize, SoundSystem::GetInstance()->GetDevice());
}

bool SeBankResource::ParseImage(const uint8_t* bytes, uint64_t fileSize, qmgl::CSoundDeviceResource* device)
{
    SedEntry first, second;
    uint32_t count = 0;
    if (!ReadEntries(bytes, fileSize, &first, &second, &count)) {
        if (data != nullptr)
            data->ReleaseReference();
        if (header != nullptr)
            header->ReleaseReference();
        header = nullptr;
        data = nullptr;
        return false;
    }
    if (count >= 1 && first.offset != 0) {
        qmgl::CByteArrayInputStream in;
        qmgl::CWaveBankHeaderResource* made = nullptr;
        if (device != nullptr && in.Open(bytes, first.offset, first.size))
            made = device->CreateWaveBankHeader(&in, m_allocator);
        if (header != nullptr)
            header->ReleaseReference();
        header = made;
        // Without its header the bank is kept as loaded (freed with the resource).
        if (made == nullptr)
            return true;
    }
    if (count >= 2 && second.offset != 0) {
        qmgl::CByteArrayInputStream in;
        qmgl::CWaveBankDataResource* made = nullptr;
        if (device != nullptr && in.Open(bytes, second.offset, second.size))
            made = device->CreateWaveBankData(&in, m_allocator);
        if (data != nullptr)
            data->ReleaseReference();
        data = made;
        if (made == nullptr)
            return true;
    }
    if (bytes == image)
        FreeImage();
    return true;
}

}  // namespace Sound
