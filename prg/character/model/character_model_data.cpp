#include "character/model/character_model_data.h"

namespace Character {

int64_t FindModelNumber(const CharacterModelData& data, const qmx::data::Name& name)
{
    const qmx::data::NameIndexTable::Compare compare{qmx::data::NameIndexTable::CompareEntry, &data.partNameStrings};
    const qmx::data::NameIndexTable::Result found = qmx::data::NameIndexTable::Find(data.partNames, name, compare);
    if (!qmx::data::NameIndexTable::IsFound(found))
        return -1;
    return data.partNames.hasValues ? static_cast<int64_t>(*found.value) : static_cast<int64_t>(found.entry);
}

}  // namespace Character
