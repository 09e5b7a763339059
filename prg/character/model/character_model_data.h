// Character::CharacterModelData: what a character type's model data record
// holds: per model variant an entry {attachment count, resource, creation
// parameters, parameter list}, the index of the model's part names (a
// name-index block and its string block) and the shape-motion names.
//
// Read-only once built (set-up writes only the parameter values); any
// thread may read it.
#pragma once
#include <cstdint>

#include "qmx/data/name_index_table.h"

namespace Character {

// One parameter of an entry's list: the value the texture option writes,
// and whether the model applies it.
struct CharacterModelParameter {
    float value = 0.0f;
    bool apply = false;
};

struct CharacterModelParameterList {
    CharacterModelParameter* entries = nullptr;
    int32_t count = 0;
};

struct CharacterModelEntry {
    int32_t attachmentCount = 0;
    const void* resource = nullptr;
    const void* creationParameters = nullptr;
    CharacterModelParameterList* parameterList = nullptr;
};

struct CharacterModelData {
    const CharacterModelEntry* entries = nullptr;
    int32_t entryCount = 0;
    // Part names to part numbers (the value of a name, less the variant
    // base and 1).
    qmx::data::NameIndexTable partNames;
    qmx::data::ByteRange partNameStrings;
    const char* const* shapeMotionNames = nullptr;
    int32_t shapeMotionCount = 0;
};

}  // namespace Character
