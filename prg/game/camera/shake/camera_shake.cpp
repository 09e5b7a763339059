#include "game/camera/shake/camera_shake.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/camera/camera_manager.h"
#include "character/camera/camera_orbit.h"
#include "qmgl/model/camera.h"

namespace Game::Camera {
namespace {

// Distances from the eye at which StartAt fades a preset: full below the
// near value, nothing from the far value on.
constexpr float kShakeFadeNear = 9.0f;
constexpr float kShakeFadeNearRoll = 4.0f;
constexpr float kShakeFadeFar = 50.0f;
// A caller-made preset re-targets at most every half frame, the shortest
// interval of the table.
constexpr float kShakeShortestInterval = 0.5f;

CameraShakeSlot g_shakeSlots[kShakeSlotCount];

struct ShakeBasis3 {
    float m[3][3];
};

ShakeBasis3 ShakeMultiply(const ShakeBasis3& a, const ShakeBasis3& b)
{
    ShakeBasis3 out{};
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return out;
}

ShakeBasis3 ShakeRotY(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return ShakeBasis3{{{c, 0.0f, -s}, {0.0f, 1.0f, 0.0f}, {s, 0.0f, c}}};
}

ShakeBasis3 ShakeRotX(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return ShakeBasis3{{{1.0f, 0.0f, 0.0f}, {0.0f, c, s}, {0.0f, -s, c}}};
}

ShakeBasis3 ShakeRotZ(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    return ShakeBasis3{{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

bool ShakeStartInFreeSlot(const CameraShakePreset& preset, int32_t duration)
{
    for (CameraShakeSlot& slot : g_shakeSlots) {
        if (slot.IsFree())
            return slot.Start(preset, duration);
    }
    return false;
}

float ShakeFade(float d, float nearDistance)
{
    if (d >= kShakeFadeFar)
        return 0.0f;
    return 1.0f - std::clamp((d - nearDistance) / (kShakeFadeFar - nearDistance), 0.0f, 1.0f);
}

}  // namespace

bool CameraShake::Start(int32_t preset, int32_t duration)
{
    const CameraShakePreset* row = GetShakePreset(preset);
    return row != nullptr && ShakeStartInFreeSlot(*row, duration);
}

bool CameraShake::StartAt(int32_t preset, int32_t duration, const Math::Vector4& position)
{
    const CameraShakePreset* row = GetShakePreset(preset);
    if (row == nullptr)
        return false;
    CameraShakePreset p = *row;
    if (const qmgl::CCamera* view = CameraManager::GetActiveView()) {
        const float dx = position.x - view->eye.x;
        const float dy = position.y - view->eye.y;
        const float dz = position.z - view->eye.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d >= kShakeFadeNear) {
            const float k = ShakeFade(d, kShakeFadeNear);
            p.offsetAmplitudeX *= k;
            p.offsetAmplitudeY *= k;
            p.offsetLowX *= k;
            p.offsetLowY *= k;
            p.pitchAmplitude *= k;
            p.pitchLow *= k;
            p.yawAmplitude *= k;
            p.yawLow *= k;
            p.fovAmplitude *= k;
            p.fovLow *= k;
        }
        if (d >= kShakeFadeNearRoll) {
            const float k2 = ShakeFade(d, kShakeFadeNearRoll);
            p.rollAmplitude *= k2;
            p.rollLow *= k2;
        }
    }
    return ShakeStartInFreeSlot(p, duration);
}

bool CameraShake::StartWith(const CameraShakePreset& preset, int32_t duration)
{
    CameraShakePreset p = preset;
    // A tiny positive interval would re-target almost without end in one
    // update; it is raised to the table's shortest instead.
    for (float* interval : {&p.offsetInterval, &p.angleInterval, &p.fovInterval, &p.rollInterval}) {
        if (*interval > 0.0f && *interval < kShakeShortestInterval)
            *interval = kShakeShortestInterval;
    }
    return ShakeStartInFreeSlot(p, duration);
}

bool CameraShake::IsAnyActive()
{
    return std::any_of(std::begin(g_shakeSlots), std::end(g_shakeSlots),
                       [](const CameraShakeSlot& s) { return !s.IsFree(); });
}

void CameraShake::StopAll()
{
    for (CameraShakeSlot& slot : g_shakeSlots)
        slot.Clear();
}

void CameraShake::Update(float frames)
{
    for (CameraShakeSlot& slot : g_shakeSlots)
        slot.Update(frames);
}

const CameraShakeSlot& CameraShake::GetSlot(int32_t index)
{
    return g_shakeSlots[index <= 0 ? 0 : 1];
}

void CameraShake::ApplyIfActive(CameraOrbit* orbit)
{
    if (IsAnyActive())
        Apply(orbit);
}

void CameraShake::Apply(CameraOrbit* orbit)
{
    Math::Vector4 p;
    float ap = 0.0f, ay = 0.0f, af = 0.0f, ar = 0.0f;
    bool any = false;
    for (const CameraShakeSlot& slot : g_shakeSlots) {
        if (slot.IsFree())
            continue;
        any = true;
        p.x += slot.offsetChannel.offset.x;
        p.y += slot.offsetChannel.offset.y;
        p.z += slot.offsetChannel.offset.z;
        ap += slot.pitchChannel.value;
        ay += slot.yawChannel.value;
        af += slot.fovChannel.value;
        ar += slot.rollChannel.value;
    }
    if (!any)
        return;
    orbit->Solve(kSolveAngles);
    const ShakeBasis3 b = ShakeMultiply(ShakeMultiply(ShakeRotZ(orbit->roll), ShakeRotX(orbit->pitch)), ShakeRotY(orbit->yaw));
    const ShakeBasis3 s = ShakeMultiply(ShakeMultiply(ShakeRotX(ap), ShakeRotY(ay)), b);
    const Math::Vector4 eye = orbit->eye;
    const float d = orbit->distance;
    orbit->target = Math::Vector4{eye.x - d * s.m[2][0], eye.y - d * s.m[2][1], eye.z - d * s.m[2][2], orbit->target.w};
    orbit->eye = Math::Vector4{eye.x + p.x * b.m[0][0] + p.y * b.m[1][0] + p.z * b.m[2][0],
                               eye.y + p.x * b.m[0][1] + p.y * b.m[1][1] + p.z * b.m[2][1],
                               eye.z + p.x * b.m[0][2] + p.y * b.m[1][2] + p.z * b.m[2][2], eye.w};
    orbit->Solve(kSolveAngles);
    orbit->fov += af;
    orbit->roll += ar;
}

}  // namespace Game::Camera
