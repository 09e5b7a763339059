// Character::CharacterModelData: what a character type's model data record
// holds: per model variant an entry {attachment count, resource, creation
// parameters, parameter list} and the index of the names of the models (a
// name-index block and its string block): the variants and their parts,
// which the part look-ups, the costume names and the shape (facial)
// motions, named after the model they play on, all read.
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
    // Names to model numbers (FindModelNumber); a part's number is its
    // name's number less the variant base and 1.
    qmx::data::NameIndexTable partNames;
    qmx::data::ByteRange partNameStrings;
};

// The model number of `name` in the record's name index: the value stored
// with it when the index carries values, else its entry (as a model
// package's index numbers its entries); -1 when absent.
int64_t FindModelNumber(const CharacterModelData& data, const qmx::data::Name& name);

}  // namespace Character
