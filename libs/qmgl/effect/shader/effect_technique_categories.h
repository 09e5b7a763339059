// Technique categories of the effect shader: which techniques (passes)
// read the scene depth and which the scene copy. Filled once when the
// first effect system is created, read-only afterwards.
//
// A particle's draw kind is the technique that draws it, so the same
// categories sort the draw kinds: the effect system fills three category
// masks of draw kinds from them when it is made (FillDrawKindMasks), and an
// effect handle tests the kinds its emitters use against those masks.
//
// Thread rules: InitTechniqueCategories runs before any drawing; the
// queries are read-only after it.
#pragma once
#include <cstdint>

namespace qmgl {

// Ten words of technique bits: techniques 0-319.
constexpr uint32_t kTechniqueCategoryWords = 10;
// Category masks of particle draw kinds: three masks of nine words, bit
// (kind mod 32) of word kind / 32.
constexpr uint32_t kDrawKindMaskWords = 9;
constexpr uint32_t kDrawKindMaskCount = 3;
// The categories: kinds whose pass reads the scene depth, kinds whose pass
// reads the scene copy, and the drawing kinds (1-258) that read neither.
constexpr uint32_t kDrawKindsDepthReading = 0;
constexpr uint32_t kDrawKindsSceneCopy = 1;
constexpr uint32_t kDrawKindsPlain = 2;

// Clears both sets and sets the bits of the two categories.
void InitTechniqueCategories();
bool IsDepthReadingTechnique(int32_t technique);
bool IsSceneCopyTechnique(int32_t technique);
// Writes the three category masks (every word of them).
void FillDrawKindMasks(uint32_t masks[kDrawKindMaskCount][kDrawKindMaskWords]);

}  // namespace qmgl
