// Lookups shared by the state caches and the vertex-format code: the filter
// value of a sampler key and the codes of vertex semantic names.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

namespace qmgl {

// Semantic codes 0-13; kSemanticNotFound for any other name.
constexpr uint32_t kSemanticCount = 14;
constexpr uint32_t kSemanticNotFound = 14;

// Filter value of (magnification, minification, mip) as the sampler key holds
// them: filters 0 point, 1 linear, 2 anisotropic (3: point); mip 0 none,
// 1 point, 2 linear (3: point). `maxLod` receives 0 for mip 0, else the
// largest finite float. The comparison variant adds 0x80.
uint32_t MakeSamplerFilter(uint32_t magnification, uint32_t minification, uint32_t mip, float* maxLod,
                           bool comparison);

// The code of a semantic name, compared byte for byte (case matters) with the
// input names ("POSITION" ...) or, with systemValueNames, the output names
// ("SV_Position" for 0, "SV_Depth" for 12). Null gives kSemanticNotFound.
uint32_t FindSemanticIndex(const char* name, bool systemValueNames);

// The input or output name of a code; null for codes outside the table.
const char* GetSemanticName(uint32_t code, bool systemValueNames);

}  // namespace qmgl
