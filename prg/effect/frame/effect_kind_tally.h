// How many control objects of each effect kind the manager started over the
// run (made and initialized, so live in its list), for `--stats`: which of
// the game's effect kinds a run reached at all.
//
// Thread rules: counted under the manager's lock on whichever thread creates
// an effect; read at any time (the counts only grow).
#pragma once
#include <cstdint>

namespace Effect {

// One control object of `kind` started; nothing outside the kinds.
void TallyStartedKind(int32_t kind);
// The count since start-up (or the last reset); 0 outside the kinds.
uint32_t GetStartedKindCount(int32_t kind);
// Back to 0 (tests).
void ResetStartedKinds();

}  // namespace Effect
