// The hint points a shot takes, a step both Finders share: every whole hint
// point's circle at lock level 3 or more whose hint point is complete
// starts its hint in the photo phase, gives the shot its kind value, may
// name the photograph's subject, and leaves the hint point manager.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Character {
class CharacterObject;
}

namespace Game::Player {

class SolidTargetCircle;

// What the hint points of a shot gave.
struct HintShotResult {
    // The kind value (0..10) of the last hint point taken that had one in
    // that range; 0 when none did.
    int32_t hintKind = 0;
    // A hint point of the companion was taken.
    bool companionHint = false;
    // A hint point with its taking area set was taken and photographed
    // (only when the caller asks for it).
    bool areaHint = false;
    // Any other hint point was taken.
    bool plainHint = false;
};

// `burst` goes to the photo phase with each hint. With `photographAreas`
// a hint point whose taking area is set shows its presented object fully
// and stops its effect (OnPhotographed); without it such a hint counts as a
// plain one. `subject` (when null) becomes the companion for her hint, else
// the character the hint point follows.
HintShotResult TakeHintPoints(const std::vector<SolidTargetCircle*>& circles, bool burst, bool photographAreas,
                              Character::CharacterObject** subject);

}  // namespace Game::Player
