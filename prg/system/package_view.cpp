#include "system/package_view.h"

namespace System {
namespace {

// The header's row count word, after the entry count.
constexpr uint64_t kRowCountWord = 24;

}  // namespace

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
    qmx::data::ByteRange strings = qmx::data::NameIndexTable::GetDataAfterSlots(names);
    if (names.hasValues) {
        const uint64_t valueBytes = uint64_t{names.slotCount} * 4;
        if (strings.size < valueBytes)
            return Element{};
        strings.data += valueBytes;
        strings.size -= valueBytes;
    }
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
