// How many times the shaders have selected an entry of an option
// dimension of their files (render state, option mask, skinning, input
// format, texture layout, variation) since the program started: a figure of
// the run's statistics, telling which option tables the loaded files' draws
// choose between.
//
// Thread rules: counted from any thread that selects; read from any.
#pragma once
#include <cstdint>

namespace qmgl {

// Counted by the shader's entry selection; a dimension past the six selected
// ones (the state blocks and beyond) is not counted.
void CountOptionEntrySelected(uint32_t dimension);
// The selections counted for `dimension` (0 for one not counted).
uint64_t GetOptionEntriesSelected(uint32_t dimension);

}  // namespace qmgl
