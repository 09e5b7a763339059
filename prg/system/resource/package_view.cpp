#include "system/resource/package_view.h"

namespace System {
namespace {

// The header's row count word, after the entry count.
constexpr uint64_t kRowCountWord = 24;

}  // namespace

bool GetNameIndexStrings(const qmx::data::NameIndexTable& table, qmx::data::ByteRange* strings)
{
    qmx::data::ByteRange after = qmx::data::NameIndexTable::GetDataAfterSlots(table);
    if (table.hasValues) {
        const uint64_t valueBytes = uint64_t{table.slotCount} * 4;
        if (after.size < valueBytes)
            return false;
        after.data += valueBytes;
        after.size -= valueBytes;
    }
    *strings = after;
    return true;
}

bool PackageView::Open(PackageView* view, const uint8_t* image, uint64_t size)
{
    *view = PackageView{};
    if (!ModelPackageResource::ReadHeader(image, size, &view->header)) {
        view->header = ModelPackageHeader{};
        return false;
    }
    const qmx::data::KeyedTable& list = view->header.entryList;
    if (list.block != nullptr)
        view->elementCount = ReadPackageWord(list.block + kRowCountWord);
    return true;
}

PackageView::Element PackageView::GetElement(const PackageView& view, uint32_t index)
{
    if (index >= view.elementCount || qmx::data::KeyedTable::GetRow(view.header.entryList, index).cells == nullptr)
        return Element{};
    return Element{&view, index};
}

PackageView::Element PackageView::FindElement(const PackageView& view, std::string_view name)
{
    const qmx::data::NameIndexTable& names = view.header.nameIndex;
    if (names.block == nullptr)
        return Element{};
    qmx::data::ByteRange strings;
    if (!GetNameIndexStrings(names, &strings))
        return Element{};
    const qmx::data::NameIndexTable::Compare compare{&qmx::data::NameIndexTable::CompareEntry, &strings};
    const qmx::data::NameIndexTable::Result found =
        qmx::data::NameIndexTable::Find(names, qmx::data::Name{name.data(), name.size()}, compare);
    if (!qmx::data::NameIndexTable::IsFound(found) || found.entry > UINT32_MAX)
        return Element{};
    return GetElement(view, static_cast<uint32_t>(found.entry));
}

PackageRange PackageView::GetFirstFile(const Element& element)
{
    if (element.view == nullptr)
        return PackageRange{};
    return ModelPackageResource::GetEntryBlob(element.view->header, element.row, kModelPackageModelKey);
}

PackageRange PackageView::GetSecondFile(const Element& element)
{
    if (element.view == nullptr)
        return PackageRange{};
    return ModelPackageResource::GetEntryBlob(element.view->header, element.row, kModelPackageTextureKey);
}

}  // namespace System
