// Character::CharacterUpdateContext: what the in-game scene hands to every
// character update of one step (CharacterObject::Update).
//
// Update makes the step record of each character from it (the step scaled
// by the character's stop and slow state, 0 while stopped) and hands that
// to the character's work, or to the default update.
//
// The context does not own its collision world: the scene does, and Update
// holds a reference of its own while it runs.
#pragma once
#include <cstdint>

namespace qmgl {
class CCollisionWorld;
}

namespace Character {

struct CharacterUpdateContext {
    float dt = 0.0f;      // step time, scaled by each character's stop and slow state
    float realDt = 0.0f;  // unscaled: timers and the light-preset blend
    qmgl::CCollisionWorld* collisionWorld = nullptr;
    int64_t collisionEvents = -1;  // event handler group for wall-hit probes, -1 for none
};

}  // namespace Character
