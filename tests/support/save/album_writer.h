// Album fixtures: the header item's bytes (a u32 count, then 80-byte photo
// records) and photo pixels. Only the fields the album reads are set; every
// other byte of a record is 0, and the reserved bytes too.
//
// Header-only.
#pragma once
#include <cstdint>
#include <vector>

#include "support/byte_writer.h"

namespace testsupport {

struct AlbumRecordFields {
    uint32_t number = 0;
    uint64_t shotTime = 0;
    uint32_t score = 0;
    uint32_t damage = 0;
    int32_t photoEvent = -1;
    int32_t character = 80;
    int32_t mission = 0;
    int32_t place = 0;
    // Further fields of the album screens.
    int32_t targets = 0;
    int32_t category = 0;
    int32_t film = 0;
    int32_t lens = 0;
    int32_t photographer = 0;
    uint8_t locked = 0;
    float roll = 0.0f;
    int32_t seriesKind = -1;
    int32_t seriesNumber = 0;
};

inline void WriteAlbumRecord(ByteWriter& w, const AlbumRecordFields& r)
{
    w.U32(r.number).U32(0).U64(r.shotTime).U32(r.score).U32(r.damage);
    w.I32(r.targets).I32(r.category).I32(r.film).I32(r.lens).I32(r.photographer);
    w.I32(r.photoEvent).I32(r.character).I32(r.mission).I32(r.place);
    w.U8(r.locked).U8(0).U8(0).U8(0);  // mark and reserved
    w.F32(r.roll).I32(r.seriesKind).I32(r.seriesNumber).U32(0);
}

// A header whose count word says `count` (the records given follow).
inline std::vector<uint8_t> AlbumHeaderBytes(const std::vector<AlbumRecordFields>& records, uint32_t count)
{
    ByteWriter w;
    w.U32(count);
    for (const AlbumRecordFields& r : records)
        WriteAlbumRecord(w, r);
    return w.Take();
}
inline std::vector<uint8_t> AlbumHeaderBytes(const std::vector<AlbumRecordFields>& records)
{
    return AlbumHeaderBytes(records, static_cast<uint32_t>(records.size()));
}

// A photo's 921,600 pixel bytes, each photo's own pattern.
inline std::vector<uint8_t> PhotoPixels(uint32_t seed, size_t size = 921600)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed * 31 + i / 4096);
    return bytes;
}

}  // namespace testsupport
