// The noise-field list of loaded effect data, as the effect shader's four
// noise parameters read it: a uint32 record count at byte 8 and at byte 12
// a self-relative int32 to a table of self-relative int32 offsets, one per
// field record; a record holds its apply type (int32) at 8, a disabled flag
// (uint32) at 16 and the frequency (four floats) at 28.
//
// Lists come from files: every offset is checked against the list's extent
// before it is followed. A list that does not fit gives four empty fields;
// an entry that does not fit gives an empty field.
//
// Thread rules: reads only.
#pragma once
#include <cstdint>

namespace qmgl {

constexpr uint32_t kEffectNoiseFields = 4;

struct S_EFFECT_NOISE_FIELDS {
    int32_t applyType[kEffectNoiseFields] = {};
    float frequency[kEffectNoiseFields][4] = {};

    bool operator==(const S_EFFECT_NOISE_FIELDS& other) const;
};

// Fields 0-3 of the list at `list` (`bytes` long; null: none): fields past
// the count are empty, a disabled field keeps its apply type with a zero
// frequency.
S_EFFECT_NOISE_FIELDS ReadEffectNoiseFields(const void* list, uint64_t bytes);

}  // namespace qmgl
