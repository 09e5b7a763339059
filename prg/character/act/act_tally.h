// Character::ActTally: which acts the deciding tree of each character type
// has entered since the program started, for the run's frame figures.
//
// Thread rules: any thread that decides a character's acts may record one;
// the counts are read once the game threads have ended (or between passes).
#pragma once
#include <cstdint>

namespace Character {

// The character type ids the tally holds (0 to 79) and the acts of a type
// it tells apart (a kind's act list is shorter).
inline constexpr int32_t kTalliedTypes = 80;
inline constexpr int32_t kTalliedActs = 256;

// Records that a character of `type` entered act `act`; outside the tally's
// ranges nothing is recorded.
void TallyActEntered(int32_t type, int32_t act);
// The number of different acts characters of `type` have entered.
int32_t CountActsEntered(int32_t type);

}  // namespace Character
