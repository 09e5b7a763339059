// qmgl::CSoundLayoutData: one sound layout file ("_OLS" header, "SLOD"
// body) loaded into a single block, with read-only views of its tables.
// The file header is 64 bytes {magic, version "0000", uint32 total size};
// the body follows and is total size - 64 bytes long.
//
// Load checks the whole body once (every table, record, shape payload,
// index and cell list against the body); the scene and its owner then trust
// what the accessors hand out. A body the check refuses is refused whole,
// with nothing left allocated. The key maps' indices are not checked: the
// Find forms return them as stored, and every accessor that takes an index
// answers null for one outside its table.
//
// Thread rules: made on one thread, then read-only; the count is not
// thread-safe (the scene and the layout manager share it on the update
// thread).
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/sound/sound_layout_records.h"

namespace qmgl {

class CInputStream;
class IMemoryAllocator;

// "_OLS" read as a little-endian word.
constexpr uint32_t kSoundLayoutFileMagic = 0x534C4F5F;
// The file header version, the bytes "0000".
constexpr uint32_t kSoundLayoutFileVersion = 0x30303030;
// Bytes of the file header in front of the body.
constexpr uint32_t kSoundLayoutFileHeaderSize = 64;

// A body to check: where it lies, how many bytes are there and whether its
// words are stored big-endian.
struct S_SOUND_LAYOUT_VIEW {
    const void* data = nullptr;
    int64_t size = 0;
    bool byteSwapped = false;
};

class CSoundLayoutData final : public CResource {
public:
    // Reads the file from `stream`; one reference, or null with nothing
    // allocated. A null allocator means the engine context's.
    static CSoundLayoutData* Load(CInputStream* stream, IMemoryAllocator* allocator);

    // The header check alone: magic, version major 4, size field within the
    // view, ten sections (each word read byte-swapped when the view says so).
    static bool IsValidBody(const S_SOUND_LAYOUT_VIEW& view);
    // The full check that Load runs on a little-endian body.
    static bool IsSoundBody(const uint8_t* body, uint64_t size);

    void Destroy() override;

    const S_SOUND_LAYOUT_BODY_HEADER* GetHeader() const;
    const uint8_t* GetBody() const { return m_body; }
    int64_t GetBodySize() const { return m_bodySize; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

    int32_t GetBankSlotCount() const;
    int32_t GetReverbPresetCount() const;
    int32_t GetAmbientDefaultCount() const;
    int32_t GetSourceCount() const;
    int32_t GetZoneCount() const;
    int32_t GetAreaCount() const;

    // Null (or -1 for the Find forms) for a missing body or an index outside
    // the table.
    const S_SOUND_REVERB_PRESET* GetReverbPreset(int32_t index) const;
    const S_SOUND_AMBIENT_DEFAULT* GetAmbientDefault(int32_t index) const;
    const S_SOUND_SOURCE_RECORD* GetSource(int32_t index) const;
    const S_SOUND_ZONE_RECORD* GetZone(int32_t index) const;
    const S_SOUND_AREA_RECORD* GetArea(int32_t index) const;
    int32_t FindSource(int32_t key) const;
    int32_t FindZone(int32_t key) const;
    int32_t FindArea(int32_t key) const;

    // The attached blocks: null when the offset or the count is 0; the
    // count goes out only with a result.
    const void* GetSourceBlock(int32_t index, int32_t* count) const;
    const void* GetZoneBlock(int32_t index, int32_t* count) const;
    const void* GetAreaBlock(int32_t index, int32_t* count) const;
    const void* GetExtraBlock(int32_t* count) const;

    // Null when the layout has none.
    const S_SOUND_LISTENER_OPTIONS* GetListenerOptions() const;
    const S_SOUND_STREAM_CONFIG* GetStreamConfig() const;
    // Entry `channel` of the stream configuration, null outside it.
    const S_SOUND_STREAM_CHANNEL_DEFAULT* GetStreamChannelDefault(int32_t channel) const;
    // Entry `entry` of an area's channel entries, null outside them.
    static const S_SOUND_CHANNEL_ENTRY* GetChannelEntry(const S_SOUND_AREA_RECORD* area,
                                                       int32_t entry);

private:
    CSoundLayoutData() = default;
    ~CSoundLayoutData() override = default;

    const uint8_t* At(uint32_t offset) const { return m_body + offset; }
    const uint8_t* Record(int32_t count, uint32_t tableOffset, int32_t index) const;
    int32_t Find(int32_t count, uint32_t mapOffset, int32_t key) const;

    IMemoryAllocator* m_allocator = nullptr;
    const uint8_t* m_body = nullptr;
    int64_t m_bodySize = 0;
    uint8_t m_byteSwapped = 0;  // always 0 for loaded files
};

// The shape payload of a record (48 bytes past its start).
inline const uint8_t* ShapePayload(const void* record)
{
    return static_cast<const uint8_t*>(record) + kSoundRecordHeaderSize;
}

}  // namespace qmgl
