#include "system/save/album_header.h"

#include <algorithm>
#include <cstring>

#include "system/save/save_services.h"

namespace System {
namespace {

// The character index of a photo without a subject.
constexpr int32_t kAlbumNoSubject = 80;

struct CatalogueRun {
    int32_t first;
    int32_t last;
    int32_t stride;
};
// The catalogue of subject names, in the album's catalogue order.
constexpr CatalogueRun kCatalogueRuns[] = {
    {12233, 12233, 1}, {12236, 12236, 1}, {12254, 12254, 1}, {12239, 12251, 3}, {12257, 12269, 3},
    {12275, 12359, 3}, {12000, 12120, 1}, {12369, 12423, 1}, {12176, 12200, 1}, {12202, 12230, 2},
};

uint32_t LoadAlbumCount(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

bool ReadAlbumHeader(const uint8_t* bytes, uint64_t size, AlbumList* list)
{
    if (bytes == nullptr || size < kAlbumCountSize)
        return false;
    const uint64_t count = LoadAlbumCount(bytes);
    if (count > kAlbumCapacity || AlbumHeaderSize(count) > size || list->count + count > kAlbumCapacity)
        return false;
    for (uint64_t i = 0; i < count; ++i) {
        AlbumPhotoRecord record;
        std::memcpy(&record, bytes + AlbumHeaderSize(i), kAlbumRecordSize);
        // A photo number past the album names no item.
        if (record.albumNumber >= kAlbumCapacity)
            continue;
        list->records[list->count++] = record;
    }
    return true;
}

void WriteAlbumHeader(const AlbumPhotoRecord* const* records, uint32_t count, uint8_t* out)
{
    for (uint32_t b = 0; b < 4; ++b)
        out[b] = static_cast<uint8_t>(count >> (8 * b));
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* at = out + AlbumHeaderSize(i);
        std::memcpy(at, records[i], kAlbumRecordCopyBytes);
        std::memset(at + kAlbumRecordCopyBytes, 0, kAlbumRecordSize - kAlbumRecordCopyBytes);
    }
}

uint32_t CatalogueRank(int32_t textId)
{
    if (textId < 0)
        return kUnlistedRank;
    uint32_t rank = 0;
    for (const CatalogueRun& run : kCatalogueRuns) {
        if (textId >= run.first && textId <= run.last && (textId - run.first) % run.stride == 0)
            return rank + static_cast<uint32_t>((textId - run.first) / run.stride);
        rank += static_cast<uint32_t>((run.last - run.first) / run.stride + 1);
    }
    return kUnlistedRank;
}

int32_t SubjectTextId(const AlbumPhotoRecord& record)
{
    const SaveServices& services = GetSaveServices();
    if (record.photoEventId != -1) {
        const int32_t ghost = services.photoEventGhost != nullptr ? services.photoEventGhost(record.photoEventId) : -1;
        if (ghost < 0)
            return -1;
        return services.ghostNameTextId != nullptr ? services.ghostNameTextId(ghost) : -1;
    }
    if (record.subjectType == kAlbumNoSubject)
        return -1;
    return services.characterNameTextId != nullptr ? services.characterNameTextId(record.subjectType) : -1;
}

void SortAlbum(AlbumList* list, int32_t kind)
{
    AlbumPhotoRecord* first = list->records;
    AlbumPhotoRecord* last = list->records + list->count;
    using R = const AlbumPhotoRecord&;
    switch (kind) {
    case 0: std::sort(first, last, [](R a, R b) { return a.captureTime > b.captureTime; }); break;
    case 1:
        std::sort(first, last, [](R a, R b) { return uint32_t(a.score) > uint32_t(b.score); });
        break;
    case 2:
        std::sort(first, last, [](R a, R b) { return uint32_t(a.damage) > uint32_t(b.damage); });
        break;
    case 3:
        std::sort(first, last, [](R a, R b) {
            return CatalogueRank(SubjectTextId(a)) < CatalogueRank(SubjectTextId(b));
        });
        break;
    case 4: std::sort(first, last, [](R a, R b) { return a.mission < b.mission; }); break;
    case 5: std::sort(first, last, [](R a, R b) { return a.placeId < b.placeId; }); break;
    default: break;
    }
}

}  // namespace System
