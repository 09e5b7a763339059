// The album header item "HEADERDATA": a u32 count, then `count` records of
// 80 bytes (the photo record's layout, its last reserved word written 0), in
// album order. The reader trusts nothing: a count above the album's
// capacity, or a header shorter than its count needs, reads as an empty
// album, and a record whose photo number is outside 0-159 is dropped.
//
// The sort orders the list six ways (an unstable sort):
// 0 shot time, 1 score, 2 damage (each highest first), 3 catalogue rank,
// 4 mission, 5 place (each lowest first).
//
// Thread rules: update thread (the album's), no shared state but the
// subject lookups of the save services (save_services.h), which are
// installed before the album sorts.
#pragma once
#include <cstdint>

#include "system/save/album_photo_record.h"

namespace System {

// Photos an album holds; photo numbers are 0..159.
constexpr uint32_t kAlbumCapacity = 160;
constexpr uint64_t kAlbumRecordSize = sizeof(AlbumPhotoRecord);  // 80
constexpr uint64_t kAlbumCountSize = 4;
// Sort kinds.
constexpr int32_t kAlbumSortKindCount = 6;
// The catalogue's length and the rank of a subject it does not list.
constexpr uint32_t kCatalogueLength = 258;
constexpr uint32_t kUnlistedRank = 0xFFFFFFFF;

// The photo list: records copied out of the header (so that they are
// aligned whatever the header buffer's offsets).
struct AlbumList {
    AlbumPhotoRecord records[kAlbumCapacity];
    uint32_t count = 0;
};

constexpr uint64_t AlbumHeaderSize(uint64_t count)
{
    return kAlbumCountSize + kAlbumRecordSize * count;
}

// Appends the header's records to `list` (up to its capacity). False, with
// nothing appended, for a header that does not hold what its count says.
bool ReadAlbumHeader(const uint8_t* bytes, uint64_t size, AlbumList* list);
// Writes count and records into `out`, which holds AlbumHeaderSize(count)
// bytes; each record's last reserved word is written 0.
void WriteAlbumHeader(const AlbumPhotoRecord* const* records, uint32_t count, uint8_t* out);

// The position of a subject's name text id in the catalogue, or
// kUnlistedRank for a negative or unlisted id.
uint32_t CatalogueRank(int32_t textId);
// The subject name text id of a record: through its photo event's ghost
// when it has an event, else through its character index (80: none, -1).
// The names come from the save services' subject lookups; a lookup that is
// not installed knows no event, ghost or character (-1).
int32_t SubjectTextId(const AlbumPhotoRecord& record);

void SortAlbum(AlbumList* list, int32_t kind);

}  // namespace System
