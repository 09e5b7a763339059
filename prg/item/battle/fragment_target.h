// Item::FragmentTarget: the record through which the player's Finder sees
// an item it can capture (a spirit fragment or a projectile). The item owns
// it and writes its position and active byte every update; the Finder's
// circles point at it and set the captured byte. A circle and the record
// point at each other, so that whichever goes first clears the other's
// pointer: a circle destroyed first clears its own link here, and Release
// switches off and unlinks the circles still tracking the record.
//
// Plain record; update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}
namespace Game::Player {
class NormalFragmentTargetCircle;
class SlowFragmentTargetCircle;
}
namespace qmgl {
class IMemoryAllocator;
}

namespace Item {

struct FragmentTarget {
    Game::Player::NormalFragmentTargetCircle* normalCircle = nullptr;
    Game::Player::SlowFragmentTargetCircle* slowCircle = nullptr;
    Character::CharacterObject* source = nullptr;  // the ghost of a fragment; null for a projectile
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t active = 0;    // can be captured now
    uint8_t captured = 0;  // set by a circle, cleared by the item as it reacts

    // A cleared record from `allocator`; null when it has no room.
    static FragmentTarget* Create(qmgl::IMemoryAllocator* allocator);
    // Switches the normal circle off, then the slow one, clears their links
    // and frees the record through `allocator`; nothing for null.
    static void Release(FragmentTarget* record, qmgl::IMemoryAllocator* allocator);
};

// Who switches off and unlinks the circles still tracking a record: the
// Finder's circles hand it in as they link themselves to one. Until then no
// circle can be linked, and Release only clears the links.
using FragmentCircleRelease = void (*)(FragmentTarget* record);
void SetFragmentCircleRelease(FragmentCircleRelease release);

}  // namespace Item
