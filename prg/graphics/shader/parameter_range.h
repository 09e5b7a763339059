// Parameter range records: a class level's parameters sit behind those of
// the level below it (the wrapped or base class), so a record's first
// index is the linked record's first index plus its count. Records that
// link to another class are completed from it on every use.
#pragma once
#include <cstdint>

#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {

// Fills `range` behind `below` (null: the range starts at 0) and answers it.
inline const qmgl::S_SHADER_PARAMETER_TABLE* LinkParameterRange(qmgl::S_SHADER_PARAMETER_TABLE* range,
                                                                const qmgl::S_SHADER_PARAMETER_TABLE* below,
                                                                uint32_t count,
                                                                const qmgl::S_SHADER_PARAMETER_DESC* entries)
{
    range->next = below;
    range->firstIndex = below != nullptr ? below->firstIndex + below->count : 0;
    range->count = count;
    range->entries = entries;
    return range;
}

}  // namespace Graphics
