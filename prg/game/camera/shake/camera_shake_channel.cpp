// The channel and slot steps of the camera shake, and its own generator.
#include <algorithm>
#include <cmath>

#include "character/camera/camera_orbit.h"
#include "game/camera/shake/camera_shake.h"

namespace Game::Camera {
namespace {

// Below this largest amplitude a channel goes idle.
constexpr float kShakeIdleAmplitude = 0.0001f;
// Largest offset and angle amplitudes.
constexpr float kShakeMaxOffset = 1500.0f;
constexpr float kShakeMaxPitchYaw = 0.5235988f;  // 30 degrees
constexpr float kShakeMaxFov = 0.8726646f;       // 50 degrees
constexpr float kShakeMaxRoll = 2.7925267f;      // 160 degrees
constexpr float kShakeRandomScale = 1.52590219e-05f;
constexpr uint32_t kShakeRandomStart = 1;

uint32_t g_shakeRandomState = kShakeRandomStart;

void ShakeStartChannel(ShakeChannel* c, float amplitude, float low, float maximum, float decay, float interval)
{
    *c = ShakeChannel{};
    c->amplitude = amplitude;
    c->lowAmplitude = low;
    c->maxAmplitude = maximum;
    c->decay = decay;
    c->interval = interval;
}

void ShakeClearChannel(ShakeChannel* c)
{
    c->value = c->target = c->interval = c->elapsed = 0.0f;
    c->streak = 0;
}

}  // namespace

void CameraShake::ResetRandom()
{
    g_shakeRandomState = kShakeRandomStart;
}

float CameraShake::NextRandom()
{
    g_shakeRandomState = g_shakeRandomState * 69069u + 1u;
    return static_cast<float>(g_shakeRandomState >> 16) * kShakeRandomScale;
}

void ShakeChannel::Update(float dt)
{
    while (interval > 0.0f) {
        amplitude = std::clamp(amplitude * decay, minAmplitude, maxAmplitude);
        lowAmplitude = std::clamp(lowAmplitude * decay, minAmplitude, amplitude);
        if (amplitude < kShakeIdleAmplitude) {
            value = target = interval = elapsed = 0.0f;
            streak = 0;
            return;
        }
        if (interval > elapsed)
            value += (target - value) / (interval - elapsed);
        elapsed += dt;
        if (elapsed < interval)
            return;
        const float rest = elapsed - interval;
        const float r1 = CameraShake::NextRandom();
        const float r2 = CameraShake::NextRandom();
        const float ratio = lowAmplitude / amplitude;
        const float m = (1.0f - ratio) * r1 + ratio;
        target = (2.0f * m - 1.0f) * (r2 < 0.5f ? -amplitude : amplitude);
        elapsed = 0.0f;
        if (!(rest > 0.0f))
            return;
        dt = rest;
    }
}

void ShakeOffsetChannel::Update(float dt)
{
    const auto ratioOf = [](float low, float amp) {
        if (amp == 0.0f)
            return 0.0f;
        const float r = low / amp;
        return std::isnan(r) ? 0.0f : r;
    };
    while (interval > 0.0f) {
        float* amp[4] = {&amplitude.x, &amplitude.y, &amplitude.z, &amplitude.w};
        float* low[4] = {&lowAmplitude.x, &lowAmplitude.y, &lowAmplitude.z, &lowAmplitude.w};
        const float mins[4] = {minAmplitude.x, minAmplitude.y, minAmplitude.z, minAmplitude.w};
        const float maxs[4] = {maxAmplitude.x, maxAmplitude.y, maxAmplitude.z, maxAmplitude.w};
        for (int32_t i = 0; i < 4; ++i) {
            *amp[i] *= decay;
            *low[i] *= decay;
            *amp[i] = std::min(std::max(*amp[i], mins[i]), maxs[i]);
            *low[i] = std::min(std::max(*low[i], mins[i]), *amp[i]);
        }
        if (amplitude.x + amplitude.y < kShakeIdleAmplitude) {
            *this = ShakeOffsetChannel{};
            return;
        }
        if (interval > elapsed) {
            const float steps = interval - elapsed;
            offset.x += (targetOffset.x - offset.x) / steps;
            offset.y += (targetOffset.y - offset.y) / steps;
            offset.z += (targetOffset.z - offset.z) / steps;
            offset.w = 0.0f;
        }
        elapsed += dt;
        if (elapsed < interval)
            return;
        const float rest = elapsed - interval;
        const float r1 = CameraShake::NextRandom();
        const float r2 = CameraShake::NextRandom();
        const float r3 = CameraShake::NextRandom();
        const float r4 = CameraShake::NextRandom();
        const float ratioX = ratioOf(lowAmplitude.x, amplitude.x);
        const float ratioY = ratioOf(lowAmplitude.y, amplitude.y);
        const float mX = ((1.0f - ratioX) * r1 + ratioX) * amplitude.x;
        const float mY = ((1.0f - ratioY) * r1 + ratioY) * amplitude.y;
        targetOffset = Math::Vector4{std::sin(kCameraTwoPi * r2) * mX, std::sin(kCameraTwoPi * r3) * mY,
                                     std::cos(kCameraTwoPi * r4) * mX, 0.0f};
        elapsed = 0.0f;
        if (!(rest > 0.0f))
            return;
        dt = rest;
    }
}

bool CameraShakeSlot::Start(const CameraShakePreset& p, int32_t duration)
{
    if (!IsFree())
        return false;
    offsetChannel = ShakeOffsetChannel{};
    offsetChannel.amplitude = Math::Vector4{p.offsetAmplitudeX, p.offsetAmplitudeY, 0.0f, 0.0f};
    offsetChannel.lowAmplitude = Math::Vector4{p.offsetLowX, p.offsetLowY, 0.0f, 0.0f};
    offsetChannel.maxAmplitude = Math::Vector4{kShakeMaxOffset, kShakeMaxOffset, 0.0f, 0.0f};
    offsetChannel.decay = p.offsetDecay;
    offsetChannel.interval = p.offsetInterval;
    ShakeStartChannel(&pitchChannel, p.pitchAmplitude, p.pitchLow, kShakeMaxPitchYaw, p.angleDecay, p.angleInterval);
    ShakeStartChannel(&yawChannel, p.yawAmplitude, p.yawLow, kShakeMaxPitchYaw, p.angleDecay, p.angleInterval);
    ShakeStartChannel(&fovChannel, p.fovAmplitude, p.fovLow, kShakeMaxFov, p.fovDecay, p.fovInterval);
    ShakeStartChannel(&rollChannel, p.rollAmplitude, p.rollLow, kShakeMaxRoll, p.rollDecay, p.rollInterval);
    remaining = static_cast<float>(duration);
    return true;
}

void CameraShakeSlot::Update(float dt)
{
    if (IsFree())
        return;
    offsetChannel.Update(dt);
    pitchChannel.Update(dt);
    yawChannel.Update(dt);
    fovChannel.Update(dt);
    rollChannel.Update(dt);
    if (remaining > 0.0f) {
        remaining -= dt;
        // Exactly 0 frees the slot without clearing its channels.
        if (remaining < 0.0f)
            Clear();
    }
}

void CameraShakeSlot::Clear()
{
    offsetChannel.offset = Math::Vector4{};
    offsetChannel.targetOffset = Math::Vector4{};
    offsetChannel.interval = 0.0f;
    offsetChannel.elapsed = 0.0f;
    ShakeClearChannel(&pitchChannel);
    ShakeClearChannel(&yawChannel);
    ShakeClearChannel(&fovChannel);
    ShakeClearChannel(&rollChannel);
    remaining = 0.0f;
}

}  // namespace Game::Camera
