// The life a held grapple drains from the player: one drain step each time
// the current motion crosses a multiple of the character's drain interval.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

namespace Animation {
class AnimationObject;
}
namespace Character {
class CharacterObject;
}

namespace CharacterAct::PLAYER_ComBehavior {

// How many of the multiples k x interval (k = 1 .. length / interval) lie
// between `previous` and `current`: previous < kT <= current going forward,
// current <= kT < previous going backward. 0 for an interval that is not
// above 0 or not finite.
int64_t CountCrossedMultiples(float previous, float current, float length, float interval, bool backward);

// Where a motion's clock stood before and after its last update.
struct MotionClock {
    float previous = 0.0f;
    float current = 0.0f;
    float length = 0.0f;   // the motion's end time
    bool backward = false;  // playing at a negative speed
    bool frozen = false;    // a frozen clock crosses nothing
};
MotionClock ClockOf(const Animation::AnimationObject& animation);

// Life := life - crossings x step, within 0 .. maximum life (a negative step
// drains nothing); nothing while `invulnerable`, without an interval, or
// while the clock is frozen.
void DrainGrappleLife(Character::CharacterObject& character, const MotionClock& clock, bool invulnerable);

}  // namespace CharacterAct::PLAYER_ComBehavior
