// The larger acts of PLAYER_MAIN_MoveStand, each in a file of its own:
// act 4 ("STAND": stepping aside under control, the idle variations) and
// act 51 ("AVOID").
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace CharacterAct::PLAYER_MoveBehavior {

class PlayerMover;

// The stand keys both files test: the other stand and the two idles.
constexpr int32_t kKeyStandAlt = 1;
constexpr int32_t kKeyIdleA = 9;
constexpr int32_t kKeyIdleB = 10;

// Every frame of act 4, after its entry.
void StandInPlace(PlayerMover& m);
// Every frame of act 51.
void Avoid(PlayerMover& m);

}  // namespace CharacterAct::PLAYER_MoveBehavior
