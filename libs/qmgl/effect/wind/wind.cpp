#include "qmgl/effect/wind/wind.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/effect/wind/wind_random.h"

namespace qmgl {
namespace {

constexpr float kWindPi = 3.14159265358979f;
constexpr float kWindTwoPi = 2.0f * kWindPi;
// A rise or fall takes at least this long, so a zero time still moves in steps.
constexpr float kWindMinimumRampTime = 0.01f;
// The swirl's noise: one octave, persistence one half.
constexpr int kWindSwirlOctaves = 1;
constexpr float kWindSwirlPersistence = 0.5f;

void NormaliseWindXyz(float v[4])
{
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (!(squared > 0.0f))
        return;
    const float length = std::sqrt(squared);
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

}  // namespace

CWind::CWind()
{
    Clear();
}

bool CWind::Init()
{
    Clear();
    return true;
}

void CWind::Clear()
{
    m_phase = m_timer = m_wait = m_gustTarget = m_power = m_lastDt = 0.0f;
    m_blendTime = m_blendElapsed = m_elapsed = 0.0f;
    std::fill(m_current, m_current + 4, 0.0f);
    std::fill(m_target, m_target + 4, 0.0f);
    std::fill(m_output, m_output + 4, 0.0f);
    m_swirlAmplitude = m_swirlFrequency = 0.0f;
    m_state = static_cast<int32_t>(WindState::kCalm);
    EnsureWindRandomSeeded();
}

void CWind::SetParams(const S_WIND_PARAMS& params)
{
    m_params = params;
    const float lowest = GetMinPower();
    m_params.basePower = params.basePower >= lowest ? lowest : std::max(params.basePower, 0.0f);
}

void CWind::SetDirection(const float direction[3], float blendTime)
{
    const float squared = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2];
    // A zero direction has no heading: keep the one the wind has.
    if (!(squared > 0.0f) || !std::isfinite(squared))
        return;
    const float length = std::sqrt(squared);
    m_target[0] = direction[0] / length;
    m_target[1] = direction[1] / length;
    m_target[2] = direction[2] / length;
    m_target[3] = 0.0f;
    if (blendTime <= 0.0f) {
        std::copy(m_target, m_target + 4, m_current);
        m_blendTime = 0.0f;
    } else {
        m_blendTime = blendTime;
    }
    m_blendElapsed = 0.0f;
}

void CWind::SetCurrentDirection(const float direction[4])
{
    std::copy(direction, direction + 4, m_current);
}

void CWind::CopyPhase(const S_WIND_PHASE& phase)
{
    m_phase = phase.phase;
    m_timer = phase.timer;
    m_wait = phase.wait;
    m_gustTarget = phase.gustTarget;
    m_power = phase.power;
    m_lastDt = phase.lastDt;
    m_blendTime = phase.blendTime;
    m_blendElapsed = phase.blendElapsed;
    m_elapsed = phase.elapsed;
    m_state = phase.state;
}

float CWind::GustPower() const
{
    return (FastSin(m_phase - kWindPi * 0.5f) + 1.0f) * (m_gustTarget - m_params.basePower) * 0.5f + m_params.basePower;
}

bool CWind::Update(float dt, int32_t* gustStarted)
{
    m_elapsed += dt;
    m_lastDt = dt;
    m_gustTarget = std::clamp(m_gustTarget, GetMinPower(), std::max(GetMinPower(), GetMaxPower()));
    if (gustStarted != nullptr)
        *gustStarted = 0;

    switch (static_cast<WindState>(m_state)) {
    case WindState::kCalm:
        m_power = m_params.basePower;
        m_timer += dt;
        if (m_timer > m_wait) {
            const float r = DrawWindRandom();
            m_state = static_cast<int32_t>(WindState::kRising);
            m_phase = 0.0f;
            m_gustTarget = (0.5f - r) * m_params.powerRange + m_params.powerCentre;
            if (gustStarted != nullptr)
                *gustStarted = 1;
        }
        break;
    case WindState::kRising:
        m_phase += dt * kWindPi / std::max(m_params.riseTime, kWindMinimumRampTime);
        if (m_phase > kWindPi) {
            m_phase = kWindPi;
            m_timer = 0.0f;
            m_state = static_cast<int32_t>(WindState::kHolding);
        }
        m_power = GustPower();
        break;
    case WindState::kHolding:
        m_timer += dt;
        if (m_timer > m_params.holdTime) {
            m_timer = 0.0f;
            m_state = static_cast<int32_t>(WindState::kFalling);
        }
        m_power = m_gustTarget;
        break;
    case WindState::kFalling:
        m_phase += dt * kWindPi / std::max(m_params.fallTime, kWindMinimumRampTime);
        if (m_phase > kWindTwoPi) {
            const float r = DrawWindRandom();
            m_state = static_cast<int32_t>(WindState::kCalm);
            m_phase = 0.0f;
            m_timer = 0.0f;
            m_wait = (0.5f - r) * m_params.intervalRange + m_params.intervalCentre;
        }
        m_power = GustPower();
        break;
    }
    m_power = std::max(m_power, 0.0f);

    if (m_blendTime > m_blendElapsed && m_blendTime > 0.0f) {
        m_blendElapsed = std::min(m_blendElapsed + dt, m_blendTime);
        const float t = m_blendElapsed / m_blendTime;
        for (int i = 0; i < 4; ++i)
            m_current[i] = (1.0f - t) * m_current[i] + t * m_target[i];
        NormaliseWindXyz(m_current);
    }
    ApplySwirl();
    return true;
}

void CWind::ApplySwirl()
{
    std::copy(m_current, m_current + 4, m_output);
    if (!(m_swirlAmplitude > 0.0f) || !(m_swirlFrequency > 0.0f))
        return;
    const float n = FractalNoise4(g_noisePermutation, 0.0f, 0.0f, 0.0f, m_swirlFrequency * m_elapsed, kWindSwirlOctaves,
                                  kWindSwirlPersistence);
    const float angle = n * 0.5f * m_swirlAmplitude;
    const float s = FastSin(angle);
    const float c = FastCos(angle);
    m_output[0] = m_current[0] * c + m_current[2] * s;
    m_output[2] = m_current[2] * c - m_current[0] * s;
}

}  // namespace qmgl
