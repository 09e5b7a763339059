// The Verlet sheet both the vertex sheet and the joint sheet run: the rest
// basis of a sheet, the integration of a node range under gravity, the
// root's inertia, noisy wind, an optional force callback and drag, and the
// constraint pass (row, column and shear distances, the pull toward the
// rest direction below fixed nodes and the angle limits).
//
// A view names the arrays and records of one part; link records start with
// NunvNodeLinks and are `stride` bytes apart. Nothing allocates; indices
// are trusted (the parts check them when they are built).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CClothPart;
struct ClothDerivedParameters;
struct ClothParameters;
struct ClothRootMotion;
struct NunvNodeLinks;

struct ClothSheetView {
    Math::Vector4* current = nullptr;
    Math::Vector4* previous = nullptr;
    const Math::Vector4* rest = nullptr;
    const uint8_t* links = nullptr;
    uint32_t stride = 0;
    uint32_t nodeCount = 0;
    // Nodes below fixedCount are fixed; with fixedByFlag, the nodes whose
    // link record has bit 0 set in its byte at fixedFlagOffset instead.
    uint32_t fixedCount = 0;
    bool fixedByFlag = false;
    uint32_t fixedFlagOffset = 0;
    const ClothParameters* parameters = nullptr;
    const ClothDerivedParameters* derived = nullptr;
    const Math::Matrix44* restBasis = nullptr;
    const Math::Matrix44* restInverse = nullptr;

    const NunvNodeLinks& Links(uint32_t i) const;
    bool IsFixed(uint32_t i) const;
};

// What one integration of a range reads besides the view.
struct ClothSheetStep {
    const ClothRootMotion* motion = nullptr;
    Math::Vector4 wind{};                 // the step's wind, attenuated
    const Math::Vector4* normals = nullptr;
    float h = 0.0f;
    float elapsed = 0.0f;                 // simulated time after this step
    float (*noise)(float, float, float) = nullptr;
    bool forceCallback = false;           // the part's callback may add forces
    const float* profile = nullptr;       // the depth profile (count 0: A x A)
    uint32_t profileCount = 0;
};

// The rest basis of the sheet: Y along the sum of the down links, X from
// the left links, Z = X x Y; the identity when the links give none.
void ClothSheetRestBasis(const ClothSheetView& view, Math::Matrix44* basis, Math::Matrix44* inverse);
// One Verlet step of the free nodes of [first, end).
void ClothSheetIntegrate(const CClothPart& part, const ClothSheetView& view, uint32_t first, uint32_t end,
                         const ClothSheetStep& step);
// One constraint pass over every node.
void ClothSheetSolveConstraints(const ClothSheetView& view);

}  // namespace qmgl
