// Ground under a point, lines of sight, and free ground points around a
// character from which a line of sight holds: what the movement roots of
// the behaviour trees place and aim characters with. A missed probe (or no
// stage collision world) answers the no-ground point {x, -10000, z, 0}.
//
// Thread rules: update thread only; each probe holds the stage collision
// world for its duration.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionWorld;
}

namespace Character {

class CharacterObject;

// {x, -10000, z, 0} of the position.
Math::Vector4 NoGroundPoint(const Math::Vector4& position);
// Straight down from 200 above the position over 2,200 units (group 1).
Math::Vector4 SampleGround(const Math::Vector4& position);
// Group 16 first: ground whose attributes carry 0x4000080 answers;
// otherwise SampleGround.
Math::Vector4 SampleGroundHeight(const Math::Vector4& position);

// Whether the segment between the points is blocked by a body whose kind
// shares no bit with the line's mask, every bit but 0, 1, 8 and 9 (for
// sight: but 0, 1, 9 and 10): the ground, walls and the bodies of those
// bits block; characters, areas and surfaces do not. A null world blocks
// nothing.
bool IsLineBlocked(const Math::Vector4& from, const Math::Vector4& to, qmgl::CCollisionWorld* world);
bool IsLineBlockedForSight(const Math::Vector4& from, const Math::Vector4& to, qmgl::CCollisionWorld* world);
using LineBlockedTest = bool (*)(const Math::Vector4& from, const Math::Vector4& to, qmgl::CCollisionWorld* world);

// A ground point in one of 7 (or, wide, 12) directions about `angle`
// (0, +30, -30, +60, ... degrees) at `distance` from the character, and
// 50 nearer each try while above 200, from which `blocked` (null: no test)
// lets `viewPoint` see it raised by `offset`. None: the route node nearest
// to the character, else its no-ground point.
Math::Vector4 FindGroundPointAround(const CharacterObject* character, float angle, float distance,
                                    LineBlockedTest blocked, const Math::Vector4& viewPoint,
                                    const Math::Vector4& offset, bool wide);
// Seen from the character's own joint 2; none: 110 behind it.
Math::Vector4 FindGroundPointInOwnSight(const CharacterObject* character, float angle, float distance);
// Seen from the player's joint 2 (without a player: untested); none and
// aroundPlayerToo: the search around the player, then 150 in front of her.
Math::Vector4 FindGroundPointInPlayerSight(const CharacterObject* character, float angle, float distance,
                                           bool aroundPlayerToo);

}  // namespace Character
