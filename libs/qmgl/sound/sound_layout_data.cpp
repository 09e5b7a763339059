#include "qmgl/sound/sound_layout_data.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/input_stream.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

namespace {

// Allocation category of sound library objects, layouts and scenes.
constexpr S_ALLOCATION_TAG kSoundLayoutTag{15, 0};
// The body starts on this boundary behind the object.
constexpr uint64_t kSoundLayoutBodyAlignment = 64;

uint32_t LayoutWord(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint32_t SwapWord(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

uint64_t LayoutObjectSize()
{
    return (sizeof(CSoundLayoutData) + kSoundLayoutBodyAlignment - 1) &
           ~(kSoundLayoutBodyAlignment - 1);
}

}  // namespace

SoundShape SourceShape(int32_t kind)
{
    return kind >= 0 && kind <= 4 ? static_cast<SoundShape>(kind) : SoundShape::None;
}

SoundShape ZoneShape(int32_t kind)
{
    switch (kind) {
    case 0:
        return SoundShape::Box;
    case 1:
        return SoundShape::Slab;
    case 2:
        return SoundShape::Prism;
    default:
        return SoundShape::None;
    }
}

bool CSoundLayoutData::IsValidBody(const S_SOUND_LAYOUT_VIEW& view)
{
    if (view.data == nullptr || view.size < 16)
        return false;
    const uint8_t* body = static_cast<const uint8_t*>(view.data);
    auto word = [&](int offset) {
        const uint32_t value = LayoutWord(body + offset);
        return view.byteSwapped ? SwapWord(value) : value;
    };
    // The magic is compared as bytes, so it reads the same either way.
    if (std::memcmp(body, "SLOD", 4) != 0)
        return false;
    if ((word(4) & 0xFFFF0000u) != kSoundLayoutBodyVersionMajor)
        return false;
    const int32_t sizeField = static_cast<int32_t>(word(8));
    if (int64_t{sizeField} > view.size)
        return false;
    return static_cast<int32_t>(word(12)) == kSoundLayoutSectionCount;
}

CSoundLayoutData* CSoundLayoutData::Load(CInputStream* stream, IMemoryAllocator* allocator)
{
    if (stream == nullptr)
        return nullptr;
    uint8_t header[kSoundLayoutFileHeaderSize];
    if (stream->Read(header, 0, sizeof(header)) != sizeof(header))
        return nullptr;
    if (LayoutWord(header) != kSoundLayoutFileMagic || LayoutWord(header + 4) != kSoundLayoutFileVersion)
        return nullptr;
    // A total below the file header plus the body header would wrap the body
    // size or leave no header to read: refused before anything is allocated.
    const uint64_t total = LayoutWord(header + 8);
    if (total < uint64_t{kSoundLayoutFileHeaderSize} + kSoundLayoutBodyHeaderSize)
        return nullptr;
    const uint64_t bodySize = total - kSoundLayoutFileHeaderSize;

    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    // 64-bit sum: a body of up to 4 GiB cannot wrap it.
    void* block = allocator->AllocateAligned(LayoutObjectSize() + bodySize,
                                             kSoundLayoutBodyAlignment, &kSoundLayoutTag);
    if (block == nullptr)
        return nullptr;
    uint8_t* body = static_cast<uint8_t*>(block) + LayoutObjectSize();
    if (stream->Read(body, 0, bodySize) != bodySize) {
        allocator->Free(block);
        return nullptr;
    }
    CSoundLayoutData* data = ::new (block) CSoundLayoutData();
    data->m_allocator = allocator;
    data->m_body = body;
    data->m_bodySize = static_cast<int64_t>(bodySize);
    data->m_byteSwapped = 0;
    if (!IsSoundBody(body, bodySize)) {
        data->Destroy();
        return nullptr;
    }
    data->SetReferenceCount(1);
    return data;
}

void CSoundLayoutData::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CSoundLayoutData();
    allocator->Free(this);
}

const S_SOUND_LAYOUT_BODY_HEADER* CSoundLayoutData::GetHeader() const
{
    return m_body != nullptr ? reinterpret_cast<const S_SOUND_LAYOUT_BODY_HEADER*>(m_body) : nullptr;
}

int32_t CSoundLayoutData::GetBankSlotCount() const
{
    return m_body != nullptr ? GetHeader()->bankSlotCount : 0;
}
int32_t CSoundLayoutData::GetReverbPresetCount() const
{
    return m_body != nullptr ? GetHeader()->reverbPresetCount : 0;
}
int32_t CSoundLayoutData::GetAmbientDefaultCount() const
{
    return m_body != nullptr ? GetHeader()->ambientDefaultCount : 0;
}
int32_t CSoundLayoutData::GetSourceCount() const
{
    return m_body != nullptr ? GetHeader()->sourceCount : 0;
}
int32_t CSoundLayoutData::GetZoneCount() const
{
    return m_body != nullptr ? GetHeader()->zoneCount : 0;
}
int32_t CSoundLayoutData::GetAreaCount() const
{
    return m_body != nullptr ? GetHeader()->areaCount : 0;
}

const S_SOUND_REVERB_PRESET* CSoundLayoutData::GetReverbPreset(int32_t index) const
{
    if (m_body == nullptr || index < 0 || index >= GetHeader()->reverbPresetCount)
        return nullptr;
    return reinterpret_cast<const S_SOUND_REVERB_PRESET*>(
        At(GetHeader()->reverbPresetOffset) + sizeof(S_SOUND_REVERB_PRESET) * uint32_t(index));
}

const S_SOUND_AMBIENT_DEFAULT* CSoundLayoutData::GetAmbientDefault(int32_t index) const
{
    if (m_body == nullptr || index < 0 || index >= GetHeader()->ambientDefaultCount)
        return nullptr;
    return reinterpret_cast<const S_SOUND_AMBIENT_DEFAULT*>(
        At(GetHeader()->ambientDefaultOffset) + sizeof(S_SOUND_AMBIENT_DEFAULT) * uint32_t(index));
}

const uint8_t* CSoundLayoutData::Record(int32_t count, uint32_t tableOffset, int32_t index) const
{
    if (m_body == nullptr || index < 0 || index >= count)
        return nullptr;
    return At(reinterpret_cast<const uint32_t*>(At(tableOffset))[index]);
}

const S_SOUND_SOURCE_RECORD* CSoundLayoutData::GetSource(int32_t index) const
{
    if (m_body == nullptr)
        return nullptr;
    return reinterpret_cast<const S_SOUND_SOURCE_RECORD*>(
        Record(GetHeader()->sourceCount, GetHeader()->sourceTableOffset, index));
}

const S_SOUND_ZONE_RECORD* CSoundLayoutData::GetZone(int32_t index) const
{
    if (m_body == nullptr)
        return nullptr;
    return reinterpret_cast<const S_SOUND_ZONE_RECORD*>(
        Record(GetHeader()->zoneCount, GetHeader()->zoneTableOffset, index));
}

const S_SOUND_AREA_RECORD* CSoundLayoutData::GetArea(int32_t index) const
{
    if (m_body == nullptr)
        return nullptr;
    return reinterpret_cast<const S_SOUND_AREA_RECORD*>(
        Record(GetHeader()->areaCount, GetHeader()->areaTableOffset, index));
}

int32_t CSoundLayoutData::Find(int32_t count, uint32_t mapOffset, int32_t key) const
{
    if (m_body == nullptr || count <= 0)
        return -1;
    const S_SOUND_KEY_ENTRY* map = reinterpret_cast<const S_SOUND_KEY_ENTRY*>(At(mapOffset));
    int32_t low = 0;
    int32_t high = count - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        if (map[middle].key == key)
            return map[middle].index;
        if (map[middle].key < key)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

int32_t CSoundLayoutData::FindSource(int32_t key) const
{
    return m_body != nullptr ? Find(GetHeader()->sourceKeyCount, GetHeader()->sourceKeyOffset, key) : -1;
}
int32_t CSoundLayoutData::FindZone(int32_t key) const
{
    return m_body != nullptr ? Find(GetHeader()->zoneKeyCount, GetHeader()->zoneKeyOffset, key) : -1;
}
int32_t CSoundLayoutData::FindArea(int32_t key) const
{
    return m_body != nullptr ? Find(GetHeader()->areaKeyCount, GetHeader()->areaKeyOffset, key) : -1;
}

namespace {

const void* AttachedBlock(const void* record, uint32_t offset, int32_t blockCount, int32_t* count)
{
    if (record == nullptr || offset == 0 || blockCount == 0)
        return nullptr;
    if (count != nullptr)
        *count = blockCount;
    return static_cast<const uint8_t*>(record) + offset;
}

}  // namespace

const void* CSoundLayoutData::GetSourceBlock(int32_t index, int32_t* count) const
{
    const S_SOUND_SOURCE_RECORD* record = GetSource(index);
    return record != nullptr ? AttachedBlock(record, record->blockOffset, record->blockCount, count)
                             : nullptr;
}

const void* CSoundLayoutData::GetZoneBlock(int32_t index, int32_t* count) const
{
    const S_SOUND_ZONE_RECORD* record = GetZone(index);
    return record != nullptr ? AttachedBlock(record, record->blockOffset, record->blockCount, count)
                             : nullptr;
}

const void* CSoundLayoutData::GetAreaBlock(int32_t index, int32_t* count) const
{
    const S_SOUND_AREA_RECORD* record = GetArea(index);
    return record != nullptr ? AttachedBlock(record, record->blockOffset, record->blockCount, count)
                             : nullptr;
}

const void* CSoundLayoutData::GetExtraBlock(int32_t* count) const
{
    if (m_body == nullptr)
        return nullptr;
    return AttachedBlock(m_body, GetHeader()->extraOffset, GetHeader()->extraCount, count);
}

const S_SOUND_LISTENER_OPTIONS* CSoundLayoutData::GetListenerOptions() const
{
    if (m_body == nullptr || GetHeader()->listenerOptionsOffset == 0)
        return nullptr;
    return reinterpret_cast<const S_SOUND_LISTENER_OPTIONS*>(At(GetHeader()->listenerOptionsOffset));
}

const S_SOUND_STREAM_CONFIG* CSoundLayoutData::GetStreamConfig() const
{
    if (m_body == nullptr || GetHeader()->streamConfigOffset == 0)
        return nullptr;
    return reinterpret_cast<const S_SOUND_STREAM_CONFIG*>(At(GetHeader()->streamConfigOffset));
}

const S_SOUND_STREAM_CHANNEL_DEFAULT* CSoundLayoutData::GetStreamChannelDefault(int32_t channel) const
{
    const S_SOUND_STREAM_CONFIG* config = GetStreamConfig();
    if (config == nullptr || channel < 0 || channel >= config->channelCount)
        return nullptr;
    return reinterpret_cast<const S_SOUND_STREAM_CHANNEL_DEFAULT*>(config + 1) + channel;
}

const S_SOUND_CHANNEL_ENTRY* CSoundLayoutData::GetChannelEntry(const S_SOUND_AREA_RECORD* area,
                                                              int32_t entry)
{
    if (area == nullptr || entry < 0 || entry >= area->channelCount)
        return nullptr;
    return reinterpret_cast<const S_SOUND_CHANNEL_ENTRY*>(
               reinterpret_cast<const uint8_t*>(area) + area->channelOffset) +
           entry;
}

}  // namespace qmgl
