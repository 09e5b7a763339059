#include "system/resource/package_image.h"

namespace System {

namespace {

// A table of `count` words at `offset`, or null when it does not fit.
const uint8_t* WordTable(const uint8_t* image, uint64_t size, uint64_t offset, uint32_t count)
{
    if (offset > size || uint64_t{count} * 4 > size - offset)
        return nullptr;
    return image + offset;
}

}  // namespace

bool ReadPackageItems(const uint8_t* image, uint64_t size, PackageItemTable* table)
{
    *table = PackageItemTable{};
    if (image == nullptr || size < kPackageItemSizesWord + 4)
        return false;
    table->image = image;
    table->imageSize = size;
    const uint32_t count = ReadPackageWord(image + kPackageItemCountWord);
    if (count == 0)
        return true;
    const uint64_t offsets = ReadPackageWord(image + kPackageItemOffsetsWord);
    const uint64_t sizes = ReadPackageWord(image + kPackageItemSizesWord);
    // A count of items needs their offsets: without the table the file is malformed.
    if (offsets == 0)
        return false;
    table->offsets = WordTable(image, size, offsets, count);
    table->sizes = sizes != 0 ? WordTable(image, size, sizes, count) : nullptr;
    if (table->offsets == nullptr || (sizes != 0 && table->sizes == nullptr)) {
        *table = PackageItemTable{};
        return false;
    }
    table->count = count;
    return true;
}

PackageRange GetPackageItem(const PackageItemTable& table, uint32_t i)
{
    if (i >= table.count)
        return PackageRange{};
    const uint64_t offset = ReadPackageWord(table.offsets + uint64_t{i} * 4);
    const uint64_t size = table.sizes != nullptr ? ReadPackageWord(table.sizes + uint64_t{i} * 4) : 0;
    if (offset == 0)
        return PackageRange{table.image, 0};
    if (offset > table.imageSize || size > table.imageSize - offset)
        return PackageRange{};
    return PackageRange{table.image + offset, size};
}

PackageRange GetPackageNameIndex(const uint8_t* image, uint64_t size, uint64_t offset)
{
    if (image == nullptr || offset == 0 || offset > size || size - offset < qmx::data::NameIndexTable::kHeaderSize)
        return PackageRange{};
    const uint64_t blockSize = ReadPackageWord(image + offset + 12);
    if (blockSize > size - offset)
        return PackageRange{};
    if (qmx::data::NameIndexTable::FromData(image + offset, blockSize).block == nullptr)
        return PackageRange{};
    return PackageRange{image + offset, blockSize};
}

}  // namespace System
