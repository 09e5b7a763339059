// Technique categories of the effect shader: which techniques (passes)
// read the scene depth and which the scene copy. Filled once when the
// first effect system is created, read-only afterwards.
//
// Thread rules: InitTechniqueCategories runs before any drawing; the
// queries are read-only after it.
#pragma once
#include <cstdint>

namespace qmgl {

// Ten words of technique bits: techniques 0-319.
constexpr uint32_t kTechniqueCategoryWords = 10;

// Clears both sets and sets the bits of the two categories.
void InitTechniqueCategories();
bool IsDepthReadingTechnique(int32_t technique);
bool IsSceneCopyTechnique(int32_t technique);

}  // namespace qmgl
