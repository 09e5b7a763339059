// Builds the game's package files for tests, on the byte writer and the
// keyed-table writer:
// - model packages (".gmpk"): a root keyed table (entry list, NID1 name
//   index, count word) whose header word at byte 12 locates the blob
//   directory, then the directory and the blobs;
// - item-table packages: motion packages (".gapk": item count at byte 20,
//   offset and size tables at 32 and 36, NID1 at 40) and terrain files
//   (".trd", the same header, items 0-2).
// Keys are the two words {2 << 24, hash}, as the game looks them up. Build
// also reports where each header word and table lies, so that tests can
// patch them into broken files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// An NID1 block of these names (one slot each unless `slotCount` says
// more), its size word (byte 12) holding the block's whole size.
std::vector<uint8_t> BuildNameIndexBlock(const std::vector<std::string>& names, uint32_t slotCount = 0);

// One entry of a model package; -1 leaves a key out.
struct ModelPackageEntrySpec {
    int64_t id = -2;  // -2: no id key (the entry reads id 0)
    int32_t model = -1;
    int32_t texture = -1;
    int32_t morph = -1;
};

struct ModelPackageSpec {
    uint32_t magic = 0x31425053u;  // bytes "SPB1"; 0x53445031 ("1PDS") reads the same
    std::vector<std::string> names;
    bool withNameIndex = true;
    bool withEntryList = true;
    bool withCountWord = true;
    int32_t countWord = 0;
    std::vector<ModelPackageEntrySpec> entries;
    std::vector<std::vector<uint8_t>> blobs;
};

struct ModelPackageFile {
    std::vector<uint8_t> bytes;
    size_t directoryOffset = 0;  // also stored at byte 12
    size_t nameIndexOffset = 0;  // 0 without a name index
    size_t entryListOffset = 0;  // 0 without an entry list

    void Patch32(size_t position, uint32_t value);
};

ModelPackageFile BuildModelPackage(const ModelPackageSpec& spec);

struct ItemPackageSpec {
    std::vector<std::vector<uint8_t>> items;  // an empty item is stored with offset 0
    bool withSizes = true;
    std::vector<uint8_t> nameIndex;  // stored after the items when not empty
};

// Header words of the item-table packages.
constexpr size_t kItemCountWord = 20;
constexpr size_t kItemOffsetsWord = 32;
constexpr size_t kItemSizesWord = 36;
constexpr size_t kItemNameIndexWord = 40;

struct ItemPackageFile {
    std::vector<uint8_t> bytes;
    size_t offsetTable = 0;
    size_t sizeTable = 0;  // 0 without sizes
    size_t nameIndexOffset = 0;  // 0 without a name index

    void Patch32(size_t position, uint32_t value);
};

ItemPackageFile BuildItemPackage(const ItemPackageSpec& spec);

}  // namespace testsupport
