// The fields of an emitter set's block (S_EMITTER_SET_BLOCK,
// effect_emitter_set.h) that its components read through the bytes of the
// block their effect-header link names, without the set's class. The set
// checks these against its record.
#pragma once
#include <cstdint>

namespace qmgl {

constexpr uint32_t kEmitterSetFadeLevelAt = 52;  // float: the set's fade level
constexpr uint32_t kEmitterSetOwnerAt = 56;      // CEffectObject*: the set that owns the block
constexpr uint32_t kEmitterSetCurveTimeAt = 76;  // float: the curve time

}  // namespace qmgl
