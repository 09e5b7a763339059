#include "qmgl/effect/wind/wind_pulse.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/wind/wind_random.h"

namespace qmgl {
namespace {

constexpr float kPulsePi = 3.14159265358979f;
constexpr float kPulseTwoPi = 2.0f * kPulsePi;
// Seconds to the first decision of a new pulse object.
constexpr float kPulseInitialCountdown = 100.0f;
// A countdown is random / probability times this many seconds.
constexpr float kPulseCountdownScale = 100.0f;
// Without a probability the next decision comes after one second.
constexpr float kPulseIdleCountdown = 1.0f;
constexpr int32_t kTagCategoryWindPulse = 27;
inline constexpr S_ALLOCATION_TAG kWindPulseTag{kTagCategoryWindPulse, 0};

}  // namespace

CWindPulse* CWindPulse::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateAlignedCleared(sizeof(CWindPulse), alignof(CWindPulse), &kWindPulseTag);
    if (block == nullptr)
        return nullptr;
    auto* pulse = new (block) CWindPulse(allocator);
    pulse->SetReferenceCount(1);
    return pulse;
}

CWindPulse::CWindPulse(IMemoryAllocator* allocator) : m_allocator(allocator)
{
    Clear();
}

void CWindPulse::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CWindPulse();
    if (allocator != nullptr)
        allocator->Free(this);
}

void CWindPulse::Clear()
{
    m_strength = m_pulseStrength = 0.0f;
    m_active = 0;
    m_countdown = kPulseInitialCountdown;
    m_phase = m_holdTimer = m_lastDt = 0.0f;
    std::fill(m_current, m_current + 4, 0.0f);
    std::fill(m_target, m_target + 4, 0.0f);
    EnsureWindRandomSeeded();
}

bool CWindPulse::Init()
{
    Clear();
    return true;
}

void CWindPulse::SetParams(const S_WIND_PULSE_PARAMS& params)
{
    m_params = params;
    DrawCountdown();
}

void CWindPulse::DrawCountdown()
{
    m_countdown = m_params.probability > 0.0f ? DrawWindRandom() / m_params.probability * kPulseCountdownScale
                                              : kPulseIdleCountdown;
}

void CWindPulse::SetTargetDirection(const float direction[4])
{
    std::copy(direction, direction + 4, m_target);
}

void CWindPulse::SetCurrentDirection(const float direction[4])
{
    std::copy(direction, direction + 4, m_current);
}

bool CWindPulse::Update(float dt)
{
    m_lastDt = dt;
    if (m_active == 0) {
        m_countdown -= dt;
        if (m_countdown < 0.0f) {
            const float p = m_params.probability;
            const bool starts = p >= 1.0f || (p > 0.0f && p > DrawWindRandom());
            if (starts) {
                m_active = 1;
                m_strength = 0.0f;
                m_pulseStrength = DrawWindRandom() * (m_params.strengthMax - m_params.strengthMin) + m_params.strengthMin;
                DrawCountdown();
            }
        }
    }
    if (m_active != 0) {
        if (m_phase > kPulsePi && m_holdTimer < m_params.holdTime) {
            m_holdTimer += dt * m_params.phaseSpeed;
        } else {
            m_phase += m_phase > kPulsePi ? dt * m_params.phaseSpeed * 0.5f : dt * m_params.phaseSpeed;
            if (m_phase > kPulseTwoPi) {
                m_phase = 0.0f;
                m_holdTimer = 0.0f;
                m_active = 0;
            }
        }
        m_strength = (FastSin(m_phase - kPulsePi * 0.5f) + 1.0f) * 0.5f * m_pulseStrength;
    }
    const float t = std::clamp(dt * m_params.followRate, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        m_current[i] = (1.0f - t) * m_current[i] + t * m_target[i];
    const float squared = m_current[0] * m_current[0] + m_current[1] * m_current[1] + m_current[2] * m_current[2];
    if (squared > 0.0f) {
        const float length = std::sqrt(squared);
        for (int i = 0; i < 3; ++i)
            m_current[i] /= length;
    }
    return true;
}

}  // namespace qmgl
