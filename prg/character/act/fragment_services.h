// Character::FragmentServices: the spirit fragments a character's act code
// releases at one of its joints (the hit release, the bonus and the
// barrier) and counts among its own. The fragment manager installs them as
// it is made; before that there are no fragments: nothing is released and
// the count is 0.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

// Fragment kinds a part releases.
enum class FragmentRelease : int32_t { kHit = 0, kBonus = 1, kBarrier = 2 };

struct FragmentServices {
    void (*release)(FragmentRelease kind, CharacterObject* character, int32_t modelJoint,
                    const Math::Vector4& position, int32_t count) = nullptr;
    uint32_t (*countOfType)(const CharacterObject* owner, int32_t type) = nullptr;
};

void SetFragmentServices(const FragmentServices& services);

void ReleaseCharacterFragments(FragmentRelease kind, CharacterObject* character, int32_t modelJoint,
                               const Math::Vector4& position, int32_t count);
uint32_t CountCharacterFragments(const CharacterObject* owner, int32_t type);  // 0

}  // namespace Character
