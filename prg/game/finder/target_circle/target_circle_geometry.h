// The geometry the Finder's target circles are measured with: projection
// onto the 1920 x 1080 reference screen (y down), aim points on a
// character's joints, the view cone of a part, line of sight, the circle's
// on-screen rotation and the curves of the lock power.
//
// Every function answers false (or 0) on a missing input and writes its
// outputs only on success. A joint the character's joint map lacks is
// absent: the query fails instead of reading past the map.
//
// Update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}
namespace Game::Battle {
class TargetEntry;
}
namespace qmgl {
class CCamera;
class CCollisionWorld;
}  // namespace qmgl

namespace Game::Player {

constexpr int32_t kReferenceScreenWidth = 1920;
constexpr int32_t kReferenceScreenHeight = 1080;
constexpr int32_t kReferenceCentreX = 960;
constexpr int32_t kReferenceCentreY = 540;
// The categories the line of sight passes through: every one but bits 0, 1,
// 9 and 10. Those, and objects of no category (the stage's bodies), block
// it; characters' bodies (0x80), the player's own among them, do not, so a
// view from inside her capsule still sees out.
constexpr uint64_t kLineOfSightMask = 0xFFFFFFFFFFFFF9FCull;

// The point through the view-projection; false (x, y untouched) unless it
// lies in front of the viewer and strictly inside the screen.
bool WorldToScreen(const qmgl::CCamera* view, const Math::Vector4& point, int32_t* x, int32_t* y);
// The joint's world matrix applied to the offset (w 1).
bool GetPartWorldPoint(const Character::CharacterObject* character, int32_t joint, const Math::Vector4& offset,
                       Math::Vector4* out);
// Alive, drawn, not an enemy in hiding and not withdrawn from the Finder.
bool IsCharacterTargetable(const Character::CharacterObject* character);
// Whether the viewer lies inside the part's view cone.
bool IsFacingViewer(const qmgl::CCamera* view, const Character::CharacterObject* character,
                    const Battle::TargetEntry* entry);
// Nothing of the blocking categories between the viewer and the point.
bool HasLineOfSight(qmgl::CCollisionWorld* world, const Math::Vector4& point, const qmgl::CCamera* view);
// Line of sight and no farther from the viewer than `range`.
bool IsInSightWithin(qmgl::CCollisionWorld* world, const Math::Vector4& point, const qmgl::CCamera* view,
                     float range);
// The part's on-screen rotation in (-pi/2, pi/2] less the view's roll;
// false when the part's joint is absent.
bool ComputeScreenRotation(const qmgl::CCamera* view, const Character::CharacterObject* character,
                           const Battle::TargetEntry* entry, float* rotation);

// The distance factor: the near curve flattens at 1.0 from 500 on, the far
// one falls on to 0 at 1400.
float LockDistanceFactor(float distance, bool nearCurve);
// The screen factor at a pixel distance from the centre.
float LockScreenFactor(float pixels);

// x folded into (-pi/2, pi/2] by adding or subtracting pi.
float FoldHalfTurn(float x);

}  // namespace Game::Player
