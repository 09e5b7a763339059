#include "game/filament.h"

#include <algorithm>
#include <cmath>

#include "game/player/player_object.h"
#include "layout/layout_manager.h"
#include "character/option/option_manager.h"
#include "qmgl/model/camera.h"
#include "qmgl/core/math/trig.h"

namespace Game {
namespace {

constexpr float kMinLengthSquared = 1.1920929e-5f;
constexpr float kWideAspectHalf = 1.7777778f * 0.5f;
constexpr float kFoldMargin = 1.4835298f;
constexpr int32_t kMissionWithoutSmallRim = 3;

struct V3 {
    float x, y, z;
};

float Dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V3 Normalise(const V3& v)
{
    const float l2 = Dot(v, v);
    if (l2 < kMinLengthSquared)
        return v;
    const float l = std::sqrt(l2);
    return V3{v.x / l, v.y / l, v.z / l};
}

float SafeAcos(float c)
{
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

float Wrap(float a)
{
    if (a > Math::kPi)
        a -= Math::kTwoPi;
    else if (a < -Math::kPi)
        a += Math::kTwoPi;
    return a;
}

constexpr FilamentTuning kFamilyTuning{922.5f, 480.0f, 0.6666667f, 0.8333333f, 0.75f, 0.75f, 0.75f, 0.75f,
                                       -0.25f, 0.25f,  200,        350,        0.01f, 10.0f, 0.6f,  0.6f};

}  // namespace

const FilamentTuning FinderFilament::kTuning = kFamilyTuning;
const FilamentTuning NavigateFilament::kTuning = kFamilyTuning;

void FilamentBase::UpdateView(const qmgl::CCamera* view)
{
    const qmgl::S_CAMERA& camera = view->Parameters();
    for (int32_t i = 0; i < 3; ++i) {
        const Math::Vector4& p = points[i];
        const Math::Matrix44& m = camera.viewProjection;
        const float x = p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x;
        const float y = p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y;
        const float z = p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z;
        const float w = p.x * m.r[0].w + p.y * m.r[1].w + p.z * m.r[2].w + m.r[3].w;
        screen[i] = Math::Vector4{x / w, y / w, z / w, 1.0f};
        if (i == 0)
            behind = w <= 0.0f ? 1 : 0;
    }
    const V3 f = Normalise(V3{camera.target.x - camera.eye.x, camera.target.y - camera.eye.y,
                              camera.target.z - camera.eye.z});
    const V3 h = Normalise(V3{f.x, 0.0f, f.z});
    float pc = SafeAcos(Dot(f, h));
    if (f.y < 0.0f)
        pc = -pc;
    const V3 t = Normalise(V3{points[0].x - camera.eye.x, points[0].y - camera.eye.y, points[0].z - camera.eye.z});
    const V3 ht = Normalise(V3{t.x, 0.0f, t.z});
    float pt = SafeAcos(Dot(t, ht));
    if (t.y < 0.0f)
        pt = -pt;
    float y = SafeAcos(Dot(ht, h));
    if (ht.x * h.z - ht.z * h.x > 0.0f)
        y = -y;

    // A target behind and steep: fold the offsets over the top.
    const Math::Matrix44& v = camera.view;
    const Math::Vector4& p = points[0];
    const V3 inView = Normalise(V3{p.x * v.r[0].x + p.y * v.r[1].x + p.z * v.r[2].x + v.r[3].x,
                                   p.x * v.r[0].y + p.y * v.r[1].y + p.z * v.r[2].y + v.r[3].y,
                                   p.x * v.r[0].z + p.y * v.r[1].z + p.z * v.r[2].z + v.r[3].z});
    const float a = camera.fieldOfView * 0.5f;
    const float b = a * kWideAspectHalf;
    const float e = SafeAcos(inView.x);
    if (b > std::fabs(e - Math::kHalfPi) && std::fabs(y) > Math::kHalfPi && std::fabs(pt) > Math::kPi - (a + kFoldMargin)) {
        pt = pt >= 0.0f ? Math::kPi : -Math::kPi;
        y = y >= 0.0f ? Math::kPi - y : -Math::kPi - y;
    }
    previousOffset = offset;
    offset = Math::Vector4{y, pt - pc, 0.0f, 0.0f};
}

float FilamentBase::SmoothPointerAngle(const SearchTargetMarker& marker, float previous, float roll)
{
    const float s = std::sin(roll);
    const float c = std::cos(roll);
    const float yaw = marker.offset.x;
    const float pitch = marker.offset.y;
    const V3 u = Normalise(V3{yaw * c - pitch * s, yaw * s + pitch * c, 0.0f});
    const float a = SafeAcos(u.y);
    const float target = u.x < 0.0f ? a : -a;
    if (marker.HasAngleJump())
        return target;
    return Wrap(previous + 0.25f * Wrap(target - previous));
}

EdgePosition FilamentBase::ComputeEdgePosition(float angle, float rx, float ry)
{
    const float c = std::sqrt(rx * rx + ry * ry);
    const float x = std::clamp(-std::sin(angle) * c, -rx, rx);
    const float y = std::clamp(std::cos(angle) * c, -ry, ry);
    return EdgePosition{std::trunc(x), std::trunc(y)};
}

float FilamentBase::DistanceRamp(const FilamentTuning& tuning, float distance)
{
    const float span = static_cast<float>(tuning.rampEnd - tuning.rampStart);
    const float d = std::trunc(distance) - static_cast<float>(tuning.rampStart);
    return std::clamp(d, 0.0f, span) / span;
}

void FilamentBase::ComputeScale(const FilamentTuning& tuning, float angle, float ramp, float* sx, float* sy)
{
    const float x = tuning.scaleX90 + std::fabs(std::cos(angle)) * (tuning.scaleX0 - tuning.scaleX90) +
                    tuning.distanceTermX * ramp;
    const float y = tuning.scaleY0 + std::fabs(std::sin(angle)) * (tuning.scaleY90 - tuning.scaleY0) -
                    tuning.distanceTermY * ramp;
    *sx = std::clamp(x, tuning.scaleMin, tuning.scaleMax);
    *sy = std::clamp(y, tuning.scaleMin, tuning.scaleMax);
}

void GetRimExtents(const FilamentTuning& tuning, float* rx, float* ry)
{
    *rx = tuning.rimX;
    *ry = tuning.rimY;
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance();
    if (player != nullptr && player->IsFinderRaised() &&
        Menu::OptionManager::GetInstance()->GetReticleSizeOption() == 1 &&
        (manager == nullptr || manager->GetMissionKind() != kMissionWithoutSmallRim)) {
        *rx = tuning.rimX * tuning.smallRimFactorX;
        *ry = tuning.rimY * tuning.smallRimFactorY;
    }
}

EdgePosition FilamentBase::PositionOnRim(const FilamentTuning& tuning) const
{
    float rx = 0.0f;
    float ry = 0.0f;
    GetRimExtents(tuning, &rx, &ry);
    return ComputeEdgePosition(pointerAngle, rx, ry);
}

EdgePosition FinderFilament::UpdatePosition() const
{
    return PositionOnRim(kTuning);
}

void FinderFilament::UpdateScale(float* sx, float* sy) const
{
    ComputeScale(kTuning, pointerAngle, DistanceRamp(kTuning, distance), sx, sy);
}

EdgePosition NavigateFilament::UpdatePosition() const
{
    return PositionOnRim(kTuning);
}

void NavigateFilament::UpdateScale(float* sx, float* sy) const
{
    const float ramp = searchLevel == 0 || searchLevel == 1 ? DistanceRamp(kTuning, distance) : 0.0f;
    ComputeScale(kTuning, pointerAngle, ramp, sx, sy);
}

}  // namespace Game
