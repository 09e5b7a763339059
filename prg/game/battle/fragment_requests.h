// Game::Battle::FragmentManager: the spirit fragments a character releases
// and the count of those it owns. Until the fragment items exist this is a
// stand-in that logs every spawn and answers counts that tests set; its
// names and arguments are the fragment manager's.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Game::Battle {

struct FragmentSpawn {
    int32_t spawner = 0;  // 0, 1 or 2: which of the three spawners
    const Character::CharacterObject* character = nullptr;
    int32_t modelJoint = -1;
    Math::Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t amount = 0;
};

// A spirit fragment as the effects read it: its id and where it is.
struct SpiritFragment {
    int32_t id = -1;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
};

class FragmentManager {
public:
    // Whether a fragment with the id is alive (in the first fragment list).
    static bool HasFragment(int32_t id);
    // The stand-in's side: marks an id alive or gone.
    static void SetFragmentPresent(int32_t id, bool present);
    // The three spawners: fragments at a model joint of the character.
    static void SpawnKind0(const Character::CharacterObject* character, int32_t modelJoint,
                           const Math::Vector4& offset, int32_t amount);
    static void SpawnKind1(const Character::CharacterObject* character, int32_t modelJoint,
                           const Math::Vector4& offset, int32_t amount);
    static void SpawnKind2(const Character::CharacterObject* character, int32_t modelJoint,
                           const Math::Vector4& offset, int32_t amount);
    // The number of fragment items of `kind` the character owns.
    static int32_t CountFragmentsOf(const Character::CharacterObject* character, int32_t kind);

    // The stand-in's side: the spawns since the last take, and the count
    // CountFragmentsOf answers (for any character and kind; 0 at start).
    static std::vector<FragmentSpawn> TakeSpawnLog();
    static void SetFragmentCount(int32_t count);
};

}  // namespace Game::Battle
