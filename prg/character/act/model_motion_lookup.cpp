#include "character/act/model_motion_lookup.h"

#include "character/character_manager.h"

namespace Act {

void* FindModelMotionObject(const ModelMotionData* data, const char* name, size_t length)
{
    if (data == nullptr || data->table.slotCount == 0 || (name == nullptr && length != 0))
        return nullptr;
    const qmx::data::NameIndexTable::Compare compare{&qmx::data::NameIndexTable::CompareEntry, &data->strings};
    const qmx::data::NameIndexTable::Result found =
        qmx::data::NameIndexTable::Find(data->table, qmx::data::Name{name, length}, compare);
    if (!qmx::data::NameIndexTable::IsFound(found))
        return nullptr;
    // The index comes from a file: an entry beyond the elements is none.
    if (data->elements == nullptr || found.entry >= data->elementCount)
        return nullptr;
    return data->elements[found.entry];
}

const qmgl::ICameraAnimation* FindCharacterCameraMotion(const Character::CharacterObject* character,
                                                        const char* name, size_t length)
{
    if (character == nullptr)
        return nullptr;
    const auto* motions = static_cast<const ModelMotionData*>(character->motionTable);
    return static_cast<const qmgl::ICameraAnimation*>(FindModelMotionObject(motions, name, length));
}

}  // namespace Act
