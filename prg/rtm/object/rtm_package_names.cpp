#include "rtm/object/rtm_package_names.h"

#include "qmx/data/name_index_table.h"
#include "system/resource/model_package_resource.h"

namespace Rtm {

using qmx::data::NameIndexTable;

bool GetRtmPackageEntryName(const System::ModelPackageResource* package, uint64_t entry, std::string* out)
{
    out->clear();
    if (package == nullptr)
        return false;
    const qmx::data::ByteRange strings = NameIndexTable::GetDataAfterSlots(package->GetNameIndex());
    qmx::data::Name prefix;
    qmx::data::Name suffix;
    if (!NameIndexTable::GetEntryName(strings, entry, &prefix, &suffix))
        return false;
    out->assign(prefix.characters, prefix.length);
    out->append(suffix.characters, suffix.length);
    return true;
}

int64_t FindRtmPackageEntry(const System::ModelPackageResource* package, std::string_view name)
{
    if (package == nullptr)
        return -1;
    const NameIndexTable& table = package->GetNameIndex();
    if (table.slotCount == 0)
        return -1;
    const qmx::data::ByteRange strings = NameIndexTable::GetDataAfterSlots(table);
    const NameIndexTable::Compare compare{&NameIndexTable::CompareEntry, &strings};
    const NameIndexTable::Result found = NameIndexTable::Find(table, qmx::data::Name{name.data(), name.size()}, compare);
    if (!NameIndexTable::IsFound(found) || found.entry >= package->GetEntryCount())
        return -1;
    return static_cast<int64_t>(found.entry);
}

uint64_t CountRtmModelSetParts(const System::ModelPackageResource* package, uint64_t set)
{
    std::string setName;
    if (!GetRtmPackageEntryName(package, set, &setName))
        return 0;
    setName += '_';
    uint64_t count = 0;
    std::string name;
    for (uint64_t entry = set + 1; entry < package->GetEntryCount(); ++entry, ++count)
        if (!GetRtmPackageEntryName(package, entry, &name) || name.compare(0, setName.size(), setName) != 0)
            break;
    return count;
}

}  // namespace Rtm
