// Game::HintSubject::HintPoint: a place or object the player can photograph
// with the Finder to learn something. The event scripts fill it in through
// the hint point manager; the Finder puts a solid circle on it (the aim
// points are its own position and up to four sub-points) and asks it
// whether a shot of it is complete.
//
// The queries that look at the world (player, zone, event area) go through
// the hint point io, so they hold without a story or a player.
//
// Update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {
class SolidTargetCircle;
}

namespace Game::HintSubject {

// A character (tag 1) or an item (tag 4) key: type, then the tag half.
struct ObjectKey {
    static constexpr int32_t kCharacterTag = 1;
    static constexpr int32_t kItemTag = 4;
    int32_t type = 0;
    int16_t tag = 0;
    uint16_t id = 0;
};

struct HintSubPoint {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Player::SolidTargetCircle* circle = nullptr;
};

// The record handed to the hint's effect (a recall mark).
struct HintEffectParams {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t effectId = 0;
    float strength = 1.0f;
    int32_t delay = 0;
    int32_t unused = 0;
};
static_assert(sizeof(HintEffectParams) == 32);

// Distance in space between two points.
float HintDistance(const Math::Vector4& a, const Math::Vector4& b);

struct HintPoint {
    // Ids from here on belong to scripted hints, which the Finder never aims at.
    static constexpr int32_t kScriptedIdBase = 0x10000000;
    static constexpr int32_t kMaxSubPoints = 4;
    static constexpr float kDefaultTolerance = 0.17453292f;

    // A shot of it counts: its circle above lock level 2 and every
    // sub-point's at 3 or more, then the area rules.
    bool IsComplete(bool lockedOn) const;
    bool IsTargetable() const;
    bool IsSearchable() const;
    // The player (when there is one) within the taking area; skipZone
    // leaves the zone test out, zoneOnly answers with the zone test alone.
    bool InRange(bool skipZone, bool zoneOnly) const;
    bool PassesZoneTest() const;
    bool IsAngleMatched() const;
    bool IsPlayerInEventArea() const;
    // The presented object shown fully, the effect stopped and forgotten.
    void OnPhotographed();

    int32_t id = 0;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    HintSubPoint subPoints[kMaxSubPoints];
    int32_t subPointCount = 0;
    float angle = 0.0f;
    float angleTolerance = kDefaultTolerance;
    ObjectKey followed;
    int32_t joint = 0;
    Math::Vector4 effectPosition{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t effectId = -1;
    int32_t effectHandle = -1;
    HintEffectParams effectParams;
    uint8_t enabled = 0;
    uint8_t searchable = 0;
    uint8_t targetable = 0;
    uint8_t needsLock6 = 0;
    uint8_t selectable = 0;
    // Its circle shows above lock level 2 only with this set.
    uint8_t visibleWhenLocked = 0;
    // A complete hit counts as a weak-point hit.
    uint8_t weakPoint = 0;
    uint8_t scriptFlag = 0;
    uint8_t anyZone = 0;
    float searchRange = 1000.0f;
    // The photo kind a shot of it gives (1..10; -1 none).
    int32_t kindValue = -1;
    Math::Vector4 areaPosition{0.0f, 0.0f, 0.0f, 0.0f};
    float areaRadius = 0.0f;
    uint8_t areaSet = 0;
    float match = 0.0f;
    float strength = 0.0f;
    int32_t eventArea = -1;
    int32_t zone = -1;
    int32_t soundId = -1;
    int32_t soundKey = 0;
    ObjectKey presented;
    Player::SolidTargetCircle* circle = nullptr;
    int32_t positionZone = -1;
};

}  // namespace Game::HintSubject
