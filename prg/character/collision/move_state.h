// Character::MoveState: the movement record every character embeds.
// Behaviour trees and event code pick a movement mode and fill in the
// direction, target point, face-target character and speed limits; once a
// step the character's update runs Update, which probes the ground around
// the character, then turns and moves it by the mode, applies gravity and
// writes its world matrix. Most walking displacement is the animation's
// root motion; the move state turns the character, keeps it on the ground
// and, in the chase modes (13 to 15), moves it itself.
//
// Movement modes (Update):
//   0      nothing: the world matrix is not written, no gravity
//   1      turn toward the active camera's horizontal view direction
//   2 - 5  turn toward the direction turned by 0, -90, +90, 180 degrees
//   6      turn toward the direction; move by the root displacement's
//          length times the target point (taken as a vector)
//   7      turn toward the direction slowly (faster while sped up)
//   8      face the direction; move onto the line through the target point
//          along the direction
//   9      gravity only
//   10     turn toward the direction quickly
//   11     move by the target point (a vector) times 1.25 (0.375 while wet)
//   12     gravity only, the rotation kept exactly; nothing without ground
//   13     chase: turn toward the facing rule's aim, move toward the target
//          point at the current speed
//   14     as 13 without gravity
//   15     face away from the target point while moving toward it, at most
//          500 units per second, no gravity
//   > 15   re-orthonormalise the world matrix, keep the position
// A posed character (photo mode's figures) behaves as mode 0. Modes 1 to
// 11 and 13 fall under gravity when there is ground below.
//
// Behaviour trees write facingRule and the four speed fields directly; the
// mode, direction, target point and face-target go through the setters.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCollisionObject;
}

namespace Character {

class CharacterObject;
struct CharacterUpdateContext;

// One probe result. The flag's meaning is the record's: landed for the
// ground below, valid for the surface records, unused otherwise.
struct GroundProbe {
    static constexpr float kNoHit = -10000.0f;

    Math::Vector4 point{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
    uint64_t attribute = 0;  // collision attribute bits of the hit
    // Probe origin height minus hit height; kNoHit when nothing was hit.
    float height = kNoHit;
    uint8_t flag = 0;
};
static_assert(sizeof(GroundProbe) == 48, "a probe record is 48 bytes");

// What the move state reads of the player object. The player object
// installs its own record (SetPlayerMoveFlags); without one the player is
// neither wet nor sped up.
struct PlayerMoveFlags {
    uint8_t wetLevel = 0;    // non-zero: wet
    float wetness = 0.0f;    // above 0.1: wet too
    uint8_t speedUp = 0;     // the speed-up flag
};
// Whether the moves take the player for wet (her wet level, or wetness
// above 0.1): the wet turns and steps.
bool MovesWet(const PlayerMoveFlags& flags);
// Null removes it. The record must outlive its installation.
void SetPlayerMoveFlags(const PlayerMoveFlags* flags);
const PlayerMoveFlags* GetPlayerMoveFlags();

struct MoveState {
    // Facing rules of modes 13 and 14.
    enum FacingRule : int32_t {
        kFaceNothing = 0,
        kFaceTargetPoint = 1,
        kFaceAwayFromTargetPoint = 2,
        kFacePlayer = 3,
        kFaceTargetCharacter = 4,
    };

    // Gravity: a fall speed in units per second, not an acceleration.
    static constexpr float kFallSpeed = 720.0f;
    // Probes start this far above the probed point and reach this far down.
    static constexpr float kProbeRise = 200.0f;
    static constexpr float kProbeLength = 2200.0f;
    // Ahead probes lie this far along the root joint's forward axis.
    static constexpr float kAheadStep = 30.0f;
    // An obstacle before an ahead point pulls the point back to this
    // fraction of the way to the obstacle.
    static constexpr float kObstaclePullBack = 0.95f;
    // Collision kinds of the probes: ground and marked surfaces (water and
    // the like).
    static constexpr uint64_t kGroundMask = 0x1;
    static constexpr uint64_t kSurfaceMask = 0x10;
    // Obstacles before the ahead points: every kind but the ground (0x1),
    // the characters (0x80, the character's own body among them) and 0x100.
    // The ray runs along the feet, so ground must not stop it.
    static constexpr uint64_t kObstacleMask = ~uint64_t{0x181};
    // Depth in a marked surface runs from 0 to 1 over this band of units.
    static constexpr float kDepthBandLow = 30.0f;
    static constexpr float kDepthBandHigh = 50.0f;
    // IsSlopeDownAhead / IsSlopeUpAhead thresholds.
    static constexpr float kSlopeDown = -3.0f;
    static constexpr float kSlopeUp = 3.0f;
    // The mode that chases the target point with no ground contact.
    static constexpr int32_t kFreeMoveMode = 14;
    // The highest mode with a behaviour of its own.
    static constexpr int32_t kLastMode = 15;

    void Init();
    void SetMode(int32_t value) { mode = value; }
    // direction := (v.x, 0, v.z, v.w) with x and z divided by their
    // horizontal length; stored undivided when that is nearly 0.
    void SetDirection(const Math::Vector4& v);
    // All four components.
    void SetTargetPoint(const Math::Vector4& p) { targetPoint = p; }
    // Not owned; the caller clears it before the character goes.
    void SetFaceTarget(CharacterObject* character) { faceTarget = character; }
    // Ends a walk the route code asked for: mode 0 and the request
    // distance back to its rest value.
    void ClearMoveRequest()
    {
        mode = 0;
        requestDistance = kRestRequestDistance;
    }

    // One step: t is the character's scaled step (0 while frozen; negative
    // does nothing), `step` carries the collision world the probes query
    // (none: the ground below reads as nothing, no gravity, and the ahead
    // and surface records keep their values).
    void Update(float t, CharacterObject* character, const CharacterUpdateContext& step);
    // The probe pass alone. `outGround` (optional) receives the object hit
    // below, or null: a pointer only, valid while the world holds it.
    void UpdateProbes(CharacterObject* character, const CharacterUpdateContext& step,
                      qmgl::CCollisionObject** outGround);

    // Queries on the probe records.
    bool HasGroundFlag80() const;
    bool HasGroundFlag4000000() const;
    bool HasGroundFlags() const;
    bool HasGroundFlag80Ahead() const;
    // slope = ((y60 - y0) x 0.5 + (y30 - y0)) x 0.5 from the hit heights of
    // the ground below and ahead; written to `slope` when given.
    bool IsSlopeDownAhead(float* slope) const;
    bool IsSlopeUpAhead(float* slope) const;
    // In zone 1, 2 or 25, landed, on ground with attribute 0x400,
    // 0x80000000 or 0x80000. Creates the zone manager when absent.
    bool QueryZone() const;

    GroundProbe groundBelow;     // flag: landed (only Init clears it)
    GroundProbe surfaceBelow;    // flag: valid (above the ground, or no ground)
    GroundProbe groundAhead30;
    GroundProbe groundAhead60;
    GroundProbe surfaceAhead30;  // flag: valid
    GroundProbe surfaceAhead60;  // flag: valid
    // How deep the character stands in a marked surface, 0 to 1.
    float depth = 0.0f;
    CharacterObject* faceTarget = nullptr;
    // A point (modes 8, 13, 14, 15) or a vector (modes 6, 11).
    Math::Vector4 targetPoint{0.0f, 0.0f, 0.0f, 1.0f};
    // The last position change of modes 13 to 15.
    Math::Vector4 stepVector{0.0f, 0.0f, 0.0f, 0.0f};
    // Horizontal move direction (modes 1 to 8, 10).
    Math::Vector4 direction{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t mode = 0;
    int32_t facingRule = kFaceNothing;
    float speed = 0.0f;          // units per second (modes 13, 14)
    float minimumSpeed = 0.0f;
    float maximumSpeed = 50.0f;
    float acceleration = 100.0f;  // units per second squared
    // How far the walk blends towards its slow variant, 0 to 1; the sense
    // action slows the player by half of it.
    float blendValue = 0.0f;
    // How near a requested walk comes to its target point.
    static constexpr float kRestRequestDistance = 500.0f;
    float requestDistance = kRestRequestDistance;
};

}  // namespace Character
