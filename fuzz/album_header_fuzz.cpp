// Fuzzes the album header reader and the sort: the whole input is a
// "HEADERDATA" item. An accepted header must fill the list with at most the
// album's capacity of records, each with a photo number below it, and every
// sort kind must keep the same records.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "system/save/album_header.h"

namespace {

using fuzz::Check;

uint64_t NumberSum(const System::AlbumList& list)
{
    uint64_t sum = 0;
    for (uint32_t i = 0; i < list.count; ++i)
        sum += list.records[i].albumNumber;
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static System::AlbumList list;
    list.count = 0;
    if (!System::ReadAlbumHeader(data, size, &list)) {
        Check(list.count == 0);
        return 0;
    }
    Check(list.count <= System::kAlbumCapacity);
    Check(System::AlbumHeaderSize(list.count) <= size);
    for (uint32_t i = 0; i < list.count; ++i)
        Check(list.records[i].albumNumber < System::kAlbumCapacity);
    const uint64_t sum = NumberSum(list);
    const uint32_t count = list.count;
    for (int32_t kind = 0; kind < System::kAlbumSortKindCount; ++kind) {
        System::SortAlbum(&list, kind);
        Check(list.count == count && NumberSum(list) == sum);
    }
    return 0;
}
