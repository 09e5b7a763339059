// Per-stage fields of a parameter record by the set's stage number (0 vertex,
// 1 pixel, 2 hull, 3 domain, 4 geometry, 5 compute): vertex and pixel live
// in the first arrays, the other four in the extra arrays.
#pragma once
#include <cstdint>

#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

inline uint32_t& StageLocation(S_SHADER_PARAMETER& r, uint32_t s)
{
    return s < 2 ? r.location[s] : r.extraLocation[s - 2];
}
inline uint32_t& StageKey(S_SHADER_PARAMETER& r, uint32_t s)
{
    return s < 2 ? r.locationKey[s] : r.extraLocationKey[s - 2];
}
inline uint16_t& StageProgramCount(S_SHADER_PARAMETER& r, uint32_t s)
{
    return s < 2 ? r.programElementCount[s] : r.extraProgramElementCount[s - 2];
}
inline int16_t& StageSlot(S_SHADER_PARAMETER& r, uint32_t s)
{
    return s < 2 ? r.stageSlot[s] : r.extraStageSlot[s - 2];
}
inline int16_t StageSlot(const S_SHADER_PARAMETER& r, uint32_t s)
{
    return s < 2 ? r.stageSlot[s] : r.extraStageSlot[s - 2];
}
inline uint32_t StageLocation(const S_SHADER_PARAMETER& r, uint32_t s)
{
    return s < 2 ? r.location[s] : r.extraLocation[s - 2];
}
inline uint32_t StageKey(const S_SHADER_PARAMETER& r, uint32_t s)
{
    return s < 2 ? r.locationKey[s] : r.extraLocationKey[s - 2];
}
inline uint16_t StageProgramCount(const S_SHADER_PARAMETER& r, uint32_t s)
{
    return s < 2 ? r.programElementCount[s] : r.extraProgramElementCount[s - 2];
}
// Bit of the other-stage mask (hull 0 .. compute 3); 0 for vertex and pixel.
inline uint16_t OtherStageBit(uint32_t s) { return s < 2 ? 0 : static_cast<uint16_t>(1u << (s - 2)); }

// Set when any stage keeps a location or key for the parameter, or an
// other-stage bit remains.
inline bool ParameterInUse(const S_SHADER_PARAMETER& r)
{
    for (uint32_t s = 0; s < kParameterStages; ++s) {
        if (StageLocation(r, s) != 0 || StageKey(r, s) != 0)
            return true;
    }
    return r.otherStageMask != 0;
}

}  // namespace qmgl
