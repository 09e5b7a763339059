#include "qmsl/engine/positioner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/math/trig.h"

namespace qmsl {
namespace {

using Math::Vector4;

constexpr float kHalfPi = 1.57079633f;
// Default sector boundaries: 30 and 120 degrees either side.
constexpr float kDefaultFrontAngle = 0.5235988f;
constexpr float kDefaultRearAngle = 2.0943952f;
constexpr float kDefaultSpeakerCoefficient = 0.26794913f;
constexpr float kNoMaximum = 1e9f;
// Distance low-pass: flat up to this scaled distance, then falling.
constexpr float kLowPassNear = 2.0f;
constexpr uint32_t kLowPassNearCutoff = 8000;
constexpr float kLowPassScale = 16000.0f;
constexpr uint32_t kLowPassMinimum = 10;

float Length3(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The pan position for angle t (0 ahead, pi/2 right, -pi/2 left) on the
// sector map of the listener's four boundaries.
void SectorMap(const ListenerRecord& l, float t, float* x, float* y)
{
    const float fl = l.frontLeft, fr = l.frontRight, rl = l.rearLeft, rr = l.rearRight;
    if (t < rl) {
        *x = rl == -Math::kPi ? -0.5f : (-Math::kPi - t) / (rl + Math::kPi);
        *y = 1.0f;
    } else if (t < -kHalfPi) {
        *x = -1.0f;
        *y = rl == -kHalfPi ? 0.5f : 1.0f - (t - rl) / (-kHalfPi - rl);
    } else if (t < fl) {
        *x = -1.0f;
        *y = fl == -kHalfPi ? -0.5f : (-kHalfPi - t) / (fl + kHalfPi);
    } else if (t < fr) {
        *y = -1.0f;
        *x = fr == fl ? 0.0f : 2.0f * (t - fl) / (fr - fl) - 1.0f;
    } else if (t < kHalfPi) {
        *x = 1.0f;
        *y = fr == kHalfPi ? -0.5f : (t - fr) / (kHalfPi - fr) - 1.0f;
    } else if (t < rr) {
        *x = 1.0f;
        *y = rr == kHalfPi ? 0.5f : (t - kHalfPi) / (rr - kHalfPi);
    } else {
        *y = 1.0f;
        *x = rr == Math::kPi ? 0.5f : 1.0f - (t - rr) / (Math::kPi - rr);
    }
}

}  // namespace

void InitListenerRecord(ListenerRecord* l)
{
    *l = ListenerRecord{};
    l->position = Vector4{0, 0, 0, 1};
    l->front = Vector4{0, 0, 1, 0};
    l->top = Vector4{0, -1, 0, 0};
    l->distanceScale = 1.0f;
    l->rolloffFactor = 1.0f;
    l->dopplerFactor = 1.0f;
    l->spreadOverride = -1.0f;
    l->speedOfSound = kSpeedOfSound;
    l->frontLeft = -kDefaultFrontAngle;
    l->frontRight = kDefaultFrontAngle;
    l->rearLeft = -kDefaultRearAngle;
    l->rearRight = kDefaultRearAngle;
    l->speakerCoefficient = kDefaultSpeakerCoefficient;
    UpdateListener(l);
}

void InitEmitterRecord(EmitterRecord* e)
{
    *e = EmitterRecord{};
    e->position = Vector4{0, 0, 0, 1};
    e->minDistance = 1.0f;
    e->maxDistance = kNoMaximum;
    e->volume = 1.0f;
    e->gain = 1.0f;
    e->doppler = 1.0f;
    e->panEnabled = true;
}

void UpdateListener(ListenerRecord* l)
{
    l->position.w = 1.0f;
    l->front.w = 0.0f;
    l->top.w = 0.0f;
    l->velocity.w = 0.0f;
    const Vector4 direction{-l->front.x, -l->front.y, -l->front.z, 0.0f};
    qmx::math::MakeLookToMatrixLH(&l->view, l->position, direction, l->top);
    const Vector4 offset{l->earOffset.x, l->earOffset.y, l->earOffset.z, 0.0f};
    l->earOffsetLocal = Math::Vector4Transform(offset, l->view);
    l->earOffsetLocal.w = 0.0f;
}

void Compute3D(EmitterRecord* e, const ListenerRecord& l)
{
    e->position.w = 1.0f;
    e->velocity.w = 0.0f;
    const Vector4 p = Math::Vector4Transform(e->position, l.view);
    e->distance = Length3(p);
    if (!std::isfinite(e->distance)) {
        e->distance = std::numeric_limits<float>::max();
        e->gain = 0.0f;
        e->doppler = 1.0f;
        if (e->panEnabled)
            e->panX = e->panY = 0.0f;
        e->lowPassCutoff = 0;
        return;
    }

    float spread = l.spreadOverride;
    if (!(spread > 0.0f)) {
        spread = e->minDistance;
        if (e->listenerUnits)
            spread /= l.distanceScale;
    }
    const Vector4 q{p.x - l.earOffsetLocal.x, p.y - l.earOffsetLocal.y,
                    p.z - l.earOffsetLocal.z, 0.0f};
    const float earDistance = Length3(q);
    float amount = 0.0f;
    float angle = 0.0f;
    if (earDistance != 0.0f && spread > 0.0f) {
        const float horizontal = std::sqrt(q.x * q.x + q.z * q.z);
        const float ratio = std::min(spread, horizontal) / earDistance;
        amount = ratio * horizontal / spread;
        if (amount != 0.0f && e->panEnabled)
            angle = std::atan2(q.x * ratio, -q.z * ratio);
    }
    if (e->panEnabled) {
        float x = 0.0f, y = 0.0f;
        SectorMap(l, angle, &x, &y);
        e->panX = std::clamp(x * amount, -1.0f, 1.0f);
        e->panY = std::clamp(y * amount, -1.0f, 1.0f);
    }

    const float d = e->distance * l.distanceScale;
    float mn = e->minDistance;
    float mx = e->maxDistance;
    if (!e->listenerUnits) {
        mn *= l.distanceScale;
        mx *= l.distanceScale;
    }
    float attenuation = 1.0f;
    if (!(l.rolloffFactor <= 0.0f || d < mn))
        attenuation = mn / ((std::min(d, mx) - mn) * l.rolloffFactor + mn);
    e->gain = attenuation * e->volume;

    const float f = e->lowPassFactor;
    if (f > 0.0f) {
        if (d <= kLowPassNear) {
            e->lowPassCutoff = kLowPassNearCutoff;
        } else {
            const float cutoff = kLowPassScale / (f * 0.3f * (d - kLowPassNear) + 2.0f);
            e->lowPassCutoff = std::max(static_cast<uint32_t>(cutoff), kLowPassMinimum);
        }
    } else {
        e->lowPassCutoff = 0;
    }

    e->doppler = 1.0f;
    const float dopplerFactor = l.dopplerFactor;
    if (dopplerFactor > 0.0f) {
        // The fourth component (1) takes part in the length.
        const Vector4 w{e->position.x - l.position.x, e->position.y - l.position.y,
                        e->position.z - l.position.z, 1.0f};
        const float length = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z + 1.0f);
        const Vector4 u{w.x / length, w.y / length, w.z / length, 0.0f};
        const float c = l.speedOfSound;
        const float den = Math::Vector3Dot(e->velocity, u) * dopplerFactor + c;
        const float num = Math::Vector3Dot(l.velocity, u) * dopplerFactor + c;
        // NaN ratios fall through to the silent branch too.
        if (den <= 0.0f || !(num / den > 0.0f)) {
            e->doppler = 1.0f;
            e->gain = 0.0f;
        } else {
            e->doppler = num / den;
        }
    }
}

bool SetSpeakerAngles(ListenerRecord* l, float front, float rear)
{
    if (!(front > 0.0f && front < kHalfPi && rear > kHalfPi && rear < Math::kPi))
        return false;
    l->frontLeft = -front;
    l->frontRight = front;
    l->rearLeft = -rear;
    l->rearRight = rear;
    const float ca = std::cos(front), cb = std::cos(rear);
    l->speakerCoefficient = ca == cb ? 0.0f : (ca + cb) / (ca - cb);
    return true;
}

}  // namespace qmsl
