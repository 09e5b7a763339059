// Random wind pulses: at random moments a pulse starts with a probability,
// gets a random strength, swells over half a turn of its phase, holds, and
// dies away at half speed; meanwhile the direction turns towards the target
// at a fixed rate. Draws come from the process-wide gust generator
// (wind_random.h). The engine offers it; the tree sway can read it.
//
// Thread rules: the owner's update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

struct S_WIND_PULSE_PARAMS {
    float probability;  // per decision; 1 or more: always
    float strengthMin;
    float strengthMax;
    float holdTime;
    float followRate;   // per second
    float phaseSpeed;   // radians per second
};

class CWindPulse : public CResource {
public:
    // One reference; the engine context's allocator when null. Null when
    // nothing could be allocated.
    static CWindPulse* Create(IMemoryAllocator* allocator);

    explicit CWindPulse(IMemoryAllocator* allocator);
    void Destroy() override;
    // Clears the state (not the parameters); the countdown restarts at 100 s.
    bool Init();
    // Copies the block and draws a new countdown.
    void SetParams(const S_WIND_PULSE_PARAMS& params);
    // random / probability x 100 seconds, or 1 without a probability.
    void DrawCountdown();
    void SetTargetDirection(const float direction[4]);
    void SetCurrentDirection(const float direction[4]);
    // One step of dt seconds; always true.
    bool Update(float dt);

    float GetStrength() const { return m_strength; }
    float GetPulseStrength() const { return m_pulseStrength; }
    bool IsActive() const { return m_active != 0; }
    float GetCountdown() const { return m_countdown; }
    float GetPhase() const { return m_phase; }
    float GetLastDt() const { return m_lastDt; }
    const float* GetCurrentDirection() const { return m_current; }
    const S_WIND_PULSE_PARAMS& GetParams() const { return m_params; }

private:
    void Clear();

    IMemoryAllocator* m_allocator = nullptr;
    S_WIND_PULSE_PARAMS m_params{0, 0, 0, 0, 0, 0};
    float m_current[4] = {};
    float m_target[4] = {};
    float m_strength = 0;
    float m_pulseStrength = 0;
    uint8_t m_active = 0;
    float m_countdown = 0;
    float m_phase = 0;
    float m_holdTimer = 0;
    float m_lastDt = 0;
};

}  // namespace qmgl
