// Game::Battle::SpawnFragments: the release patterns. A pattern number 0..13
// picks one of seven spawners, which place `count` fragments on a ring around
// the camera's view axis or the vertical axis, jittered per index by fixed
// tables, and hand one spawn record per fragment to the sink while fewer than
// 50 fragments are alive.
//
// Thread rules: update thread (random draws from the shared generator).
#pragma once
#include <cstdint>

#include "game/battle/fragment_spawn_desc.h"

namespace Game::Battle {

// Fragments alive at most; a spawner skips the rest of a burst.
constexpr int32_t kFragmentLiveLimit = 50;

// What the spawners need from the world.
class FragmentSpawnSink {
public:
    virtual ~FragmentSpawnSink() = default;
    virtual int32_t GetLiveFragmentCount() = 0;
    // Makes the fragment and gives it to the fragment owner.
    virtual void CreateFragment(const FragmentSpawnDesc& desc) = 0;
    // Rows 0..2 (rotation) of the inverted active view; false without an
    // active view, when the rings use the world axes.
    virtual bool GetInverseViewRotation(Math::Vector4 rows[3]) = 0;
    // A random usable joint of the character (PickRandomJoint), -1 for none.
    virtual int32_t PickRandomJoint(Character::CharacterObject* character) = 0;
    // The point (0, 3, 0, 1) of the joint relative to the character's
    // position, as the control kind keeps it.
    virtual Math::Vector4 GetJointPoint(Character::CharacterObject* character, int32_t joint, int32_t controlKind) = 0;
};

struct FragmentSpawnRequest {
    int32_t pattern = 0;
    const FragmentSpawnDesc* templateDesc = nullptr;  // the record of a fragment already out, or null
    Character::CharacterObject* character = nullptr;
    int32_t joint = 0;
    Math::Vector4 position{};
    int32_t count = 0;
    int32_t type = 0;
    float stayTime = 0.0f;
};

void SpawnFragments(const FragmentSpawnRequest& request, FragmentSpawnSink* sink);

}  // namespace Game::Battle
