#include "game/camera/first_person/camera_first_person.h"

#include <algorithm>
#include <cmath>

#include "game/camera/camera_game_camera.h"
#include "game/camera/camera_input.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_orbit.h"
#include "game/camera/camera_tuning.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/matrix_ops.h"

namespace Game::Camera {
namespace {

constexpr float kFirstShort = 1.1920929e-05f;
// Stick components inside this are no input.
constexpr float kFirstStickCut = 0.1f;
constexpr int32_t kRollPlusAction = 56;
constexpr int32_t kRollMinusAction = 57;
constexpr float kFirstStickFast = 0.9f;
// The lock-on halves the turn inputs and the pitch step.
constexpr float kFirstLockOnInput = 0.5f;
constexpr float kFirstLockOnStep = 0.5f;
// The sensor mode doubles the first-person scale option.
constexpr float kFirstSensorScale = 2.0f;
// The body covers this share of the gap to the look yaw per frame.
constexpr float kFirstBodyFollow = 0.8f;
constexpr float kFirstSensorPitchShare = 0.5f;

// The elevation of q seen from e, negative below it.
float FirstElevation(const Math::Vector4& e, const Math::Vector4& q)
{
    const Math::Vector4 d = NormalisedUnlessShort(Math::Vector4{q.x - e.x, q.y - e.y, q.z - e.z, 0.0f});
    const Math::Vector4 h = NormalisedUnlessShort(Math::Vector4{d.x, 0.0f, d.z, 0.0f});
    const float a = std::acos(std::clamp(d.x * h.x + d.y * h.y + d.z * h.z, -1.0f, 1.0f));
    return q.y < e.y ? -a : a;
}

}  // namespace

void CameraSensorPad::Clear()
{
    for (int32_t i = 0; i < 4; ++i)
        sensorSum[i] = sensorPrevious[i] = 0.0f;
    sensorStarted = false;
    resetRequest = false;
}

void CameraSensorPad::Update(const Player::PlayerObject* object)
{
    float s[4] = {};
    if (object != nullptr)
        object->GetSensorAngles(s);
    const bool active = object != nullptr && object->IsSensorActive();
    if ((active && !sensorStarted) || resetRequest) {
        for (int32_t i = 0; i < 4; ++i)
            sensorSum[i] = sensorPrevious[i] = s[i];
        sensorStarted = true;
    }
    float delta[4];
    WrapAngleDifference(delta, s, sensorPrevious);
    const float scale = GetFirstPersonScale();
    for (int32_t i = 0; i < 4; ++i) {
        sensorSum[i] += delta[i] * scale;
        sensorPrevious[i] = s[i];
    }
}

void WrapAngleDifference(float out[4], const float a[4], const float b[4])
{
    for (int32_t i = 0; i < 4; ++i) {
        float d = a[i] - b[i];
        while (d > kCameraPi)
            d -= kCameraTwoPi;
        while (d < -kCameraPi)
            d += kCameraTwoPi;
        out[i] = d;
    }
}

float HeadingFromZ(const Math::Vector4& d)
{
    float x = d.x, z = d.z;
    const float squared = x * x + z * z;
    if (squared >= kFirstShort) {
        const float length = std::sqrt(squared);
        x /= length;
        z /= length;
    }
    const float h = std::acos(std::clamp(z, -1.0f, 1.0f));
    return x < 0.0f ? -h : h;
}

Math::Vector4 TurnAboutY(const Math::Vector4& d, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Math::Vector4 r{c * d.x + s * d.z, d.y, -s * d.x + c * d.z, d.w};
    const float squared = r.x * r.x + r.y * r.y + r.z * r.z;
    if (squared >= kFirstShort) {
        const float length = std::sqrt(squared);
        r = Math::Vector4{r.x / length, r.y / length, r.z / length, r.w};
    }
    return r;
}

Math::Matrix44 YawMatrixAt(float h, const Math::Vector4& position)
{
    Math::Matrix44 m = Math::MatrixRotationY(h);
    m.r[3] = position;
    return m;
}

Math::Matrix44 BasisAt(const Math::Vector4& d, const Math::Vector4& position)
{
    Math::Matrix44 m;
    qmx::math::MakeBasisFromDirection(&m, d);
    m.r[3] = position;
    return m;
}

float WrapToHalfTurns(float a)
{
    while (a > kCameraPi)
        a -= kCameraTwoPi;
    while (a <= -kCameraPi)
        a += kCameraTwoPi;
    return a;
}

FirstPersonPlacement PlaceFirstPerson(const Math::Matrix44& w, const Math::Vector4& j, const Math::Vector4& e,
                                      const Math::Vector4& l, float p)
{
    const Math::Vector4& X = w.r[0];
    const Math::Vector4& Y = w.r[1];
    const Math::Vector4& Z = w.r[2];
    const Math::Vector4& P = w.r[3];
    const float c = std::cos(p), s = std::sin(p);
    const Math::Vector4 q1{c * Y.x + s * Z.x, c * Y.y + s * Z.y, c * Y.z + s * Z.z, 0.0f};
    const Math::Vector4 q2{-s * Y.x + c * Z.x, -s * Y.y + c * Z.y, -s * Y.z + c * Z.z, 0.0f};
    const Math::Vector4 jp{P.x + X.x * j.x + Y.x * j.y + Z.x * j.z, P.y + X.y * j.x + Y.y * j.y + Z.y * j.z,
                           P.z + X.z * j.x + Y.z * j.y + Z.z * j.z, 0.0f};
    FirstPersonPlacement out;
    out.eye = Math::Vector4{jp.x + e.x * X.x + e.y * q1.x + e.z * q2.x, jp.y + e.x * X.y + e.y * q1.y + e.z * q2.y,
                            jp.z + e.x * X.z + e.y * q1.z + e.z * q2.z, 1.0f};
    out.target = Math::Vector4{out.eye.x + l.x * X.x + l.y * q1.x + l.z * q2.x,
                               out.eye.y + l.x * X.y + l.y * q1.y + l.z * q2.y,
                               out.eye.z + l.x * X.z + l.y * q1.z + l.z * q2.z, 1.0f};
    return out;
}

FirstPersonPlacement FirstPersonEntryView(const Math::Vector4& eyeOffset, const Math::Vector4& lookAtOffset)
{
    FirstPersonPlacement view{eyeOffset, Math::Vector4{eyeOffset.x + lookAtOffset.x, eyeOffset.y + lookAtOffset.y,
                                                       eyeOffset.z + lookAtOffset.z, 0.0f}};
    view.eye.w = 1.0f;
    view.target.w = 1.0f;
    return view;
}

FirstPersonPlacement SetFirstPersonEntryGoal(GameCamera* camera, const Math::Vector4& eyeOffset,
                                             const Math::Vector4& lookAtOffset, float fov)
{
    const FirstPersonPlacement entry = FirstPersonEntryView(eyeOffset, lookAtOffset);
    camera->goal.eye = entry.eye;
    camera->goal.target = entry.target;
    camera->goal.fov = fov;
    camera->goal.roll = 0.0f;
    camera->goal.Solve(kSolveAngles);
    return entry;
}

FirstPersonStick ReadFirstPersonStick()
{
    const System::Input::StickVector raw = GetCameraRawStick(1);
    FirstPersonStick s{raw.x, raw.y};
    if (GetFirstPersonInvertVertical())
        s.y = -s.y;
    if (GetFirstPersonInvertHorizontal())
        s.x = -s.x;
    if (s.x > -kFirstStickCut && s.x < kFirstStickCut)
        s.x = 0.0f;
    if (s.y > -kFirstStickCut && s.y < kFirstStickCut)
        s.y = 0.0f;
    return s;
}

float ReadRollInput()
{
    float s = 0.0f;
    if (IsCameraActionHeld(kRollMinusAction))
        s = -1.0f;
    if (IsCameraActionHeld(kRollPlusAction))
        s += 1.0f;
    return s;
}

Math::Vector4 NormalisedUnlessShort(const Math::Vector4& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared < kFirstShort)
        return v;
    const float length = std::sqrt(squared);
    return Math::Vector4{v.x / length, v.y / length, v.z / length, v.w};
}

float FirstPersonRate(const FirstPersonStick& stick, int32_t* counter, float rate1, float rate2, int32_t changeFrame,
                      bool fast)
{
    if (std::fabs(stick.x) <= kFirstStickFast && std::fabs(stick.y) <= kFirstStickFast) {
        *counter = 0;
        return rate1;
    }
    float rate = rate1;
    if (*counter < changeFrame)
        ++*counter;
    else
        rate = rate2;
    return fast ? rate2 : rate;
}

float FirstPersonSpeed(float degrees, float speedOption, float highSpeedRate, bool fast)
{
    float speed = degrees * kDegToRad * CameraSpeedFactor(speedOption);
    if (fast)
        speed *= highSpeedRate;
    return speed;
}

float FirstPersonSensorScale(bool sensorMode)
{
    return sensorMode ? GetFirstPersonScale() * kFirstSensorScale : 1.0f;
}

bool RampFirstPersonTurn(float input, bool lockOn, float speed, float rate, float* velocity)
{
    if (input == 0.0f) {
        *velocity = 0.0f;
        return false;
    }
    if (lockOn)
        input *= kFirstLockOnInput;
    *velocity = CameraRamp(input, speed * input, rate, *velocity);
    return true;
}

float FirstPersonBodyTurn(float gap, float limit)
{
    return std::clamp(gap * kFirstBodyFollow, -limit, limit);
}

void StepFirstPersonPitch(const FirstPersonPitchInput& in, FirstPersonPitch* s)
{
    const float k = in.sensorScale;
    s->sensorPitch += std::clamp((in.sensorTarget - s->sensorPitch) * kFirstSensorPitchShare, -in.speed * k,
                                 in.speed * k);
    s->sensorPitch = std::clamp(s->sensorPitch, -in.limit, in.limit);
    if (in.stickY != 0.0f) {
        s->pitchVelocity = CameraRamp(in.stickY, in.speed * in.stickY, in.rate, s->pitchVelocity);
        s->pitch -= in.lockOn ? s->pitchVelocity * kFirstLockOnStep : s->pitchVelocity;
    } else {
        s->pitchVelocity = 0.0f;
    }
    s->pitch = std::clamp(s->pitch, -2.0f * in.limit, 2.0f * in.limit);
    if (!in.sensorMode) {
        s->pitch = std::clamp(s->pitch, -in.limit, in.limit);
        s->pitchTotal = s->pitch;
        return;
    }
    const float t = s->pitch + s->sensorPitch;
    if (t >= in.limit)
        s->pitch -= t - in.limit;
    if (t <= -in.limit)
        s->pitch -= t + in.limit;
    s->pitchTotal = s->pitch + s->sensorPitch;
}

FirstPersonAimTurn ComputeFirstPersonAimTurn(const Math::Vector4& eye, const Math::Vector4& position,
                                             const Math::Vector4& a, const Math::Vector4& b)
{
    FirstPersonAimTurn out;
    out.pitchDelta = FirstElevation(eye, b) - FirstElevation(eye, a);
    const Math::Vector4 bh = NormalisedUnlessShort(Math::Vector4{b.x - position.x, 0.0f, b.z - position.z, 0.0f});
    const Math::Vector4 ah = NormalisedUnlessShort(Math::Vector4{a.x - position.x, 0.0f, a.z - position.z, 0.0f});
    out.turn = std::acos(std::clamp(bh.x * ah.x + bh.z * ah.z, -1.0f, 1.0f));
    if (ah.z * bh.x - ah.x * bh.z < 0.0f)
        out.turn = -out.turn;
    return out;
}

void ShowFirstPersonGoal(GameCamera* camera, Player::PlayerObject* o, float roll, float fov)
{
    if (o != nullptr) {
        o->SetFinderRoll(roll);
        o->SetFinderRollOffset(0.0f);
    }
    camera->goal.fov = fov;
    camera->goal.roll = 0.0f;
    camera->goal.Solve(kSolveAngles);
    camera->snapToGoal = true;
    camera->Follow(true);
    camera->ApplyView();
    camera->CommitView();
}

bool TakeFirstPersonAimTurn(GameCamera* camera, Player::PlayerObject* o, const Math::Vector4& position,
                            bool sensorMode, FirstPersonPitch* pitch, float* turn)
{
    Math::Vector4 a, b;
    if (o == nullptr || !o->ComputeAimCorrection(&a, &b, &camera->view, &camera->view))
        return false;
    const FirstPersonAimTurn aim = ComputeFirstPersonAimTurn(camera->goal.eye, position, a, b);
    pitch->pitch -= aim.pitchDelta;
    pitch->pitchTotal = sensorMode ? pitch->pitch + pitch->sensorPitch : pitch->pitch;
    o->AddLookYaw(aim.turn);
    *turn = aim.turn;
    return true;
}

float StepFirstPersonFov(float fov, bool lockOn, float speed, float lockon, float normal)
{
    if (lockOn)
        return std::max(fov - speed, lockon);
    return std::min(fov + speed, normal);
}

}  // namespace Game::Camera
