// What the first-person Finder cameras (Fps, GraspFps, DownFps) share: the
// motion-sensor integrator, the heading measured from +Z, the view
// placement from a world matrix, the stick and button inputs and the
// lock-on field-of-view rule.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {
class PlayerObject;
}

namespace Game::Camera {

class GameCamera;

// Integrates the player's motion-sensor angles; re-bases at the first live
// reading and at every update while `resetRequest` is set.
class CameraSensorPad {
public:
    void Clear();
    void Update(const Player::PlayerObject* object);

    float sensorSum[4] = {};
    float sensorPrevious[4] = {};
    bool sensorStarted = false;
    bool resetRequest = false;
};

// Each component of a - b brought into [-pi, pi] by whole turns.
void WrapAngleDifference(float out[4], const float a[4], const float b[4]);

// The heading of a direction from +Z (y ignored), negative toward -X.
float HeadingFromZ(const Math::Vector4& d);
// d turned about y by `angle` and normalised.
Math::Vector4 TurnAboutY(const Math::Vector4& d, float angle);
// The rotation about y by h placed at `position`.
Math::Matrix44 YawMatrixAt(float h, const Math::Vector4& position);
// The basis of direction d placed at `position`.
Math::Matrix44 BasisAt(const Math::Vector4& d, const Math::Vector4& position);
// Wraps into (-pi, pi] by whole turns.
float WrapToHalfTurns(float a);

// The eye and target of a first-person view: the joint point J = P +
// rows x jointOffset, the rows pitched by p about X, the eye J + Q eyeOffset
// (w 1) and the target eye + Q lookAtOffset.
struct FirstPersonPlacement {
    Math::Vector4 eye;
    Math::Vector4 target;
};
FirstPersonPlacement PlaceFirstPerson(const Math::Matrix44& w, const Math::Vector4& jointOffset,
                                      const Math::Vector4& eyeOffset, const Math::Vector4& lookAtOffset, float p);
// The view a first-person camera enters with: the eye at `eyeOffset`, the
// target `lookAtOffset` beyond it, both points (w 1); up is +Y.
FirstPersonPlacement FirstPersonEntryView(const Math::Vector4& eyeOffset, const Math::Vector4& lookAtOffset);
// That view as `camera`'s goal, with `fov` and no roll, solved; answers
// the view.
FirstPersonPlacement SetFirstPersonEntryGoal(GameCamera* camera, const Math::Vector4& eyeOffset,
                                             const Math::Vector4& lookAtOffset, float fov);
constexpr Math::Vector4 kFirstPersonUp{0.0f, 1.0f, 0.0f, 0.0f};

// Pad 0's raw right stick with the first-person inverts and the 0.1 cut.
struct FirstPersonStick {
    float x;
    float y;
};
FirstPersonStick ReadFirstPersonStick();
// -1 while action 57 is held, +1 while 56 is; both: 0.
float ReadRollInput();
// Actions of the first-person views.
constexpr int32_t kFirstPersonHighSpeedAction = 23;

// The ramp rate of this frame: the first rate, the second once the stick
// has stayed beyond 0.9 for `changeFrame` frames or at once with the high
// speed; `counter` counts those frames and drops to 0 below 0.9.
float FirstPersonRate(const FirstPersonStick& stick, int32_t* counter, float rate1, float rate2, int32_t changeFrame,
                      bool fast);

// The turn speed of one frame in radians: `degrees` by the camera speed
// factor of `speedOption` and, while `fast`, by `highSpeedRate`.
float FirstPersonSpeed(float degrees, float speedOption, float highSpeedRate, bool fast);
// The sensor's share of the body turn and the pitch: the first-person scale
// option doubled in sensor mode, else 1.
float FirstPersonSensorScale(bool sensorMode);
// One frame of a ramped turn input (the stick's x, the roll buttons):
// halved while `lockOn`, it ramps `*velocity` toward speed x input at
// `rate`; without input the velocity drops to 0 at once. True when there
// was input.
bool RampFirstPersonTurn(float input, bool lockOn, float speed, float rate, float* velocity);
// The body's share of the gap to the look yaw this frame, within
// +-`limit`.
float FirstPersonBodyTurn(float gap, float limit);

// The pitch of one frame: the sensor part eases toward the sensor's pitch,
// the stick part ramps (its step halved by the lock-on), both within
// `limit`; in sensor mode the stick part gives way so the sum stays inside.
struct FirstPersonPitch {
    float pitchTotal = 0.0f;  // positive looks down
    float sensorPitch = 0.0f;
    float pitch = 0.0f;
    float pitchVelocity = 0.0f;
};
// The turn state of the views the stick turns and tilts (Fps, DownFps).
struct FirstPersonTurnState : FirstPersonPitch {
    float rollSum = 0.0f;
    float roll = 0.0f;
    float fov = 0.0f;
    int32_t accelCounter = 0;  // FirstPersonRate's
    float yawVelocity = 0.0f;
    float rollVelocity = 0.0f;
};
struct FirstPersonPitchInput {
    float stickY, rate, speed, limit, sensorScale, sensorTarget;
    bool sensorMode, lockOn;
};
void StepFirstPersonPitch(const FirstPersonPitchInput& in, FirstPersonPitch* state);

// The Finder's aim assist seen from `eye` (A where it aims, B where it
// should): the pitch change and the turn about y at `position`.
struct FirstPersonAimTurn {
    float pitchDelta;
    float turn;
};
FirstPersonAimTurn ComputeFirstPersonAimTurn(const Math::Vector4& eye, const Math::Vector4& position,
                                             const Math::Vector4& a, const Math::Vector4& b);
// The end of a first-person frame before the aim assist: the roll goes to
// the Finder frame (the view itself never rolls), the goal takes the fov
// and is shown at once, so that the aim test sees this frame's view.
void ShowFirstPersonGoal(GameCamera* camera, Player::PlayerObject* object, float roll, float fov);
// The aim assist after ShowFirstPersonGoal, for a view on the character at
// `position`: where the Finder asks for a correction, the stick part of the
// pitch takes the pitch change (the sum follows, with the sensor part in
// sensor mode), the player's look yaw the turn, and `*turn` answers the
// turn about y for the view's own frame. False without a correction.
bool TakeFirstPersonAimTurn(GameCamera* camera, Player::PlayerObject* object, const Math::Vector4& position,
                            bool sensorMode, FirstPersonPitch* pitch, float* turn);

// x, y, z normalised unless the vector is very short.
Math::Vector4 NormalisedUnlessShort(const Math::Vector4& v);

// The fov narrows by `speed` toward `lockon` while the lock-on is engaged
// and widens back toward `normal` otherwise (radians).
float StepFirstPersonFov(float fov, bool lockOn, float speed, float lockon, float normal);

}  // namespace Game::Camera
