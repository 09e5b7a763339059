// System::AlbumPhotoRecord, the 80 bytes the album keeps of every photo, and
// System::PhotoImageBuffer, the descriptor of one photo's pixel buffer. The
// photograph code fills both for the photos it takes and keeps them under
// its own names for these same types, so a photo travels from the ring to
// the album unchanged.
//
// The record is also the per-photo record of the album header file, so its
// 80 bytes are a file layout: little-endian, every reserved byte written 0.
#pragma once
#include <cstddef>
#include <cstdint>

namespace System {

struct AlbumPhotoRecord {
    uint32_t albumNumber = 0;  // 0 while only in memory, else the album slot 0-159
    uint8_t reserved0[4] = {};
    uint64_t captureTime = 0;  // microseconds since 1970-01-01 00:00 UTC
    int32_t score = 0;
    int32_t damage = 0;
    int32_t targetCount = 0;
    int32_t photoKind = 0;
    int32_t film = 0;
    int32_t lens = -1;
    int32_t characterKind = 0;
    int32_t photoEventId = -1;
    int32_t subjectType = 80;  // 80: no subject
    int32_t mission = 0;
    int32_t placeId = -1;
    uint8_t locked = 0;
    uint8_t reserved1[3] = {};
    float rollAngle = 0.0f;  // radians
    int32_t seriesKind = -1;  // -1 single shot, 0 series of 4, 1 series of 8
    int32_t seriesNumber = 0;  // 1-based within a burst, 0 for single shots
    uint8_t reserved2[4] = {};  // never copied between records
};

static_assert(sizeof(AlbumPhotoRecord) == 80);
static_assert(offsetof(AlbumPhotoRecord, captureTime) == 8);
static_assert(offsetof(AlbumPhotoRecord, score) == 16);
static_assert(offsetof(AlbumPhotoRecord, photoEventId) == 44);
static_assert(offsetof(AlbumPhotoRecord, placeId) == 56);
static_assert(offsetof(AlbumPhotoRecord, locked) == 60);
static_assert(offsetof(AlbumPhotoRecord, rollAngle) == 64);
static_assert(offsetof(AlbumPhotoRecord, seriesNumber) == 72);

// Bytes of a record as copied between records: the last reserved word stays behind.
constexpr uint64_t kAlbumRecordCopyBytes = offsetof(AlbumPhotoRecord, reserved2);

// The bytes of one photo item: a 576 x 400 image of four 8-bit channels.
constexpr int32_t kAlbumPhotoBytes = 576 * 400 * 4;  // 921,600

// The state word of a descriptor.
constexpr int32_t kPhotoImageHeld = 0;
constexpr int32_t kPhotoImageFree = 0xFFFF;

class PhotoImageBuffer {
public:
    void Set(uint8_t* data, int32_t size)
    {
        m_state = kPhotoImageHeld;
        m_data = data;
        m_size = size;
    }
    uint8_t* GetData() const { return m_data; }
    int32_t GetSize() const { return m_size; }
    int32_t GetState() const { return m_state; }
    bool IsValid() const { return m_state == kPhotoImageHeld; }
    // Marks the descriptor (state, bytes, size) without touching the bytes.
    void Reset(int32_t state, uint8_t* data, int32_t size)
    {
        m_state = state;
        m_data = data;
        m_size = size;
    }
    void SetState(int32_t state) { m_state = state; }

private:
    int32_t m_state = kPhotoImageFree;
    uint8_t* m_data = nullptr;
    int32_t m_size = 0;
};

}  // namespace System
