// Helpers shared by the package resources (model, motion and terrain
// packages): little-endian words of a file image, checked byte ranges, the
// two-word keys of the packages' keyed tables and the item table of the
// motion and terrain packages.
//
// Item-table packages (little-endian words, offsets from the file start):
//   20  item count
//   32  offset of the item-offset table (a word per item; 0 = no data)
//   36  offset of the item-size table (a word per item); 0 = all sizes 0
//   40  offset of an NID1 name index; 0 = none (motion packages)
// The count is capped by the image: both tables must hold count words.
#pragma once
#include <cstdint>

#include "qmx/data/keyed_table.h"
#include "qmx/data/name_index_table.h"

namespace System {

// Allocation tag category of the products of a package's parse step.
constexpr int32_t kPackageTagCategory = 48;

inline uint32_t ReadPackageWord(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// Bytes of an image; data is null when there are none.
struct PackageRange {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
};

// The lookup key of a keyed-table record known by its hash: two words, the
// first giving the word count.
class PackageKey {
public:
    explicit PackageKey(uint32_t hash) : m_words{2u << 24, hash}, m_hash(hash) {}
    qmx::data::KeyedTable::Key Get() const { return qmx::data::KeyedTable::Key{m_words, m_hash}; }

private:
    uint32_t m_words[2];
    uint32_t m_hash;
};

// Header offsets of the item-table packages.
constexpr uint64_t kPackageItemCountWord = 20;
constexpr uint64_t kPackageItemOffsetsWord = 32;
constexpr uint64_t kPackageItemSizesWord = 36;
constexpr uint64_t kPackageNameIndexWord = 40;

struct PackageItemTable {
    const uint8_t* image = nullptr;
    uint64_t imageSize = 0;
    uint32_t count = 0;
    const uint8_t* offsets = nullptr;  // count words
    const uint8_t* sizes = nullptr;    // count words, or null: all sizes 0
};

// False for a malformed header: shorter than its words, a count above 0
// without an offset table, or a table that does not hold count words.
bool ReadPackageItems(const uint8_t* image, uint64_t size, PackageItemTable* table);

// Item i: {image + offset, size}, an empty range at the image start for an
// item without data (offset 0, whatever its size), or null data when the item lies outside
// the image or i is past the count.
PackageRange GetPackageItem(const PackageItemTable& table, uint32_t i);

// The NID1 block at `offset`, sized by its own size word, which must fit the
// image; {null, 0} when there is none or it does not fit.
PackageRange GetPackageNameIndex(const uint8_t* image, uint64_t size, uint64_t offset);

}  // namespace System
