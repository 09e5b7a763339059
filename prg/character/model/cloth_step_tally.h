// What the characters' cloth stepped since the last take: the hair strands
// of their strand parts, the nodes of their spring sheets, rod chains and
// joint sheets, and the nodes of their solver-object parts, grid cloth and
// mesh cloth apart, counted on each
// step of a character's model that moves her cloth (a part that cannot run
// in her model's current skeleton variant, or a disabled strand part, steps
// nothing and counts nothing). Read by `--stats`.
//
// Thread rules: update thread only (the characters' model steps tally, the
// application takes once a pass).
#pragma once
#include <cstdint>

namespace qmgl {
class CClothSet;
}

namespace Character {

struct ClothStepTally {
    uint32_t strands = 0;
    uint32_t springSheetNodes = 0;
    uint32_t rodChainNodes = 0;
    uint32_t jointSheetNodes = 0;
    uint32_t gridClothNodes = 0;
    uint32_t meshClothNodes = 0;
};

// One step of `cloth` with a positive time step.
void TallyClothStep(const qmgl::CClothSet& cloth);
// The sums since the last take, set back to 0.
ClothStepTally TakeClothStepTally();

}  // namespace Character
