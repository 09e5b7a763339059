// System::ModelMotionData: a character's named motion objects as lookups by
// name see them: a name index, the string block its entries refer to, and
// the element array the entries number. The character's second motion
// package offers its camera motions in this form
// (MotionPackageResource::GetCameraMotionTable); Act::FindModelMotionObject
// reads it.
#pragma once
#include <cstdint>

#include "qmx/data/name_index_table.h"

namespace System {

struct ModelMotionData {
    qmx::data::NameIndexTable table;
    qmx::data::ByteRange strings;
    void* const* elements = nullptr;
    uint64_t elementCount = 0;
};

}  // namespace System
