// Game::SearchTargetMarker: the base of every on-screen pointer that leads
// the eye towards a search target (filaments). It follows one record of the
// search object's list by key or hint id, keeps the target's reference
// points and their screen positions, and the yaw and pitch offsets of the
// target from the view of this frame and the last.
//
// Markers have no virtual destructor: their owner destroys them as what
// they are. Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_key.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCamera;
}

namespace Game {

class SearchTarget;

class SearchTargetMarker {
public:
    // The extra word of a marker that has not copied one.
    static constexpr int32_t kDefaultExtra = 2;

    explicit SearchTargetMarker(const SearchTarget& record);

    virtual void Hook() {}
    virtual void UpdateView(const qmgl::CCamera* view) = 0;

    const Character::CharacterKey& GetKey() const { return key; }
    int32_t GetHintId() const { return hintId; }
    // Copies the record's raise-changed byte into the fresh mark, its
    // positions, distance, angle and extra.
    void Refresh(const SearchTarget& record);
    // The hook, then the view update.
    void Update(const qmgl::CCamera* view);
    // True when the marker is fresh or the yaw offset crossed the back of
    // the view (from above pi/2 to below -pi/2 or back).
    bool HasAngleWrapped() const;
    // Off: false. Behind the camera: true. Otherwise false as soon as one
    // projected reference point lies strictly inside (-x, x) by (-y, y).
    bool IsOutsideRect(float halfX, float halfY, bool check) const;

    // The names the filament code knows them by.
    bool IsShown(float boxX, float boxY, bool enabled) const { return IsOutsideRect(boxX, boxY, enabled); }
    bool HasAngleJump() const { return HasAngleWrapped(); }
    const Character::CharacterKey& GetTargetHandle() const { return GetKey(); }
    int32_t GetTargetId() const { return GetHintId(); }

    Character::CharacterKey key;
    int32_t hintId;
    Math::Vector4 points[3];
    Math::Vector4 screen[3];
    float distance;
    float viewAngle;
    uint8_t marks[2] = {1, 1};
    uint8_t behind = 0;
    Math::Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 previousOffset{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t reset = 1;
    int32_t type = kDefaultExtra;
    int32_t word = 0;

protected:
    ~SearchTargetMarker() = default;
};

}  // namespace Game
